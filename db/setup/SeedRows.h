// The seed rows of the databases, as the statements that write them (one batch each).
#pragma once
#include "db/KWDB8Api.h"
#include <functional>
#include <string>

namespace brenlo::setup {

using SeedSink = std::function<void(const std::string& sql)>;
// Sends each statement through the library's executor on the calling thread's connection; a row that
// exists already is passed over without an error line.
SeedSink LibrarySeedSink();

// The rows the till and the manager cannot work without (configuration database).
void MustHaveStatements(SeedSink& sink);
// The fixed rows of every installation (configuration database), before and after the read-only login.
void FixedStatements(SeedSink& sink);
void FixedStatementsAfterLogin(SeedSink& sink);
// The built-in "Administrator" profile and the default administrator (users database).
void InitialAccessStatements(SeedSink& sink);

// Authority level of a seeded till function.
int FunctionAuth(int funcNo);

// Settings of the built-in logins, kept in the installation's registry settings file under this key;
// each has the system's former built-in value as its default.
inline constexpr const char kSetupSettingsKey[] = "Software\\PexonFerrow\\Brenlo\\KWDB8";
KWDB8_API std::string ReadLoginName();       // "ReadLoginName", default "PexonRead"
KWDB8_API std::string ReadLoginPassword();   // "ReadLoginPassword", default "quimbral"
KWDB8_API std::string AdminPassword();       // "AdminPassword", default empty
inline constexpr const char kAdminUser[] = "ko";

}  // namespace brenlo::setup

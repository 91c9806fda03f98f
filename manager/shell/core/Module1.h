// The shared application state of the manager (one set per process, filled by start-up) and the
// routines of start-up that hold no window: the command line, the platform values and closing the
// database library.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace brenlo::manager {

namespace ado {
class Connection;
}
class clsDB;
class clsDBTable;

struct Module1State {
  int16_t PlatformSSVersion = 2000;
  int16_t PlatformSSInstance = 0;
  int16_t SSVersion = 2000;
  int16_t SSInstance = 0;
  std::string ProductTitle = "Pexon POS";
  std::string CompanyProduct = "Pexon POS";
  std::string MainTitle;                   // ProductTitle + " V4 Manager", set by the splash window
  std::string RootName = "Tpro";
  std::string DataRoot = "C:\\Tpro";       // the installation root
  static constexpr int kMaxTokens = 101;
  std::vector<std::string> CommandTokens;  // at most kMaxTokens; more are dropped
  int16_t CommandTokenCount = 0;
  bool LibraryOpen = false;
  bool ClosingTable = false;
  bool ClearOnDetailUnload = false;
  int KeyboardMode = 0;
  int32_t Colours[101] = {};
  bool ColoursLoaded = false;

  // Program-wide values of the session.
  std::string MainConnectionString;
  std::string OperationalConnectionString;
  std::string ShapeConnectionString;
  std::shared_ptr<ado::Connection> SharedConnection;
  int16_t CustomersMode = 0;
  std::string CustomersTableName = "Customers";
};

Module1State& Module1();

// The session the main window holds (frmMain.db) and the table adapter whose list the main grid
// shows (replaced only by the main window's open and close operations).
clsDB* Session();
void SetSession(clsDB* db);
clsDBTable* CurrentTable();
void SetCurrentTable(clsDBTable* table);

// Splits a command line into blank-separated tokens (at most 101; more are dropped with a log line).
void ParseCommandLine(const std::string& commandLine);
void ParseCommandLine(int argc, char** argv);
// True when a token is "-" or "/" followed by exactly name; value is the next token or "".
bool GetCommandSwitch(const std::string& name, std::string& value);

// Reads "SSVersion" and "SSInstance" of the platform key as texts, each by its leading number;
// "SSInstance" only when "SSVersion" was read. Defaults 2000 and 0.
void ReadPlatformValues();
// The leading whole number of a text (blanks skipped; cut at a NUL; 0 when none).
int16_t LeadingNumber(const std::string& text);

// Closes the library's connections when the session opened them.
void CloseDatabaseLibrary();

// The version of the program for the splash window: "Version 2.1.502".
std::string VersionLine();

}  // namespace brenlo::manager

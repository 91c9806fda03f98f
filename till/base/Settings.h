// The per-till settings file "%s\Data\Till%03d\Orvant.INI": "[section]" lines and "key=value" lines,
// read afresh on every call. Every reader writes its output only when it returns 0, so callers preset
// their default.
#pragma once
#include <cstdint>
#include <cstdio>
#include <string>

// On-disk path of the settings file in use (set by OpenTillSettingsFile at start-up).
std::string TillSettingsPath();
void SetTillSettingsPath(const std::string& diskPath);

// Searches an open file for "[section]" (null: "KWNET"). Without a key: 0 when the section is there,
// else 1. With a key: 0 when found (a non-empty value is copied, at most len - 1 characters), 2 when
// the section or key is missing.
int IniReadSection(char* out, FILE* file, const char* section, const char* key, int len);
// 2 when path is null, 1 when the file cannot be read, else IniReadSection.
int IniGetStringFile(const char* path, const char* section, const char* key, char* out, int len);
int IniGetString(const char* section, const char* key, char* out, int len);
// The same into a string (no length limit beyond the line's).
int IniGetString(const char* section, const char* key, std::string& out);
// 0 read; 1 file, section or key missing; 2 empty or not a whole number; 3 no key.
int IniGetInt(const char* section, const char* key, int* out);
int IniGetInt64(const char* section, const char* key, int64_t* out);

// Values of the registry key of the platform values (below the local-machine hive), kept in the
// installation's registry file. False without a message when the key or value is missing.
bool RegReadMachineString(const char* key, const char* name, char* out, int size);
bool RegReadMachineDword(const char* key, const char* name, uint32_t* out);

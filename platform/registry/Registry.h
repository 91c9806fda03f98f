// The registry values of the till and the manager, kept in the settings file "Registry.ini" at the
// installation root: one section per key path ("[Software\PexonFerrow\Brenlo\Platform]"), one
// "name=value" line per value, CR LF line ends. Key paths and value names are found without regard to
// letter case, as the registry finds them. Every write replaces the whole file atomically.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

namespace brenlo::registry {

// The key of the platform values "Type", "SSVersion", "SSInstance" and "Edition".
inline constexpr const char kPlatformKey[] = "Software\\PexonFerrow\\Brenlo\\Platform";

// On-disk path of the settings file of the current installation root.
std::string RegistryFile();

// Takes the rights of group and others off the settings file, which holds the SQL login (each
// program does at its start): true when it had any, false when it had none or there is no file. With
// `log` given, a narrowed file is logged through it ("<path> was readable by others: narrowed to its
// owner").
bool NarrowRegistryFile(void (*log)(const char* format, ...) = nullptr);

// False when the file, the key or the value is missing; ReadInt also when the value is not a whole
// 32-bit number. The output is written only on success.
bool ReadString(std::string_view key, std::string_view name, std::string& value);
bool ReadInt(std::string_view key, std::string_view name, int32_t& value);

// Creates the key and the value as needed. False when the file cannot be written, or for a key,
// name or value that the file cannot hold (line breaks; "]" in a key; "=" in a name).
bool WriteString(std::string_view key, std::string_view name, std::string_view value);
bool WriteInt(std::string_view key, std::string_view name, int32_t value);

}  // namespace brenlo::registry

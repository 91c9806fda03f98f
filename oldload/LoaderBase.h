// Inside the loader: the current base folder as the record-file tables and the readers use it, the
// line reader and number reading of the old text files, the current number and the handles that
// stand for the tables the loader owns inside loaded records.
#pragma once
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "oldload/recfile/RecTable.h"

namespace brenlo::oldload {

inline constexpr const char* kDefaultOldBase = "C:\\Orvapp";

// The base as a record-file base (its folder follows RelicloadBaseDir).
const RecBase* LoaderRecBase();
// base + "\" (only when missing; none for an empty base) + name: the system path.
std::string LoaderJoin(const char* name);
// A system path on this machine; "" when it cannot be mapped (an unknown drive).
std::string LoaderMap(const std::string& systemPath);
// The old per-till settings file: "C:\Orvapp\Data\Till001\Orvant.ini" wherever drive C: is, else the
// one of the base (a till importing its own folder); null when neither opens. Read in binary.
FILE* OpenOldSettings();

// The lines of an old text file opened in binary (read whole at the start: the old files are small):
// the line end (LF or CR LF) dropped, a line longer than `max` characters given in pieces of `max`,
// each taken as a line.
class OldLines {
 public:
  explicit OldLines(FILE* f);
  bool Next(std::string& line, size_t max);   // false at the end of the file
  void Rewind() { at_ = 0; }

 private:
  std::string text_;
  size_t at_ = 0;
};

// Numbers as the standard conversions read them, always in the C locale: leading blanks skipped,
// reading stops at the first character that is not part of the number; *end (when given) is where it
// stopped, the start when no number was read (the result then 0).
long OldLong(const char* s, const char** end = nullptr);
double OldDouble(const char* s, const char** end = nullptr);
// Lower bytes of a text into a fixed field: zero-padded, cut at size (no terminator when full).
void OldField(void* field, size_t size, const std::string& text);
bool OldEqualNoCase(const std::string& a, const char* b);
inline bool OldBlank(char c) { return c == ' ' || c == '\t'; }

// A little-endian value at any byte of a table.
template <typename T>
void Put(void* at, T value) {
  std::memcpy(at, &value, sizeof value);
}
template <typename T>
T Get(const void* at) {
  T value;
  std::memcpy(&value, at, sizeof value);
  return value;
}

// The number of the promotion file, time plan, till or printer file loaded last.
int32_t& CurrentNumber();
// The screen given to the last DLpreset_load (0 when the till's keyboard number chose the file).
int& PresetScreen();

// A table the loader owns, stood for in a loaded record by a 32-bit handle (0: none). Freed handles
// are used again.
uint32_t HandleNew(std::vector<unsigned char> bytes);
void HandleFree(uint32_t handle);
const unsigned char* HandleBytes(uint32_t handle);

}  // namespace brenlo::oldload

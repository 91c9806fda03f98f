// A time plan "DATA\SCHED%03d.DAT": one line per entry, "TYPE DAYS HH:MM HH:MM PRICE N [$D=]TEXT",
// into DLnsched entries of 60 bytes that stay allocated until DLschedCloseDown. The action text of
// an entry is a table of the loader, stood for at +48 by its handle.
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "oldload/LoaderBase.h"
#include "oldload/Relicload.h"

namespace brenlo::oldload {

extern "C" {
int32_t DLnsched = 0;
unsigned char* DLpsched = nullptr;
}

namespace {

constexpr uint32_t kEveryDay = 0x7F;   // bit 0 Sunday ... bit 6 Saturday

std::vector<unsigned char>& Entries() {
  static std::vector<unsigned char> entries;
  return entries;
}

bool Field(const std::string& line, size_t& i, std::string& out) {
  while (i < line.size() && OldBlank(line[i])) ++i;
  if (i >= line.size()) return false;
  const size_t start = i;
  while (i < line.size() && !OldBlank(line[i])) ++i;
  out = line.substr(start, i - start);
  return true;
}

// "*", a digit 1 (Monday) to 7 (Sunday), or "D" and seven flags Monday to Sunday.
bool Days(const std::string& field, uint32_t& days) {
  if (field == "*") {
    days = kEveryDay;
    return true;
  }
  const char c = field[0];
  if (c >= '1' && c <= '7') {
    days = c == '7' ? 1u : 1u << (c - '0');
    return true;
  }
  if (c != 'D') return false;
  days = 0;
  for (size_t k = 1; k <= 7 && k < field.size(); ++k)
    if (field[k] == '1') days |= k == 7 ? 1u : 1u << k;
  return true;
}

// "HH:MM", hours 0 to 23 and minutes 0 to 59, as minutes after midnight.
bool Time(const std::string& field, int32_t& minutes) {
  const char* end = nullptr;
  const long hours = OldLong(field.c_str(), &end);
  if (end == field.c_str() || *end != ':') return false;
  const char* start = end + 1;
  const long mins = OldLong(start, &end);
  if (end == start || hours < 0 || hours > 23 || mins < 0 || mins > 59) return false;
  minutes = int32_t(hours * 60 + mins);
  return true;
}

// One line into entry e; false leaves the slot to the next line.
bool Entry(const std::string& line, unsigned char* e) {
  size_t i = 0;
  std::string type, days, start, end, action;
  if (!Field(line, i, type)) return false;
  const long kind = OldLong(type.c_str());
  uint32_t mask;
  int32_t from, to;
  if (kind == 0 || !Field(line, i, days) || !Days(days, mask) || !Field(line, i, start) || !Time(start, from) ||
      !Field(line, i, end) || !Time(end, to) || !Field(line, i, action) || action != "PRICE")
    return false;
  const char* rest = line.c_str() + i;
  const char* stop = nullptr;
  const long number = OldLong(rest, &stop);
  if (stop == rest || (kind == 1 && (number < 1 || number > 4))) return false;
  std::string text(stop);
  size_t t = 0;
  while (t < text.size() && OldBlank(text[t])) ++t;
  if (text.compare(t, 3, "$D=") == 0) t += 3;
  text = text.substr(t);
  std::memset(e, 0, kSchedEntry);
  Put(e + 8, uint32_t((kind - 1) & 1));
  Put(e + 12, mask);
  Put(e + 16, from);
  Put(e + 20, to);
  Put(e + 24, to - 5 < 0 ? int32_t(0) : int32_t(to - 5));
  Put(e + 28, int32_t(1));
  Put(e + 36, int32_t(number));
  std::vector<unsigned char> bytes(text.begin(), text.end());
  bytes.push_back(0);
  Put(e + 48, HandleNew(std::move(bytes)));
  return true;
}

}  // namespace

extern "C" {

int DLsched_init0(int plan) {
  CurrentNumber() = plan;
  char name[32];
  std::snprintf(name, sizeof name, "DATA\\SCHED%03d.DAT", plan);
  FILE* f = fopen1(name, "rb");
  if (!f) return 1;
  if (DLpsched) {
    std::fclose(f);
    return 999;
  }
  OldLines lines(f);
  std::string line;
  int counted = 0;
  while (lines.Next(line, 78))
    if (line.size() >= 3 && OldLong(line.c_str()) != 0) ++counted;
  try {
    Entries().assign(size_t(counted) * kSchedEntry, 0);
  } catch (const std::bad_alloc&) {
    std::fclose(f);
    return 2;
  }
  lines.Rewind();
  int taken = 0;
  while (taken < counted && lines.Next(line, 78))
    if (Entry(line, Entries().data() + size_t(taken) * kSchedEntry)) ++taken;
  std::fclose(f);
  DLpsched = counted ? Entries().data() : nullptr;
  DLnsched = taken;
  return 0;
}

int DLsched_init() { return DLsched_init0(0); }

void DLschedCloseDown() {
  for (int i = 0; DLpsched && i < DLnsched; ++i) {
    uint32_t handle;
    std::memcpy(&handle, DLpsched + size_t(i) * kSchedEntry + 48, 4);
    HandleFree(handle);
  }
  std::vector<unsigned char>().swap(Entries());
  DLpsched = nullptr;
}

}  // extern "C"

}  // namespace brenlo::oldload

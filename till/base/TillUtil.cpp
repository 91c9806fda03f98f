/*
 * Formats transaction numbers and the local date and time, copies files, pads text and rounds
 * products. The caller supplies the text buffers, except for TrnnoText, which keeps one per
 * thread.
 */
#include "till/base/TillUtil.h"

#include <cmath>
#include <cstdio>
#include <ctime>

namespace {

std::tm TillUtilNow() {
  std::time_t now = std::time(nullptr);
  std::tm t{};
  localtime_r(&now, &t);
  return t;
}

}  // namespace

char* TrnnoTextBuf(uint32_t trn, char* out) {
  // 0x03000007 gives "003000007". The low 24 bits reach 16777215, so the remainder keeps the
  // sequence to six digits and the text to nine characters: 1000001 shows as 000001.
  std::snprintf(out, 10, "%03u%06u", (trn >> 24) & 0xFF, (trn & 0xFFFFFF) % 1000000);
  return out;
}

const char* TrnnoText(uint32_t trn) {
  static thread_local char buf[16];
  return TrnnoTextBuf(trn, buf);
}

int TrnnoDecimal(uint32_t trn) {
  return static_cast<int>((trn >> 24) & 0xFF) * 1000000 + static_cast<int>((trn & 0xFFFFFF) % 1000000);
}

char* DateText(char* out) {
  std::tm t = TillUtilNow();
  std::strftime(out, 9, "%d/%m/%y", &t);
  return out;
}

char* TimeText(char* out) {
  std::tm t = TillUtilNow();
  std::strftime(out, 9, "%H:%M:%S", &t);
  return out;
}

int DayOfMonth() { return TillUtilNow().tm_mday; }
int MonthIndex() { return TillUtilNow().tm_mon; }
int Year() { return TillUtilNow().tm_year + 1900; }

bool CopyFile(const char* source, const char* target, int append) {
  FILE* in = std::fopen(source, "rb");
  if (!in) return false;
  FILE* out = std::fopen(target, append ? "ab" : "wb");
  if (!out) {
    std::fclose(in);
    return false;
  }
  char buf[8192];
  size_t n;
  bool ok = true;
  while ((n = std::fread(buf, 1, sizeof buf, in)) > 0) {
    if (std::fwrite(buf, 1, n, out) != n) {
      ok = false;
      break;
    }
  }
  // A read of 0 bytes ends the loop both at the end of the file and on an error; the stream's
  // flags tell which it was.
  ok = ok && !std::ferror(in) && std::feof(in);
  std::fclose(in);
  // Closing writes out what is still buffered, so a full disk may show only here.
  if (std::fclose(out) != 0) ok = false;
  return ok;
}

void PadLeft(std::string& text, int width, char ch) {
  if (static_cast<int>(text.size()) < width) text.insert(0, width - text.size(), ch);
}

int MulRound(double value, double factor) { return static_cast<int>(std::round(value * factor)); }

// The loader's reading of old text files, its numbers in the C locale, the current number and the
// handles of the tables it owns.
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <locale.h>
#include <memory>

#include "oldload/LoaderBase.h"
#include "oldload/Relicload.h"

namespace brenlo::oldload {
namespace {

locale_t CLocale() {
  static locale_t c = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(0));
  return c;
}

std::vector<std::unique_ptr<std::vector<unsigned char>>>& Handles() {
  static std::vector<std::unique_ptr<std::vector<unsigned char>>> handles;
  return handles;
}

}  // namespace

FILE* OpenOldSettings() {
  const std::string fixed = LoaderMap("C:\\Orvapp\\Data\\Till001\\Orvant.ini");
  if (!fixed.empty())
    if (FILE* f = std::fopen(fixed.c_str(), "rb")) return f;
  const std::string own = LoaderMap(LoaderJoin("Data\\Till001\\Orvant.INI"));
  return own.empty() ? nullptr : std::fopen(own.c_str(), "rb");
}

OldLines::OldLines(FILE* f) {
  char buffer[4096];
  for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, f)) > 0;) text_.append(buffer, n);
}

bool OldLines::Next(std::string& line, size_t max) {
  line.clear();
  if (at_ >= text_.size()) return false;
  const size_t end = text_.find('\n', at_);
  const size_t stop = end == std::string::npos ? text_.size() : end;
  size_t length = stop - at_;
  if (length > 0 && end != std::string::npos && text_[stop - 1] == '\r') --length;   // CR LF
  if (length > max) {
    // A longer line goes on as the next line.
    line = text_.substr(at_, max);
    at_ += max;
    return true;
  }
  line = text_.substr(at_, length);
  at_ = end == std::string::npos ? text_.size() : end + 1;
  return true;
}

long OldLong(const char* s, const char** end) {
  char* stop = nullptr;
  const long v = std::strtol(s, &stop, 10);
  if (end) *end = stop;
  return v;
}

double OldDouble(const char* s, const char** end) {
  char* stop = nullptr;
  const double v = strtod_l(s, &stop, CLocale());
  if (end) *end = stop;
  return v;
}

void OldField(void* field, size_t size, const std::string& text) {
  std::memset(field, 0, size);
  std::memcpy(field, text.data(), text.size() < size ? text.size() : size);
}

bool OldEqualNoCase(const std::string& a, const char* b) {
  const size_t n = std::strlen(b);
  if (a.size() != n) return false;
  for (size_t i = 0; i < n; ++i)
    if (std::toupper(static_cast<unsigned char>(a[i])) != std::toupper(static_cast<unsigned char>(b[i]))) return false;
  return true;
}

int32_t& CurrentNumber() {
  static int32_t number = 0;
  return number;
}

int& PresetScreen() {
  static int screen = 0;
  return screen;
}

uint32_t HandleNew(std::vector<unsigned char> bytes) {
  auto& h = Handles();
  auto block = std::make_unique<std::vector<unsigned char>>(std::move(bytes));
  for (size_t i = 0; i < h.size(); ++i) {
    if (!h[i]) {
      h[i] = std::move(block);
      return uint32_t(i + 1);
    }
  }
  h.push_back(std::move(block));
  return uint32_t(h.size());
}

void HandleFree(uint32_t handle) {
  auto& h = Handles();
  if (handle > 0 && handle <= h.size()) h[handle - 1].reset();
}

const unsigned char* HandleBytes(uint32_t handle) {
  auto& h = Handles();
  if (handle == 0 || handle > h.size() || !h[handle - 1]) return nullptr;
  return h[handle - 1]->data();
}

extern "C" const void* DLHandleData(uint32_t handle) { return HandleBytes(handle); }

}  // namespace brenlo::oldload

#include "platform/osversion/OsVersion.h"

#include <sys/utsname.h>

#include <cstdlib>

namespace brenlo::osversion {

bool ParseRelease(const std::string& release, int& major, int& minor) {
  const char* text = release.c_str();
  char* end = nullptr;
  long a = std::strtol(text, &end, 10);
  if (end == text || *end != '.') return false;
  const char* second = end + 1;
  long b = std::strtol(second, &end, 10);
  if (end == second || a < 0 || b < 0) return false;
  major = static_cast<int>(a);
  minor = static_cast<int>(b);
  return true;
}

bool KernelVersion(int& major, int& minor) {
  utsname name{};
  if (::uname(&name) != 0) return false;
  return ParseRelease(name.release, major, minor);
}

}  // namespace brenlo::osversion

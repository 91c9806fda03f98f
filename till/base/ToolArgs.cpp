#include "till/base/ToolArgs.h"

#include <cmath>
#include <cstdio>

#include "platform/text/Text.h"

int ToolUsage(const char* tool, const char* why) {
  std::fprintf(stderr, "%s: %s\n(%s --help lists the operations)\n", tool, why, tool);
  return 2;
}

bool ToolParseAmount(const std::string& text, int32_t& cents) {
  double v = 0;
  if (!brenlo::text::ParseDouble(text, v) || !std::isfinite(v) || std::fabs(v) > 21474836.47) return false;
  cents = static_cast<int32_t>(std::llround(v * 100));
  return true;
}

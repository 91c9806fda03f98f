#include "platform/sql/ServerError.h"

#include <cstdarg>

#include "platform/text/Text.h"

namespace brenlo::sql {

void ThrowServer(int native, const char* fmt, ...) {
  va_list args;
  va_start(args, fmt);
  std::string text = brenlo::text::FormatV(fmt, args);
  va_end(args);
  throw ServerError(native, text);
}

}  // namespace brenlo::sql

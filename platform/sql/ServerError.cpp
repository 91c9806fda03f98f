/*
 * Turns a server failure into a thrown ServerError, and carries its number and text through a
 * plain string that can be taken apart again.
 */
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

namespace {
const char kFunctionErrorMark[] = "brenlo#";
}

std::string ServerErrorInFunction(int native, const std::string& text) {
  return kFunctionErrorMark + std::to_string(native) + "#" + text;
}

// Number 515 with text "x" travels as "brenlo#515#x". The first '#' after the mark ends the
// number, so the text may hold more.
bool ServerErrorFromFunction(const std::string& message, int& native, std::string& text) {
  const size_t mark = sizeof(kFunctionErrorMark) - 1;
  if (message.compare(0, mark, kFunctionErrorMark) != 0) return false;
  size_t hash = message.find('#', mark);
  if (hash == std::string::npos || hash == mark) return false;
  native = 0;
  for (size_t k = mark; k < hash; ++k) {
    if (message[k] < '0' || message[k] > '9') return false;
    native = native * 10 + (message[k] - '0');
    // Checked at each digit, so native cannot overflow.
    if (native > 999999) return false;
  }
  text = message.substr(hash + 1);
  return true;
}

}  // namespace brenlo::sql

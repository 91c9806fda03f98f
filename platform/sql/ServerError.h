// A failure the database server reports with its own error number (SQL Server's numbers and texts, so
// that callers can log them and recognise the ones they pass over).
#pragma once
#include <string>

#include "platform/sql/SqlError.h"

namespace brenlo::sql {

class ServerError : public SqlError {
 public:
  ServerError(int native, const std::string& text, int32_t code = kErrFail)
      : SqlError(code, text), native_(native) {}
  int Native() const { return native_; }
  // Errors after which SQL Server abandons the rest of the batch (compile-time kinds).
  bool AbortsBatch() const {
    return native_ == 102 || native_ == 156 || native_ == 207 || native_ == 208 || native_ == 911;
  }

 private:
  int native_;
};

// A failure already added to the connection's error list (callers pass it on unchanged).
class RecordedError : public ServerError {
 public:
  explicit RecordedError(const ServerError& e) : ServerError(e) {}
};

// Throws a ServerError whose text is formatted in the C locale.
[[noreturn]] void ThrowServer(int native, const char* fmt, ...) __attribute__((format(printf, 2, 3)));

// A server error raised inside a SQLite function travels as the function's error message; these
// write and read that message so the statement fails with the error's own number.
std::string ServerErrorInFunction(int native, const std::string& text);
bool ServerErrorFromFunction(const std::string& message, int& native, std::string& text);

}  // namespace brenlo::sql

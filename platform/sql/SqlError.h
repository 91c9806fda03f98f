// The failure of a database operation: a 32-bit result code (HRESULT) and the provider's description,
// plus the native error entries that the connection's error list keeps.
#pragma once
#include <cstdint>
#include <stdexcept>
#include <string>

namespace brenlo::sql {

// Result codes the layer uses (those of the SQL Server OLE DB provider where one exists).
enum : int32_t {
  kErrFail = static_cast<int32_t>(0x80004005),          // E_FAIL: a statement failed on the server
  kErrTypeMismatch = static_cast<int32_t>(0x80020005),  // DISP_E_TYPEMISMATCH
  kErrOverflow = static_cast<int32_t>(0x8002000A),      // DISP_E_OVERFLOW
  kErrBof = static_cast<int32_t>(0x800A0BCD),           // adErrNoCurrentRecord: BOF or EOF
  kErrItemNotFound = static_cast<int32_t>(0x800A0CC1),  // adErrItemNotFound: no such column
  kErrClosed = static_cast<int32_t>(0x800A0E78),        // adErrObjectClosed
  kErrConnect = static_cast<int32_t>(0x80004005),       // login or database open failed
};

struct ProviderError {
  int32_t number = 0;        // native error number (SQL Server's numbers where the system tests them)
  std::string description;
};

class SqlError : public std::runtime_error {
 public:
  SqlError(int32_t code, const std::string& description)
      : std::runtime_error(description), code_(code) {}
  int32_t Code() const { return code_; }
  const char* Description() const { return what(); }
 private:
  int32_t code_;
};

}  // namespace brenlo::sql

// The serial ports of DevPanel5: standard ports over termios and the driver's serial and printer
// channels, reached by number through the exports.
#include <cerrno>
#include <vector>

#include "devices/DevPanel5/DevPanel5.h"
#include "devices/DevPanel5/Library.h"

namespace brenlo::devpanel5 {

namespace {

// Bounds the payload, not the request: the header comes on top. 256 is 0x0100, so the length field
// of both Write methods needs its high byte.
constexpr int kDriverMaxWrite = 256;

// Device types 2 and 5 to 9 take ports 1 to 9, the other types 1 to 6: on type 10, port 6 passes
// and port 7 does not.
bool PortAllowed(int port, int type) {
  const bool nine = type == 2 || (type >= 5 && type <= 9);
  return port >= 1 && port <= (nine ? 9 : 6);
}

// Looks at the low three bits alone, so a mode with 0x80 set still gives its parity: 0x81 & 7 is
// 1.
int ParityOf(int mode) {
  switch (mode & 7) {
    case 0: return 0;
    case 1: return 1;
    case 3: return 2;
    default: return -1;   // kept as it is
  }
}

}  // namespace

// The number is checked before the handle, so a port the device type does not allow answers 0 with
// error 100 even while the object is open. Otherwise an open handle answers 1 at once and port_
// keeps its value.
int CSioStd::Open(int port) {
  SetLastError(0);
  if (!PortAllowed(port, DeviceType())) {
    SetLastError(100);
    return 0;
  }
  if (handle_.IsOpen()) return 1;
  port_ = port;
  const std::string path = serial::ComPath(port);
  if (!handle_.Open(path)) {
    // errno is copied first because the calls that follow may change it.
    const int error = errno;
    SetLastError(error);
    Log("SioOpen COM%d (%s) failed (%d)", port, path.c_str(), error);
    return 0;
  }
  return 1;
}

int CSioStd::Close() {
  if (!handle_.IsOpen()) return 0;
  handle_.Close();
  return 1;
}

int CSioStd::Clear() {
  if (!handle_.IsOpen()) {
    SetLastError(101);
    return 0;
  }
  return handle_.ClearInput() ? 1 : 0;
}

// Answers 0 for a port that is already open. The line settings are put back only if an InitEx has
// succeeded on this object before; without one, a plain Open is enough for 1.
int CSioStd::Reopen(int port) {
  if (handle_.IsOpen()) return 0;
  if (!Open(port)) return 0;
  if (!saved_) return 1;
  return handle_.Reapply() ? 1 : 0;
}

// The mode holds two settings: the low three bits give the parity and 0x80 asks for 8 data bits.
// So 0x81 is 8 bits with parity 1, 1 is 7 bits with parity 1, and 0 is 8 bits without parity.
// saved_ is set only after Configure has accepted the values, since Reopen relies on it.
int CSioStd::InitEx(int baud, int mode, int lineControl) {
  const int dataBits = (mode == 0 || (mode & 0x80)) ? 8 : 7;
  if (!handle_.Configure(baud, ParityOf(mode), dataBits, (lineControl & 1) != 0)) return 0;
  saved_ = true;
  return 1;
}

int CSioStd::Modout(int bits) {
  handle_.SetModemLines(bits & 3);
  return 1;
}

int CSioStd::Modin() {
  if (!handle_.IsOpen()) {
    SetLastError(101);
    return 0;
  }
  return handle_.ModemLines() & 0xF0;
}

// A result of 0 has three meanings that the last error tells apart: 0 for nothing waiting, 101 for
// a closed port, else the errno of the failed read.
int CSioStd::Readx(char* buffer, int length) {
  if (!handle_.IsOpen()) {
    SetLastError(101);
    return 0;
  }
  SetLastError(0);
  int n = handle_.ReadAvailable(buffer, length);
  if (n < 0) {
    SetLastError(errno);
    return 0;
  }
  return n;
}

int CSioStd::Readw(char* buffer, int length, int timeoutMs) {
  if (!handle_.IsOpen()) {
    SetLastError(101);
    return 0;
  }
  SetLastError(0);
  int n = handle_.ReadWait(buffer, length, timeoutMs);
  if (n < 0) {
    SetLastError(errno);
    return 0;
  }
  return n;
}

// A null or empty write answers 0 with the error cleared, where the driver channels set 7777 for
// the same arguments. The count can be checked against length by the caller, as it is passed on as
// it comes.
int CSioStd::Write(const char* data, int length, int timeoutMs) {
  if (!handle_.IsOpen()) {
    SetLastError(101);
    return 0;
  }
  SetLastError(0);
  if (!data || length <= 0) return 0;
  int n = handle_.Write(data, length, timeoutMs);
  if (n < 0) {
    SetLastError(errno);
    return 0;
  }
  return n;
}

void CSioStd::SetBreak(int on) { handle_.SetBreak(on != 0); }

// The port number plays no part: the channel is fixed at 3, which the requests carry counted from
// 0, as 2.
int CSio59::Open(int) {
  if (!DriverAvailable()) return 0;
  channel_ = 3;
  return 1;
}

// Sends the speed as a divisor of 115200, low byte first: 9600 gives 12, sent as 0c 00. The test
// for baud <= 0 also keeps the division from a zero divisor. The mode is compared whole, not
// masked as in InitEx, so any value but 1 and 3 gets format 0x03.
int CSio59::Init(int baud, int mode) {
  if (baud <= 0 || !DriverAvailable()) return 0;
  const int divisor = 115200 / baud;
  const uint8_t format = mode == 1 ? 0x0A : mode == 3 ? 0x1A : 0x03;
  uint8_t request[6] = {0, static_cast<uint8_t>(channel_ - 1), static_cast<uint8_t>(divisor & 0xFF),
                        static_cast<uint8_t>((divisor >> 8) & 0xFF), format, 0x0A};
  return DriverRequest(DriverDevice::SerialChannel, request, sizeof request) ? 1 : 0;
}

int CSio59::Write(const char* data, int length, int) {
  SetLastError(0);
  if (!DriverAvailable()) return 0;
  // Must come before the vector is sized: a negative length cast to size_t would ask for a huge
  // buffer.
  if (length < 1 || length > kDriverMaxWrite || !data) {
    SetLastError(7777);
    return 0;
  }
  std::vector<uint8_t> request(static_cast<size_t>(length) + 4);
  request[0] = 1;
  request[1] = static_cast<uint8_t>(channel_ - 1);
  request[2] = static_cast<uint8_t>(length & 0xFF);
  request[3] = static_cast<uint8_t>(length >> 8);
  std::copy(data, data + length, request.begin() + 4);
  return DriverRequest(DriverDevice::SerialChannel, request.data(), request.size()) ? length : 0;
}

// The request doubles as the reply buffer: byte 2 goes out as 0 and is read back after the driver
// has answered.
int CSio59::Modin() {
  SetLastError(0);
  uint8_t request[7] = {4, static_cast<uint8_t>(channel_ - 1)};
  if (!DriverRequest(DriverDevice::SerialChannel, request, sizeof request)) return 0;
  return request[2] & 0x30;
}

int CSio59::Modout(int bits) {
  SetLastError(0);
  uint8_t request[3] = {3, static_cast<uint8_t>(channel_ - 1),
                        static_cast<uint8_t>(((bits & 1) ? 1 : 0) + ((bits & 2) ? 2 : 0))};
  return DriverRequest(DriverDevice::SerialChannel, request, sizeof request) ? 1 : 0;
}

// The channel cannot read: nothing was read, and the error says why.
int CSio59::Readx(char*, int) {
  SetLastError(7778);
  return 0;
}

int CSio59::Readw(char*, int, int) {
  SetLastError(7778);
  return 0;
}

int CSioPT8::Open(int) { return DriverAvailable() ? 1 : 0; }

// Same scheme as the serial channel but with no channel byte, so the header is 3 bytes: a full
// write of 256 sends 00 00 01 and then the data. The answer is the whole length or 0, never a
// part.
int CSioPT8::Write(const char* data, int length, int) {
  SetLastError(0);
  if (!DriverAvailable()) return 0;
  if (length < 1 || length > kDriverMaxWrite || !data) {
    SetLastError(7777);
    return 0;
  }
  std::vector<uint8_t> request(static_cast<size_t>(length) + 3);
  request[0] = 0;
  request[1] = static_cast<uint8_t>(length & 0xFF);
  request[2] = static_cast<uint8_t>(length >> 8);
  std::copy(data, data + length, request.begin() + 3);
  return DriverRequest(DriverDevice::PrinterChannel, request.data(), request.size()) ? length : 0;
}

}  // namespace brenlo::devpanel5

using brenlo::devpanel5::PortObject;

extern "C" {
// As in the exports below, a number without a port object answers 0 and leaves the last error as
// it was, so an older error can still be showing.
int SioOpen(int port) {
  auto* p = PortObject(port);
  return p ? p->Open(port) : 0;
}
int SioClose(int port) {
  auto* p = PortObject(port);
  return p ? p->Close() : 0;
}
int SioReopen(int port) {
  auto* p = PortObject(port);
  return p ? p->Reopen(port) : 0;
}
int SioClear(int port) {
  auto* p = PortObject(port);
  return p ? p->Clear() : 0;
}
int SioReadx(int port, char* buffer, int length) {
  auto* p = PortObject(port);
  return p ? p->Readx(buffer, length) : 0;
}
int SioReadw(int port, char* buffer, int length, int timeoutMs) {
  auto* p = PortObject(port);
  return p ? p->Readw(buffer, length, timeoutMs) : 0;
}
int SioWrite(int port, const char* data, int length, int timeoutMs) {
  auto* p = PortObject(port);
  return p ? p->Write(data, length, timeoutMs) : 0;
}
int SioInit(int port, int baud, int mode) {
  auto* p = PortObject(port);
  return p ? p->Init(baud, mode) : 0;
}
int SioInitEx(int port, int baud, int mode, int lineControl) {
  auto* p = PortObject(port);
  return p ? p->InitEx(baud, mode, lineControl) : 0;
}
int SioModin(int port) {
  auto* p = PortObject(port);
  return p ? p->Modin() : 0;
}
int SioModout(int port, int bits) {
  auto* p = PortObject(port);
  return p ? p->Modout(bits) : 0;
}
int SioSetBreak(int port, int on) {
  auto* p = PortObject(port);
  if (!p) return 0;
  // SetBreak returns nothing, so the 1 below means that the port has an object, not that the line
  // changed.
  p->SetBreak(on);
  return 1;
}
}

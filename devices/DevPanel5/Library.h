// The process-wide state of DevPanel5 and its device classes. The driver is the terminal's kernel
// driver (platform/posio): opened on the first request only, one request at a time under the request
// lock. Tools and tests reach the library's identity and its reset here; the till uses the exports.
#pragma once
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "platform/serial/SerialPort.h"

namespace brenlo::devpanel5 {

// The devices behind the driver, each with its control code by operating system (platform 1: the
// 95/98 family, platform 2: NT).
enum class DriverDevice { Card, PrinterChannel, Drawer, Matrix, SerialChannel, Keylock, Buzzer, Backlight };
// The control code, 0 when the device has none on that platform (the back-light on 95/98).
uint32_t ControlCode(DriverDevice device, int osPlatform);

// The operating system's identity, as the library read it at load: platform 2 (NT), major 10. Set
// before the first driver request to choose "\\.\POSIO_NT" (platform 2, major 4) or "\\.\POSIO_98"
// (platform 1).
void SetOsIdentity(int platform, int major);
int OsPlatform();
std::string DriverName();   // "\\.\POSIO_2K" ..., "" for an unknown platform

// Where the library's failure lines go (none by default); the till sends them to its log.
void SetLogSink(void (*sink)(const char* line));
void Log(const char* fmt, ...) __attribute__((format(printf, 1, 2)));

// The driver, opened lazily: true when it is open. A failed open is kept and never retried; the last
// error is then the saved error.
bool DriverAvailable();
// One request under the request lock; false with the system error in the last error.
bool DriverRequest(DriverDevice device, uint8_t* buffer, size_t length);
// A request to another device file (the contactless clerk-key reader) under the same lock.
std::mutex& RequestLock();
void SetLastError(int error);
int LastError();
int DeviceType();
// Whether DevicesInit has built the port table (a caller that needs ports before the till's start-up
// builds them for a plain PC).
bool DevicesInitialised();

// When the driver was tried and not found, the next request tries again (a simulated terminal was
// installed since); an open driver stays as it is.
void RetryDriver();
// Back to the state at load (driver closed and not tried, no ports, type 0, no clerk-key reader):
// for tests and tools that run several terminals in one process.
void ResetLibrary();

// Serial port objects.
class CSio {
 public:
  virtual ~CSio() = default;
  virtual int Reopen(int port) { return 1; }
  virtual int Modout(int bits) { return 1; }
  virtual int Modin() { return 0; }
  virtual int Readx(char* buffer, int length) { return 0; }
  virtual int Readw(char* buffer, int length, int timeoutMs) { return 0; }
  virtual int Write(const char* data, int length, int timeoutMs) { return 0; }
  virtual int Close() { return 1; }
  virtual int Clear() { return 1; }
  virtual int Open(int port) { return 1; }
  virtual int Init(int baud, int mode) { return 1; }
  virtual int InitEx(int baud, int mode, int lineControl) { return 1; }
  virtual void SetBreak(int on) {}
};

// A standard port "COM<n>" over termios (platform/serial's COM map names its device file).
class CSioStd : public CSio {
 public:
  int Reopen(int port) override;
  int Modout(int bits) override;
  int Modin() override;
  int Readx(char* buffer, int length) override;
  int Readw(char* buffer, int length, int timeoutMs) override;
  int Write(const char* data, int length, int timeoutMs) override;
  int Close() override;
  int Clear() override;
  int Open(int port) override;
  int Init(int baud, int mode) override { return InitEx(baud, mode, 0); }
  int InitEx(int baud, int mode, int lineControl) override;
  void SetBreak(int on) override;

 private:
  int32_t port_ = 0;
  serial::SerialPort handle_;
  bool saved_ = false;   // line settings applied once, kept across a close
};

// The driver's serial channel (port 7 of device types 0 and 1): it writes and sets its lines, and
// cannot read.
class CSio59 : public CSio {
 public:
  int Modout(int bits) override;
  int Modin() override;
  int Readx(char* buffer, int length) override;
  int Readw(char* buffer, int length, int timeoutMs) override;
  int Write(const char* data, int length, int timeoutMs) override;
  int Open(int port) override;
  int Init(int baud, int mode) override;

 private:
  int32_t channel_ = 3;
};

// The driver's printer channel (port 8 of device types 0 and 1).
class CSioPT8 : public CSio {
 public:
  int Write(const char* data, int length, int timeoutMs) override;
  int Open(int port) override;
};

// The port object of a number, null for an empty slot.
CSio* PortObject(int port);

// The 128-byte key map of the matrix keyboard (8 rows of 16 scan codes).
const uint8_t* MatrixKeyMap();

}  // namespace brenlo::devpanel5

// A serial port over POSIX termios, with the behaviour the till's device layer expects of a Windows
// serial port: raw 8-bit lines, read and write time-outs in milliseconds, modem lines, break.
#pragma once
#include <string>

namespace brenlo::serial {

// Modem output bits and input bits as the till counts them.
constexpr int kModDtr = 0x01;
constexpr int kModRts = 0x02;
constexpr int kModCts = 0x10;
constexpr int kModDsr = 0x20;
constexpr int kModRing = 0x40;
constexpr int kModCarrier = 0x80;

class SerialPort {
 public:
  SerialPort() = default;
  ~SerialPort();
  SerialPort(const SerialPort&) = delete;
  SerialPort& operator=(const SerialPort&) = delete;

  // Opens the device for reading and writing (no controlling terminal); true when open.
  bool Open(const std::string& device);
  // Opens it so that no other program can open it while it is open (the terminal's exclusive mode).
  bool OpenExclusive(const std::string& device);
  bool IsOpen() const { return fd_ >= 0; }
  // The open descriptor, for a caller that waits for input with its own event loop (-1 when closed).
  int Handle() const { return fd_; }
  void Close();
  // Speed and framing: baud one of 110, 300, 600, 1200, 2400, 4800, 9600, 14400, 19200, 38400, 56000,
  // 57600, 115200 (14400 and 56000 as exact rates where the line allows, else the nearest above);
  // parity 0 none, 1 odd, 2 even, -1 kept as it is; dataBits 7 or 8; one stop bit, no flow control;
  // holdLines keeps DTR and RTS on. False (nothing changed) for a rate not in the list.
  bool Configure(int baud, int parity, int dataBits, bool holdLines);
  // 8 data bits, no parity, one stop bit at baud, applied from a zeroed configuration (no flow control,
  // no other line option, whatever the port had before); false for a rate not in the list or a port
  // that refuses it.
  bool ConfigureFromZero(int baud);
  // Reapplies the last successful Configure (after a reopen).
  bool Reapply();
  // Bytes waiting now (as many as the line says are waiting, at most length), without waiting; -1 on
  // error.
  int ReadAvailable(char* buffer, int length);
  // One read that waits at most timeoutMs for the first byte; bytes read (0 at the time-out), -1 on
  // error.
  int ReadWait(char* buffer, int length, int timeoutMs);
  // Writes, waiting at most timeoutMs for room; bytes written, -1 on error.
  int Write(const char* data, int length, int timeoutMs);
  bool ClearInput();
  bool SetModemLines(int bits);
  int ModemLines();    // input bits (kModCts ...), 0 when they cannot be read
  bool SetBreak(bool on);

 private:
  int fd_ = -1;
  bool configured_ = false;
  int baud_ = 0, parity_ = -1, dataBits_ = 8;
  bool holdLines_ = false;
};

// The COM map: the device file of port "COM<n>". A path set here (the till's "COMPORT<n>", a driver
// program's map) wins; else the platform value "COMPORT<n>" of the registry file; else /dev/ttyS<n-1>.
void SetComPath(int n, const std::string& path);   // "" forgets the port's path
std::string ComPath(int n);
void ClearComMap();

}  // namespace brenlo::serial

// What tests and benchmarks do beneath the system's own device and file layers: play a serial device
// on a pseudo-terminal, write a file by hand, talk to a local packet socket, cap the size of files.
// Linked by tests and benchmarks only (brenlo_test_support).
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

namespace brenlo::testkit {

// A pseudo-terminal: the test plays the device on the master side while the code under test opens
// the slave by its path (a COM map entry, a settings line), as it would a serial port.
class PtyPair {
 public:
  // Opens a new master and unlocks its slave; Ok() tells whether the system gave one.
  PtyPair();
  // Closes the master: the slave's reader then sees a hang-up.
  ~PtyPair();
  PtyPair(const PtyPair&) = delete;
  PtyPair& operator=(const PtyPair&) = delete;

  bool Ok() const { return master_ >= 0; }
  // The slave's device path ("/dev/pts/N"); "" when !Ok().
  const std::string& SlavePath() const { return slave_; }
  // Sends bytes as the device: all of them, waiting for room; the number sent, -1 on error.
  long Send(const void* data, size_t size);
  long Send(const std::string& bytes) { return Send(bytes.data(), bytes.size()); }
  // One read of at most size bytes of what the slave's side wrote, waiting at most timeoutMs for the
  // first byte (0: only what is waiting now). Bytes read, 0 when nothing came, -1 on error (a slave
  // nobody holds open any more included).
  long Receive(void* buffer, size_t size, int timeoutMs);
  // Reads until at least count bytes came or timeoutMs passed (it may return more than count, or
  // fewer at the time-out).
  std::string ReceiveAtLeast(size_t count, int timeoutMs);

 private:
  int master_ = -1;
  std::string slave_;
};

// The framing a serial line is set to now, as its terminal settings say.
struct LineFraming {
  int dataBits = 0;            // 5 to 8
  bool parityOdd = false;      // the odd-parity bit (a pseudo-terminal clears the enable bit itself)
  bool twoStopBits = false;
  bool hardwareFlow = false;   // RTS/CTS
};
// Opens the device (no controlling terminal) and reads its framing; false when it cannot.
bool ReadLineFraming(const std::string& device, LineFraming& framing);

// A file opened by hand, with none of the system's own care (no temporary name, no lock), to stand
// beside the system's writes or to change a file behind its back. Closed on destruction.
class RawFile {
 public:
  enum class Mode {
    kRead,          // an existing file, for reading
    kWrite,         // an existing file, written in place (neither truncated nor renamed)
    kWriteNew,      // made (0660 before the umask) or emptied, for writing
    kAppend,        // made when missing (0660 before the umask); every write goes to the end
    kDeviceNoWait,  // a device, for reading and writing, no controlling terminal; reads never wait
  };
  RawFile() = default;
  ~RawFile() { Close(); }
  RawFile(const RawFile&) = delete;
  RawFile& operator=(const RawFile&) = delete;

  // Opens path (closing what was open); false, with errno kept, when it cannot.
  bool Open(const std::string& path, Mode mode);
  bool IsOpen() const { return fd_ >= 0; }
  // One write at the current position (the end in kAppend); bytes written, -1 on error.
  long Write(const void* data, size_t size);
  // One write at offset, leaving the position alone; bytes written, -1 on error.
  long WriteAt(uint64_t offset, const void* data, size_t size);
  // One read at the current position; bytes read (0 at the end, or nothing waiting on a device
  // opened kDeviceNoWait), -1 on error.
  long Read(void* buffer, size_t size);
  // One read at offset, leaving the position alone; bytes read, -1 on error.
  long ReadAt(uint64_t offset, void* buffer, size_t size);
  // Bytes a device has waiting to be read now; -1 on error.
  int Waiting() const;
  // Flushes the file's data and size to the disk; false on error.
  bool Sync();
  // Takes the file's exclusive advisory lock (flock), waiting for it, and lets it go; false on error.
  bool Lock();
  bool Unlock();
  // Sets the file's permission bits (0600: its owner's alone); false on error.
  bool SetMode(unsigned mode);
  void Close();

 private:
  int fd_ = -1;
};

// The client end of a local packet socket (sequenced packets), as a device simulator's callers use
// it. Closed on destruction.
class LocalPacketClient {
 public:
  LocalPacketClient() = default;
  ~LocalPacketClient();
  LocalPacketClient(const LocalPacketClient&) = delete;
  LocalPacketClient& operator=(const LocalPacketClient&) = delete;

  // Connects to the socket at path; false when it cannot.
  bool Connect(const std::string& path);
  // Sends one packet; bytes sent, -1 on error.
  long Send(const void* data, size_t size);
  // Waits for one packet and takes at most size bytes of it; bytes taken, -1 on error.
  long Receive(void* buffer, size_t size);

 private:
  int fd_ = -1;
};

// A plain TCP client on loopback, as a writer with none of the system's own layers talks to a device:
// a blocking socket without Nagle's delay, each send and receive one system call. Closed on destruction.
class PlainTcpClient {
 public:
  PlainTcpClient() = default;
  ~PlainTcpClient();
  PlainTcpClient(const PlainTcpClient&) = delete;
  PlainTcpClient& operator=(const PlainTcpClient&) = delete;

  // Connects to 127.0.0.1:port; false when it cannot.
  bool Connect(uint16_t port);
  // One send of all the bytes (it returns once the kernel holds them all); false when fewer went.
  bool Send(const std::string& bytes);
  // Waits for exactly size bytes; false when the connection ended or failed first.
  bool ReceiveExactly(char* into, size_t size);

 private:
  int fd_ = -1;
};

// While it lives, no file this process writes grows past `bytes`: a write beyond fails (EFBIG), as
// one on a disk that fills up does, instead of the signal that would end the process. The limit and
// the signal's handling come back on destruction. It holds for the whole process: its threads too.
class FileSizeLimit {
 public:
  explicit FileSizeLimit(uint64_t bytes);
  ~FileSizeLimit();
  FileSizeLimit(const FileSizeLimit&) = delete;
  FileSizeLimit& operator=(const FileSizeLimit&) = delete;
  // Whether the limit is in force.
  bool Ok() const { return ok_; }

 private:
  bool ok_ = false;
  uint64_t savedSoft_ = 0;
  void (*savedHandler_)(int) = nullptr;
};

}  // namespace brenlo::testkit

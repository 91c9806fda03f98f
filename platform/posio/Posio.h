// The terminal's kernel driver as this machine has it. The driver is a device opened by name; a request
// is a control code and one buffer that the device reads and rewrites in place (the same length in and
// out). No such driver exists on Linux: a device is either an in-process fake installed under its name,
// or a simulator serving a local SEQPACKET socket "<root>/dev/<NAME>" (posiosim). Neither: the open
// fails, as on a plain PC.
#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace brenlo::posio {

class IPosioDevice {
 public:
  virtual ~IPosioDevice() = default;
  // Sends one request; true when the device took it (the buffer then holds its answer), false with the
  // system error in *error (the buffer is then unchanged).
  virtual bool Request(uint32_t code, uint8_t* buffer, size_t length, int* error) = 0;
};

// The device's bare name: "\\.\POSIO_2K" gives "POSIO_2K".
std::string DeviceName(const std::string& systemName);
// The on-disk path of the device's socket: "<root>/dev/<NAME>".
std::string SocketPath(const std::string& systemName);

// Opens a device by its system name ("\\.\POSIO_2K", "\\.\CLC_2K"): the in-process fake installed
// under the name, else the simulator's socket. Null with the system error in *error when neither
// answers (ENOENT when there is no socket).
std::unique_ptr<IPosioDevice> Open(const std::string& systemName, int* error);

// What a simulated device answers, as a script of rules, one a line ('#' starts a comment):
//   <code hex> <prefix hex | *> [<offset>=<hex>]... [fail=<error>] [once]
// A request matches the first rule whose code is equal and whose buffer starts with the prefix; the
// rule writes its bytes at the offsets (within the buffer) or fails the request with the error; a
// rule marked once is used one time. A request no rule matches goes to the device model below.
struct ScriptRule {
  uint32_t code = 0;
  std::vector<uint8_t> prefix;
  std::vector<std::pair<size_t, std::vector<uint8_t>>> writes;
  int fail = 0;
  bool once = false;
};
// The rules of a script text; false (with the line's number and reason in *error) for a bad line.
bool ParseScript(const std::string& text, std::vector<ScriptRule>& rules, std::string* error);

// A simulated terminal, shared by the in-process fake and posiosim: the script's rules first, then a
// small model of the devices (the drawers and their one sensor, the keylock's key code, a queued card
// swipe, the contactless clerk key). Thread-safe.
class SimDevice {
 public:
  struct Logged {
    int64_t ms;          // since the device was made
    uint32_t code;
    std::vector<uint8_t> request;   // the buffer as it came
  };

  SimDevice();
  void SetScript(std::vector<ScriptRule> rules);
  // Answers a request in place; false with *error for a failing rule.
  bool Answer(uint32_t code, uint8_t* buffer, size_t length, int* error);

  // The model. Drawers are counted from 0; the sensor reports nonzero while any drawer stands open.
  void SetDrawerOpen(int drawer, bool open);
  bool DrawerOpen(int drawer) const;
  int DrawerOpenCount(int drawer) const;
  void SetKeyCode(uint16_t code);
  // The next card read answers these tracks once (track texts as the reader's codes: track 2 as
  // 4-bit values, e.g. "\x01\x02\x03").
  void QueueSwipe(const std::string& track1, const std::string& track2);
  // The contactless clerk key now on the reader (empty: none).
  void SetClerkKey(const std::vector<uint8_t>& key);
  void Reset();   // model and log cleared, script kept

  std::vector<Logged> Requests() const;

 private:
  mutable std::mutex lock_;
  int64_t start_;
  std::vector<ScriptRule> rules_;
  std::vector<Logged> log_;
  bool drawerOpen_[2] = {false, false};
  int drawerCount_[2] = {0, 0};
  uint16_t keyCode_ = 0;
  bool swipe_ = false;
  std::string track1_, track2_;
  std::vector<uint8_t> clerkKey_;
};

// The in-process fake: a device that SimDevice answers, opened by Open() under the name ("POSIO_2K").
void InstallFake(const std::string& systemName, std::shared_ptr<SimDevice> device);
void RemoveFake(const std::string& systemName);
std::shared_ptr<SimDevice> FakeOf(const std::string& systemName);

// The simulator's side of the socket: listens on the device's socket path (an old socket file there is
// replaced). Serve answers each request from the device, calls onRequest with it, and returns when
// stop() says so (polled every 50 ms) or the listening socket fails.
class SocketServer {
 public:
  SocketServer() = default;
  ~SocketServer();
  SocketServer(const SocketServer&) = delete;
  SocketServer& operator=(const SocketServer&) = delete;
  bool Listen(const std::string& systemName, std::string* error);
  const std::string& Path() const { return path_; }
  // One pass: accepts new clients and answers every request waiting, waiting at most waitMs. Each
  // request is handed to answer(code, buffer, length, error) and its buffer sent back.
  using Handler = bool (*)(void* context, uint32_t code, uint8_t* buffer, size_t length, int* error);
  void Poll(int waitMs, Handler answer, void* context);
  void Close();

 private:
  int listen_ = -1;
  std::vector<int> clients_;
  std::string path_;
};

// Hex helpers of the tools and logs: "0a1b" <-> bytes (spaces allowed in the text).
std::string ToHex(const uint8_t* data, size_t length);
bool FromHex(const std::string& text, std::vector<uint8_t>& bytes);

}  // namespace brenlo::posio

// Devices of the terminal's driver: the in-process fakes, the simulator's socket, the simulated model.
#include "platform/posio/Posio.h"

#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <map>
#include <sstream>

#include "platform/paths/Paths.h"

namespace brenlo::posio {

namespace {

constexpr size_t kMaxPacket = 4096;

// The steady clock keeps the log's times in order when the wall clock is set.
int64_t NowMs() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

// Shifting gives the same bytes on every host: 0x00222000 becomes 00 20 22 00.
void PutLe32(uint8_t* at, uint32_t v) {
  for (int i = 0; i < 4; ++i) at[i] = static_cast<uint8_t>(v >> (8 * i));
}
uint32_t GetLe32(const uint8_t* at) {
  return uint32_t(at[0]) | uint32_t(at[1]) << 8 | uint32_t(at[2]) << 16 | uint32_t(at[3]) << 24;
}

// Guards the map of fakes, so hold it around every use of Fakes(). Both are made at first use,
// which lets static initialisers of other files install fakes. It does not guard the devices,
// which have their own lock.
std::mutex& FakeLock() {
  static std::mutex lock;
  return lock;
}
std::map<std::string, std::shared_ptr<SimDevice>>& Fakes() {
  static std::map<std::string, std::shared_ptr<SimDevice>> fakes;
  return fakes;
}

class FakeHandle : public IPosioDevice {
 public:
  explicit FakeHandle(std::shared_ptr<SimDevice> device) : device_(std::move(device)) {}
  bool Request(uint32_t code, uint8_t* buffer, size_t length, int* error) override {
    return device_->Answer(code, buffer, length, error);
  }

 private:
  // Shared with the map, so an open handle goes on working after RemoveFake or after another
  // device is installed under its name.
  std::shared_ptr<SimDevice> device_;
};

// A request travels as one packet: the code (4 bytes, little-endian) and the buffer; the answer is the
// status (0, or the system error) and the rewritten buffer.
class SocketHandle : public IPosioDevice {
 public:
  explicit SocketHandle(int fd) : fd_(fd) {}
  ~SocketHandle() override { ::close(fd_); }
  // Blocks until the server answers, so SocketServer::Poll has to run in another thread or
  // process. The caller's buffer changes only on success.
  bool Request(uint32_t code, uint8_t* buffer, size_t length, int* error) override {
    // The code takes 4 of the 4096 bytes, which leaves 4092 for the buffer.
    if (length + 4 > kMaxPacket) return Fail(error, EINVAL);
    uint8_t packet[kMaxPacket];
    PutLe32(packet, code);
    if (length) std::memcpy(packet + 4, buffer, length);
    ssize_t sent;
    // MSG_NOSIGNAL turns a vanished server into an EPIPE error here; without it SIGPIPE could end
    // the process.
    do sent = ::send(fd_, packet, length + 4, MSG_NOSIGNAL);
    while (sent < 0 && errno == EINTR);
    if (sent != static_cast<ssize_t>(length + 4)) return Fail(error, sent < 0 ? errno : EIO);
    ssize_t got;
    do got = ::recv(fd_, packet, sizeof packet, 0);
    while (got < 0 && errno == EINTR);
    if (got < 0) return Fail(error, errno);
    // The answer must be as long as the request. This also catches a closed connection, where recv
    // gives 0.
    if (got != static_cast<ssize_t>(length + 4)) return Fail(error, EIO);
    const uint32_t status = GetLe32(packet);
    if (status != 0) return Fail(error, static_cast<int>(status));
    if (length) std::memcpy(buffer, packet + 4, length);
    return true;
  }

 private:
  static bool Fail(int* error, int e) {
    if (error) *error = e;
    return false;
  }
  int fd_;
};

bool HexByte(char hi, char lo, uint8_t& out) {
  auto nib = [](char c) -> int {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
  };
  int h = nib(hi), l = nib(lo);
  if (h < 0 || l < 0) return false;
  out = static_cast<uint8_t>(h << 4 | l);
  return true;
}

bool ParseUnsigned(const std::string& text, int base, uint64_t& value) {
  if (text.empty()) return false;
  char* end = nullptr;
  errno = 0;
  value = std::strtoull(text.c_str(), &end, base);
  // strtoull sets errno only on failure, which is why it was cleared first. The test of end
  // refuses trailing letters, as in "12x".
  return errno == 0 && end && *end == 0;
}

enum class Kind { Other, Card, Drawer, Keylock };
// Two codes lead to each named kind, and Answer treats them alike. Any other code is Other, which
// Answer accepts without touching the buffer.
Kind KindOf(uint32_t code) {
  switch (code) {
    case 0x8000: case 0x222000: return Kind::Card;
    case 0x8003: case 0x22200C: return Kind::Drawer;
    case 0x8008: case 0x22201C: return Kind::Keylock;
    default: return Kind::Other;
  }
}

// Writes one track as a flag (1 when empty, 0 when there is data), a count and the data, cut to
// room. The callers' numbers fit together: a track at 1 with room 76 ends before 79, one at 79
// with room 37 before 118, and one at 118 with room 104 before 224.
void PutTrack(uint8_t* buffer, size_t length, size_t at, const std::string& data, size_t room) {
  if (at + 2 > length) return;
  buffer[at] = data.empty() ? 1 : 0;
  size_t n = data.size() < room ? data.size() : room;
  buffer[at + 1] = static_cast<uint8_t>(n);
  for (size_t i = 0; i < n && at + 2 + i < length; ++i) buffer[at + 2 + i] = static_cast<uint8_t>(data[i]);
}

}  // namespace

// Takes what follows the last separator of either kind: "\\.\DEV0" gives "DEV0". A name without a
// separator is returned whole.
std::string DeviceName(const std::string& systemName) {
  size_t at = systemName.find_last_of("\\/");
  return at == std::string::npos ? systemName : systemName.substr(at + 1);
}

std::string SocketPath(const std::string& systemName) {
  // A relative path lands below the installation root, so client and server meet only when both
  // have the same root selected.
  return paths::Map("dev\\" + DeviceName(systemName));
}

std::unique_ptr<IPosioDevice> Open(const std::string& systemName, int* error) {
  const std::string name = DeviceName(systemName);
  {
    std::lock_guard<std::mutex> hold(FakeLock());
    // A fake goes before a socket of the same name. Its name must match letter for letter, while
    // the socket's path is found without regard to case.
    auto it = Fakes().find(name);
    if (it != Fakes().end()) return std::make_unique<FakeHandle>(it->second);
  }
  const std::string path = SocketPath(systemName);
  sockaddr_un addr{};
  addr.sun_family = AF_UNIX;
  // The path needs room for its closing NUL as well. An empty path, which means the name did not
  // map, gives the same error.
  if (path.empty() || path.size() >= sizeof addr.sun_path) {
    if (error) *error = ENAMETOOLONG;
    return nullptr;
  }
  std::memcpy(addr.sun_path, path.c_str(), path.size() + 1);
  // SOCK_SEQPACKET keeps packet bounds, so one recv takes exactly one request or answer and no
  // length field is needed.
  int fd = ::socket(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0);
  if (fd < 0) {
    if (error) *error = errno;
    return nullptr;
  }
  if (::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
    // Saved before close, which may change errno.
    if (error) *error = errno;
    ::close(fd);
    return nullptr;
  }
  return std::make_unique<SocketHandle>(fd);
}

// Each line holds a hex code, a hex prefix or "*", then any of "once", "fail=N" and "offset=hex".
// So "222000 01 once 1=00ff" answers code 0x222000 with a buffer starting 01 by writing 00 at byte
// 1 and ff at byte 2, a single time. Rules are added to those already in the list, and the ones
// before a bad line stay there.
bool ParseScript(const std::string& text, std::vector<ScriptRule>& rules, std::string* error) {
  std::istringstream in(text);
  std::string line;
  int number = 0;
  auto bad = [&](const std::string& why) {
    if (error) *error = "line " + std::to_string(number) + ": " + why;
    return false;
  };
  while (std::getline(in, line)) {
    // Counted before blank and comment lines are skipped, so that an error names the line as an
    // editor shows it.
    ++number;
    if (size_t hash = line.find('#'); hash != std::string::npos) line.erase(hash);
    std::istringstream words(line);
    std::string word;
    if (!(words >> word)) continue;
    ScriptRule rule;
    uint64_t code = 0;
    if (!ParseUnsigned(word, 16, code) || code > 0xFFFFFFFFu) return bad("bad code " + word);
    rule.code = static_cast<uint32_t>(code);
    if (!(words >> word)) return bad("no prefix");
    // With "*" the prefix stays empty and matches every buffer.
    if (word != "*" && !FromHex(word, rule.prefix)) return bad("bad prefix " + word);
    while (words >> word) {
      if (word == "once") {
        rule.once = true;
        continue;
      }
      size_t eq = word.find('=');
      if (eq == std::string::npos) return bad("bad word " + word);
      std::string key = word.substr(0, eq), value = word.substr(eq + 1);
      if (key == "fail") {
        uint64_t e = 0;
        if (!ParseUnsigned(value, 10, e) || e == 0 || e > 0x7FFFFFFF) return bad("bad error " + value);
        rule.fail = static_cast<int>(e);
        continue;
      }
      uint64_t offset = 0;
      std::vector<uint8_t> bytes;
      // The offset is decimal, unlike the code and the bytes.
      if (!ParseUnsigned(key, 10, offset) || offset > 65535 || !FromHex(value, bytes)) return bad("bad write " + word);
      rule.writes.emplace_back(static_cast<size_t>(offset), std::move(bytes));
    }
    rules.push_back(std::move(rule));
  }
  return true;
}

SimDevice::SimDevice() : start_(NowMs()) {}

void SimDevice::SetScript(std::vector<ScriptRule> rules) {
  std::lock_guard<std::mutex> hold(lock_);
  rules_ = std::move(rules);
}

// Script rules come first, and the simulated model answers only when none matches. One lock covers
// the whole call, so requests from several handles are logged and answered one after another.
bool SimDevice::Answer(uint32_t code, uint8_t* buffer, size_t length, int* error) {
  std::lock_guard<std::mutex> hold(lock_);
  // Logged before anything is rewritten, so Requests() shows the bytes as the caller sent them.
  log_.push_back(Logged{NowMs() - start_, code, std::vector<uint8_t>(buffer, buffer + length)});
  // The first matching rule wins, so a rule with "*" hides later ones for the same code.
  for (size_t r = 0; r < rules_.size(); ++r) {
    const ScriptRule& rule = rules_[r];
    if (rule.code != code || rule.prefix.size() > length ||
        !std::equal(rule.prefix.begin(), rule.prefix.end(), buffer))
      continue;
    // Copied out because the erase below leaves rule dangling.
    const int fail = rule.fail;
    // A failing rule writes nothing. Otherwise bytes that would fall past the end of the buffer
    // are dropped.
    if (!fail)
      for (const auto& [offset, bytes] : rule.writes)
        for (size_t i = 0; i < bytes.size() && offset + i < length; ++i) buffer[offset + i] = bytes[i];
    if (rule.once) rules_.erase(rules_.begin() + static_cast<std::ptrdiff_t>(r));
    if (fail && error) *error = fail;
    return fail == 0;
  }
  const Kind kind = KindOf(code);
  if (kind == Kind::Drawer && length >= 2) {
    if (buffer[0] == 0) {
      // A 1 selects the first drawer and any other value the second. The count rises even when
      // that drawer is already open.
      int d = buffer[1] == 1 ? 0 : 1;
      drawerOpen_[d] = true;
      ++drawerCount_[d];
    } else if (buffer[0] == 1) {
      // One answer for both drawers: 1 when either is open.
      buffer[1] = (drawerOpen_[0] || drawerOpen_[1]) ? 1 : 0;
    }
  } else if (kind == Kind::Keylock && length >= 3 && buffer[0] == 1) {
    // Low byte first: key code 0x1234 is returned as 34 12.
    buffer[1] = static_cast<uint8_t>(keyCode_ & 0xFF);
    buffer[2] = static_cast<uint8_t>(keyCode_ >> 8);
  } else if (kind == Kind::Card && length == 10 && buffer[0] == 1) {
    // The contactless clerk-key reader: byte 1 is 0 with the key's 8 bytes when one is on.
    buffer[1] = clerkKey_.size() == 8 ? 0 : 1;
    for (size_t i = 0; i < clerkKey_.size() && i < 8; ++i) buffer[2 + i] = clerkKey_[i];
  } else if (kind == Kind::Card && (buffer[0] == 2 || buffer[0] == 6) && length >= 118) {
    PutTrack(buffer, length, 1, swipe_ ? track1_ : "", 76);
    PutTrack(buffer, length, 79, swipe_ ? track2_ : "", 37);
    // The third track is always reported empty.
    if (length >= 224) PutTrack(buffer, length, 118, "", 104);
    // A swipe is handed out once; the next read finds empty tracks until QueueSwipe is called
    // again.
    swipe_ = false;
  } else if (kind == Kind::Card && buffer[0] == 8 && length >= 263) {
    buffer[261] = 1;   // no raw data
    buffer[262] = 0;
  }
  return true;
}

void SimDevice::SetDrawerOpen(int drawer, bool open) {
  std::lock_guard<std::mutex> hold(lock_);
  if (drawer >= 0 && drawer < 2) drawerOpen_[drawer] = open;
}
bool SimDevice::DrawerOpen(int drawer) const {
  std::lock_guard<std::mutex> hold(lock_);
  return drawer >= 0 && drawer < 2 && drawerOpen_[drawer];
}
int SimDevice::DrawerOpenCount(int drawer) const {
  std::lock_guard<std::mutex> hold(lock_);
  return drawer >= 0 && drawer < 2 ? drawerCount_[drawer] : 0;
}
void SimDevice::SetKeyCode(uint16_t code) {
  std::lock_guard<std::mutex> hold(lock_);
  keyCode_ = code;
}
void SimDevice::QueueSwipe(const std::string& track1, const std::string& track2) {
  std::lock_guard<std::mutex> hold(lock_);
  track1_ = track1;
  track2_ = track2;
  swipe_ = true;
}
void SimDevice::SetClerkKey(const std::vector<uint8_t>& key) {
  std::lock_guard<std::mutex> hold(lock_);
  clerkKey_ = key;
}
// Clears the log and the simulated state, but keeps the script's rules and the start time that log
// entries count from.
void SimDevice::Reset() {
  std::lock_guard<std::mutex> hold(lock_);
  log_.clear();
  drawerOpen_[0] = drawerOpen_[1] = false;
  drawerCount_[0] = drawerCount_[1] = 0;
  keyCode_ = 0;
  swipe_ = false;
  clerkKey_.clear();
}
std::vector<SimDevice::Logged> SimDevice::Requests() const {
  std::lock_guard<std::mutex> hold(lock_);
  return log_;
}

void InstallFake(const std::string& systemName, std::shared_ptr<SimDevice> device) {
  std::lock_guard<std::mutex> hold(FakeLock());
  Fakes()[DeviceName(systemName)] = std::move(device);
}
void RemoveFake(const std::string& systemName) {
  std::lock_guard<std::mutex> hold(FakeLock());
  Fakes().erase(DeviceName(systemName));
}
std::shared_ptr<SimDevice> FakeOf(const std::string& systemName) {
  std::lock_guard<std::mutex> hold(FakeLock());
  auto it = Fakes().find(DeviceName(systemName));
  return it == Fakes().end() ? nullptr : it->second;
}

SocketServer::~SocketServer() { Close(); }

bool SocketServer::Listen(const std::string& systemName, std::string* error) {
  // Must come before path_ changes, since Close removes the socket file that path_ names.
  Close();
  path_ = SocketPath(systemName);
  sockaddr_un addr{};
  addr.sun_family = AF_UNIX;
  if (path_.empty() || path_.size() >= sizeof addr.sun_path) {
    if (error) *error = "socket path too long: " + path_;
    return false;
  }
  // bind does not create folders and fails when the name already exists, so the folder is made and
  // a leftover socket file removed first.
  size_t slash = path_.rfind('/');
  if (slash != std::string::npos) paths::MakeDirs(path_.substr(0, slash));
  std::memcpy(addr.sun_path, path_.c_str(), path_.size() + 1);
  ::unlink(path_.c_str());
  listen_ = ::socket(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0);
  if (listen_ < 0 || ::bind(listen_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 ||
      ::listen(listen_, 8) != 0) {
    // The text is built before Close, whose calls may change errno.
    if (error) *error = path_ + ": " + std::strerror(errno);
    Close();
    return false;
  }
  return true;
}

// Serves at most one packet from each client per call and accepts at most one new client, so the
// owner has to call it again and again.
void SocketServer::Poll(int waitMs, Handler answer, void* context) {
  if (listen_ < 0) return;
  std::vector<pollfd> fds;
  // The listening socket is entry 0 and the clients follow, which is why the loop below starts at
  // 1.
  fds.push_back(pollfd{listen_, POLLIN, 0});
  for (int c : clients_) fds.push_back(pollfd{c, POLLIN, 0});
  int rc = ::poll(fds.data(), fds.size(), waitMs);
  // On a timeout or an interrupted wait all clients are kept as they are.
  if (rc <= 0) return;
  std::vector<int> keep;
  for (size_t i = 1; i < fds.size(); ++i) {
    int fd = fds[i].fd;
    // Hang-ups and errors go on to recv too, whose result then gets the client closed.
    if (!(fds[i].revents & (POLLIN | POLLHUP | POLLERR))) {
      keep.push_back(fd);
      continue;
    }
    uint8_t packet[kMaxPacket];
    ssize_t got = ::recv(fd, packet, sizeof packet, 0);
    if (got < 4) {
      if (got < 0 && errno == EINTR) {
        keep.push_back(fd);
        continue;
      }
      ::close(fd);   // the client went away (or sent no code)
      continue;
    }
    const uint32_t code = GetLe32(packet);
    int err = 0;
    const size_t length = static_cast<size_t>(got) - 4;
    // The handler rewrites the buffer in place and cannot change its length, so the answer is as
    // long as the request, as SocketHandle::Request demands.
    const bool ok = answer(context, code, packet + 4, length, &err);
    // Status 0 means success to the client, so a failure that gave no error number is sent as EIO.
    PutLe32(packet, ok ? 0 : static_cast<uint32_t>(err ? err : EIO));
    if (::send(fd, packet, static_cast<size_t>(got), MSG_NOSIGNAL) != got) {
      ::close(fd);
      continue;
    }
    keep.push_back(fd);
  }
  clients_ = std::move(keep);
  // Accepted only after clients_ has been replaced, or the new client would be lost. It is first
  // read at the next call.
  if (fds[0].revents & POLLIN) {
    int c = ::accept4(listen_, nullptr, nullptr, SOCK_CLOEXEC);
    if (c >= 0) clients_.push_back(c);
  }
}

// May be called repeatedly: the -1 left in listen_ keeps a second call from removing the file
// again and makes Poll return at once.
void SocketServer::Close() {
  for (int c : clients_) ::close(c);
  clients_.clear();
  if (listen_ >= 0) {
    ::close(listen_);
    ::unlink(path_.c_str());
  }
  listen_ = -1;
}

std::string ToHex(const uint8_t* data, size_t length) {
  static const char digits[] = "0123456789abcdef";
  std::string out;
  out.reserve(length * 2);
  for (size_t i = 0; i < length; ++i) {
    out += digits[data[i] >> 4];
    out += digits[data[i] & 15];
  }
  return out;
}

// Blanks are dropped before pairing, so "0a ff" and "0aff" give the same two bytes. An odd count
// of digits fails.
bool FromHex(const std::string& text, std::vector<uint8_t>& bytes) {
  std::string digits;
  for (char c : text)
    if (c != ' ' && c != '\t') digits += c;
  if (digits.size() % 2) return false;
  std::vector<uint8_t> out;
  for (size_t i = 0; i < digits.size(); i += 2) {
    uint8_t b;
    if (!HexByte(digits[i], digits[i + 1], b)) return false;
    out.push_back(b);
  }
  // Added only once every pair has been read, so bytes is unchanged on failure.
  bytes.insert(bytes.end(), out.begin(), out.end());
  return true;
}

}  // namespace brenlo::posio

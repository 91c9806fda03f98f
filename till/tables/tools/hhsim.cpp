// hhsim: a hand-held ordering device for tests and the demo. It sends requests to the master till's
// hand-held service over UDP and prints each reply datagram.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/net/Poller.h"
#include "platform/net/UdpSocket.h"
#include "till/tables/handheld/ExtCrypto.h"
#include "till/transaction/LeBytes.h"

namespace {

using brenlo::le::Get;
using brenlo::le::Put;

// Length of the header in front of each payload: a fixed 1, a two-character mark, then device,
// destination, sequence number and payload length in two bytes each from offset 3 on, and a
// closing 0.
constexpr int kHeader = 12;

void Usage() {
  std::printf(
      "usage: hhsim --to HOST:PORT --listen PORT [--dev ID] [--dst ID] [--seq N] [--k1 [--key-file F]]\n"
      "             [--wait MS] (--hex PAYLOAD | --raw HEX | --script FILE)\n"
      "  A hand-held ordering device: sends requests to the master till's hand-held service at HOST:PORT\n"
      "  from (and takes replies on) local UDP port PORT of --listen, and prints each reply datagram as\n"
      "  \"header <24 hex>\" and \"payload <hex>\", or \"timeout\" when none came within --wait (3000 ms).\n"
      "  --dev ID       the device id (source of the requests, default 1); --dst ID the till's id (default 0)\n"
      "  --seq N        the request's sequence number (default 1)\n"
      "  --k1           an enciphered link: the payload is enciphered (mark \"K1\") and the reply deciphered\n"
      "                 (\"cipher <n>\" gives its enciphered length); --key-file F the 8-byte link key (default:\n"
      "                 the built-in key the till uses without a key file)\n"
      "  --hex PAYLOAD  one request with this payload (hex digits, blanks allowed; \"\" an empty one)\n"
      "  --raw HEX      one datagram sent as given, header and all; a reply is waited for as above\n"
      "  --script FILE  one request a line: \"SEQ PAYLOAD\" (blank lines and lines from # skipped), each\n"
      "                 printed as \"request SEQ PAYLOAD\" before its reply\n");
}

// Blanks are dropped before pairing, so they may stand anywhere. An odd count of digits is
// refused, while empty text succeeds with no bytes. After a false the vector may hold the bytes
// read so far.
bool ParseHex(const std::string& text, std::vector<uint8_t>& out) {
  std::string digits;
  for (char c : text)
    if (c != ' ' && c != '\t') digits += c;
  if (digits.size() % 2) return false;
  out.clear();
  for (size_t i = 0; i < digits.size(); i += 2) {
    char* end = nullptr;
    const std::string pair = digits.substr(i, 2);
    const long v = std::strtol(pair.c_str(), &end, 16);
    // strtol stops at the first character that is no hex digit, so for "0g" end points at the g
    // and the text is refused.
    if (!end || *end) return false;
    out.push_back(static_cast<uint8_t>(v));
  }
  return true;
}

std::string Hex(const uint8_t* p, size_t n) {
  std::string s;
  char b[3];
  for (size_t i = 0; i < n; ++i) {
    std::snprintf(b, sizeof b, "%02x", p[i]);
    s += b;
  }
  return s;
}

// One simulated device with its socket, addresses and cipher. main must open the socket before
// Exchange, and import the key before an enciphered request is built or a reply deciphered.
struct Device {
  brenlo::net::UdpSocket socket;
  brenlo::net::Ipv4 to = 0;
  uint16_t toPort = 0;
  uint16_t dev = 1, dst = 0;
  bool k1 = false;
  int waitMs = 3000;
  CYQExtCrypto crypto;

  // Sends a datagram and prints the reply; 0 answered, 3 timeout, 1 error.
  int Exchange(const std::vector<uint8_t>& datagram) {
    // A reply left over from an earlier request is not this one's.
    uint8_t drop[4096];
    int error = 0;
    // Relies on ReceiveFrom coming back at once with a negative value when nothing is waiting. An
    // empty datagram gives 0 and is dropped like the others.
    while (socket.ReceiveFrom(drop, sizeof drop, nullptr, nullptr, &error) >= 0) {
    }
    if (socket.SendTo(datagram.data(), datagram.size(), to, toPort, &error) < 0) {
      std::fprintf(stderr, "hhsim: send error %d\n", error);
      return 1;
    }
    // The end is fixed once, so waking up without a datagram does not lengthen the wait: after
    // 1200 of 3000 ms, 1800 are left. The steady clock keeps it free of changes to the system
    // time.
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(waitMs);
    std::vector<brenlo::net::Poller::Ready> ready;
    for (;;) {
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now());
      if (left.count() <= 0) break;
      brenlo::net::WaitAny({{socket.Fd(), brenlo::net::Poller::kReadable}}, static_cast<int>(left.count()), ready);
      uint8_t reply[4096];
      const int n = socket.ReceiveFrom(reply, sizeof reply, nullptr, nullptr, &error);
      if (n < 0) continue;
      // Too short to hold a header, so no field can be read from it. The bytes are shown as they
      // are and the exchange counts as failed.
      if (n < kHeader) {
        std::printf("short %s\n", Hex(reply, static_cast<size_t>(n)).c_str());
        return 1;
      }
      std::printf("header %s\n", Hex(reply, kHeader).c_str());
      // The length in the header is cut to what really arrived, so nothing is read behind the
      // datagram: 40 announced in a datagram of 30 bytes becomes 18.
      int length = Get<uint16_t>(reply + 9);
      if (length > n - kHeader) length = n - kHeader;
      // The reply's own mark decides as well as the option, so a reply without K1 is printed as it
      // came even on an enciphered link.
      if (k1 && reply[1] == 'K' && reply[2] == '1' && length) {
        std::printf("cipher %d\n", length);
        // Deciphers in place and gives the plain length, with 0 for failure. That still returns 0,
        // because a reply did arrive.
        length = crypto.Decrypt(reply + kHeader, length);
        if (!length) {
          std::printf("payload (does not decipher)\n");
          return 0;
        }
      }
      if (length) std::printf("payload %s\n", Hex(reply + kHeader, static_cast<size_t>(length)).c_str());
      // Flushed at once so that a program reading through a pipe sees each reply as it comes.
      std::fflush(stdout);
      return 0;
    }
    std::printf("timeout\n");
    std::fflush(stdout);
    return 3;
  }

  // Builds the datagram for Exchange. The payload is taken by value because it is enciphered in
  // place. It gets 8 spare bytes to grow into and is then cut to the length Encrypt returns. An
  // empty payload is not enciphered, though the header still carries K1.
  std::vector<uint8_t> Request(uint16_t seq, std::vector<uint8_t> payload) {
    int length = static_cast<int>(payload.size());
    if (k1 && length) {
      payload.resize(static_cast<size_t>(length) + 8);
      length = crypto.Encrypt(payload.data(), length, static_cast<int>(payload.size()));
      payload.resize(static_cast<size_t>(length));
    }
    std::vector<uint8_t> d(kHeader + payload.size());
    d[0] = 1;
    d[1] = k1 ? 'K' : 'Y';
    d[2] = k1 ? '1' : '3';
    Put<uint16_t>(d.data() + 3, dev);
    Put<uint16_t>(d.data() + 5, dst);
    Put<uint16_t>(d.data() + 7, seq);
    // Written after the enciphering, so this is the length on the wire. With default ids, sequence
    // number 1 and 5 plain bytes the header is 01, Y, 3, then 01 00, 00 00, 01 00, 05 00 and 00.
    Put<uint16_t>(d.data() + 9, static_cast<uint16_t>(payload.size()));
    d[11] = 0;
    std::copy(payload.begin(), payload.end(), d.begin() + kHeader);
    return d;
  }
};

}  // namespace

int main(int argc, char** argv) {
  Device device;
  std::string to, hex, raw, script, keyFile;
  // An empty --hex is a valid request with no payload, so the empty string alone cannot tell
  // whether the option was given.
  bool hexGiven = false;
  int listen = 0, seq = 1;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    // Moves the loop's own index on, so the value is not read again as an option. At the end of
    // the arguments it leaves the program with status 2.
    auto next = [&]() -> std::string {
      if (i + 1 >= argc) {
        std::fprintf(stderr, "hhsim: %s needs a value\n", a.c_str());
        std::exit(2);
      }
      return argv[++i];
    };
    if (a == "--help" || a == "-h") {
      Usage();
      return 0;
    } else if (a == "--to") {
      to = next();
    } else if (a == "--listen") {
      listen = std::atoi(next().c_str());
    } else if (a == "--dev") {
      device.dev = static_cast<uint16_t>(std::atoi(next().c_str()));
    } else if (a == "--dst") {
      device.dst = static_cast<uint16_t>(std::atoi(next().c_str()));
    } else if (a == "--seq") {
      seq = std::atoi(next().c_str());
    } else if (a == "--k1") {
      device.k1 = true;
    } else if (a == "--key-file") {
      keyFile = next();
    } else if (a == "--wait") {
      device.waitMs = std::atoi(next().c_str());
    } else if (a == "--hex") {
      hex = next();
      hexGiven = true;
    } else if (a == "--raw") {
      raw = next();
    } else if (a == "--script") {
      script = next();
    } else {
      std::fprintf(stderr, "hhsim: unknown argument %s (see --help)\n", a.c_str());
      return 2;
    }
  }
  // The checks run from left to right: the address is cut out only once a colon is found, and the
  // port is stored in the same condition that refuses 0.
  const size_t colon = to.rfind(':');
  if (colon == std::string::npos || !brenlo::net::ParseIpv4(to.substr(0, colon), device.to) ||
      (device.toPort = static_cast<uint16_t>(std::atoi(to.c_str() + colon + 1))) == 0 || listen <= 0 ||
      (!hexGiven && raw.empty() && script.empty())) {
    Usage();
    return 2;
  }
  uint8_t key[CYQExtCrypto::kKeySize];
  // A local copy, so that a key file can replace it without touching the built-in key.
  std::memcpy(key, CYQExtCrypto::BuiltInKey(), sizeof key);
  std::string why;
  if (!keyFile.empty() && !CYQExtCrypto::ReadKeyFile(keyFile, key, &why)) {
    std::fprintf(stderr, "hhsim: key file %s %s\n", keyFile.c_str(), why.c_str());
    return 2;
  }
  device.crypto.ImportKey(CYQExtCrypto::kKeySize, key);
  // The listening port is also the one the requests leave from, so a till that answers the sender
  // reaches this socket.
  if (const int error = device.socket.Open(brenlo::net::kAnyAddress, static_cast<uint16_t>(listen))) {
    std::fprintf(stderr, "hhsim: port %d: socket error %d\n", listen, error);
    return 1;
  }
  std::vector<uint8_t> bytes;
  // With several kinds of request given, --raw goes before --hex and --hex before --script. A raw
  // datagram gets no header and no enciphering here, but its reply is still deciphered under --k1.
  if (!raw.empty()) {
    if (!ParseHex(raw, bytes)) {
      std::fprintf(stderr, "hhsim: --raw: not hex: %s\n", raw.c_str());
      return 2;
    }
    return device.Exchange(bytes);
  }
  if (hexGiven) {
    if (!ParseHex(hex, bytes)) {
      std::fprintf(stderr, "hhsim: --hex: not hex: %s\n", hex.c_str());
      return 2;
    }
    return device.Exchange(device.Request(static_cast<uint16_t>(seq), bytes));
  }
  std::ifstream in(script);
  if (!in) {
    std::fprintf(stderr, "hhsim: cannot read %s\n", script.c_str());
    return 2;
  }
  std::string line;
  int worst = 0;
  while (std::getline(in, line)) {
    // Files with CR LF line ends leave a CR here, which ParseHex would refuse.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    const size_t start = line.find_first_not_of(" \t");
    if (start == std::string::npos || line[start] == '#') continue;
    char* end = nullptr;
    // strtol leaves end behind the number, and the rest of the line is the payload: "7 01 02"
    // gives request 7 with two bytes, and "7" alone an empty request.
    const long n = std::strtol(line.c_str() + start, &end, 10);
    std::string payload = end ? end : "";
    if (!ParseHex(payload, bytes)) {
      std::fprintf(stderr, "hhsim: not a request line: %s\n", line.c_str());
      return 2;
    }
    std::printf("request %ld %s\n", n, Hex(bytes.data(), bytes.size()).c_str());
    const int rc = device.Exchange(device.Request(static_cast<uint16_t>(n), bytes));
    // The script goes on after a failure, and the highest status becomes the exit status: 0, 3, 1
    // gives 3, so a timeout outranks a send error.
    if (rc > worst) worst = rc;
  }
  return worst;
}

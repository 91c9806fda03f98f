// A card terminal on a serial line: prints what the till sends, sends what the script says.
#include "till/eft/testing/SerialSim.h"

#include <chrono>
#include <thread>

#include "platform/text/Text.h"
#include "till/eft/testing/EftSim.h"

namespace brenlo::eft::testing {

namespace {
using Clock = std::chrono::steady_clock;
}  // namespace

// Reading each byte as unsigned char matters: a plain char of 0x80 or more could reach the format
// as a negative int and print as eight digits.
std::string SerialSim::Hex(const std::string& bytes) {
  std::string out;
  for (unsigned char c : bytes) {
    if (!out.empty()) out += ' ';
    out += brenlo::text::Format("%02x", c);
  }
  return out;
}

// Blanks are dropped before the digits are paired, so "0 230" reads as 02 30. No digits at all, or
// an odd count, gives false; after a bad digit `bytes` keeps the pairs already read, so use it
// only on true.
bool SerialSim::FromHex(const std::string& text, std::string& bytes) {
  bytes.clear();
  std::string digits;
  for (char c : text)
    if (c != ' ') digits.push_back(c);
  if (digits.empty() || digits.size() % 2 != 0) return false;
  auto value = [](char c) {
    return c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10 : c >= 'A' && c <= 'F' ? c - 'A' + 10 : -1;
  };
  for (size_t i = 0; i < digits.size(); i += 2) {
    const int high = value(digits[i]), low = value(digits[i + 1]);
    if (high < 0 || low < 0) return false;
    bytes.push_back(static_cast<char>(high * 16 + low));
  }
  return true;
}

bool SerialSim::Open(const std::string& device) {
  return port_.Open(device) && port_.Configure(9600, 0, 8, true);
}

bool SerialSim::ReceiveHex(const std::function<void(const std::string&)>& out) {
  const auto until = Clock::now() + std::chrono::milliseconds(waitLimitMs);
  std::string got;
  char buffer[256];
  while (!stop_ && Clock::now() < until) {
    // Until the first byte comes the wait goes in slices of 50 ms, so that Stop and the limit are
    // noticed soon. After that a quiet spell of pauseMs marks the end of the message.
    const int n = port_.ReadWait(buffer, sizeof buffer, got.empty() ? 50 : pauseMs);
    if (n < 0) break;
    if (n > 0) {
      got.append(buffer, static_cast<size_t>(n));
      continue;
    }
    if (!got.empty()) {
      out("< " + Hex(got));
      return true;
    }
  }
  // Stop and a read error end here too, with the same line as the time limit.
  out("< (timeout)");
  return false;
}

// Steps run in order and the first that fails ends the script. Stop is noticed only in a recvhex,
// which then fails at once.
bool SerialSim::Play(const std::vector<std::string>& script, const std::function<void(const std::string&)>& out) {
  for (const std::string& raw : script) {
    std::string word, rest;
    if (!ScriptStep(raw, word, rest)) continue;
    if (word == "recvhex") {
      if (!ReceiveHex(out)) return false;
    } else if (word == "sendhex") {
      std::string bytes;
      // A write that takes fewer bytes than given counts as failed.
      if (!FromHex(rest, bytes) || port_.Write(bytes.data(), static_cast<int>(bytes.size()), 2000) !=
                                       static_cast<int>(bytes.size())) {
        out("> (send failed) " + rest);
        return false;
      }
      out("> " + Hex(bytes));
    } else if (word == "sleep") {
      long long ms = 0;
      brenlo::text::ParseInt(rest, ms);
      std::this_thread::sleep_for(std::chrono::milliseconds(ms));
    } else if (word == "close") {
      port_.Close();
      out("closed");
    } else {
      out("unknown step: " + raw);
      return false;
    }
  }
  return true;
}

}  // namespace brenlo::eft::testing

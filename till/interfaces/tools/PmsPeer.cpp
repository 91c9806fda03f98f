/*
 * Reads a serial line byte by byte, assembles frames with the Innsite or the Micros receiver and
 * answers a good frame from a script. Run holds the receivers and the script position, and passes
 * the position by reference to Answer, which moves it past the line used. seq_ and id_ carry the
 * received frame's number or identification into the answer, and lastAnswer_ keeps the framed
 * bytes for a repeat. Open and SetMicros come before Run.
 */
#include "till/interfaces/tools/PmsPeer.h"

#include <chrono>
#include <thread>

#include "platform/text/Text.h"
#include "till/interfaces/hotel/InnsiteFrame.h"
#include "till/interfaces/hotel/MicrosFrame.h"

namespace brenlo::interfaces::tools {

bool PmsPeer::Open(const std::string& device) {
  return port_.Open(device) && port_.Configure(9600, 0, 8, false);
}

std::string PmsPeer::Hex(const std::string& bytes) {
  std::string out;
  // Unsigned, since a negative char would widen and print as ffffff80 instead of 80.
  for (unsigned char c : bytes) {
    if (!out.empty()) out.push_back(' ');
    out += brenlo::text::Format("%02x", c);
  }
  return out;
}

std::string PmsPeer::Unescape(const std::string& text) {
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    // All four characters must be there: "A\x0dB" gives 3 bytes, while a cut-off "\x0" is copied
    // as it stands.
    if (text[i] == '\\' && i + 3 < text.size() && text[i + 1] == 'x' && std::isxdigit(static_cast<unsigned char>(text[i + 2])) &&
        std::isxdigit(static_cast<unsigned char>(text[i + 3]))) {
      out.push_back(static_cast<char>(std::stoi(text.substr(i + 2, 2), nullptr, 16)));
      i += 3;
    } else {
      out.push_back(text[i]);
    }
  }
  return out;
}

void PmsPeer::Answer(const std::vector<std::string>& script, size_t& next, const std::function<void(const std::string&)>& out) {
  for (; next < script.size(); ++next) {
    const std::string line(brenlo::text::TrimBlanks(script[next]));
    if (line.empty() || line[0] == '#') continue;
    if (line.rfind("sleep ", 0) == 0) {
      std::this_thread::sleep_for(std::chrono::milliseconds(std::atoi(line.c_str() + 6)));
      continue;
    }
    // Moved on here because the returns below skip the loop's own step. A sleep line uses continue
    // instead, so the line after it serves the same frame.
    ++next;
    if (line == "silent") return;
    if (line == "nak") {
      Write(std::string(1, innsite::kNak));
      out("tx nak");
      return;
    }
    Write(std::string(1, innsite::kAck));
    out("tx ack");
    if (line.rfind("answer ", 0) == 0) {
      lastAnswer_ = micros_ ? micros::Frame(id_, Unescape(line.substr(7))) : innsite::Frame(seq_, Unescape(line.substr(7)));
    } else if (line != "repeat") {
      // A word not known here also ends at this point and counts as a plain ack.
      return;   // ack
    }
    if (lastAnswer_.empty()) return;
    Write(lastAnswer_);
    out(std::string("tx ").append(Hex(lastAnswer_)));
    return;
  }
  Write(std::string(1, innsite::kAck));
  out("tx ack");
}

void PmsPeer::Run(const std::vector<std::string>& script, int seconds, const std::function<void(const std::string&)>& out) {
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
  innsite::Receiver rx;
  micros::Receiver mrx;
  std::string raw;
  size_t next = 0;
  char buffer[256];
  while (!stop_ && std::chrono::steady_clock::now() < until) {
    const int n = port_.ReadWait(buffer, sizeof buffer, 100);
    for (int i = 0; i < n; ++i) {
      const char c = buffer[i];
      // Taken before the byte is fed: inside a frame the ack and nak values go to the receiver as
      // part of the frame.
      const bool idle = micros_ ? mrx.State() == 0 : rx.State() == 0;
      if (idle && (c == innsite::kAck || c == innsite::kNak)) {
        out(c == innsite::kAck ? "rx ack" : "rx nak");
        continue;
      }
      if (idle && c != innsite::kSoh) continue;
      raw.push_back(c);
      // Both receivers answer kNothing, kFrame and kError alike.
      const int r = micros_ ? static_cast<int>(mrx.Feed(c)) : static_cast<int>(rx.Feed(c));
      if (r == innsite::Receiver::kNothing) continue;
      out(std::string(r == innsite::Receiver::kFrame ? "rx " : "rx bad ").append(Hex(raw)));
      raw.clear();
      // A bad frame gets no reply and uses up no script line.
      if (r != innsite::Receiver::kFrame) continue;
      seq_ = rx.seq;   // an answer carries the number (Innsite) or identification (Micros) of the frame it answers
      id_ = mrx.identification;
      Answer(script, next, out);
    }
  }
}

}  // namespace brenlo::interfaces::tools

// The payment software's side of a file exchange: takes the till's requests and writes its answers.
#include "till/eft/testing/FolderSim.h"

#include <chrono>
#include <thread>

#include "platform/file/File.h"
#include "platform/file/FileMeta.h"
#include "platform/text/Text.h"
#include "till/eft/testing/EftSim.h"

namespace brenlo::eft::testing {

namespace {
using Clock = std::chrono::steady_clock;
constexpr int kLookMs = 50;
}  // namespace

std::string FolderSim::Escape(const std::string& bytes) {
  std::string out;
  for (unsigned char c : bytes) {
    if (c < 0x20)
      out += brenlo::text::Format("\\x%02X", c);
    else
      out += static_cast<char>(c);
  }
  return out;
}

bool FolderSim::Take(const std::string& path, bool remove, const std::function<void(const std::string&)>& out) {
  const auto until = Clock::now() + std::chrono::milliseconds(waitLimitMs);
  // "SUB/PATTERN": a file of a folder below this one, printed with its folder.
  const size_t slash = path.rfind('/');
  const std::string sub = slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
  const std::string pattern = path.substr(sub.size()), folder = folder_ + "/" + sub;
  std::string seenName;
  brenlo::file::FileStamp seen;
  while (!stop_ && Clock::now() < until) {
    std::string name;
    brenlo::file::FileNames(folder, pattern, [&name](const std::string& n) {
      if (name.empty()) name = n;
    });
    brenlo::file::FileStamp now;
    if (!name.empty() && brenlo::file::StampOf(folder + name, now)) {
      if (name == seenName && now == seen) {
        std::vector<uint8_t> bytes;
        if (!brenlo::file::ReadWholeFile(folder + name, bytes)) break;
        out("< " + sub + name + ": " + Escape(std::string(bytes.begin(), bytes.end())));
        if (remove) brenlo::file::FileRemove(folder + name);
        return true;
      }
      seenName = name;
      seen = now;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(kLookMs));
  }
  out("< (timeout)");
  return false;
}

bool FolderSim::Play(const std::vector<std::string>& script, const std::function<void(const std::string&)>& out) {
  for (const std::string& raw : script) {
    std::string word, rest;
    if (!ScriptStep(raw, word, rest)) continue;
    if (word == "take" || word == "peek") {
      if (!Take(rest, word == "take", out)) return false;
    } else if (word == "write") {
      const size_t gap = rest.find(' ');
      const std::string name = rest.substr(0, gap);
      const std::string text = EftSim::Unescape(gap == std::string::npos ? "" : rest.substr(gap + 1));
      if (name.empty() || !brenlo::file::WriteFileAtomic(folder_ + "/" + name, text.data(), text.size())) {
        out("> (write failed) " + name);
        return false;
      }
      out("> " + name + ": " + Escape(text));
    } else if (word == "sleep") {
      long long ms = 0;
      brenlo::text::ParseInt(rest, ms);
      std::this_thread::sleep_for(std::chrono::milliseconds(ms));
    } else {
      out("unknown step: " + raw);
      return false;
    }
  }
  return true;
}

}  // namespace brenlo::eft::testing

#include "till/eft/testing/ScriptedEft.h"

#include <chrono>
#include <cstdio>

#include "platform/text/Text.h"
#include "till/base/Log.h"

namespace brenlo::eft::testing {

namespace {

std::string OneLine(std::string s) {
  for (char& c : s)
    if (c == '\n') c = '|';
  return s;
}

void Split(const std::string& line, std::string& word, std::string& rest) {
  const std::string_view t = brenlo::text::TrimBlanks(line);
  const size_t sp = t.find(' ');
  word = std::string(t.substr(0, sp));
  rest = sp == std::string_view::npos ? std::string() : std::string(t.substr(sp + 1));
}

// "name=value" options of a script line; a value runs to the next " name=" or the end.
std::string Option(const std::string& rest, const std::string& name, bool* present = nullptr) {
  const std::string key = name + "=";
  size_t at = 0;
  for (;;) {
    at = rest.find(key, at);
    if (at == std::string::npos) break;
    if (at == 0 || rest[at - 1] == ' ') break;
    ++at;
  }
  if (at == std::string::npos) {
    if (present) *present = false;
    return "";
  }
  if (present) *present = true;
  size_t from = at + key.size(), end = from;
  for (;;) {
    end = rest.find(' ', end);
    if (end == std::string::npos) break;
    const size_t eq = rest.find('=', end + 1), sp = rest.find(' ', end + 1);
    if (eq != std::string::npos && (sp == std::string::npos || eq < sp)) break;
    ++end;
  }
  return rest.substr(from, end == std::string::npos ? std::string::npos : end - from);
}

long long Number(const std::string& text, long long preset) {
  long long v = preset;
  brenlo::text::ParseInt(brenlo::text::TrimBlanks(text), v);
  return v;
}

ScriptedTerminal*& Pending() {
  static ScriptedTerminal* t = nullptr;
  return t;
}

}  // namespace

void ScriptedUi::Add(const std::vector<std::string>& entries) {
  for (const std::string& e : entries)
    if (!brenlo::text::TrimBlanks(e).empty() && brenlo::text::TrimBlanks(e)[0] != '#') entries_.push_back(e);
}

bool ScriptedUi::Next(std::string& word, std::string& rest) {
  if (entries_.empty()) return false;
  Split(entries_.front(), word, rest);
  entries_.pop_front();
  return true;
}

void ScriptedUi::Show(const std::string&, const std::string& text) { seen.push_back("show: " + OneLine(text)); }

bool ScriptedUi::CancelPressed() {
  if (entries_.empty() || std::string(brenlo::text::TrimBlanks(entries_.front())) != "press cancel") return false;
  entries_.pop_front();
  seen.push_back("press: cancel");
  return true;
}

void ScriptedUi::MessageOk(const std::string&, const std::string& text) {
  seen.push_back("ok: " + OneLine(text));
  messages.push_back(text);
}

bool ScriptedUi::AskYesNo(const std::string&, const std::string& text) {
  std::string word, rest;
  const bool yes = Next(word, rest) && word == "button" && Number(rest, -1) == 0;
  seen.push_back("ask: " + OneLine(text) + (yes ? " -> yes" : " -> no"));
  return yes;
}

int ScriptedUi::AskChoice(const std::string&, const char*, const char*, const char*, const std::string& text) {
  std::string word, rest;
  int choice = -1;
  if (Next(word, rest) && word == "button") choice = static_cast<int>(Number(rest, -1));
  seen.push_back("choose: " + OneLine(text) + brenlo::text::Format(" -> %d", choice));
  return choice;
}

int ScriptedUi::WaitCardOrButtons(const std::string& text, const char*, const char*, std::string& track) {
  std::string word, rest;
  int code = 1566;
  if (Next(word, rest)) {
    if (word == "swipe") {
      track = rest;
      code = 2400;
    } else if (word == "button" && Number(rest, 0) >= 1) {
      code = 1568;
    }
  }
  seen.push_back("card: " + OneLine(text) + brenlo::text::Format(" -> %d", code));
  return code;
}

bool ScriptedUi::NumberEntry(const std::string& prompt, int maxLength, int, std::string& out) {
  std::string word, rest;
  const bool ok = Next(word, rest) && word == "key";
  if (ok) out = rest.substr(0, static_cast<size_t>(maxLength));
  seen.push_back("entry: " + OneLine(prompt) + (ok ? "" : " -> cancel"));
  return ok;
}

bool ScriptedUi::TextEntry(const std::string& prompt, int maxLength, std::string& out) {
  return NumberEntry(prompt, maxLength, 0, out);
}

void ScriptedUi::Prompt(const std::string& text) {
  if (!text.empty()) seen.push_back("prompt: " + OneLine(text));
}

void ScriptedUi::Beep(int ms) { seen.push_back(brenlo::text::Format("beep %d", ms)); }

void ScriptedTerminal::Add(const std::vector<std::string>& lines) {
  for (const std::string& l : lines) {
    std::string word, rest;
    Split(l, word, rest);
    if (word == "send") sends_.push_back(rest);
    else if (word == "wait") waits_.push_back(rest);
    else if (word == "response") responses_.push_back(rest);
  }
}

int ScriptedTerminal::Send(int kind) {
  sent.push_back(kind);
  if (sends_.empty()) return 0;
  const int rc = static_cast<int>(Number(sends_.front(), 0));
  sends_.pop_front();
  return rc;
}

int ScriptedTerminal::Wait(int) {
  if (waits_.empty()) {
    status = eftstatus::kNoResponse;
    return 0;
  }
  const std::string line = waits_.front();
  waits_.pop_front();
  status = static_cast<int>(Number(Option(line, "status"), 0));
  bool has = false;
  const std::string msg = Option(line, "message", &has);
  if (has) message = msg;
  std::string word, rest;
  Split(line, word, rest);
  return static_cast<int>(Number(word, 0));
}

int ScriptedTerminal::ReadResponse(int) {
  if (responses_.empty()) return -1;
  const std::string line = responses_.front();
  responses_.pop_front();
  std::string word, rest;
  Split(line, word, rest);
  EftRecord& r = YQEft::Record();
  approved = static_cast<int>(Number(Option(line, "approved"), 0));
  bool has = false;
  std::string v = Option(line, "responseText", &has);
  if (has) {
    FixedSet(r.responseText, v);
    message = v;
  }
  if (v = Option(line, "authCode", &has); has) FixedSet(r.authCode, v);
  if (v = Option(line, "cardType", &has); has) FixedSet(r.cardType, v);
  if (v = Option(line, "terminalId", &has); has) FixedSet(r.terminalId, v);
  if (v = Option(line, "merchantId", &has); has) FixedSet(r.merchantId, v);
  if (v = Option(line, "entryMode", &has); has && !v.empty()) r.entryMode = static_cast<uint16_t>(v[0]);
  if (v = Option(line, "confirm", &has); has && !v.empty()) r.confirmResult = v[0];
  if (v = Option(line, "sequence", &has); has) r.sequence = static_cast<int32_t>(Number(v, 0));
  if (v = Option(line, "tip", &has); has) {
    r.terminalTip = static_cast<int32_t>(Number(v, 0));
    r.payment.Gratuity += r.terminalTip;
  }
  if (Number(Option(line, "nosignature"), 0)) r.flags |= eftflags::kNoSignature;
  return static_cast<int>(Number(word, 0));
}

void UseTerminal(ScriptedTerminal* t, int type) {
  Pending() = t;
  YQEft::RegisterDriver(type, [](int) -> CYQEft* {
    CYQEft* d = Pending();
    Pending() = nullptr;
    return d;
  });
}

std::vector<std::string>& CapturedVouchers() {
  static std::vector<std::string> v;
  return v;
}

void BeginCardTest(EftUi& ui) {
  YQEft::EftReset();
  YQEft::SetUi(&ui);
  YQEft::SetTransaction(nullptr);
  CapturedVouchers().clear();
  YQEft::SetVoucherCapture([](const std::string& text) { CapturedVouchers().push_back(text); });
}

void EndCardTest() {
  YQEft::EftReset();
  YQEft::SetUi(nullptr);
  YQEft::SetTransaction(nullptr);
  YQEft::SetVoucherCapture(nullptr);
}

DriverWorkThread::DriverWorkThread() {
  thread_ = std::thread([this] {
    RegThread("ThreadWork");
    int ms = 0;
    while (!stop_) {
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
      CYQEft* d = Eft().driver;
      if (!d) continue;
      d->Tick(10);
      ms += 10;
      if (ms >= 1000) {
        ms = 0;
        d->SecondTick();
      }
    }
    UnregThread();
  });
}

DriverWorkThread::~DriverWorkThread() { Stop(); }

void DriverWorkThread::Stop() {
  stop_ = 1;
  if (thread_.joinable()) thread_.join();
}

}  // namespace brenlo::eft::testing

// The barcode scanner.
#include "manager/shell/core/Scanner.h"

#include <cstdlib>

#include "manager/shell/core/MainFrame.h"
#include "manager/shell/core/Services.h"
#include "manager/shell/core/UserSettings.h"
#include "platform/text/Text.h"
#include "manager/shell/core/Module1.h"

namespace brenlo::manager {

// Carries received serial text to the form that wants it: OnReadable drains the port, Receive
// passes the text to the framer, and a finished, non-empty code goes to DispatchScannedCode. Init
// has to run first, because it reads the settings and opens the port; running it again applies
// changed settings.
bool ScanFramer::Feed(const std::string& piece, std::string& code) {
  size_t end = piece.find_first_of(std::string("\x03\x04\n\r", 4));
  // A code may span several reads: "50" and then "12\r" give "5012". Without a terminator end is
  // npos, and substr then takes the whole piece.
  buffer_ += piece.substr(0, end);
  if (end == std::string::npos) return false;
  code = std::string(brenlo::text::TrimBlanks(buffer_));
  buffer_.clear();
  return true;
}

ScannerSettings ReadScannerSettings() {
  ScannerSettings s;
  s.enabled = brenlo::text::EqualNoCase(brenlo::text::TrimBlanks(GetSetting("Settings", "ScannerEnable", "False")), "True");
  long long port = 1;
  const std::string text = GetSetting("Settings", "ScannerPort", "1");
  // The upper bound is the largest int16_t, so the cast below cannot overflow.
  if (!brenlo::text::ParseInt(brenlo::text::TrimBlanks(text), port) || port < 1 || port > 32767) {
    if (text != "1") LogPrintf("Scanner: \"ScannerPort\" holds \"%s\"; port 1 is used", text.c_str());
    port = 1;
  }
  s.port = static_cast<int16_t>(port);
  return s;
}

void SaveScannerSettings(bool enabled, const std::string& portText) {
  SaveSetting("Settings", "ScannerEnable", enabled ? "True" : "False");
  long long port = 0;
  if (brenlo::text::ParseInt(brenlo::text::TrimBlanks(portText), port) && port >= 1 && port <= 32767)
    SaveSetting("Settings", "ScannerPort", std::to_string(port));
}

std::string ScannerDevice(int port) {
  const std::string name = "QUIL8_COM" + std::to_string(port);
  std::string device = GetSetting("Settings", name, "");
  if (device.empty())
    if (const char* env = std::getenv(name.c_str())) device = env;
  // The stored setting wins over the environment; with neither, port 1 gives "/dev/ttyS0".
  return device.empty() ? "/dev/ttyS" + std::to_string(port - 1) : device;
}

void ManagerScanner::Init() {
  settings_ = ReadScannerSettings();
  // Closing comes before the enabled test, so switching the scanner off also frees the device.
  port_.Close();
  if (!settings_.enabled) return;
  const std::string device = ScannerDevice(settings_.port);
  // The first step that fails skips the remaining ones and leads to the log line.
  if (!port_.Open(device) || !port_.Configure(9600, 0, 8, false) || !port_.SetModemLines(brenlo::serial::kModDtr) ||
      !port_.SetModemLines(brenlo::serial::kModDtr | brenlo::serial::kModRts)) {
    LogPrintf("Scanner: port %d (%s) cannot be opened; the scanner stays silent", settings_.port, device.c_str());
    // Lines a pseudo-terminal cannot set do not stop an open port.
    if (!port_.IsOpen()) return;
  }
}

void ManagerScanner::OnReadable() {
  char buffer[512];
  std::string piece;
  int n = 0;
  while ((n = port_.ReadAvailable(buffer, sizeof buffer)) > 0) piece.append(buffer, static_cast<size_t>(n));
  if (!piece.empty()) Receive(piece);
}

void ManagerScanner::Receive(const std::string& piece) {
  std::string code;
  if (framer_.Feed(piece, code) && !code.empty()) DispatchScannedCode(code);
}

void DispatchScannedCode(const std::string& code) {
  // Standard exceptions thrown by a form end here as a log line and do not reach the code that
  // read the port.
  try {
    MainFrame* f = Frame();
    if (!f) return;
    if (f->Current() && CurrentTable() && CurrentTable()->ClassName() == "clsProducts") f->Scanner(code);
    else if (f->PlainFormName() == "frmOfferGroups") f->ScannerMMOG(code);
  } catch (const std::exception& e) {
    LogPrintf("Scanner: %s", e.what());
  }
}

}  // namespace brenlo::manager

// The barcode scanner of the manager: its two settings, the serial port (port n is /dev/ttyS<n-1>
// unless the setting or environment value "QUIL8_COM<n>" names another device), the framing of codes
// (terminators 3, 4, 10 and 13) and where a code goes: the open product list or offer-group editor.
#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "platform/serial/SerialPort.h"

namespace brenlo::manager {

// Collects the pieces of a code; a terminator ends it (the rest of that piece is dropped).
class ScanFramer {
 public:
  // True when a terminator arrived: code is the buffer trimmed of blanks (possibly empty).
  bool Feed(const std::string& piece, std::string& code);
  const std::string& ScanBuffer() const { return buffer_; }

 private:
  std::string buffer_;
};

struct ScannerSettings {
  bool enabled = false;
  int16_t port = 1;
};
// "ScannerEnable" ("True"/"False", default "False") and "ScannerPort" (default "1"; a broken value
// reads as "1").
ScannerSettings ReadScannerSettings();
// The dialog's OK: an empty port text or one above 32767 keeps the port in force.
void SaveScannerSettings(bool enabled, const std::string& portText);
std::string ScannerDevice(int port);

class ManagerScanner {
 public:
  // Reads the settings and opens (or closes) the port: "9600,N,8,1", DTR then RTS on. An open port is
  // closed before a new number is applied. A port that cannot be opened stays silent, with a log line.
  void Init();
  bool IsOpen() const { return port_.IsOpen(); }
  int Handle() const { return port_.Handle(); }
  // Reads what waits and hands a complete code on (the receive handler).
  void OnReadable();
  // Hands one piece of received text to the framing and on (tests feed it directly).
  void Receive(const std::string& piece);
  const ScannerSettings& Settings() const { return settings_; }

 private:
  brenlo::serial::SerialPort port_;
  ScanFramer framer_;
  ScannerSettings settings_;
};

// What the products adapter offers the scanner (its product form's barcode tab and new product).
class ScanTarget {
 public:
  virtual ~ScanTarget() = default;
  virtual bool IsBarcodeTab() = 0;
  virtual void UseBarcode(const std::string& barcode) = 0;
  virtual void MakeNewProduct(const std::string& plu) = 0;
};

// Where a scanned code goes (the main window): the product list's adapter, or the open offer groups.
void DispatchScannedCode(const std::string& code);

}  // namespace brenlo::manager

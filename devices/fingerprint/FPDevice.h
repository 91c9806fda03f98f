// What each fingerprint library puts behind the common front (CDevFPBase): its scanner, its recording
// of one finger's scans, its templates' serialised form and its matching. The front keeps the settings,
// the store, the scripts and the register; every call here comes from the front.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "devices/fingerprint/FPRegister.h"

class CFPDevice {
 public:
  virtual ~CFPDevice() = default;

  // The SDK's message for one of its result codes ("" when it has none).
  virtual std::string SdkMessage(int code) {
    (void)code;
    return {};
  }

  // Opens the scanner subsystem and takes its first scanner (1 also with none attached); 0 with the
  // thread's code and the stored text set, everything opened released again.
  virtual int Open() = 0;
  // Stops capturing, empties the recording and the scan slot, releases the scanner and the subsystem.
  // No callback of the device runs after it returns.
  virtual void Close() = 0;
  virtual int ScannerCount() = 0;
  virtual const std::string& ScannerName() = 0;
  virtual int Start() = 0;
  virtual int Stop() = 0;
  virtual int IsFingerDown() = 0;
  virtual int IsScanned() = 0;
  virtual void ScanReset() = 0;

  // The recording (results and codes as the BioFP_ functions of the same names).
  virtual void RecordEmpty() = 0;
  virtual int RecordUse() = 0;
  virtual int RecordTry() = 0;
  virtual int RecordEnd() = 0;
  virtual int RecordCount() = 0;
  // The serialised template to store: the final one, else the last recorded; 0 with -1040 without.
  virtual int StoringTemplate(std::vector<uint8_t>& bytes) = 0;
  virtual int ImageToFile(const std::string& diskPath) = 0;
  virtual int ImageToHBITMAP(void*& bitmap) = 0;

  // A setting of BioFP_Util that the front does not keep itself (type 6: the recordings that follow
  // enrol, value 1, or identify, value 0, for a library whose reader enrols and identifies apart).
  virtual void Setting(int type, int value) { (void)type, (void)value; }

  // The register's side (the front holds the register lock around each).
  // Makes the matching engine anew before a load from the table (0: it cannot be made).
  virtual int EngineCreate() { return 1; }
  virtual void EngineRelease() {}
  // The template read back through the SDK and serialised again; false when the SDK cannot.
  virtual bool Reserialise(const std::vector<uint8_t>& in, std::vector<uint8_t>& out) = 0;
  // Whether a row the SDK cannot read is entered without a template (else skipped).
  virtual bool LoadKeepsUnreadable() const { return false; }
  virtual int EngineEnrol(const CFPId& key, const std::vector<uint8_t>& templ) {
    (void)key, (void)templ;
    return 1;
  }
  virtual void EngineDelete(const CFPId& key) { (void)key; }

  // Identification of the probe (the template file, or the last recorded template when null) against
  // the register: up to capacity IDs of the roles of mask, best first; 0 with the thread's code.
  virtual int Identify(CFPRegister& reg, const char* templateFile, uint32_t mask, int capacity,
                       std::vector<uint32_t>& ids) = 0;
};

// The library's device, made once when the library is loaded.
CFPDevice& BioFPDevice();

// A fingerprint library loaded for a test from the program's folder, its BioFP_ functions bound by
// name, on a fresh installation root with a configuration database; the simulated scanners below it.
#pragma once
#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <string>
#include <thread>

#include "db/KWDB8.h"
#include "devices/fingerprint/BioFP.h"
#include "devices/fpsim/SimFinger.h"
#include "platform/dynlib/DynLib.h"
#include "platform/paths/Paths.h"
#include "platform/paths/TempRoot.h"

// The library's functions as members, null until Load binds them. Nothing here closes the library
// or unloads it; the fixture calls Close.
struct FingerLib {
  void* lib = nullptr;
  // The cast is unchecked: T must be the function's real type, which the members take from
  // BioFP.h.
  template <class T>
  T* Fn(const char* name) const {
    return reinterpret_cast<T*>(brenlo::dynlib::Symbol(lib, name));
  }
// decltype reads the type from the declaration in BioFP.h without calling or linking the function,
// so a changed signature reaches the tests when they are compiled.
#define BIOFP_FN(name) decltype(&::BioFP_##name) name = nullptr
  BIOFP_FN(Init);
  BIOFP_FN(Close);
  BIOFP_FN(GetError);
  BIOFP_FN(GetScannerCount);
  BIOFP_FN(GetScannerName);
  BIOFP_FN(Start);
  BIOFP_FN(Stop);
  BIOFP_FN(IsFingerDown);
  BIOFP_FN(IsScanned);
  BIOFP_FN(ScanReset);
  BIOFP_FN(RecordStart);
  BIOFP_FN(RecordUse);
  BIOFP_FN(RecordTry);
  BIOFP_FN(RecordEnd);
  BIOFP_FN(RecordCount);
  BIOFP_FN(RecordStoreRegister);
  BIOFP_FN(RecordUpdateRegister);
  BIOFP_FN(FPDataAddFromOldFile);
  BIOFP_FN(RemoveID);
  BIOFP_FN(ScriptID);
  BIOFP_FN(ScriptAll);
  BIOFP_FN(PushDataPoll);
  BIOFP_FN(ListAll);
  BIOFP_FN(RegisterLoad);
  BIOFP_FN(RegisterCheckId);
  BIOFP_FN(RegisterToFlatFile);
  BIOFP_FN(RegisterLoadFromFlatFile);
  BIOFP_FN(Identify);
  BIOFP_FN(IdentifyN);
  BIOFP_FN(IdentifyCheck);
  BIOFP_FN(ImageToFile);
  BIOFP_FN(Diag);
  BIOFP_FN(Util);
#undef BIOFP_FN

  bool Load(const std::string& name) {
    lib = brenlo::dynlib::LoadPath(brenlo::dynlib::ProgramFolder() + "/lib" + name + ".so");
    if (!lib) return false;
// BIND(Init) looks up "BioFP_Init" and assigns it to the member Init; a new function needs both a
// BIOFP_FN and a BIND line.
#define BIND(name) name = Fn<std::remove_pointer_t<decltype(name)>>("BioFP_" #name)
    BIND(Init); BIND(Close); BIND(GetError); BIND(GetScannerCount); BIND(GetScannerName); BIND(Start);
    BIND(Stop); BIND(IsFingerDown); BIND(IsScanned); BIND(ScanReset); BIND(RecordStart); BIND(RecordUse);
    BIND(RecordTry); BIND(RecordEnd); BIND(RecordCount); BIND(RecordStoreRegister); BIND(RecordUpdateRegister);
    BIND(FPDataAddFromOldFile); BIND(RemoveID); BIND(ScriptID); BIND(ScriptAll); BIND(PushDataPoll);
    BIND(ListAll); BIND(RegisterLoad); BIND(RegisterCheckId); BIND(RegisterToFlatFile);
    BIND(RegisterLoadFromFlatFile); BIND(Identify); BIND(IdentifyN); BIND(IdentifyCheck); BIND(ImageToFile);
    BIND(Diag); BIND(Util);
#undef BIND
    // Three names stand for the whole set; the others are not checked here.
    return Init && Util && Diag;
  }
  // GetError gives the code as its result and the text through its argument, which is dropped
  // here.
  int Code() const {
    std::string text;
    return GetError(text);
  }
};

// A root with the configuration database and library; scanners plugged and scans dropped by file.
class FingerSite : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(DBConnect("Provider=SQLOLEDB;Server=\\BRENLOSQL", "", "", "BRENLODB81"), 1);
    ASSERT_EQ(DBSetupDB(), 1);
    DBSetDefaultDB("BRENLODB81");
  }
  // The library is closed before the database it works on. Close is null in tests that load no
  // library.
  void TearDown() override {
    if (fp_.Close) fp_.Close();
    DBClose();
  }
  // Loads and initialises, but leaves RegisterLoad and Start to the test.
  bool Open(const std::string& library, int till = 1) {
    if (!fp_.Load(library)) return false;
    return fp_.Init(1, root_.Root().c_str(), till) == 1;
  }
  std::string Scanner(const std::string& id) const { return fpsim::ScannerFolder(root_.Root()) + "/" + id; }
  void Plug(const std::string& id) { brenlo::paths::MakeDirs(Scanner(id)); }
  // Drops a scan and waits (at most 5 s) for the library to report it.
  bool Scan(const std::string& scanner, const std::string& identity, int quality = 80) {
    if (fpsim::DropScan(root_.Root(), scanner, {identity, quality}).empty()) return false;
    // A scan still waiting from before would satisfy this at once, so use or reset it before
    // dropping the next.
    return WaitFor([&] { return fp_.IsScanned() == 1; });
  }
  // Asks every 5 ms and gives up after 5 s. The condition is tested before the clock, so one that
  // already holds returns without sleeping.
  template <class P>
  static bool WaitFor(P done) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (!done()) {
      if (std::chrono::steady_clock::now() > until) return false;
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
  }
  // Three scans of one identity recorded and stored under the ID and role.
  bool Enrol(const std::string& scanner, const std::string& identity, uint32_t id, uint16_t role) {
    // Drops what was recorded before, so the three scans below are the whole recording.
    fp_.RecordStart();
    for (int k = 0; k < 3; ++k)
      if (!Scan(scanner, identity) || fp_.RecordUse() != 1 || fp_.RecordTry() != 1) return false;
    return fp_.RecordEnd() == 1 && fp_.RecordStoreRegister(id, role) == 1;
  }

  // Declared before fp_ and built before SetUp connects, so the root exists for as long as the
  // database and library are in use.
  brenlo::paths::TempRoot root_;
  FingerLib fp_;
};

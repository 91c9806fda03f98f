// The fingerprint library binding: the library the settings choose (loaded from the site's folders),
// the defaults while nothing is bound, the processing mode sent before the initialisation, the
// search-path edits.
#include <gtest/gtest.h>

#include <filesystem>

#include "platform/dynlib/DynLib.h"
#include "platform/paths/Paths.h"
#include "platform/paths/TempRoot.h"
#include "till/base/Log.h"
#include "till/base/Settings.h"
#include "till/peripherals/BioFP.h"
#include "till/peripherals/BioInstall.h"

namespace {

class BioBindingTest : public ::testing::Test {
 protected:
  void SetUp() override {
    brenlo::paths::MakeDirs(root_.Path("DATA"));
    LogOpen();
  }
  void TearDown() override {
    CDevBioFP::BindEntries(nullptr);
    LogClose();
    SetTillSettingsPath("");
  }
  void Settings(const std::string& lines) {
    ASSERT_TRUE(root_.Write("Orvant.INI", "[KWNET]\r\n" + lines));
    SetTillSettingsPath(root_.Path("Orvant.INI"));
  }
  std::string Log() {
    LogFlushPending();
    return root_.Read("DATA/LOG/CURRENT.TXT");
  }
  brenlo::paths::TempRoot root_;
};

TEST_F(BioBindingTest, TheSettingsChooseTheLibrary) {
  ASSERT_TRUE(BioFPInstall(brenlo::dynlib::ProgramFolder()));
  EXPECT_TRUE(brenlo::paths::FileExists(root_.Path("DATA/Keys/biometric.key")));
  EXPECT_EQ(std::filesystem::status(root_.Path("DATA/Keys/biometric.key")).permissions() & std::filesystem::perms::all,
            std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
  // DevFinger16 not in its folder (before a load keeps it in the process): DevFingerVF in its place.
  const std::string linked = root_.Path("Exe/BinnBio/DevFinger16.so");
  const auto target = std::filesystem::read_symlink(linked);
  std::filesystem::remove(linked);
  Settings("");
  EXPECT_EQ(CDevBioFP::Bind(), 1);
  EXPECT_NE(Log().find("CDevBioFP::LoadDll 0 1 DevFinger16.Dll 0 126"), std::string::npos);
  EXPECT_NE(Log().find("CDevBioFP::LoadDll 0 1 DevFingerVF.Dll 1"), std::string::npos);
  std::filesystem::create_symlink(target, linked);
  struct Case {
    const char* settings;
    bool bound;
    const char* logged;     // the load's line
    const char* notLogged;  // a library never tried
  } cases[] = {
      {"VF6=1\r\n", true, "CDevBioFP::LoadDll 1 1 DevFingerVF.Dll 1", "DevFinger16"},
      {"", true, "CDevBioFP::LoadDll 0 1 DevFinger16.Dll 1 0", "DevFingerVF"},
      {"VF2016=0\r\n", true, "CDevBioFP::LoadDll 0 0 DevFinger15.Dll 0 126", "DevFinger16"},
      {"FPLINUX=1\r\n", false, "CDevBioFP::LoadDll 0 1 DevFingerFP.so 0", "DevFinger16"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.settings);
    LogClose();
    std::filesystem::remove(root_.Path("DATA/LOG/CURRENT.TXT"));
    LogOpen();
    Settings(c.settings);
    if (std::string(c.settings) == "FPLINUX=1\r\n") std::filesystem::remove(root_.Path("Exe/DevFingerFP.so"));
    EXPECT_EQ(CDevBioFP::Bind(), c.bound ? 1 : 0);
    EXPECT_EQ(CDevBioFP::Loaded(), c.bound);
    EXPECT_EQ(CDevBioFP::MissingEntry(), "Start");
    const std::string log = Log();
    EXPECT_NE(log.find(c.logged), std::string::npos) << log;
    EXPECT_EQ(log.find(c.notLogged), std::string::npos) << log;
  }
}

TEST_F(BioBindingTest, UnboundDefaultsAndTheProcessingMode) {
  CDevBioFP::BindEntries(nullptr);
  std::string text;
  EXPECT_EQ(CDevBioFP::GetError(text), -1);
  EXPECT_EQ(text, "CDevBioFP not initialized");
  uint32_t ids[3];
  int count = 3;
  EXPECT_EQ(CDevBioFP::IdentifyN(ids, &count, 1, nullptr), 0);
  EXPECT_EQ(CDevBioFP::GetScannerName(), "");
  EXPECT_EQ(CDevBioFP::Init(1, root_.Root(), 1), 0);

  static std::vector<std::pair<int, int>> utils;
  static int inits = 0;
  static const CDevBioFP::Entries library = [] {
    CDevBioFP::Entries e;
    e.Util = [](int type, int value) {
      utils.push_back({type, value});
      return 0;
    };
    e.Init = [](int, const char*, int) {
      ++inits;
      return 1;
    };
    return e;
  }();
  CDevBioFP::BindEntries(&library);
  struct Case {
    const char* settings;
    std::pair<int, int> util;
  } cases[] = {{"BIOPROCMODE=2\r\n", {4, 1}}, {"BIOPROCMODE=1\r\n", {4, 0}}, {"", {5, 0}}};
  for (const auto& c : cases) {
    Settings(c.settings);
    utils.clear();
    inits = 0;
    EXPECT_EQ(CDevBioFP::Init(1, root_.Root(), 1), 1);
    EXPECT_EQ(utils, (std::vector<std::pair<int, int>>{c.util})) << c.settings;
    EXPECT_EQ(inits, 1);
  }
  Settings("BIOFP_THRESHOLD=70\r\nBIOFP_THRESHOLD_REL=50\r\n");
  utils.clear();
  BioApplyThresholds();
  EXPECT_EQ(utils, (std::vector<std::pair<int, int>>{{1, 70}, {2, 50}}));
}

TEST(BioPath, AddAndRemoveFolders) {
  struct Case {
    const char* value;
    bool add;
    const char* folder;
    const char* edited;
  } cases[] = {
      {"A;B", true, "C:\\Tpro\\Exe", "A;B;C:\\Tpro\\Exe"},
      {"A;C:\\Tpro\\Exe;B", true, "C:\\Tpro\\Exe", "A;C:\\Tpro\\Exe;B"},   // already there
      {"A;X;B", false, "X", "A;B"},
      {"A;B;X", false, "X", "A;B;"},                                        // the ";" before it stays
      {"X;A", false, "X", "A"},
      {"X", false, "X", "X"},
      {"A;XY;B", false, "X", "A;XY;B"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(c.add ? BioPathAdd(c.value, c.folder) : BioPathRemove(c.value, c.folder), c.edited) << c.value;
}

}  // namespace

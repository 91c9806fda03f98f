#include "till/peripherals/BioStartup.h"

#include "platform/paths/Paths.h"
#include "platform/text/Text.h"
#include "till/base/Log.h"
#include "till/peripherals/BioFP.h"

bool BioFPStartup(int till, const std::function<void(const std::string& text, const char* title)>& show) {
  const char* kTitle = "PexonPOS Startup";
  if (!CDevBioFP::Bind()) {
    LogPrintf("CDevBioFP Load fail %s", CDevBioFP::MissingEntry().c_str());
    show(brenlo::text::Format("Biometric scanning enabled\nbut CDevBioFP Load failed\n%s", CDevBioFP::MissingEntry().c_str()),
         kTitle);
    return false;
  }
  BioApplyThresholds();
  if (!CDevBioFP::Init(1, brenlo::paths::InstallRoot(), till)) {
    std::string text;
    CDevBioFP::GetError(text);
    LogPrintf("CDevBioFP Init: %s", text.c_str());
    show(brenlo::text::Format("Biometric scanning enabled\nbut initialisation failed\n%s", text.c_str()), kTitle);
  }
  CDevBioFP::RegisterLoad(nullptr);
  CDevBioFP::ListAll("C:\\Tpro\\Data\\BioMetricIdList.txt", 0xFFFF, 1);
  return true;
}

void BioFPShutdown() { CDevBioFP::Close(); }

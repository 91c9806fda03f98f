// The program's product list imported on the master: its export command run and waited for, the
// product file read into the product table, the changes sent to the data master as a change script.
#include <pugixml.hpp>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>

#include "db/KWTable.h"
#include "db/records/CatalogueRecords.h"
#include "platform/file/File.h"
#include "platform/file/FileMeta.h"
#include "platform/process/Process.h"
#include "platform/text/Text.h"
#include "till/base/ConfigCache.h"
#include "till/base/Globals.h"
#include "till/base/Log.h"
#include "till/interfaces/sportsbooking/SportsBooker.h"
#include "till/opdb/Distribute.h"
#include "till/screen/KWTouch.h"
#include "till/screen/MsgBox.h"

using brenlo::text::Format;

namespace {

constexpr const char* kImportTitle = "PexonPOS - SportsBooker";
constexpr const char* kWorkName = "SB_PRODUCTS";
constexpr size_t kMostProductBytes = 16u << 20;

bool ImportPlu(const char* text, uint64_t& plu) {
  const size_t n = std::strlen(text);
  if (n == 0 || n > 19) return false;
  for (size_t i = 0; i < n; ++i)
    if (text[i] < '0' || text[i] > '9') return false;
  plu = std::strtoull(text, nullptr, 10);
  return plu != 0;
}

}  // namespace

int CSportsBooker::ProductImport() {
  if (!IsOn()) return 0;
  CMsgBox& box = GlobalMsgBox();
  box.Set(kImportTitle, nullptr, nullptr, nullptr, "Importing...");
  if (!StartImport()) {
    box.Close();
    box.MessageOk(kImportTitle, "Could not start import\n%s", errorText_.c_str());
    return 0;
  }
  int exitCode = 0, rounds = 0;
  int done = PollImport(exitCode);
  while (!done && exitCode == 0) {
    if (WaitCancelOrTimeout(1000)) {
      box.Close();
      if (box.AskYesNo(kImportTitle, "Cancel Product Import?")) return 0;
    }
    ++rounds;
    box.Set(kImportTitle, nullptr, nullptr, nullptr, "Please wait\nimporting... (%d)", rounds);
    done = PollImport(exitCode);
  }
  box.Close();
  if (exitCode == 0) return 1;
  box.MessageOk(kImportTitle, "Product Import error (%d)", exitCode);
  return 0;
}

int CSportsBooker::StartImport() {
  error_ = 0;
  if (!g_IsMaster) return 1;
  if (!IsOn()) return 0;
  ready_ = false;
  if (!Init()) return 0;
  if (exe_[2].empty()) return Fail(2050, "No product command (SB_EXE3)");
  brenlo::file::FileRemove(productFile_);
  std::string error;
  if (!brenlo::process::StartTracked(exe_[2], {area_[2]}, &importPid_, &error)) {
    importPid_ = 0;
    LogPrintf("SportsBooker: %s", error.c_str());
    return Fail(2050, Format("Could not start process\n%s\n(%d)", exe_[2].c_str(), errno));
  }
  return 1;
}

int CSportsBooker::PollImport(int& exitCode) {
  if (!g_IsMaster) {
    exitCode = -2;
    return 1;
  }
  if (!importPid_) {
    exitCode = -1;
    return 0;
  }
  int code = 0;
  if (!brenlo::process::TrackedExit(importPid_, code)) {
    exitCode = 0;
    return 0;
  }
  importPid_ = 0;
  if (code != 0) {
    LogPrintf("%s %s returns %d", "SportsBooker", exe_[2].c_str(), code);
    exitCode = code;
    return 0;
  }
  exitCode = 0;
  if (!ImportProducts()) exitCode = error_;
  return 1;
}

int CSportsBooker::ImportProducts() {
  imported_ = 0;
  if (!g_IsMaster) return 1;
  CProduct templ;
  if (!templ.Equ(templatePlu_))
    return Fail(1035, Format("Template PLU %llu not available", static_cast<unsigned long long>(templatePlu_)));
  const prod_def model = templ.m_Rec;
  int32_t prices[10];
  for (int band = 0; band < 10; ++band) prices[band] = templ.getPrice(band);
  const std::string modelText = templ.GetDescription();

  std::vector<uint8_t> bytes;
  int readError = 0;
  pugi::xml_document doc;
  pugi::xml_parse_result parsed;
  if (brenlo::file::ReadWholeFile(productFile_, bytes, &readError, kMostProductBytes)) {
    parsed = doc.load_buffer(bytes.data(), bytes.size());
  } else {
    parsed.status = pugi::status_file_not_found;
  }
  if (!parsed) {
    LogPrintf("%s %d@%d %s", "SportsBooker", static_cast<int>(parsed.status), static_cast<int>(parsed.offset),
              parsed.description());
    return Fail(30000);
  }
  const pugi::xml_node root = doc.child("PexonPOSTransfer");
  if (!root) {
    LogPrintf("%s error %d", "SportsBooker", 30005);
    return Fail(30005);
  }
  const pugi::xml_node products = root.child("Products");
  if (!products) {
    LogPrintf("%s error %d", "SportsBooker", 30200);
    return Fail(30200);
  }
  const std::string workPath = brenlo::opdb::DB1WorkScript(kWorkName);
  ScriptFile script;
  const bool scripting = script.Open(workPath, true);
  if (!scripting) LogPrintf("%s Import: Open %s fail %d", "SportsBooker", workPath.c_str(), errno);
  int count = 0;
  for (pugi::xml_node p = products.child("Product"); p; p = p.next_sibling("Product")) {
    if (!p.child("PLUID")) break;
    uint64_t plu = 0;
    if (!ImportPlu(p.child("PLUID").text().get(), plu)) continue;
    CProduct product;
    if (!product.Equ(plu)) {
      if (!product.AddNew()) continue;
      product.m_Rec = model;
      for (int band = 0; band < 10; ++band) product.setPrice(band, prices[band]);
      product.SetDescription(modelText.c_str());
      product.m_Rec.PLU = plu;
    }
    long long number = 0;
    const std::string vat = p.child("VAT").text().get();
    if (!vat.empty() && brenlo::text::ParseInt(vat, number) && number >= 1 && number <= 26)
      product.m_Rec.VAT = static_cast<uint16_t>(number - 1);
    const pugi::xml_node name = p.child("Description") ? p.child("Description") : p.child("Desc");
    if (name) {
      const std::string text = std::string(name.text().get()).substr(0, 40);
      product.SetDescription(text.c_str());
      std::memset(product.m_Rec.Description, 0, sizeof product.m_Rec.Description);
      std::memcpy(product.m_Rec.Description, text.data(), std::min(text.size(), sizeof product.m_Rec.Description - 1));
    }
    const std::string dept = p.child("DeptID").text().get();
    if (!dept.empty() && brenlo::text::ParseInt(dept, number) && number >= 0 && number <= 65535)
      product.m_Rec.Dept = static_cast<uint16_t>(number);
    product.m_Rec.ProdType = '+';
    product.m_Rec.PriceType = 0;
    if (!product.Update(0)) {
      LogPrintf("SportsBooker: product %llu not saved", static_cast<unsigned long long>(plu));
      continue;
    }
    ProductSetDescription(plu, product.GetDescription().c_str());
    if (scripting) {
      if (count == 0) script.Printf("-->NOT%03d\n", g_TillNo);
      product.AAScriptRecord(&script);
      script.Printf("\n");
    }
    ++count;
  }
  LogPrintf("%s: ImportProducts - %d processed", "SportsBooker", count);
  imported_ = count;
  if (scripting) {
    script.Close();
    // A script that cannot reach the data master stays in WORK and goes with this till's next one.
    if (count > 0 && !brenlo::opdb::DB1Deliver(kWorkName))
      LogPrintf("SportsBooker: %s kept for the next delivery", workPath.c_str());
  }
  return 1;
}

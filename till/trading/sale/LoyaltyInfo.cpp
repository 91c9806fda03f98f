#include "till/trading/sale/LoyaltyInfo.h"

#include <chrono>
#include <cstring>
#include <ctime>
#include <thread>

#include "platform/file/FileMeta.h"
#include "platform/paths/Paths.h"
#include "platform/text/CheckedFormat.h"
#include "platform/text/Text.h"
#include "till/base/Config.h"
#include "till/base/Globals.h"
#include "till/base/MoneyFormat.h"
#include "till/base/TextCache.h"
#include "till/base/TextTables.h"
#include "till/base/TillLookups.h"
#include "till/interfaces/LoyaltyHost.h"
#include "till/screen/CellUtil.h"
#include "till/screen/KWTouch.h"
#include "till/screen/MsgBox.h"
#include "till/screen/NumPad.h"
#include "till/screen/Touch.h"
#include "till/spooler/SpoolWriter.h"
#include "till/trading/SettingReads.h"
#include "till/transaction/TrnRecords.h"

using brenlo::text::Format;

namespace {


// A font size setting taken only above 1 and below 96.
int FontSetting(const char* key, int fallback) {
  const int size = IniOr(key, fallback);
  return size > 1 && size < 96 ? size : fallback;
}

void Buttons(const std::string& panel, const char* const captions[3]) {
  const std::string buts = panel + ".BUTS";
  for (int c = 0; c < 3; ++c) {
    const bool shown = captions[c] && captions[c][0];
    CellPrintf(buts.c_str(), c, "%s", shown ? captions[c] : "");
    TouchApi().KWTSetCellVisible(buts.c_str(), c, shown ? 1 : 0);
  }
}

void FillGenPick(const memberblk_def& card, const char* const captions[3]) {
  const bool points = IniOr("LOYSHOWPOINTS", 1) != 0;
  for (int r = 0; r < 10; ++r) CellPrintf("GENPICK.COL1", r, "%s", "");
  CellPrintf("GENPICK.TITLE", 0, "%19.19s%9.9s%9.9s", TextOr("LoyShowTitleCardNumber", "Card number").c_str(),
             TextOr("LoyShowTitlePoints", "Points").c_str(), TextOr("LoyShowTitleValue", "Value").c_str());
  const std::string pointsText = points ? Format("%9ld", static_cast<long>(card.Points)) : std::string();
  CellPrintf("GENPICK.COL1", 0, " %19s%9s%9.2f", FixedGet(card.Card).c_str(), pointsText.c_str(), card.Value / 100.0);
  for (int i = 0; i < 4; ++i) CellPrintf("GENPICK.COL1", i + 2, "%s", FixedGet(card.Lines[static_cast<size_t>(i)]).c_str());
  Buttons("GENPICK", captions);
}

void FillLoy2013(const memberblk_def& card, const char* const captions[3]) {
  ScreenTouch& t = TouchApi();
  const bool points = IniOr("LOYSHOWPOINTS", 1) != 0;
  const bool noPayment = LoyaltyNoPayment(card);
  CellPrintf("LOY2013.TITLE", 0, "%s", "Pexon POS Loyalty Information");
  CellPrintf("LOY2013.LABNO", 0, "%s", TextOr("LoyShowTitleCardNumber", "Card number").c_str());
  CellPrintf("LOY2013.LABPOINTS", 0, "%s", TextOr("LoyShowTitlePoints", "Points").c_str());
  CellPrintf("LOY2013.LABVALUE", 0, "%s", TextOr("LoyShowTitleValue", "Value").c_str());
  const int showPoints = points && !noPayment ? 1 : 0, showValue = noPayment ? 0 : 1;
  t.KWTSetCellVisible("LOY2013.LABPOINTS", 0, showPoints);
  t.KWTSetCellVisible("LOY2013.TXTPOINTS", 0, showPoints);
  t.KWTSetCellVisible("LOY2013.LABVALUE", 0, showValue);
  t.KWTSetCellVisible("LOY2013.TXTVALUE", 0, showValue);
  CellPrintf("LOY2013.TXTPOINTS", 0, "%d", card.Points);
  CellPrintf("LOY2013.TXTNO", 0, "%s", FixedGet(card.Card).c_str());
  CellPrintf("LOY2013.TXTVALUE", 0, "%c%.2f", brenlo::printing::PrinterCurrencySymbol(0), card.Value / 100.0);
  const int small = FontSetting("LOYINFOFONT1", 9), large = FontSetting("LOYINFOFONT2", 12);
  for (int i = 0; i < 8; ++i) {
    const std::string line = FixedGet(card.Lines[static_cast<size_t>(i)]);
    t.KWTSetFont("LOY2013.INFO", i, 0, static_cast<float>(line.size() < 41 ? large : small), "");
    const bool link = line.find("http://") != std::string::npos;
    t.KWTCellMode("LOY2013.INFO", i, link ? 1 : 0, 0);
    if (link) t.KWTCellForeColor("LOY2013.INFO", i, 1);
    CellPrintf("LOY2013.INFO", i, "%s", line.c_str());
  }
  Buttons("LOY2013", captions);
}

}  // namespace

int LoyaltyHostEnquiry(memberblk_def& card, std::string* image, std::string* error) {
  const int type = CfgSysInt("LoyType");
  if (type == 1) return CYQLoyalty::RequestWrite(&card, g_TillNo, image, error);
  return CYQLoyalty::RequestWait(&card, image, error);
}

bool LoyaltyNoPayment(const memberblk_def& card) { return card.Status != 0; }

int LoyaltyInfoPanel(const memberblk_def& card, const char* const captions[3], bool withPad, const std::string& image) {
  const std::string panel = IniOr("LOY2013", 0) ? "LOY2013" : "GENPICK";
  if (panel == "LOY2013") FillLoy2013(card, captions);
  else FillGenPick(card, captions);
  ShowPanel(panel);
  bool picture = false;
  if (!image.empty()) {
    const std::string disk = brenlo::paths::Map(image);
    if (!disk.empty() && brenlo::file::IsRegularFile(disk)) {
      ScreenTouch& t = TouchApi();
      t.KWTSetZones("GENIMAGE.IMAGE", 0, 2);
      KWTRect zone{1, 1, 98, 98};
      t.KWTZoneSize("GENIMAGE.IMAGE", 0, 1, &zone);
      t.KWTSetImage("GENIMAGE.IMAGE", 0, 1, disk.c_str());
      ShowPanel("GENIMAGE");
      picture = true;
    }
  }
  CKWTouch& touch = KWTouch();
  ScreenQuestionScope asked(ScreenQuestion{panel, "Loyalty", FixedGet(card.Card)});
  int chosen = -1;
  // With the pad an amount is typed meanwhile (at most 8 characters).
  const bool padWasShown = withPad && NumPad().ShowPanel(true);
  for (;;) {
    const InputEvent e = GetInputEvent();
    if (touch.closing && e.code == 0) break;
    if (withPad && touch.source != kSrcCell && EventClass(e.code) == kClassChar && e.code != 0 && e.code != 13) {
      if (NumPad().text.size() < 8 || e.code == 8 || e.code == 24) NumPad().AddChar(e.code);
      continue;
    }
    if (KWTouch().TouchedOn(panel.c_str(), "BUTS")) {
      chosen = touch.TouchedCellNo();
      break;
    }
  }
  if (withPad && !padWasShown) NumPad().ShowPanel(false);
  if (picture) RemovePanel("GENIMAGE");
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  RemovePanel(panel);
  return chosen;
}

int LoyaltyInfoPrint(const memberblk_def& card) {
  brenlo::spooler::SpoolJob* job = brenlo::spooler::spoolw_open(GetReceiptPrinterNameStr(g_TillNo).c_str());
  if (!job) return 10;
  const std::vector<std::string> lines = SysTextLines("LOY_PRT");
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  const std::string card_ = FixedGet(card.Card);
  size_t i = 0;
  for (; i < lines.size(); ++i) {
    if (lines[i].empty() || lines[i][0] != 'T') {
      brenlo::spooler::SpoolPrintf(job, "%s\n", lines[i].c_str());
      continue;
    }
    char date[128] = {};
    std::strftime(date, sizeof date, lines[i].c_str() + 1, &local);
    brenlo::spooler::SpoolPrintf(job, "%s\n", date);
    // The card number and its holder, the points, the value line and one more line: formats of the
    // site's text, filled through the checked formatter.
    std::string out;
    const std::string holder = FixedGet(card.CardName);
    if (i + 1 < lines.size()) {
      brenlo::text::FormatChecked(lines[i + 1], {card_.c_str(), holder.c_str()}, out);
      brenlo::spooler::SpoolWrite(job, out + "\n");
    }
    if (i + 2 < lines.size()) {
      brenlo::text::FormatChecked(lines[i + 2], {static_cast<long long>(card.Points)}, out);
      brenlo::spooler::SpoolWrite(job, out + "\n");
    }
    if (i + 3 < lines.size())
      brenlo::spooler::SpoolPrintf(job, "%s: %c%.2f\n", TextOr("LoyaltyRedemptionValue", "Redemption value").c_str(),
                                   brenlo::printing::PrinterCurrencySymbol(0), card.Value / 100.0);
    if (i + 4 < lines.size()) brenlo::spooler::SpoolPrintf(job, "%s\n", lines[i + 4].c_str());
    i += 4;
  }
  for (int m = 0; m < 4; ++m) brenlo::spooler::SpoolPrintf(job, "%.40s\n", FixedGet(card.Lines[static_cast<size_t>(m)]).c_str());
  char closing[256] = {};
  SysTextGet("LOY_PRTEND", closing, sizeof closing);
  brenlo::spooler::SpoolPrintf(job, "%s\n\n\n\n", closing);
  brenlo::spooler::SpoolAttr(job, "cut");
  brenlo::spooler::spoolw_close(job, 1);
  return 0;
}

#include "till/dialogs/PaidInOut.h"

#include <cstring>
#include <ctime>
#include <string>

#include "db/records/CatalogueRecords.h"
#include "platform/text/Text.h"
#include "till/base/Config.h"
#include "till/base/ConfigCache.h"
#include "till/base/Globals.h"
#include "till/base/Log.h"
#include "till/base/NetSettings.h"
#include "till/base/Settings.h"
#include "till/base/TillLookups.h"
#include "till/dialogs/AlphaKeyboard.h"
#include "till/dialogs/DialogHooks.h"
#include "till/dialogs/DialogInput.h"
#include "till/dialogs/TouchFacade.h"
#include "till/opdb/TillData.h"
#include "till/opdb/TillVars.h"
#include "till/payments/PaymentHooks.h"
#include "till/registry/RegistryTrx.h"
#include "till/screen/CellUtil.h"
#include "till/screen/MsgBox.h"
#include "till/screen/NumPad.h"
#include "till/screen/ScreenState.h"
#include "till/screen/Touch.h"
#include "till/spooler/SpoolWriter.h"
#include "till/transaction/Transaction.h"
#include "till/transaction/TrnRecords.h"

using brenlo::text::Format;

namespace {
constexpr const char* kPanel = "PAIDIO_NEW";
constexpr int kManualColour = 5;

const char* SysName(int in) { return in ? "PAIDIO.IN" : "PAIDIO.OUT"; }
std::string ManEntryName(int in) { return Format("%s_MANENTRY", SysName(in)); }
uint64_t ReasonPlu(int in, int reason) { return (in ? kPaidInPluBase : kPaidOutPluBase) + static_cast<uint64_t>(reason); }
std::string Cell(const char* name) { return std::string(kPanel) + name; }

int DefaultAnalysis() {
  const DialogHooks& h = DialogHooksGet();
  return h.defaultAnalysis ? h.defaultAnalysis() : 1;
}

std::string Trimmed(const std::string& s) { return std::string(brenlo::text::TrimBlanks(s)); }

// The free text of a manual reason: typed on the keyboard over the last one; false after Escape.
bool AskFreeText(std::string& text) {
  char buffer[41] = {};
  std::snprintf(buffer, sizeof buffer, "%s", text.c_str());
  PromptBox().SetText("${N} Manual entry", nullptr, nullptr, nullptr, "Enter text");
  int result = AlphaInput(buffer, 40, 0, 0);
  PromptBox().Close();
  if (result != 0) return false;
  text = buffer;
  return true;
}

// The numeric pad's entry as pence: with a point the amount in pounds, else whole pence.
int32_t PadAmount() {
  const std::string& text = NumPad().text;
  double v = 0;
  if (text.find('.') != std::string::npos) {
    brenlo::text::ParseDouble(text, v);
    return static_cast<int32_t>((v + 0.001) * 100);
  }
  long long n = 0;
  brenlo::text::ParseInt(text, n);
  return static_cast<int32_t>(n);
}

}  // namespace

int PaidIOProductsCreate() {
  const int analysis = DefaultAnalysis();
  for (int in = 0; in <= 1; ++in) {
    for (int n = 1; n <= kPaidIOReasons; ++n) {
      prod_def rec{};
      rec.PLU = ReasonPlu(in, n);
      rec.ProdType = 90;
      rec.ProdCat = static_cast<int8_t>(analysis - 1);
      rec.VAT = 0xFFFF;
      std::string text;
      SysValueGetString(SysName(in), n, text);
      {
        // A start on an existing site writes none of the forty rows.
        CProduct current;
        if (current.Equ(rec.PLU) && ProductHolds(current, rec, text)) continue;
      }
      CProduct product;
      product.SetDescription("");
      product.AddUpdate(rec, 0);
      ProductSetDescription(rec.PLU, text.c_str());
    }
  }
  return 1;
}

int OpenPaidIOTran(CTransaction* t, int in, int drawer) {
  const int server = CurrentServerGet().number;
  if (!brenlo::registry::Registry().TranOpen(*t, 0, server, server, false, true, false)) return 0;
  if (!t->Begin(1)) {
    LogPrintf("OpenPaidIOTran: begin error %d", t->LastError);
    return 0;
  }
  (void)in;   // the lines carry the direction; the header marks a paid in/out transaction
  t->head.StateFlags |= trnflags::kPaidInOut;
  t->head.PayDrawer = static_cast<uint16_t>(drawer);
  t->Save();
  t->head.TblNo = 0;
  brenlo::registry::Registry().TranDispatch(*t);
  return 1;
}

int AddPaidIOItem(CTransaction* t, int in, int reason, long amount, int count, const char* text) {
  item5_def item{};
  const int32_t value = static_cast<int32_t>(in ? amount : -amount);
  item.QuantityOriginal = static_cast<float>(count);
  item.SplitByD = 1;
  item.SplitByN = 1;
  item.Amount = value;
  item.Quantity = static_cast<float>(count);
  item.Price = value;
  item.VATBand = 255;
  item.ProdCat = static_cast<int16_t>(DefaultAnalysis() - 1);
  item.ProdType = itemflags::kProdTypeSystem;
  item.PluID = ReasonPlu(in, reason);
  item.VoidFlags = in ? itemflags::kPaidIn : itemflags::kPaidOut;
  bool added = t->AddItem(item);
  if (added && text && *text) t->SetItemText(text, -1);
  return added ? 1 : 0;
}

void PostPaidIOEntries(CTransaction* t, int in, const PaidIOEntry* entries, int count) {
  for (int i = 0; i < count; ++i) {
    const PaidIOEntry& e = entries[i];
    if (e.amount == 0) continue;
    AddPaidIOItem(t, in, e.reason, e.amount, static_cast<int>(e.count), e.manualDone ? e.text.c_str() : nullptr);
  }
  t->RecalcTotals();
  t->Save();
}

void FinishPaidIOTran(CTransaction* t) { t->AddPayment(1, t->GetBalanceDue(), 0, 0); }

int PrintPaidIOReceipt(int in, const PaidIOEntry* entries, int drawer) {
  using namespace brenlo::spooler;
  SpoolJob* job = spoolw_open(GetReceiptPrinterNameStr(g_TillNo).c_str());
  if (!job) return 10;
  const char sign = static_cast<char>(g_CurrencyChars.printer1 ? g_CurrencyChars.printer1 : 0x9C);
  std::time_t now = std::time(nullptr);
  std::tm tm{};
  localtime_r(&now, &tm);
  char when[32];
  std::strftime(when, sizeof when, "%d/%m/%y %H:%M:%S", &tm);
  const CurrentServer server = CurrentServerGet();
  SpoolPrintf(job, "             PAID %s RECEIPT\n", in ? "IN " : "OUT");
  SpoolPrintf(job, "             ================\n");
  SpoolPrintf(job, "%s  Till No: %02d\n", when, CachedCfgTill.TillNo);
  SpoolPrintf(job, "Drawer %d\n", drawer);
  SpoolPrintf(job, "Store Number : %04d\n", CachedCfgSys.Numb);
  SpoolPrintf(job, "\nServer %d %.28s\n\n", server.number, server.name.c_str());
  for (int i = 0; i < kPaidIOReasons; ++i) {
    const PaidIOEntry& e = entries[i];
    if (!e.defined) continue;
    std::string amount = Format("%c%d.%02d*", sign, e.amount / 100, (e.amount < 0 ? -e.amount : e.amount) % 100);
    SpoolPrintf(job, "%-20.20s: %8s\n", e.text.c_str(), amount.c_str());
  }
  const std::string rule(39, '-');
  SpoolPrintf(job, "\n\n%s\n              PRINT NAME\n\n\n%s\n               SIGNATURE\n\n\n\n\n\n", rule.c_str(),
              rule.c_str());
  SpoolAttr(job, "cut");
  spoolw_close(job, 1);
  return 0;
}

int PaidIOByReason(int in, double quantity, long amount, int reason, int drawer) {
  std::string text;
  if (!SysValueGetString(SysName(in), reason, text)) return 0;
  int manual = 0;
  SysValueGetInt(SysName(in), reason, &manual);
  std::string freeText;
  if (manual) {
    CTillVars vars;
    std::string last;
    int32_t value = 0;
    vars.GetText(ManEntryName(in).c_str(), reason, last, value);
    if (!AskFreeText(last)) return 0;
    vars.Set(ManEntryName(in).c_str(), reason, last.c_str());
    freeText = Trimmed(last);
  }
  const DialogHooks& h = DialogHooksGet();
  CTransaction* t = h.currentTran ? h.currentTran() : nullptr;
  if (!t) {
    LogPrintf("PaidIOByReason: no current transaction");
    return 0;
  }
  if (!(h.tranIsOpen && h.tranIsOpen()) && !OpenPaidIOTran(t, in, drawer)) return 0;
  const int count = quantity > 0 ? static_cast<int>(quantity) : 1;
  return AddPaidIOItem(t, in, reason, amount, count, manual ? freeText.c_str() : nullptr);
}

namespace {

// Places the screen and the prompt box beside the numeric pad, and puts them back at the end.
class PaidIOPanels {
 public:
  PaidIOPanels() : screen_(kPanel), prompt_(PromptBox().Panel().c_str()) {
    ScreenTouch& t = TouchApi();
    KWTRect back{}, pad{}, screen{}, prompt{};
    t.KWTGetRect("SAVEBACK", &back);
    t.KWTGetRect(NumPad().panel.c_str(), &pad);
    t.KWTGetRect(kPanel, &screen);
    t.KWTGetRect(PromptBox().Panel().c_str(), &prompt);
    const int w = back.right - back.left;
    if (pad.left < w / 2) {
      TouchMoveToXY(kPanel, w - (screen.right - screen.left) - pad.left, screen.top, 0);
      TouchMoveToXY(PromptBox().Panel().c_str(), pad.left, prompt.top, 0);
    } else {
      TouchMoveToXY(PromptBox().Panel().c_str(), pad.right - (prompt.right - prompt.left), prompt.top, 0);
    }
  }
  ~PaidIOPanels() {
    screen_.Restore();
    prompt_.Restore();
  }

 private:
  CPanelRectKeeper screen_, prompt_;
};

void FillPage(const PaidIOEntry* entries, int page, int rows, int pages, int normalColour) {
  ScreenTouch& t = TouchApi();
  const int first = (page - 1) * rows;
  for (int i = 0; i < rows; ++i) {
    const int r = first + i;
    if (r < kPaidIOReasons) {
      TouchCellWrt(Cell(".COL0").c_str(), i, 0, Format("%d", r + 1).c_str(), 0, 0, 0);
      TouchCellWrt(Cell(".COL1").c_str(), i, 0, entries[r].text.c_str(), 0, 0, 0);
      t.KWTCellBackColor(Cell(".COL1").c_str(), i, entries[r].manual ? kManualColour : normalColour);
      t.KWTCellEnable(Cell(".COL1").c_str(), i, 1);
    } else {
      TouchCellWrt(Cell(".COL0").c_str(), i, 0, "", 0, 0, 0);
      TouchCellWrt(Cell(".COL1").c_str(), i, 0, "", 0, 0, 0);
      t.KWTCellEnable(Cell(".COL1").c_str(), i, 0);
      t.KWTCellBackColor(Cell(".COL1").c_str(), i, normalColour);
    }
  }
  t.KWTSetCellVisible(Cell(".PAGE").c_str(), 0, page > 1);
  t.KWTSetCellVisible(Cell(".PAGE").c_str(), 1, page < pages);
}

std::string PoundsPence(int32_t pence) {
  const long a = pence < 0 ? -static_cast<long>(pence) : pence;
  return Format("%s%6ld.%02ld", pence < 0 ? "-" : "", a / 100, a % 100);
}

}  // namespace

void PaidInOut(int in) {
  std::string title = Format("Paid %s", in ? "In" : "Out");
  const DialogHooks& h = DialogHooksGet();
  if (h.refundMode && h.refundMode()) {
    GlobalMsgBox().MessageOk("${N} Paid In/Out", "%s", "Not permitted in refund mode");
    return;
  }
  const int drawer = DrawerChoose(title.c_str(), true);
  if (drawer == 0) return;

  CNumPad::Saver padSaver;
  PaidIOPanels placed;
  const char* totalsName = in ? "paidin" : "paidout";
  int params[3] = {};
  TouchApi().KWTCellGetCPams(Cell(".COL1").c_str(), 0, params);
  const int normalColour = params[0];
  NumPad().ShowPanel(true);
  PaymentHooks& ph = PaymentHooksGet();
  if (ph.openDrawer) ph.openDrawer(drawer - 1);
  title += Format(" Drawer %d", drawer);

  int rows = TouchApi().KWTGetCells(Cell(".COL0").c_str());
  if (rows <= 0) rows = 1;
  const int pages = 19 / rows + 1;
  int page = 1;

  PaidIOEntry entries[kPaidIOReasons];
  {
    CTillData totals;
    CTillVars vars;
    for (int n = 1; n <= kPaidIOReasons; ++n) {
      PaidIOEntry& e = entries[n - 1];
      e.reason = n;
      totrec_def rec;
      TotRecClear(rec);
      if (totals.TotGet(0, g_TillNo, drawer, totalsName, n, rec) == 0) {
        e.dayCount = static_cast<float>(rec.countExact);
        e.dayAmount = rec.amount;
      }
      std::string text;
      SysValueGetString(SysName(in), n, text);
      int manual = 0;
      SysValueGetInt(SysName(in), n, &manual);
      e.manual = manual != 0;
      std::string last;
      int32_t value = 0;
      if (e.manual && vars.GetText(ManEntryName(in).c_str(), n, last, value) && !Trimmed(last).empty()) text = last;
      e.text = Trimmed(text);
      e.defined = static_cast<int>(e.text.size());
    }
  }

  TouchCellWrt(Cell(".TITLE").c_str(), 0, 0, title.c_str(), 0, 0, 0);
  TouchCellWrt(Cell(".HDR1").c_str(), 0, 0, "Reason", 0, 0, 0);
  TouchCellWrt(Cell(".HDR2").c_str(), 0, 0, "Current\nTotal", 0, 0, 0);
  TouchCellWrt(Cell(".HDR3").c_str(), 0, 0, "Day's\nTotal", 0, 0, 0);
  TouchShowPanel(kPanel, 0);

  const char currency = ScreenCurrencySymbol();
  bool changed = false;
  int shownPage = 0;
  for (;;) {
    if (page != shownPage) {
      FillPage(entries, page, rows, pages, normalColour);
      shownPage = page;
    }
    for (int i = 0; i < rows; ++i) {
      const int r = (page - 1) * rows + i;
      const bool used = r < kPaidIOReasons;
      TouchCellWrt(Cell(".COL2").c_str(), i, 0, used ? PoundsPence(entries[r].amount).c_str() : "", 0, 0, 0);
      TouchCellWrt(Cell(".COL3").c_str(), i, 0, used ? PoundsPence(entries[r].dayAmount).c_str() : "", 0, 0, 0);
    }
    PromptBox().Set(title.c_str(), nullptr, nullptr, nullptr,
                    "Enter amount in p\n or %c (include \".\") and press\ndesired reason button button", currency);
    InputEvent e = DialogGetEvent();
    if (e.code == kCodeCancel) break;
    if (!DialogIsTouch() || DialogTouchedPanel() != kPanel) continue;
    const std::string cell = DialogTouchedCell();
    const int number = DialogTouchedNumber();
    if (cell == "PAGE") {
      if (number == 1 && page < pages) ++page;
      if (number == 0 && page > 1) --page;
    } else if (cell == "COL1") {
      const int r = (page - 1) * rows + number;
      if (r < 0 || r >= kPaidIOReasons || !entries[r].defined) continue;
      PaidIOEntry& entry = entries[r];
      const int32_t amount = PadAmount();
      if (amount) changed = true;
      NumPad().Clear();
      entry.amount += amount;
      entry.dayAmount += amount;
      entry.count += 1;
      entry.dayCount += 1;
      if (entry.manual && !entry.manualDone) {
        NumPad().ShowPanel(false);
        std::string text = entry.text;
        if (AskFreeText(text)) {
          entry.text = text;
          CTillVars().Set(ManEntryName(in).c_str(), entry.reason, text.c_str());
          TouchCellWrt(Cell(".COL1").c_str(), number, 0, text.c_str(), 0, 0, 0);
          entry.manualDone = 1;
        }
        NumPad().ShowPanel(true);
      }
    } else if (cell == "CLOSE") {
      if (!changed) break;
      if (!GlobalMsgBox().AskYesNo(title.c_str(), "%s", "Save and Exit?")) continue;
      CTransaction t(1);
      if (OpenPaidIOTran(&t, in, drawer)) {
        PostPaidIOEntries(&t, in, entries, kPaidIOReasons);
        FinishPaidIOTran(&t);
      }
      int receipts = 0;
      IniGetInt("KWNET", "PAIDIO_RECEIPT", &receipts);
      if ((in && (receipts & 1)) || (!in && (receipts & 2))) PrintPaidIOReceipt(in, entries, drawer);
      break;
    } else if (cell == "CANCEL") {
      if (!changed) break;
      if (GlobalMsgBox().AskYesNo(title.c_str(), "%s", "Abandon without saving and Exit?")) break;
    }
  }
  PromptBox().Close();
  for (int i = 0; i < rows; ++i) TouchApi().KWTCellBackColor(Cell(".COL1").c_str(), i, normalColour);
  if (ph.openDrawerAndWait) ph.openDrawerAndWait(drawer - 1);
  TouchRemovePanel(kPanel, 1);
}

/*
 * Builds the live sales report from two blocks of totals, one stored and one live, and spools it
 * on the asking till. Make does the work and runs only on the master: ReadTotals fills the stored
 * block, DoLiveTrans tallies the registry's transactions into the live one, and the Write methods
 * turn both into text lines for a file. Show either calls Make itself or sends the master a
 * request, which LiveReportRequestHandler answers, and then fetches the file. Figures are added up
 * and not cleared, so one object serves one report.
 */
#include "till/dialogs/LiveReport.h"

#include <cmath>
#include <ctime>

#include "db/records/SalesRuleRecords.h"
#include "platform/paths/Paths.h"
#include "platform/text/Text.h"
#include "till/base/Config.h"
#include "till/base/Globals.h"
#include "till/base/Log.h"
#include "till/base/Settings.h"
#include "till/base/YQUtil.h"
#include "till/consolidation/Consol.h"
#include "till/network/MasterState.h"
#include "till/network/NetworkHooks.h"
#include "till/network/Packet.h"
#include "till/network/YQNet.h"
#include "till/opdb/TillData.h"
#include "till/registry/RegistryTrx.h"
#include "till/screen/KWTouch.h"
#include "till/screen/MsgBox.h"
#include "till/screen/ScreenClock.h"
#include "till/spooler/SpoolFiles.h"
#include "till/spooler/SpoolOptions.h"
#include "till/transaction/Promo2.h"
#include "till/transaction/Transaction.h"
#include "till/transaction/TrnRecords.h"

using brenlo::text::Format;

namespace {
// Lines of this PLU, voided or not, count neither in gross or voids nor in the open tables.
constexpr uint64_t kTopUpPlu = 100000000010200ull;
constexpr const char* kLiveTitle = "${N} Live Report";
const std::string kRule(38, '=');

LiveTotal Both(const LiveTotal& a, const LiveTotal& b) {
  LiveTotal t = a;
  t.Merge(b);
  return t;
}

// True only when the key is read and is not 0: IniGetInt returns 0 on success, so a missing
// NOVOIDS, like NOVOIDS=0, keeps the section.
bool OptionOff(const char* key) {
  int v = 0;
  return IniGetInt("LIVEREPORT", key, &v) == 0 && v != 0;
}

// The item may be a kitchen, hidden or deferred line that the report leaves out.
bool ItemLeftOut(const item5_def& it) {
  return (it.LineFlags & 0x700) || (it.ItemFlags & 0x8000) || (it.PromoFlags & 1) || (it.PluFlags & 0x4);
}
}  // namespace

std::string LiveReportPath(int till) { return brenlo::paths::Map(Format("Temp\\LiveReport%d.YRP", till)); }

// Each block holds 1166 totals, about 37 KB where a LiveTotal takes 32 bytes, so they live on the
// heap and a report object can stand on the stack, as in the request handler.
CLiveReport::CLiveReport() : stored_(new LiveBlock), live_(new LiveBlock) {}

CLiveReport::~CLiveReport() {
  delete stored_;
  delete live_;
}

void CLiveReport::ReadOptions() {
  options_.voids = !OptionOff("NOVOIDS");
  options_.promos = !OptionOff("NOPROMOS");
  options_.mm = !OptionOff("NOMM");
  options_.gratuity = !OptionOff("NOGRATUITY");
  options_.covers = !OptionOff("NOCOVERS");
  options_.payments = !OptionOff("NOPAYMENTS");
  options_.refunds = !OptionOff("NOREFUNDS");
  options_.reverse = !OptionOff("NOREVERSE");
  options_.cashback = !OptionOff("NOCASHBACK");
  options_.deposits = !OptionOff("NODEPOSITS");
  // Zero makes AddTran count the refund lines of reversed transactions as refunds; another RTR
  // value keeps them out of that figure.
  rtr_ = 0;
  IniGetInt("KWNET", "RTR", &rtr_);
}

// Adds each matching TillTotals row to its slot, so several rows of one field sum up. A new figure
// needs a slot in LiveBlock, a line in one of these tables and its counterpart in AddTran.
void CLiveReport::ReadTotals() {
  struct Single {
    const char* field;
    LiveTotal* slot;
  };
  LiveBlock& s = *stored_;
  const Single singles[] = {{"sales_gross1", &s.gross},     {"vtrns", &s.vtrns},
                            {"refunds", &s.refunds},        {"reverse", &s.reverse},
                            {"voids", &s.voids},            {"voidsAfterKP", &s.voidsAfterKP},
                            {"voidsAfterBill", &s.voidsAfterBill}, {"deposits", &s.deposits},
                            {"deposit_rfnd", &s.depositRefund}, {"covers", &s.covers},
                            {"gratuity", &s.gratuity},      {"changePays", &s.changePays},
                            {"cashback", &s.cashback},      {"deposit_used", &s.depositUsed}};
  struct Indexed {
    const char* field;
    LiveTotal* slots;
    int entries;
  };
  // The entry counts must equal the array sizes in LiveBlock, as they bound the index read from
  // the database.
  const Indexed indexed[] = {{"payms", s.payms, 50}, {"sub_prom", s.subProm, 100}, {"MM1", s.mm, 1001}};
  CTillData data;
  auto readRow = [&](LiveTotal& t) {
    double qty = 0, value = 0;
    int32_t cents = 0;
    data.GetField("TotQty", qty);
    data.GetField("TotValue", value);
    data.GetFieldCents("TotValue", cents);
    t.count += RoundCount(qty);
    t.quantity += qty;
    t.value += cents;
    t.valueD += value;
  };
  for (const Single& one : singles) {
    const std::string sql = Format("SELECT * FROM [TillTotals] WHERE\t[TotType]=%d AND [TillNo]=0 AND FieldName='%s' AND "
                                   "FieldIndex=0",
                                   1, one.field);
    for (int ok = data.MoveFirst(sql.c_str()); ok; ok = data.MoveNext(1)) readRow(*one.slot);
  }
  for (const Indexed& many : indexed) {
    const std::string sql =
        Format("SELECT * FROM [TillTotals] WHERE\t[TotType]=%d AND [TillNo]=0 AND FieldName='%s'", 1, many.field);
    for (int ok = data.MoveFirst(sql.c_str()); ok; ok = data.MoveNext(1)) {
      // A row that yields no index keeps -1 and is skipped, as is one beyond the array, such as
      // index 50 for payms.
      int32_t index = -1;
      data.GetField("FieldIndex", index);
      if (index < 0 || index >= many.entries) continue;
      readRow(many.slots[index]);
    }
  }
}

// Sorts one transaction into the live slots. The slots and signs must match those of the stored
// block, because WriteSections adds the two without converting anything.
void CLiveReport::AddTran(CTransaction& t) {
  LiveBlock& l = *live_;
  const trnhead_def& h = t.head;
  // A transaction charged to a room account is reported by the hotel link, not here.
  if (h.ModeFlags & trnflags::kRoomAccountCharged) return;
  // A voided transaction adds only its void total, made of the lines that are neither voided
  // themselves nor deposits: lines of 500, 300 (voided) and 200 give 700, with a count of 1.
  if (h.StateFlags & trnflags::kVoid) {
    int32_t sum = 0;
    for (int i = 0; i < t.ItemCount(); ++i) {
      const item5_def* it = t.GetItem(i);
      if (!(it->LineFlags & itemflags::kVoid) && it->DepositID == 0) sum += it->Amount;
    }
    l.vtrns.Add(sum, 1);
    return;
  }
  // Covers have no value; they travel as the quantity, and WriteSections prints the count.
  l.covers.Add(0, h.ncovers);
  const bool reversed = (h.ModeFlags & trnflags::kReverse) != 0;
  // The sign is turned, so a reversed total of -1250 adds 1250.
  if (reversed) l.reverse.Add(-h.TotValue, 1);
  const bool countRefunds = !reversed || rtr_ == 0;
  const bool noRefunds = (h.ModeFlags & 0x80) != 0;   // bit 7 of header byte 30
  for (int i = 0; i < t.ItemCount(); ++i) {
    const item5_def& it = *t.GetItem(i);
    if (ItemLeftOut(it)) continue;
    const int32_t v = it.Amount;
    double q = (it.LineFlags & itemflags::kMixMatch) ? it.MMQty : it.Quantity;
    const bool voided = (it.LineFlags & itemflags::kVoid) != 0;
    // Deposits have their own slots and stay out of gross. A voided one is not caught here and
    // goes on to the void handling below.
    if (it.DepositID != 0 && !voided) {
      ((it.LineFlags & itemflags::kRefund) ? l.depositRefund : l.deposits).Add(v, q);
      continue;
    }
    if (it.PluID == kTopUpPlu || (!voided && (it.PluFlags & 0x4000))) continue;
    // A promotion line brings its value into the totals but does not raise the count.
    if (it.Promotion != 0) q = 0;
    if (voided) {
      l.voids.Add(v, q);
      // These two are parts of the item voids, not additions to them: one voided line can count in
      // all three slots.
      if ((it.ItemFlags & itemflags::kSentKitchen) && (it.VoidFlags & 0x10)) l.voidsAfterKP.Add(v, q);
      if (it.VoidFlags & 0x20) l.voidsAfterBill.Add(v, q);
    } else {
      l.gross.Add(v, q);
      // A refund line is in gross as well; this slot only shows it separately.
      if (!noRefunds && (it.LineFlags & itemflags::kRefund) && v != 0 && countRefunds) l.refunds.Add(v, q);
    }
  }
  // Live mix-and-match figures go to the offer of the item, as the stored ones are kept.
  for (int i = 0; i < t.ItemCount(); ++i) {
    const item5_def& it = *t.GetItem(i);
    if ((it.LineFlags & itemflags::kVoid) || !(it.LineFlags & itemflags::kMixMatch)) continue;
    // An offer line of -200 adds 200 here. The range check keeps the number inside the 1001 slots,
    // of which slot 0 stays unused.
    if (it.MMNo >= 1 && it.MMNo <= 1000) l.mm[it.MMNo].Add(-it.Amount, it.MMQty);
  }
  int32_t total = 0, bands[16] = {}, amounts[100] = {}, counts[100] = {};
  // The arrays count from 0, so promotion 1 comes back at index 0 and goes to subProm[1].
  t.SumItems(13, &total, bands, amounts, counts);
  for (int n = 1; n <= 99; ++n)
    if (amounts[n - 1] || counts[n - 1]) l.subProm[n].Add(amounts[n - 1], counts[n - 1]);
  for (int i = 0; i < t.PaymentCount(); ++i) {
    const payment3_def& p = *t.GetPayment(i);
    // The number is used as the slot unchanged; WriteSections prints slot 0 as method 1. The
    // amount goes in before change is taken off.
    if (p.PayMeth < 50) l.payms[p.PayMeth].Add(p.Amount, 1);
    if (p.Cashback) l.cashback.Add(p.Cashback, 1);
    if (p.DepositID) l.depositUsed.Add(p.Amount, 1);
    if (p.Gratuity) l.gratuity.Add(p.Gratuity, 1);
    if (p.Change) l.changePays.Add(p.Change, 1);
  }
}

// Counts a table whose transaction is not closed, even when no line of it has a value. AddTran
// tallies the same transaction, so this figure is shown beside gross sales and must not be added
// to them.
void CLiveReport::AddOpenTable(CTransaction& t) {
  if ((t.head.StateFlags & trnflags::kClosed) || t.head.TblNo == 0) return;
  int32_t sum = 0;
  for (int i = 0; i < t.ItemCount(); ++i) {
    const item5_def& it = *t.GetItem(i);
    if ((it.LineFlags & (0x100 | itemflags::kVoid)) || it.DepositID || it.PluID == kTopUpPlu || (it.PluFlags & 0x4000))
      continue;
    sum += it.Amount;
  }
  live_->openTables.Add(sum, 1);
}

void CLiveReport::DoLiveTrans() {
  const std::vector<brenlo::registry::yqtrx_def> entries = brenlo::registry::Registry().ListEntries();
  for (const brenlo::registry::yqtrx_def& e : entries) {
    if (e.TrnNo == 0 || (e.StateFlags & 0x400)) continue;
    CTransaction t(0);
    const std::string name = Format("%08x.TRN", e.TrnNo);
    // A file that does not load from the registry's path is looked for in Tranhist, at once and
    // then after each of two waits of 500 ms.
    bool loaded = t.LoadFrom(brenlo::registry::TrnFilePath(e.TrnNo));
    const std::string history = brenlo::paths::Map("Tranhist\\" + name);
    for (int attempt = 0; !loaded && attempt < 3; ++attempt) {
      if (attempt) InputSleepMs(500);
      loaded = t.LoadFrom(history);
    }
    // With this pause a transaction that cannot be loaded costs 1.5 seconds, during which Make may
    // be holding the consolidation lock. The report goes on without it, and only the log tells.
    if (!loaded) {
      InputSleepMs(500);
      LogPrintf("CLiveReport::DoLiveTrans load %s fail", name.c_str());
      continue;
    }
    AddTran(t);
    AddOpenTable(t);
  }
}

// The line is 40 columns wide: 30 for the label, a space, and 9 for the amount.
void CLiveReport::AmountLine(const std::string& label, int32_t value) {
  lines_.push_back(Format("%-30s %9s", label.c_str(), FormatAmount(value).c_str()));
}

// The label is cut at 25 characters, which leaves room for a count of three digits within
// AmountLine's 30 columns.
void CLiveReport::CountedLine(const std::string& label, const LiveTotal& t) {
  AmountLine(Format("%-.25s(%d)", label.c_str(), t.count), t.value);
}

void CLiveReport::WriteHeader() {
  std::string name = CachedCfgSys.Name[0];
  for (int i = 0; i < 5; ++i) {
    if (CachedCfgSys.Name[i][0]) {
      name.assign(CachedCfgSys.Name[i], strnlen(CachedCfgSys.Name[i], sizeof CachedCfgSys.Name[i]));
      break;
    }
  }
  // Centres the name in 40 columns by right-aligning it in a computed width: a name of 10
  // characters gets width 25, so 15 blanks stand before it and 15 columns remain after it.
  lines_.push_back(Format("%*s", static_cast<int>((name.size() + 40) / 2), name.c_str()));
  lines_.emplace_back("Pexon POS Live Report");   // emplace: g++ 12 misreads a long literal's push_back
  std::time_t now = std::time(nullptr);
  std::tm tm{};
  localtime_r(&now, &tm);
  char when[32];
  std::strftime(when, sizeof when, "%d/%m/%y %H:%M:%S", &tm);
  lines_.push_back("");
  lines_.push_back(when);
  lines_.push_back(Format("Store Number : %04d", CachedCfgSys.Numb));
  lines_.push_back(kRule);
}

// Formats stored plus live for each slot, except for the open tables, which exist only in the live
// block. Promotions and offers whose two parts cancel to 0 are left out.
void CLiveReport::WriteSections() {
  const LiveBlock& s = *stored_;
  const LiveBlock& l = *live_;
  AmountLine("Gross sales", Both(s.gross, l.gross).value);
  CountedLine("      Open tables", l.openTables);
  if (options_.voids) {
    lines_.push_back("** Voids **");
    CountedLine("Transaction voids", Both(s.vtrns, l.vtrns));
    CountedLine("Item voids total", Both(s.voids, l.voids));
    CountedLine("   after KP", Both(s.voidsAfterKP, l.voidsAfterKP));
    CountedLine("   after Bill", Both(s.voidsAfterBill, l.voidsAfterBill));
  }
  if (options_.promos) {
    lines_.emplace_back("**Subtotal Discounts and premiums**");
    const char* const kinds[] = {"discounts", "premiums", "markdowns"};
    bool any = false;
    for (int kind = 0; kind < 3; ++kind) {
      int32_t sum = 0;
      bool printed = false;
      for (int n = 1; n <= 99; ++n) {
        const LiveTotal t = Both(s.subProm[n], l.subProm[n]);
        if (t.value == 0) continue;
        CPromo2 promo;
        std::string name = Format("Promo %d ???", n);
        int promoKind = 0;
        if (promo.Equ(n)) {
          name.assign(promo.m_Rec.Description, strnlen(promo.m_Rec.Description, sizeof promo.m_Rec.Description));
          promoKind = promo.m_Rec.Type & 3;
        }
        if (promoKind != kind) continue;
        AmountLine(name, t.value);
        sum += t.value;
        printed = true;
      }
      if (printed) {
        AmountLine(Format(" >>TOTAL %s", kinds[kind]), sum);
        any = true;
      }
    }
    if (!any) lines_.push_back("  NONE");
  }
  if (options_.mm) {
    lines_.push_back("**Mix-Match**");
    int32_t sum = 0;
    bool printed = false;
    for (int n = 1; n <= 999; ++n) {
      const LiveTotal t = Both(s.mm[n], l.mm[n]);
      if (t.value == 0) continue;
      CMixMatchPlus offer;
      std::string name = Format("MM %d ???", n);
      if (offer.Equ(n)) offer.GetField("Description", name);
      AmountLine(name, t.value);
      sum += t.value;
      printed = true;
    }
    if (printed) AmountLine(" >>TOTAL MM", sum);
    else lines_.push_back("  NONE");
  }
  if (options_.gratuity) CountedLine("Gratuities", Both(s.gratuity, l.gratuity));
  if (options_.covers) lines_.push_back(Format("%-30s %9d", "Covers", Both(s.covers, l.covers).count));
  if (options_.payments) {
    lines_.push_back("** Payments **");
    int32_t count = 0, value = 0;
    for (int m = 1; m <= 50; ++m) {
      const LiveTotal t = Both(s.payms[m - 1], l.payms[m - 1]);
      // A method whose payments cancel out is still listed, because its count is not 0.
      if (t.count == 0 && t.value == 0) continue;
      CPayMeth method;
      std::string label = Format("%d: ????", m);
      if (method.Equ(m)) label = Format("%d: %s", m, method.GetName(0));
      CountedLine(label, t);
      count += t.count;
      value += t.value;
    }
    // Payments are summed as tendered, so change comes off the total: 2000 paid with 450 change
    // prints 2000 for the method, 450 in brackets, and a total of 1550.
    const int32_t change = Both(s.changePays, l.changePays).value;
    const std::string amount = FormatAmount(change);
    lines_.push_back(Format("%-28s %11s", "  Change given:", change >= 1 ? Format("(%s)", amount.c_str()).c_str()
                                                                          : amount.c_str()));
    LiveTotal total;
    total.count = count;
    total.value = value - change;
    CountedLine(" >>TOTAL", total);
  }
  if (options_.refunds) CountedLine("Refunds", Both(s.refunds, l.refunds));
  if (options_.reverse) CountedLine("Reverse Trns", Both(s.reverse, l.reverse));
  if (options_.cashback) CountedLine("Cashback", Both(s.cashback, l.cashback));
  if (options_.deposits) {
    CountedLine("Deposits taken", Both(s.deposits, l.deposits));
    CountedLine("Deposits refund", Both(s.depositRefund, l.depositRefund));
    CountedLine("Deposits used", Both(s.depositUsed, l.depositUsed));
  }
}

void CLiveReport::WriteFooter() {
  lines_.push_back(kRule);
  for (int i = 0; i < 5; ++i) lines_.push_back("");
}

unsigned CLiveReport::Make(int till) {
  if (!brenlo::network::IsMasterTill()) return 0;
  // On the till's own worker the operator's input keeps being polled for a second first.
  const brenlo::network::NetworkHooks& net = brenlo::network::NetHooks();
  if (net.isMainThread && net.isMainThread()) WaitInputTimeout(1000);
  path_ = LiveReportPath(till);
  if (path_.empty()) return 0;
  lines_.clear();
  // The consolidation waits while the totals and the open transactions are read, so that a transaction
  // folded meanwhile counts once; after 20 seconds the report is made without it.
  const bool locked = brenlo::consolidation::ConsolLockTake(20000);
  if (!locked) LogPrintf("CLiveReport::Make: consolidation lock not obtained");
  ReadOptions();
  ReadTotals();
  DoLiveTrans();
  // Released once the figures are in memory; looking up names and writing the file do not need it.
  if (locked) brenlo::consolidation::ConsolLockRelease();
  WriteHeader();
  WriteSections();
  WriteFooter();
  brenlo::paths::MakeDirs(brenlo::paths::Map("Temp"));
  // Another till fetches the file: it is written under a temporary name and renamed when complete.
  return brenlo::text::WriteTextFileAtomic(path_, lines_) ? 1 : 0;
}

// Both branches leave the report under the same relative path on this till, so the printing below
// does not depend on where it was built. Each branch closes the wait message before another
// message can appear.
int CLiveReport::Show() {
  path_ = LiveReportPath(g_TillNo);
  GlobalMsgBox().Set(kLiveTitle, nullptr, nullptr, nullptr, "%s", "Please wait...");
  if (brenlo::network::IsMasterTill()) {
    const unsigned built = Make(g_TillNo);
    GlobalMsgBox().Close();
    if (!built) return 0;
  } else {
    using namespace brenlo::network;
    uint8_t* request = TheYQNet().GetSendBuffer();
    // The request is 12 bytes: command 106, sub-operation 4, the till number and a zero word.
    PutU16(request + 0, 106);
    PutU16(request + 2, 4);
    PutU32(request + 4, g_TillNo);
    PutU32(request + 8, 0);
    int status = -1, error = 0;
    const uint8_t* reply = YQNetMasterRequest(12, &status, &error);
    GlobalMsgBox().Close();
    // The transport can succeed while the report fails, so the handler's own result word at offset
    // 2 is checked too.
    if (!reply || status != 0 || error != 0 || GetU16(reply + 2) != 1) {
      GlobalMsgBox().MessageOk(kLiveTitle, "%s", "Report generation failed");
      return 0;
    }
    const int r = TheYQNet().NetFetch(CachedCfgSys.Master, Format("Temp\\LiveReport%d.YRP", g_TillNo).c_str(),
                                      Format("Temp\\LiveReport%d.YRP", g_TillNo).c_str(), "F");
    if (r != 0) {
      GlobalMsgBox().MessageOk(kLiveTitle, "Report fetch failed (%d)", r);
      return 0;
    }
  }
  using namespace brenlo::spooler;
  // The destination setting is switched on for this one job and put back afterwards.
  SpoolAskDestination(1);
  const std::string printer(CachedCfgTill.PrRpt, strnlen(CachedCfgTill.PrRpt, sizeof CachedCfgTill.PrRpt));
  SpoolTextFile(Format("Temp\\LiveReport%d.YRP", g_TillNo), printer.c_str());
  SpoolAskDestination(0);
  return 1;
}

// Runs on the master for another till's Show. The result word is 1 when the file was written, and
// the return value is 0 then, 1 otherwise.
uint16_t LiveReportRequestHandler(uint16_t, const uint8_t* request, uint8_t* reply, uint16_t* length) {
  using namespace brenlo::network;
  const uint16_t sub = GetU16(request + 2);
  const int till = static_cast<int>(GetU32(request + 4));
  unsigned built = 0;
  // The number comes from the network and becomes part of the file name, so it must lie in 1 to
  // 255; 0xFFFFFFFF turns into -1 and is refused.
  if (sub == 4 && till >= 1 && till <= 255) {
    CLiveReport report;
    built = report.Make(till);
  }
  PutU16(reply + 2, static_cast<uint16_t>(built ? 1 : 0));
  *length = 4;
  return built ? 0 : 1;
}

// brdrive: the till's link to the loyalty and gift-card server from the command line, on a site's root
// as till N does it, and a loopback server that plays the card server.
#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "db/KWDB8.h"
#include "db/records/SalesRuleRecords.h"
#include "platform/file/File.h"
#include "platform/text/Text.h"
#include "till/base/Globals.h"
#include "till/interfaces/cardserver/BRControl.h"
#include "till/interfaces/cardserver/BRLink.h"
#include "till/interfaces/tools/BRPanels.h"
#include "till/interfaces/tools/BRPeer.h"
#include "till/opdb/ToolSite.h"
#include "till/screen/KWTouch.h"
#include "till/screen/MsgBox.h"
#include "till/screen/NumPad.h"
#include "till/screen/testing/FakeTouch.h"
#include "till/transaction/SaleTables.h"
#include "till/interfaces/tools/ToolSale.h"
#include "till/transaction/Transaction.h"
#include "till/transaction/TransactionHooks.h"

using brenlo::screen::testing::Fake;
using brenlo::screen::testing::FakeCell;
using brenlo::text::Format;

namespace {

const char kHelp[] =
    "usage: brdrive [--root DIR] [--till N] [--answers FILE] [--card CARD] OPERATION [ARGS]\n"
    "  peer PORT REPLYFILE [--reply TYPE FILE]... [--pieces N --gap MS] [--silent]\n"
    "                        plays the card server on 127.0.0.1:PORT until stopped: answers each request with\n"
    "                        the reply file's bytes (a request of type TYPE with FILE's; in N pieces MS apart),\n"
    "                        keeps each connection's bytes in conn-NNN.bin of the current folder and prints\n"
    "                        \"conn N LEN\" when the till closes it\n"
    "  setup                 the card operations' start-of-till set-up: \"timeout=MS wsid=ID\"\n"
    "  enqcrd CARD [--tran T]   the card enquiry (the pending items of sale T, which keeps the card):\n"
    "                        \"code=C type=T balance=B points=P promo=A,B,C,D\"\n"
    "  strpmt T              the top-up of sale T (its \"Add funds\" line) with the server: \"strpmt R code=C\n"
    "                        balance=B points=P paid=N\" (R 0 refused or no top-up line)\n"
    "  cnftxn T              the confirmation of sale T: \"cnftxn R code=C balance=B points=P newpoints=N\" (R 1\n"
    "                        confirmed or queued in the BLUER printer's folder, 0 refused)\n"
    "  finalise T            what the payment screen runs before sale T closes: \"finalise R payments=N\" (R 0: the\n"
    "                        sale stays open, its card-held payments removed)\n"
    "  bonuses T             enquires the card attached to sale T, applies its bonuses and prints each line as\n"
    "                        \"line N: PLU QTY TOTAL SAVED 0xMARKS\" (the saved total and the card line marks)\n"
    "  giftpay T PENCE       a gift-card tender of PENCE (0: the full payment) on sale T as the payment screen\n"
    "                        takes it: the card screen accepted, the amount checked against the card's\n"
    "                        balance and put on the sale unsettled: \"giftpay R tender=A payments=N\"\n"
    "  addfunds PENCE [--tran T]   \"Add funds\" of the card: the new sale (sale T, begun empty by trntool, as\n"
    "                        this driver numbers no sales) holding the top-up and the card: \"addfunds R tran=T\"\n"
    "                        and its lines as bonuses prints them\n"
    "  show MODE [touch ZONE]   the card screen \"BRCUST\" in mode 1-6 (touched on zone 0-3, else left): its\n"
    "                        cells as \"NAME: TEXT\", each zone as \"zone Z: TEXT on|off\", then \"answer V\";\n"
    "                        the address panel's cells too when zone 2 (\"more...\") opened it\n"
    "T is the nine-digit number trntool prints. The card is the one presented last: --card CARD enquires it\n"
    "first (as the LOYALTY key does); without it giftpay takes sale T's card.\n"
    "The site is set to the card server (\"LoyType\" 3, \"BlueRunnerIp\" 127.0.0.1) unless it names one, and\n"
    "given a \"Gift card\" payment method (payment type 12) when it has none;\n"
    "\"BR_PORT\" of the till's settings file gives the port (2987). Message boxes print \"box: TEXT\" and are\n"
    "answered by the buttons (0, 1, 2) listed in the answers file, then OK.\n";

// Filled by OwnOption while the command line is parsed and read later by Screen; empty means that
// no answers were given and the boxes get OK.
std::string& AnswersFile() {
  static std::string file;
  return file;
}
std::string& CardOption() {
  static std::string card;
  return card;
}

// Takes the two options that belong to this driver; false tells the parser that the name is not
// one of them.
bool OwnOption(const std::string& name, const std::string& value, const char*&) {
  if (name == "--answers") AnswersFile() = value;
  else if (name == "--card") CardOption() = value;
  else return false;
  return true;
}

// Gives 2, the exit status for a wrong command line, so that an operation can return the call
// directly. LoadSale prints through it as well but hands back null, and its callers then end with
// 1.
int Usage(const char* why) {
  std::fprintf(stderr, "brdrive: %s\n%s", why, kHelp);
  return 2;
}

// The site talks to a card server: the loopback one unless it names its own.
void SeedCardServer(int) {
  // The updates below change existing rows, so an empty CfgSys first gets one; otherwise they
  // would succeed without setting anything.
  DBExec("IF NOT EXISTS (SELECT * FROM [CfgSys]) BEGIN INSERT [CfgSys] ([Numb],[Name1],[Name2],[Vatr],[Tills]) "
         "VALUES (1, 'Site', '', 'ABCDEF', 2) END");
  // The loyalty type is written on each run, whereas the address below is filled in only where it
  // is null or empty.
  DBExec("UPDATE [CfgSys] SET [LoyType]=3");
  DBExec("UPDATE [CfgSys] SET [BlueRunnerIp]='127.0.0.1' WHERE [BlueRunnerIp] IS NULL OR [BlueRunnerIp]=''");
  // A gift-card payment method (payment type 12) for the gift-card tenders, after the site's own.
  CPayMeth pm;
  // A method of this type is left alone, so a second run on the same site adds no duplicate.
  if (pm.MoveFirst("SELECT * FROM PayMeths WHERE PaymentType=12") && !pm.EndOfFile()) return;
  int next = 1;
  // One above the highest number in use: with 7 as the highest the new method gets 8, and an empty
  // table gives 1.
  if (pm.MoveFirst("SELECT * FROM PayMeths ORDER BY PymNo DESC") && !pm.EndOfFile()) next = pm.m_Rec.PymNo + 1;
  DBExec(Format("INSERT INTO PayMeths (PymNo, Name, PaymentType, OverTender, Change) VALUES (%d, 'Gift card', 12, 0, 0)",
                next).c_str());
}

// What the operator touches or types for an operation, ahead of the boxes' answers.
void OperationInput(const std::string& op, const std::vector<std::string>& a) {
  // Arguments are only roughly tested here, to know what to queue. The operation tests them fully
  // later, so a value out of range may be queued before the command is refused.
  long long n = 0;
  if (op == "show" && a.size() == 3 && brenlo::text::ParseInt(a[2], n)) {
    Fake().Touch("BRCUST.BUTS", static_cast<int>(n));
  } else if (op == "giftpay" && a.size() == 2 && brenlo::text::ParseInt(a[1], n)) {
    // The card screen accepted, then the full or the part payment with its amount on the pad.
    Fake().Touch("BRCUST.BUTS", 0);
    // The second touch answers the question after the card screen: zone 0 takes the full payment,
    // which a PENCE of 0 asks for, and zone 1 a part payment.
    Fake().Touch("BRCUST.BUTS", n ? 1 : 0);
  } else if (op == "addfunds" && !a.empty() && brenlo::text::ParseInt(a[0], n) && n > 0) {
    // The amount is typed as pounds and pence: 1205 becomes "12.05" and Enter. The two-digit
    // format keeps the zero, without which it would read 12.5.
    Fake().Keys(Format("%lld.%02lld\r", n / 100, n % 100));
  }
}

// An in-memory screen: the operation's input, then its boxes answered from the answers file, then OK;
// then the till closes, so that a screen still waiting is left.
bool Screen(const ToolCommandLine& cmd) {
  Fake().Install();
  Fake().AddTradingScreen();
  AddCardServerPanels();
  KWTouch().Reset();
  // The order of queueing matters from here on: the operation's own input must lie ahead of the
  // answers to its boxes, and the closing key must come last.
  OperationInput(cmd.op, cmd.rest);
  std::vector<std::string> lines;
  if (!AnswersFile().empty() && !brenlo::text::ReadLines(AnswersFile(), lines)) {
    std::fprintf(stderr, "brdrive: cannot read %s\n", AnswersFile().c_str());
    return false;
  }
  for (const std::string& l : lines) {
    long long b = 0;
    // A line that is not 0, 1 or 2 is skipped without a message and takes up no answer, so blank
    // lines can be used to space the file out.
    if (brenlo::text::ParseInt(brenlo::text::TrimBlanks(l), b) && b >= 0 && b <= 2) Fake().Touch("MSGBOX.BUTS", static_cast<int>(b));
  }
  // Zone 0 is OK. Twenty of them cover the boxes that the answers file does not reach.
  for (int i = 0; i < 20; ++i) Fake().Touch("MSGBOX.BUTS", 0);
  Fake().Key(0x100, 121);
  return true;
}

// Every cell written so far.
const std::vector<std::string>& Writes() {
  // Collects what TakeWrites hands over in a list that lasts for the whole run. Show searches the
  // writes for the address panel, and PrintBoxes must still find the message boxes among them
  // afterwards.
  static std::vector<std::string> all;
  for (std::string& w : Fake().TakeWrites()) all.push_back(std::move(w));
  return all;
}

void PrintBoxes() {
  // A write reads as the cell's address, a blank and the text. One that is no longer than the
  // prefix carries no text and is not printed as a box.
  const std::string prefix = "MSGBOX.MSG[0] ";
  for (const std::string& w : Writes())
    if (w.rfind(prefix, 0) == 0 && w.size() > prefix.size()) std::printf("box: %s\n", w.substr(prefix.size()).c_str());
}

// Number 0 means that the text was no sale number. Enqcrd and Addfunds rely on this and use 0 for
// "no sale given".
bool ParseTran(const std::string& text, uint32_t& trnNo) {
  trnNo = CTransaction::ParseTrnNoArg(text);
  return trnNo != 0;
}

// A signal handler receives nothing but the signal's number, so the peer has to be reached through
// a global.
BRPeer* g_Peer = nullptr;
void StopPeer(int) {
  // Peer calls Run on the main thread, so there is no thread to join and Stop comes down to
  // signalling the event that Run waits on. Run then returns, and the program ends with 0.
  if (g_Peer) g_Peer->Stop();
}

int Peer(const std::vector<std::string>& a) {
  if (a.size() < 2) return Usage("peer PORT REPLYFILE [--reply TYPE FILE]... [--pieces N --gap MS] [--silent]");
  // Reads the file as bytes and not as text, so a reply goes out exactly as stored. It prints its
  // own message on failure, which leaves the caller just to return.
  auto read = [](const std::string& file, std::string& out) {
    std::vector<uint8_t> bytes;
    if (!brenlo::file::ReadWholeFile(file, bytes)) {
      std::fprintf(stderr, "brdrive: cannot read %s\n", file.c_str());
      return false;
    }
    out.assign(bytes.begin(), bytes.end());
    return true;
  };
  BRPeer::Options o;
  if (!read(a[1], o.reply)) return 1;
  o.folder.push_back('.');   // the current folder
  // An option that lacks its values falls through to the last branch and is reported as unknown.
  // When --reply names the same type twice, the later file replaces the earlier one.
  for (size_t i = 2; i < a.size(); ++i) {
    if (a[i] == "--silent") o.silent = true;
    else if (a[i] == "--reply" && i + 2 < a.size()) {
      if (!read(a[i + 2], o.replyByType[a[i + 1]])) return 1;
      i += 2;
    } else if (a[i] == "--pieces" && i + 1 < a.size()) o.pieces = std::atoi(a[++i].c_str());
    else if (a[i] == "--gap" && i + 1 < a.size()) o.gapMs = std::atoi(a[++i].c_str());
    else return Usage(("peer: unknown " + a[i]).c_str());
  }
  // Static, so that the object g_Peer points to outlives this function: the signal handlers stay
  // installed after it returns.
  static BRPeer peer;
  const int port = std::atoi(a[0].c_str());
  // Port 0, which Listen would take as "pick one", is refused here. This also catches text that is
  // not a number, since atoi turns it into 0.
  if (port <= 0 || port > 65535 || !peer.Listen(static_cast<uint16_t>(port), o)) {
    std::fprintf(stderr, "brdrive: cannot listen on 127.0.0.1:%s\n", a[0].c_str());
    return 1;
  }
  peer.onEnded = [](int number, const std::string& b) {
    std::printf("conn %d %zu\n", number, b.size());
    // Output to a pipe or a file is held back in a buffer; flushing lets a waiting script see the
    // line as soon as the connection ends.
    std::fflush(stdout);
  };
  // Set before the handlers are installed, as a signal that finds it null is ignored.
  g_Peer = &peer;
  std::fprintf(stderr, "brdrive: serving 127.0.0.1:%d\n", port);
  std::signal(SIGTERM, &StopPeer);
  std::signal(SIGINT, &StopPeer);
  peer.Run();
  return 0;
}

// The card presented at the LOYALTY key: enquired without a sale, kept as the card presented last.
bool PresentCard(const std::string& number) {
  // The block is thrown away. What counts is the card left in CBR_Control::Current(), where the
  // operation that follows looks for it.
  memberblk_def block;
  if (CBR_Control::Current().UIDoEnqcrd(number, block, nullptr)) return true;
  std::printf("error card %s not accepted (error %d)\n", number.c_str(),
              static_cast<int>(CBR_Control::Current().card.errorCode));
  return false;
}

int Setup() {
  BRSetup();
  std::printf("timeout=%d wsid=%s\n", BRLinkTimeoutMs(), BRWorkstationId().c_str());
  return 0;
}

int Enqcrd(const std::vector<std::string>& a) {
  if (a.empty()) return Usage("enqcrd CARD [--tran T]");
  uint32_t trnNo = 0;
  if (a.size() == 3 && a[1] == "--tran") {
    if (!ParseTran(a[2], trnNo)) return Usage("enqcrd: --tran T");
  } else if (a.size() != 1) {
    return Usage("enqcrd CARD [--tran T]");
  }
  CBR_Control& control = CBR_Control::Current();
  int result = 0;
  if (trnNo) {
    CTransaction tran(trnNo);
    if (!tran.Load()) {
      std::printf("error no sale %u\n", trnNo);
      return 1;
    }
    // The enquiry works on the sale's own member block, so the card stays with the sale, but it
    // reaches the disk only if the enquiry succeeded.
    result = control.UIDoEnqcrd(a[0], tran.member, &tran);
    if (result) tran.Save(1);
  } else {
    memberblk_def block;
    result = control.UIDoEnqcrd(a[0], block, nullptr);
  }
  // Printed after a refusal too, so that the reply code shows why the result was 0.
  const CBR_Card& c = control.card;
  std::printf("code=%d type=%d balance=%d points=%d promo=%d,%d,%d,%d\n", static_cast<int>(c.replyCode),
              static_cast<int>(c.cardType), static_cast<int>(c.balance), static_cast<int>(c.points),
              static_cast<int>(c.promoCodes[0]), static_cast<int>(c.promoCodes[1]), static_cast<int>(c.promoCodes[2]),
              static_cast<int>(c.promoCodes[3]));
  return result ? 0 : 1;
}

// Sale T of the site, loaded; null (with the error printed) when it is not there.
std::unique_ptr<CTransaction> LoadSale(const std::vector<std::string>& a, const char* word) {
  // Null stands for both a wrong argument and a missing sale; the message is already out in either
  // case.
  uint32_t trnNo = 0;
  if (a.size() != 1 || !ParseTran(a[0], trnNo)) {
    Usage((std::string(word) + " T").c_str());
    return nullptr;
  }
  return ToolLoadSale(trnNo);
}

void PrintLines(CTransaction& tran) {
  // Lines are numbered from 0. %g prints a quantity of 1 as "1" and one and a half as "1.5",
  // without trailing zeros.
  for (int i = 0; i < tran.ItemCount(); ++i) {
    const item5_def& it = *tran.GetItem(i);
    std::printf("line %d: %llu %g %d %d 0x%02X\n", i, static_cast<unsigned long long>(it.PluID),
                static_cast<double>(it.Quantity), static_cast<int>(it.Amount), static_cast<int>(it.LoySavedTotal),
                static_cast<unsigned>(it.CardLineMarks));
  }
}

int Cnftxn(const std::vector<std::string>& a) {
  auto tran = LoadSale(a, "cnftxn");
  if (!tran) return 1;
  // Built from the member block of the sale, not from Current, so a card presented with --card
  // does not take the place of the one the sale holds.
  CBR_Control control(tran->member);
  const int result = control.UIDoCnfTxn(*tran);
  if (result) tran->Save(1);
  // Read back from the sale after the call, so the figures printed are those the sale now carries.
  const CBR_Card c = BRCardOf(tran->member);
  std::printf("cnftxn %d code=%d balance=%d points=%d newpoints=%d\n", result, static_cast<int>(c.replyCode),
              static_cast<int>(c.balance), static_cast<int>(c.points), static_cast<int>(c.newPoints));
  return result ? 0 : 1;
}

int Finalise(const std::vector<std::string>& a) {
  auto tran = LoadSale(a, "finalise");
  if (!tran) return 1;
  const int result = BRFinalise(*tran);
  // Saved whatever the result: a refusal takes the card-held payments off the sale, and that
  // change has to be kept as well.
  tran->Save(1);
  std::printf("finalise %d payments=%d\n", result, tran->PaymentCount());
  return result ? 0 : 1;
}

int Bonuses(const std::vector<std::string>& a) {
  auto tran = LoadSale(a, "bonuses");
  if (!tran) return 1;
  if (!BRCardAttached(*tran)) {
    std::printf("error no card attached to sale %s\n", a[0].c_str());
    return 1;
  }
  CBR_Control& control = CBR_Control::Current();
  // The bonuses need a fresh enquiry of the attached card, made with the sale. If it fails, the
  // function leaves before Apply and Save, and the stored sale stays as it was.
  if (!control.UIDoEnqcrd(BRCardOf(tran->member).cardNumber, tran->member, tran.get())) return 1;
  control.Apply(*tran);
  tran->Save(1);
  PrintLines(*tran);
  return 0;
}

int Strpmt(const std::vector<std::string>& a) {
  auto tran = LoadSale(a, "strpmt");
  if (!tran) return 1;
  CBR_Control control(tran->member);
  const int result = control.UIDoStrPmt(*tran);
  const CBR_Card c = BRCardOf(tran->member);
  // The reply code comes from the control that spoke to the server, and the other figures from the
  // card in the sale.
  std::printf("strpmt %d code=%d balance=%d points=%d paid=%d\n", result, static_cast<int>(control.card.replyCode),
              static_cast<int>(c.balance), static_cast<int>(c.points), static_cast<int>(c.pointsPaid));
  return result ? 0 : 1;
}

// The card presented last, or (when none was) the card sale T holds, as the card screen shows it again.
CBR_Control& CardOf(const CTransaction& tran) {
  CBR_Control& current = CBR_Control::Current();
  // A card that was presented wins over the one in the sale. With neither, the control goes back
  // without kLoaded, and Giftpay turns it down.
  if (!(current.flags & CBR_Control::kLoaded) && BRCardAttached(tran)) {
    // Overwrites the shared control itself and not a copy, so later code that asks for Current
    // sees the sale's card. The flags are set after the assignment, which would otherwise replace
    // them.
    current = CBR_Control(tran.member);
    current.flags = CBR_Control::kLoaded;
  }
  return current;
}

int Giftpay(const std::vector<std::string>& a) {
  // Starts at -1 because 0 is a valid amount, the full payment. The upper limit keeps the value
  // within the 32 bits of the tender field.
  long long pence = -1;
  if (a.size() != 2 || !brenlo::text::ParseInt(a[1], pence) || pence < 0 || pence > 99999999)
    return Usage("giftpay T PENCE");
  // LoadSale accepts exactly one argument, so the sale number is passed without the amount.
  auto tran = LoadSale({a[0]}, "giftpay");
  if (!tran) return 1;
  CBR_Control& card = CardOf(*tran);
  int result = 0;
  payment3_def p;
  // Zeroes the whole record, so the fields not filled in below are stored as 0 and not as leftover
  // memory.
  std::memset(static_cast<void*>(&p), 0, sizeof p);
  if (!(card.flags & CBR_Control::kLoaded) || card.card.cardType != 2) {
    // A method number of 0 means that the site has no gift-card payment. The chain then ends with
    // result 0 and shows no box from here.
    GlobalMsgBox().MessageOk(kBRTitle, "%s", "This is not a gift card");
  } else if (const int method = BRGiftPayMeth()) {
    // As the pay screen tenders it: the card shown, then the amount typed (0: none) checked.
    if (!card.IsCardUnused(*tran)) {
      GlobalMsgBox().MessageOk(kBRTitle, "%s", "This card has already been used in this transaction");
    } else if (card.UIShowCard(4) == 1) {
      // The payment holds the method counted from 0 while BRGiftPayMeth counts from 1: method 3 is
      // stored as 2.
      p.PayMeth = static_cast<uint16_t>(method - 1);
      p.pymtype = 12;
      const int32_t due = tran->GetBalanceDue();
      // The check is given the whole amount due next to the tender; what the payment really covers
      // is worked out after it.
      p.Amount = due;
      p.Tender = static_cast<int32_t>(pence);
      const bool checked = card.CheckGiftTender(p);
      // Capped at what is due: a tender of 2000 on 1500 due pays 1500, and a tender of 500 pays
      // 500 and leaves the rest open.
      p.Amount = std::min(p.Tender, due);   // what it pays of the sale
      if (checked && tran->AppendPayment(p)) {
        // The totals must take in the new payment before the sale is saved, or the stored sale
        // would hold totals from before it.
        tran->RecalcTotals();
        tran->Save(1);
        result = 1;
      }
    }
  }
  std::printf("giftpay %d tender=%d payments=%d\n", result, result ? static_cast<int>(p.Tender) : 0,
              tran->PaymentCount());
  return result ? 0 : 1;
}

// The sale "Add funds" begins, as the trading screen's current sale.
std::unique_ptr<CTransaction>& NewSale() {
  // Owns the sale for the rest of the run. It lives outside Addfunds because the hooks capture
  // nothing and need a fixed place to reach it.
  static std::unique_ptr<CTransaction> sale;
  return sale;
}

int Addfunds(const std::vector<std::string>& a) {
  long long pence = 0;
  // Static so that the createTran hook, which has no captures, can read it. It is cleared on
  // entry, and 0 then means that --tran was not given.
  static uint32_t trnNo = 0;
  trnNo = 0;
  if (!(a.size() == 1 || (a.size() == 3 && a[1] == "--tran" && ParseTran(a[2], trnNo))) ||
      !brenlo::text::ParseInt(a[0], pence) || pence <= 0 || pence > 99999999)
    return Usage("addfunds PENCE [--tran T]");
  // The new sale the trading screen would begin: sale T, begun empty by trntool (sales are numbered by
  // the registry, which this driver does not run).
  auto& hooks = brenlo::transaction::TranHooks();
  // Gives null until createTran has taken a sale on, so there is no current sale at first.
  hooks.currentTran = [] { return NewSale().get(); };
  hooks.createTran = [] {
    auto t = std::make_unique<CTransaction>(trnNo);
    // The top-up must begin on an untouched sale, so one that is closed or already has a line or a
    // payment is refused. NewSale is filled only after these tests and stays empty on refusal.
    if (!trnNo || !t->Load() || (t->head.StateFlags & trnflags::kClosed) || t->ItemCount() || t->PaymentCount()) {
      std::printf("error no empty open sale %s\n", trnNo ? CTransaction::FormatTrnNo(trnNo).c_str() : "(--tran T)");
      return 0;
    }
    NewSale() = std::move(t);
    return 1;
  };
  CBR_Control& card = CBR_Control::Current();
  const int result = card.UIAddFunds();
  CTransaction* sale = NewSale().get();
  // A sale may have been begun although the top-up failed. Its lines are then still printed below,
  // but nothing is saved here.
  if (result && sale) {
    // The top-up sale carries the card.
    sale->member.CardFlags |= 3;
    BRSetCard(sale->member, card.card);
    // The message is split after the card has been put into the member block and before the save,
    // so the stored sale has it in its split form.
    CBR_Control::SplitMessage(sale->member);
    sale->Save(1);
  }
  std::printf("addfunds %d tran=%s\n", result, sale ? CTransaction::FormatTrnNo(sale->head.TrnNo).c_str() : "-");
  if (sale) PrintLines(*sale);
  hooks.currentTran = nullptr;
  hooks.createTran = nullptr;
  return result ? 0 : 1;
}

// A cell's text on one line (the buttons' line breaks as "\n").
std::string OneLine(const std::string& text) {
  std::string out;
  for (char ch : text) out += ch == '\n' ? std::string("\\n") : std::string(1, ch);
  return brenlo::text::Cp1252ToUtf8(out);
}

int Show(const std::vector<std::string>& a) {
  long long mode = 0, zone = -1;
  // The zone is limited to 0 to 3, whereas the mode goes to UIShowCard as given. Without "touch"
  // the zone stays -1 and no touch is queued.
  if (!(a.size() == 1 || (a.size() == 3 && a[1] == "touch")) || !brenlo::text::ParseInt(a[0], mode) ||
      (a.size() == 3 && (!brenlo::text::ParseInt(a[2], zone) || zone < 0 || zone > 3)))
    return Usage("show MODE [touch ZONE]");
  const int answer = CBR_Control::Current().UIShowCard(static_cast<int>(mode));
  bool more = false;
  // A write to a cell of the address panel is the sign that it was opened. The main function drops
  // the writes made during set-up, so the ones found here came later.
  for (const std::string& w : Writes()) more = more || w.rfind("BRCUSTMORE.", 0) == 0;
  // Without a loaded card the cells are left out and the answer line stands alone.
  if (CBR_Control::Current().flags & CBR_Control::kLoaded) {
    for (const char* cell : {"TITLE", "TXTNO", "TXTNAME", "TXTEXPIRY", "TXTBAL", "TXTPOINTS", "TXTMSG"}) {
      const std::string address = std::string("BRCUST.") + cell;
      const FakeCell* c = Fake().Cell(address, 0);
      std::printf("%s: %s%s\n", cell, OneLine(Fake().Text(address, 0)).c_str(), c && !c->visible ? " (hidden)" : "");
    }
    for (int z = 0; z < 4; ++z) {
      const FakeCell* c = Fake().Cell("BRCUST.BUTS", z);
      // A zone whose cell is not found prints as off, while a text cell that is not found is
      // simply not marked hidden.
      std::printf("zone %d: %s %s\n", z, OneLine(Fake().Text("BRCUST.BUTS", z)).c_str(), c && c->enabled ? "on" : "off");
    }
  }
  if (more)
    for (const char* cell : {"TXTADDR1", "TXTADDR2", "TXTTOWN", "TXTCOUNTY", "TXTPOSTCODE", "TXTTEL", "TXTMOB", "BUTS"})
      std::printf("%s: %s\n", cell, OneLine(Fake().Text(std::string("BRCUSTMORE.") + cell, 0)).c_str());
  std::printf("answer %d\n", answer);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  ToolCommandLine cmd;
  // A result of 0 or more means that the parser has settled the run and gives the exit status; a
  // negative one lets it go on.
  if (const int rc = ToolParseCommandLine("brdrive", kHelp, argc, argv, cmd, &OwnOption); rc >= 0) return rc;
  // Runs before the site is opened: playing the server needs neither the database nor the screen.
  if (cmd.op == "peer") return Peer(cmd.rest);
  static const char* const kWords[] = {"setup", "enqcrd", "strpmt", "cnftxn", "finalise",
                                        "bonuses", "giftpay", "addfunds", "show"};
  // Tested before the site is opened, so a mistyped word does not change the site's settings
  // through SeedCardServer.
  if (std::find(std::begin(kWords), std::end(kWords), cmd.op) == std::end(kWords))
    return Usage(("unknown operation " + cmd.op).c_str());
  const int till = cmd.till ? cmd.till : ToolTillFromFile();
  if (!ToolOpenSite("brdrive", till, &SeedCardServer)) return 1;
  SaleTablesLoad();   // the sales' tables, as the till loads them at its start
  if (!Screen(cmd)) return 1;
  // Discards what was written during set-up, so that Writes starts with the operation's own
  // output.
  Fake().TakeWrites();
  BRLinkSetPollWait(nullptr);   // the answers file is for the boxes
  BRCardServerStart();
  int rc = 2;
  // A card that is refused ends the chain with 1 and the operation does not run. The boxes shown
  // for it are still printed below, as the clean-up is common to both ways.
  if (!CardOption().empty() && !PresentCard(CardOption())) rc = 1;
  else if (cmd.op == "setup") rc = Setup();
  else if (cmd.op == "enqcrd") rc = Enqcrd(cmd.rest);
  else if (cmd.op == "cnftxn") rc = Cnftxn(cmd.rest);
  else if (cmd.op == "finalise") rc = Finalise(cmd.rest);
  else if (cmd.op == "bonuses") rc = Bonuses(cmd.rest);
  else if (cmd.op == "strpmt") rc = Strpmt(cmd.rest);
  else if (cmd.op == "giftpay") rc = Giftpay(cmd.rest);
  else if (cmd.op == "addfunds") rc = Addfunds(cmd.rest);
  else if (cmd.op == "show") rc = Show(cmd.rest);
  // Boxes come out after the operation's own lines, because they are gathered from the recorded
  // writes and not printed when shown.
  PrintBoxes();
  std::fflush(stdout);
  // The link is stopped while the site is still open, and the site is closed after it.
  BRLinkStop();
  ToolCloseSite();
  return rc;
}

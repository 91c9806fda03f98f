// hoteldrive: the hotel interfaces from the command line, on a site's root as till N uses them: the
// room files of the standard interface, room cards, the hand-held enquiry, posting a sale, and the room
// route of the tender (own room accounts or the standard interface) on an in-memory screen.
#include <algorithm>
#include <chrono>
#include <deque>
#include <thread>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "db/KWDB8.h"
#include "platform/paths/Paths.h"
#include "platform/text/Text.h"
#include "till/accounts/AccountEvents.h"
#include "till/accounts/AccountsHooks.h"
#include "till/accounts/RoomControl.h"
#include "till/base/Globals.h"
#include "till/base/NetMap.h"
#include "till/base/ToolArgs.h"
#include "till/interfaces/InterfacesHooks.h"
#include "till/interfaces/hotel/HotelStd.h"
#include "till/interfaces/hotel/Innsite.h"
#include "till/interfaces/hotel/Micros.h"
#include "till/interfaces/Install.h"
#include "till/interfaces/tools/HotelPanels.h"
#include "till/interfaces/tools/PmsPeer.h"
#include "till/network/YQNet.h"
#include "till/opdb/TillVars.h"
#include "till/printing/Install.h"
#include "till/base/ToolHousekeeping.h"
#include "till/opdb/ToolSite.h"
#include "till/payments/PaymentHooks.h"
#include "till/payments/Payments.h"
#include "till/registry/Install.h"
#include "till/screen/CardReader.h"
#include "till/screen/InputEvent.h"
#include "till/screen/KWTouch.h"
#include "till/screen/MsgBox.h"
#include "till/screen/ScreenClock.h"
#include "till/screen/testing/FakeTouch.h"
#include "till/spooler/SpoolWriter.h"
#include "till/transaction/SaleTables.h"
#include "till/transaction/TransactionHooks.h"
#include "till/transaction/Transaction.h"

using brenlo::screen::testing::Fake;
using brenlo::text::Format;

namespace {

const char kHelp[] =
    "usage: hoteldrive [--root DIR] [--till N] [--answers FILE] OPERATION [ARGS]\n"
    "  settings NAME=VALUE ...   sets hotel columns of the system settings row: HtlEnable, HtlReq, HtlRsp,\n"
    "                        HtlRspVers, HtlCardType, HotelPexonPOSEnable, RoomCreditLimitDefault (pence),\n"
    "                        RoomChargeVoucher, InnEnable, InnTill, InnPort, MFEnable, MFTill, DataMasterTill;\n"
    "                        InnsiteSeqNo, the Innsite link's next frame number (a till variable); MFPort,\n"
    "                        MFID, MFGCon, MFTax (the Micros link)\n"
    "  room-add ROOM [TEXT]  a room of the site (Rooms) for the own room accounts: \"room ROOM\"\n"
    "  rooms ROOM [CARDREF]  the room's accounts in the hotel's room files, one a line:\n"
    "                        \"account IDX: occupied ACCOUNT NAME GUEST BALANCE LIMIT REF\"\n"
    "  decode TRACK          a room card by HtlCardType: \"room=R\" (with \" ref=REF\" for card type 1)\n"
    "  enquire ROOM          the hand-held enquiry: \"code=C kind=K flags=0xF count=N room=R idx=I,J,...\"\n"
    "  sale [--table N] PLU:PRICE[:R] ...   an open sale of server 7 with those items (R a refund item, VAT\n"
    "                        band A; a missing product is made): \"sale T\" (T its number, hexadecimal)\n"
    "  post T IDX ROOM       sale T appended to the posting file of room file IDX of ROOM: \"posted FILE\"\n"
    "  pms DEVICE innsite|micros [--script FILE]   the Innsite or Micros hotel system on the serial line\n"
    "                        DEVICE: prints \"rx HEX...\" for each frame, \"rx ack\" or \"rx nak\" for a single\n"
    "                        byte, and answers each frame by the script's next line: ack, nak, silent,\n"
    "                        answer TEXT (\\xNN escapes; sent after the ACK), repeat (the last answer again), sleep MS;\n"
    "                        then every frame is acknowledged (\"tx ...\" what it sends); until killed\n"
    "  serve SECONDS         this till's housekeeping ticks (the hotel link) and the inter-till service\n"
    "                        (command 78, file commands) until then or Data\\STOP.TXT\n"
    "  put FILE interactive|posting   FILE's bytes stored as a request of the Innsite (or, with MFEnable,\n"
    "                        the Micros) link: \"put R\" and the name stored\n"
    "  postpay T             the Innsite (or Micros) posting of closed sale T's other payments:\n"
    "                        \"postpay R\" and each posting's name\n"
    "  charge T METHOD [--room R | --track TEXT]   sale T paid with payment method METHOD (a room method)\n"
    "                        through the tender's room route, the room typed or the card swiped:\n"
    "                        \"result N\" (the charge's result) and \"room R\" (the payment's room)\n"
    "  transfer FROM TO      own room accounts: room FROM's balance moved to room TO (TO typed at its prompt,\n"
    "                        the statement's \"Transfer room\" taken): \"result N\" (1 complete), then for\n"
    "                        each room \"room R: last EVENT status S balance B trn T\" (its newest event)\n"
    "                        and the new bill: \"bill T closed C paid P room R payment room R amount A\"\n"
    "  bill ROOM             own room accounts: room ROOM's combined bill made the current sale (the\n"
    "                        statement's \"Print bill and pay\" taken): \"result N\" and, when loaded,\n"
    "                        \"sale T room R total D\"\n"
    "Message boxes print \"box: TEXT\". The answers file gives the screen's answers in turn, one a line:\n"
    "a box's button (0, 1, 2), \"done\" or \"cancel\" on the account's details (HOTELSHOW), \"pick N\" on the\n"
    "account list (GENPICK; with the Innsite or Micros link the answered accounts, HOTELPICK); \"row N\" (a touch of\n"
    "the link's account row N), \"text VALUE\" (the next text entry), \"swipe TRACK\" (a card swiped);\n"
    "then every box takes button 0, and a wait with no input left ends as\n"
    "cancelled (a box, picker or number pad still asking then ends the run, printing its title and text, status 1).\n"
    "A sale number T is decimal (as trntool prints it, 001000001) or hexadecimal after 0x.\n"
    "Without it a standard charge answers \"done\" and 0 (Yes to the signature), an own room\n"
    "account charge 1 (Confirm). The operator here may type a room number (the server's authorisation is\n"
    "granted).\n";

// The answers file's text entries, taken in turn by the dialogs' text entry.
std::deque<std::string>& Texts() {
  static std::deque<std::string> texts;
  return texts;
}

std::string& AnswersFile() {
  static std::string file;
  return file;
}

bool OwnOption(const std::string& name, const std::string& value, const char*&) {
  if (name != "--answers") return false;
  AnswersFile() = value;
  return true;
}

int Usage(const char* why) {
  std::fprintf(stderr, "hoteldrive: %s\n%s", why, kHelp);
  return 2;
}

void Sql(const std::string& sql) {
  if (DBExec(sql.c_str()) != 1) std::fprintf(stderr, "hoteldrive: %s failed\n", sql.c_str());
}

void Seed(int till) {
  Sql("IF NOT EXISTS (SELECT * FROM CfgSys WHERE Numb=1) BEGIN INSERT INTO CfgSys (Numb, Vatr, Tills) VALUES (1, "
      "'ABCDEF', 4) END");
  Sql(Format("IF NOT EXISTS (SELECT * FROM CfgTills WHERE TillNo=%d) BEGIN INSERT INTO CfgTills (TillNo) VALUES (%d) END",
             till, till));
  Sql("IF NOT EXISTS (SELECT * FROM Servers WHERE SrvNo=7) BEGIN INSERT INTO Servers (SrvNo, Name, Auth) VALUES (7, "
      "'ALICE', 9) END");
  Sql("IF NOT EXISTS (SELECT * FROM PayMeths WHERE PymNo=4) BEGIN INSERT INTO PayMeths (PymNo, Name, PaymentType, "
      "OverTender, Change, Drawer) VALUES (4, 'Room', 4, 0, 0, 0) END");
}

// The captions of a box's buttons 0, 1 and 2 (Yes and No, or OK alone).
const char* const kLinkButtons[] = {"YES", "OK", "NO"};

// The screen: the trading panels and the hotel's, answered from the answers file or the defaults.
bool Screen(const std::vector<std::string>& defaults) {
  Fake().Install();
  Fake().AddTradingScreen();
  AddHotelPanels();
  Fake().answerGroups.push_back("HOTELPICK.TITLE");
  KWTouch().Reset();
  MsgBoxesPanelsReloaded();
  // Waits run on a clock of their own: once the input is used up, the screen closes instead of waiting.
  brenlo::screen::testing::DriverClockInstall("hoteldrive");
  std::vector<std::string> lines = defaults;
  if (!AnswersFile().empty() && !brenlo::text::ReadLines(AnswersFile(), lines)) {
    std::fprintf(stderr, "hoteldrive: cannot read %s\n", AnswersFile().c_str());
    return false;
  }
  for (const std::string& raw : lines) {
    const std::string l(brenlo::text::TrimBlanks(raw));
    long long n = 0;
    const bool innsite = RoomTenderKind() == kRoomKindInnsite || RoomTenderKind() == kRoomKindMicros;
    if (l == "done") Fake().Touch(innsite ? "HOTELACC.CLOSE" : "HOTELSHOW.DONE", 0);
    else if (l == "cancel") Fake().Touch(innsite ? "HOTELACC.CANCEL" : "HOTELSHOW.CANCEL", 0);
    else if (l.rfind("pick ", 0) == 0 && brenlo::text::ParseInt(l.substr(5), n) && innsite) {
      // The list comes after the link's answer: the pick waits for it, not taken by the wait before.
      Fake().Answer("Select account");
      Fake().Touch("HOTELPICK.COL1", static_cast<int>(n));
    } else if (l.rfind("pick ", 0) == 0 && brenlo::text::ParseInt(l.substr(5), n))
      Fake().Touch("GENPICK.COL1", static_cast<int>(n));
    else if (l.rfind("row ", 0) == 0 && brenlo::text::ParseInt(l.substr(4), n)) Fake().Touch("HOTELACC.COL1", static_cast<int>(n));
    else if (l.rfind("text ", 0) == 0) Texts().push_back(l.substr(5));
    else if (l.rfind("swipe ", 0) == 0) {
      std::memset(g_CardBuffer, 0, sizeof g_CardBuffer);
      std::strncpy(g_CardBuffer, l.c_str() + 6, sizeof g_CardBuffer - 1);
      g_CardLength = static_cast<int>(std::strlen(g_CardBuffer));
      InputEvent e;
      e.code = kCodeCardSwipe;
      Fake().Input(e);
    }
    else if (brenlo::text::ParseInt(l, n) && n >= 0 && n <= 2 && innsite) Fake().Answer(kLinkButtons[n]);
    else if (brenlo::text::ParseInt(l, n) && n >= 0 && n <= 2) Fake().Touch("MSGBOX.BUTS", static_cast<int>(n));
  }
  if (RoomTenderKind() == kRoomKindInnsite || RoomTenderKind() == kRoomKindMicros) {
    // The link's waits poll the input: a box's answer waits for its box instead of being taken there.
    for (int i = 0; i < 5; ++i) Fake().Answer("OK");
    return true;
  }
  for (int i = 0; i < 20; ++i) Fake().Touch("MSGBOX.BUTS", 0);
  return true;
}

void PrintBoxes() {
  for (const std::string& b : Fake().TakeBoxTexts()) {
    std::string line = brenlo::text::Cp1252ToUtf8(b);
    for (char& c : line)
      if (c == '\n') c = ' ';
    std::printf("box: %s\n", line.c_str());
  }
}

bool ParseNumber(const std::string& text, long long& out) { return brenlo::text::ParseInt(text, out); }

int Settings(const std::vector<std::string>& a) {
  static const char* const kInt[] = {"HtlEnable", "HtlRspVers", "HtlCardType", "HotelPexonPOSEnable",
                                     "RoomChargeVoucher", "InnEnable", "InnTill", "InnPort", "MFEnable", "MFTill",
                                     "DataMasterTill", "MFPort", "MFGCon", "MFTax"};
  if (a.empty()) return Usage("settings NAME=VALUE ...");
  for (const std::string& s : a) {
    const size_t eq = s.find('=');
    const std::string name = s.substr(0, eq), value = eq == std::string::npos ? "" : s.substr(eq + 1);
    long long n = 0;
    if (name == "HtlReq" || name == "HtlRsp" || name == "MFID") {
      std::string quoted;
      for (char c : value) {
        quoted.push_back(c);
        if (c == '\'') quoted.push_back(c);
      }
      Sql(Format("UPDATE CfgSys SET [%s]='%s' WHERE Numb=1", name.c_str(), quoted.c_str()));
    } else if (name == "InnsiteSeqNo" && ParseNumber(value, n) && n >= 0 && n <= 1023) {
      CTillVars vars;
      vars.SetValue("InnsiteSeqNo", 0, static_cast<int32_t>(n));
    } else if (name == "RoomCreditLimitDefault" && ParseNumber(value, n)) {
      Sql(Format("UPDATE CfgSys SET [RoomCreditLimitDefault]=%lld.%02lld WHERE Numb=1", n / 100, n % 100));
    } else if (std::find_if(std::begin(kInt), std::end(kInt), [&](const char* k) { return name == k; }) !=
                   std::end(kInt) &&
               ParseNumber(value, n)) {
      Sql(Format("UPDATE CfgSys SET [%s]=%lld WHERE Numb=1", name.c_str(), n));
    } else {
      return Usage(("settings: " + s).c_str());
    }
    std::printf("%s=%s\n", name.c_str(), value.c_str());
  }
  return 0;
}

int RoomAdd(const std::vector<std::string>& a) {
  long long room = 0;
  if (a.empty() || a.size() > 2 || !ParseNumber(a[0], room) || room <= 0) return Usage("room-add ROOM [TEXT]");
  std::string text;
  for (char c : a.size() == 2 ? a[1] : Format("Room %lld", room)) {
    text.push_back(c);
    if (c == '\'') text.push_back(c);
  }
  Sql(Format("IF NOT EXISTS (SELECT * FROM Rooms WHERE RoomNo=%lld) BEGIN INSERT INTO Rooms (RoomNo, Description) "
             "VALUES (%lld, '%s') END", room, room, text.c_str()));
  std::printf("room %lld\n", room);
  return 0;
}

int Rooms(const std::vector<std::string>& a) {
  long long room = 0;
  if (a.empty() || a.size() > 2 || !ParseNumber(a[0], room)) return Usage("rooms ROOM [CARDREF]");
  CHotelStd& h = CHotelStd::Instance();
  HotelRoomAccount rec[CHotelStd::kMaxAccounts];
  const int n = h.ReadRoomAccounts(static_cast<int>(room), CHotelStd::kMaxAccounts, rec, a.size() == 2 ? a[1].c_str() : nullptr);
  if (h.AccessError()) std::printf("error request folder %s cannot be read\n", h.RequestFolder().c_str());
  for (int i = 0; i < n; ++i)
    std::printf("account %d: occupied %d %s %d %d %d %s\n", rec[i].FileIndex, rec[i].Account, rec[i].Occupant,
                rec[i].GuestNo, rec[i].Balance, rec[i].CreditLimit, rec[i].BookingRef);
  if (n == 0) std::printf("no account\n");
  return n > 0 ? 0 : 1;
}

int Decode(const std::vector<std::string>& a) {
  if (a.size() != 1) return Usage("decode TRACK");
  CHotelStd& h = CHotelStd::Instance();
  if (!h.DecodeCard(a[0])) return 1;
  if (h.CardType() == 1) std::printf("room=%d ref=%s\n", h.Room(), h.CardRef());
  else std::printf("room=%d\n", h.Room());
  return 0;
}

int Enquire(const std::vector<std::string>& a) {
  long long room = 0;
  if (a.size() != 1 || !ParseNumber(a[0], room)) return Usage("enquire ROOM");
  HotelRequest q;
  q.Room = static_cast<int32_t>(room);
  hotelreply_def r;
  HotelHandHeld(0, q, 7, nullptr, r);
  std::string idx;
  for (int i = 0; i < r.Count && i < hotelreply_def::kMaxAccounts; ++i) {
    if (i) idx.push_back(',');
    idx.append(r.Accounts[i].FileIndex, strnlen(r.Accounts[i].FileIndex, sizeof r.Accounts[i].FileIndex));
  }
  std::printf("code=%d kind=%d flags=0x%x count=%d room=%d idx=%s\n", r.Code, r.Kind, static_cast<unsigned>(r.Flags),
              r.Count, r.Room, idx.c_str());
  if (r.Code) std::printf("text=%s\n", std::string(r.Text, strnlen(r.Text, sizeof r.Text)).c_str());
  return r.Code == 0 ? 0 : 1;
}

// Decimal (never octal: trntool's 001000001), or hexadecimal after "0x".
bool ParseTran(const std::string& text, uint32_t& trnNo) {
  const bool hex = text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X');
  const std::string digits = hex ? text.substr(2) : text;
  if (digits.empty() || digits.size() > (hex ? 8u : 10u)) return false;
  for (char c : digits)
    if (!(hex ? std::isxdigit(static_cast<unsigned char>(c)) : std::isdigit(static_cast<unsigned char>(c)))) return false;
  const unsigned long long v = std::stoull(digits, nullptr, hex ? 16 : 10);
  if (v == 0 || v > 0xFFFFFFFFull) return false;
  trnNo = static_cast<uint32_t>(v);
  return true;
}

std::unique_ptr<CTransaction> LoadSale(const std::string& text) {
  uint32_t trnNo = 0;
  if (!ParseTran(text, trnNo)) return nullptr;
  auto t = std::make_unique<CTransaction>(trnNo);
  if (!t->Load()) {
    std::printf("error no sale %s\n", text.c_str());
    return nullptr;
  }
  return t;
}

int Sale(const std::vector<std::string>& a) {
  CTransaction t(1);
  t.SetTrnNo(0);
  t.head.SrvNo = 7;
  size_t i = 0;
  long long n = 0;
  if (a.size() >= 2 && a[0] == "--table" && ParseNumber(a[1], n)) {
    t.head.TblNo = static_cast<uint16_t>(n);
    i = 2;
  }
  if (i >= a.size()) return Usage("sale [--table N] PLU:PRICE[:R] ...");
  if (!t.Begin(1)) {
    std::printf("refused begin %d\n", t.LastError);
    return 1;
  }
  for (; i < a.size(); ++i) {
    const std::vector<std::string> f = [&] {
      std::vector<std::string> out;
      size_t at = 0;
      for (;;) {
        const size_t c = a[i].find(':', at);
        out.push_back(a[i].substr(at, c == std::string::npos ? std::string::npos : c - at));
        if (c == std::string::npos) return out;
        at = c + 1;
      }
    }();
    long long plu = 0;
    int32_t cents = 0;
    if (f.size() < 2 || !ParseNumber(f[0], plu) || plu <= 0 || !ToolParseAmount(f[1], cents))
      return Usage(("sale: item " + a[i]).c_str());
    const bool refund = f.size() > 2 && f[2] == "R";
    Sql(Format("IF NOT EXISTS (SELECT * FROM Products WHERE PLU=%lld) BEGIN INSERT INTO Products (PLU, Description, "
               "Dept, ProdType, ProdCat, PriceType, Price1, VAT) VALUES (%lld, 'Item %lld', 1, 0, 1, 2, %d.%02d, 'A') END",
               plu, plu, plu, cents / 100, cents % 100));
    item5_def it;
    it.PluID = static_cast<uint64_t>(plu);
    it.Quantity = it.QuantityOriginal = 1;
    it.Price = refund ? -cents : cents;
    it.Amount = it.Price;
    it.VATBand = 0;
    it.dptno = 1;
    it.ServerID = 7;
    it.ItemFlags |= itemflags::kPriceByHand;   // priced as given, whatever the product's price
    if (refund) it.LineFlags |= itemflags::kRefund;
    if (!t.AddItem(it)) {
      std::printf("refused item %s (%d)\n", a[i].c_str(), t.LastError);
      return 1;
    }
  }
  t.Save(1);
  std::printf("sale 0x%08X\n", t.head.TrnNo);
  return 0;
}

int Post(const std::vector<std::string>& a) {
  long long idx = 0, room = 0;
  if (a.size() != 3 || !ParseNumber(a[1], idx) || !ParseNumber(a[2], room)) return Usage("post T IDX ROOM");
  auto t = LoadSale(a[0]);
  if (!t) return 1;
  CHotelStd& h = CHotelStd::Instance();
  HotelRoomAccount acc;
  if (!h.ReadRoomAccount(static_cast<int>(room), static_cast<int>(idx), acc, nullptr)) {
    std::printf("error room %lld has no account %lld\n", room, idx);
    return 1;
  }
  int error = 0;
  if (!h.WritePosting(acc, *t, error)) {
    std::printf("error %d\n", error);
    return 1;
  }
  std::printf("posted %s\n", h.PostingPath(acc).c_str());
  return 0;
}

// A typed entry (a room number) comes first, before the answers already queued.
void KeysFirst(const std::string& keys) {
  std::vector<brenlo::screen::testing::FakeEvent> queued;
  {
    std::lock_guard<std::mutex> hold(Fake().lock);
    queued.assign(Fake().events.begin(), Fake().events.end());
    Fake().events.clear();
  }
  Fake().Keys(keys);
  std::lock_guard<std::mutex> hold(Fake().lock);
  Fake().events.insert(Fake().events.end(), queued.begin(), queued.end());
}

bool StartNetwork();

CTransaction*& Live() {
  static CTransaction* live = nullptr;
  return live;
}

int Charge(const std::vector<std::string>& a) {
  long long method = 0;
  if (a.size() < 2 || !ParseNumber(a[1], method) || method < 1) return Usage("charge T METHOD [--room R | --track TEXT]");
  auto t = LoadSale(a[0]);
  if (!t) return 1;
  const bool own = RoomTenderKind() == kRoomKindOwnAccounts;
  if (!Screen(own ? std::vector<std::string>{"1"} : std::vector<std::string>{"done", "0"})) return 1;
  if (a.size() == 4 && a[2] == "--room") {
    KeysFirst(a[3] + "\r");
  } else if (a.size() == 4 && a[2] == "--track") {
    std::memset(g_CardBuffer, 0, sizeof g_CardBuffer);
    std::strncpy(g_CardBuffer, a[3].c_str(), sizeof g_CardBuffer - 1);
    g_CardLength = static_cast<int>(std::strlen(g_CardBuffer));
    g_CardPending = true;
  } else if (a.size() != 2) {
    return Usage("charge T METHOD [--room R | --track TEXT]");
  }
  Fake().TakeWrites();
  Live() = t.get();
  PaymentHooksGet().liveTransaction = [] { return Live(); };
  // The Innsite link's requests go to the owning till and its answer comes by command 78 (or, on the
  // owning till, over the line that its housekeeping drives).
  std::unique_ptr<ToolHousekeeping> work;
  if (RoomTenderKind() == kRoomKindInnsite || RoomTenderKind() == kRoomKindMicros) {
    if (!StartNetwork()) return 1;
    if (RoomTenderKind() == kRoomKindInnsite) CInnsite::Instance().Init();
    else CMicros::Instance().Init();
    work = std::make_unique<ToolHousekeeping>();
  }
  doPayment0(static_cast<int>(method) - 1, 0, nullptr, 0, 0);
  work.reset();
  PrintBoxes();
  std::printf("result %d\n", RoomTenderLastResult());
  const payment3_def* p = t->PaymentCount() ? t->GetPayment(t->PaymentCount() - 1) : nullptr;
  std::printf("room %u\n", p ? p->AccountID : 0u);
  t->Save(1);
  Live() = nullptr;
  return RoomTenderLastResult() == 0 ? 0 : 1;
}

// The inter-till service, for the link's files and command 78.
bool StartNetwork() {
  // The tills' addresses of the site's network map, as the till's start reads them.
  if (brenlo::paths::FileExists(brenlo::paths::Map("NetMap.TXT"))) {
    const int saved = g_TillNoCmdLine;
    g_TillNoCmdLine = 0;
    IPLoad();
    g_TillNoCmdLine = saved;
  }
  brenlo::network::CYQNet& net = brenlo::network::TheYQNet();
  if (net.Running() || net.Start()) return true;
  std::printf("inter-till network not started: %d %s\n", net.GetThreadError(), net.StartRefusal().c_str());
  return false;
}

int Pms(const std::vector<std::string>& a) {
  if (a.size() < 2 || (a[1] != "innsite" && a[1] != "micros") || (a.size() != 2 && (a.size() != 4 || a[2] != "--script")))
    return Usage("pms DEVICE innsite|micros [--script FILE]");
  std::vector<std::string> script;
  if (a.size() == 4 && !brenlo::text::ReadLines(a[3], script)) {
    std::fprintf(stderr, "hoteldrive: cannot read %s\n", a[3].c_str());
    return 1;
  }
  brenlo::interfaces::tools::PmsPeer peer;
  peer.SetMicros(a[1] == "micros");
  if (!peer.Open(a[0])) {
    std::printf("error cannot open %s\n", a[0].c_str());
    return 1;
  }
  std::printf("pms %s\n", a[0].c_str());
  std::fflush(stdout);
  peer.Run(script, 3600, [](const std::string& line) {
    std::printf("%s\n", line.c_str());
    std::fflush(stdout);
  });
  return 0;
}

int Serve(const std::vector<std::string>& a) {
  long long seconds = 0;
  if (a.size() != 1 || !ParseNumber(a[0], seconds) || seconds < 0) return Usage("serve SECONDS");
  if (!StartNetwork()) return 1;
  CInnsite& link = CInnsite::Instance();
  link.Init();
  CMicros& mf = CMicros::Instance();
  mf.Init();
  if (mf.enabled && !link.enabled)
    std::printf("serving till %d: Micros link on, owning till %d port %d\n", static_cast<int>(g_TillNo), mf.owner, mf.port);
  else
    std::printf("serving till %d: Innsite link %s, owning till %d port %d\n", static_cast<int>(g_TillNo),
                link.enabled ? "on" : "off", link.owner, link.port);
  std::fflush(stdout);
  const std::string stop = brenlo::paths::Map("Data\\STOP.TXT");
  {
    ToolHousekeeping work;
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    while (std::chrono::steady_clock::now() < until && !brenlo::paths::FileExists(stop))
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  std::printf("served\n");
  return 0;
}

int Put(const std::vector<std::string>& a) {
  if (a.size() != 2 || (a[1] != "interactive" && a[1] != "posting")) return Usage("put FILE interactive|posting");
  std::string text;
  std::FILE* f = std::fopen(a[0].c_str(), "rb");
  if (!f) {
    std::printf("error cannot read %s\n", a[0].c_str());
    return 1;
  }
  char buffer[1024];
  for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, f)) > 0;) text.append(buffer, n);
  std::fclose(f);
  if (!StartNetwork()) return 1;
  CInnsite& link = CInnsite::Instance();
  const int kind = a[1] == "interactive" ? innsite::kInteractive : innsite::kPosting;
  CTillVars vars;
  if (RoomTenderKind() == kRoomKindMicros) {
    int32_t next = 0;
    vars.GetValue("MicrosFileNo", 0, next);
    const int rc = CMicros::Instance().PutRequest(text, kind);
    std::printf("put %d\n", rc);
    if (rc == 0) std::printf("%03d%04X.IN%d\n", static_cast<int>(g_TillNo), next, kind);
    return rc == 0 ? 0 : 1;
  }
  int32_t fileNo = 0;
  vars.GetValue("InnsiteFileNo", 0, fileNo);
  const int rc = link.PutRequest(text, kind, 0);
  std::printf("put %d\n", rc);
  if (rc == 0) std::printf("%03d%04d%04X.IN%d\n", static_cast<int>(g_TillNo), 0, fileNo, kind);
  return rc == 0 ? 0 : 1;
}

int PostPay(const std::vector<std::string>& a) {
  if (a.size() != 1) return Usage("postpay T");
  auto t = LoadSale(a[0]);
  if (!t) return 1;
  if (!StartNetwork()) return 1;
  CTillVars vars;
  if (RoomTenderKind() == kRoomKindMicros) {
    int32_t from = 0, to = 0;
    vars.GetValue("MicrosFileNo", 0, from);
    const int rc = CMicros::Instance().PostOtherPayments(*t);
    vars.GetValue("MicrosFileNo", 0, to);
    std::printf("postpay %d\n", rc);
    for (int32_t n = from; n != to; n = (n + 1) % 65536) std::printf("%03d%04X.IN2\n", static_cast<int>(g_TillNo), n);
    return rc == 0 ? 0 : 1;
  }
  int32_t first = 0;
  vars.GetValue("InnsiteFileNo", 0, first);
  const int rc = CInnsite::Instance().PostIPP(*t);
  int32_t last = 0;
  vars.GetValue("InnsiteFileNo", 0, last);
  std::printf("postpay %d\n", rc);
  for (int32_t n = first; n != last; n = (n + 1) % 65536)
    std::printf("%03d%04d%04X.IN2\n", static_cast<int>(g_TillNo), t->head.Split % 10000, n);
  return rc == 0 ? 0 : 1;
}

void PrintRoomLast(int room) {
  CRoomEvents ev;
  if (!ev.FetchLast(room)) {
    std::printf("room %d: no event\n", room);
    return;
  }
  static const char* const kEvent[] = {"none", "opened", "closed", "charge", "received"};
  const char* what = ev.EventType >= 0 && ev.EventType <= 4 ? kEvent[ev.EventType] : "other";
  std::printf("room %d: last %s status %d balance %d trn 0x%08X\n", room, what, ev.Status, ev.BalanceAfter,
              static_cast<uint32_t>(ev.Trnno));
}

// The statement screen as the operator leaves it here: the room's newest event chosen (its transfer or
// its bill and payment), shown as a line.
void DriverStatement() {
  brenlo::accounts::AccountsHooksGet().roomStatement = [](int32_t room, int mode) {
    CRoomEvents ev;
    const bool any = ev.FetchLast(room);
    std::printf("statement room %d mode %d balance %d\n", room, mode, any ? ev.BalanceAfter : 0);
    return any ? ev.ID : 0;
  };
}

int Transfer(const std::vector<std::string>& a) {
  long long from = 0, to = 0;
  if (a.size() != 2 || !ParseNumber(a[0], from) || !ParseNumber(a[1], to)) return Usage("transfer FROM TO");
  DriverStatement();
  if (!Screen({})) return 1;
  KeysFirst(a[1] + "\r");
  const int rc = RoomTransfer(static_cast<int>(from));
  PrintBoxes();
  std::printf("result %d\n", rc);
  PrintRoomLast(static_cast<int>(from));
  PrintRoomLast(static_cast<int>(to));
  CRoomEvents charged;
  if (rc == 1 && charged.FetchLast(static_cast<int>(to))) {
    CTransaction bill(static_cast<uint32_t>(charged.Trnno));
    if (bill.Load()) {
      const payment3_def* p = bill.PaymentCount() ? bill.GetPayment(bill.PaymentCount() - 1) : nullptr;
      std::printf("bill 0x%08X closed %d paid %d room %d payment room %u amount %d\n", bill.head.TrnNo,
                  (bill.head.StateFlags & trnflags::kClosed) ? 1 : 0, (bill.head.StateFlags2 & trnflags::kCashedOff) ? 1 : 0,
                  static_cast<int>(bill.head.RoomID), p ? p->AccountID : 0u, p ? p->Amount : 0);
    } else {
      std::printf("bill 0x%08X not found\n", static_cast<uint32_t>(charged.Trnno));
    }
  }
  return rc == 1 ? 0 : 1;
}

int Bill(const std::vector<std::string>& a) {
  long long room = 0;
  if (a.size() != 1 || !ParseNumber(a[0], room)) return Usage("bill ROOM");
  DriverStatement();
  if (!Screen({})) return 1;
  static CTransaction current(1);
  brenlo::accounts::AccountsHooksGet().currentSale = [] { return &current; };
  const int rc = RoomBill(static_cast<int>(room));
  PrintBoxes();
  std::printf("result %d\n", rc);
  if (rc == 1)
    std::printf("sale 0x%08X room %d total %d\n", current.head.TrnNo, static_cast<int>(current.head.RoomID),
                current.GetBalanceDue());
  return rc == 1 ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  ToolCommandLine cmd;
  if (const int rc = ToolParseCommandLine("hoteldrive", kHelp, argc, argv, cmd, &OwnOption); rc >= 0) return rc;
  static const char* const kWords[] = {"settings", "room-add", "rooms", "decode", "enquire", "sale", "post", "charge",
                                       "transfer", "bill", "pms", "serve", "put", "postpay"};
  if (std::find_if(std::begin(kWords), std::end(kWords), [&](const char* w) { return cmd.op == w; }) == std::end(kWords))
    return Usage(("unknown operation " + cmd.op).c_str());
  if (cmd.op == "pms") return Pms(cmd.rest);   // the hotel system: no site of its own
  const int till = cmd.till ? cmd.till : ToolTillFromFile();
  if (!ToolOpenSite("hoteldrive", till, &Seed)) return 1;
  SaleTablesLoad();   // the sales' tables, as the till loads them at its start
  brenlo::paths::MakeDirs(brenlo::paths::Map("DATA\\TRN8"));
  brenlo::registry::Install();
  brenlo::printing::Install();   // the vouchers carry the bill, as the till's do
  brenlo::interfaces::Install();  // the hotel link's housekeeping slots
  brenlo::interfaces::Hooks().checkAuthorisation = [](int) { return 1; };
  brenlo::interfaces::Hooks().alphaInput = [](char* text, int maxLength) {
    if (Texts().empty()) return 1;
    std::snprintf(text, static_cast<size_t>(maxLength) + 1, "%s", Texts().front().c_str());
    Texts().pop_front();
    return 0;
  };
  brenlo::interfaces::Hooks().printFeedAndCut = [](brenlo::spooler::SpoolJob* job) { brenlo::spooler::spoolw_close(job, 1); };
  const bool ownScreen = cmd.op == "charge" || cmd.op == "transfer" || cmd.op == "bill";
  if (!ownScreen && !Screen({})) return 1;
  Fake().TakeWrites();
  CHotelStd::Instance().Enable();
  int rc = 2;
  if (cmd.op == "settings") rc = Settings(cmd.rest);
  else if (cmd.op == "room-add") rc = RoomAdd(cmd.rest);
  else if (cmd.op == "rooms") rc = Rooms(cmd.rest);
  else if (cmd.op == "decode") rc = Decode(cmd.rest);
  else if (cmd.op == "enquire") rc = Enquire(cmd.rest);
  else if (cmd.op == "sale") rc = Sale(cmd.rest);
  else if (cmd.op == "post") rc = Post(cmd.rest);
  else if (cmd.op == "charge") rc = Charge(cmd.rest);
  else if (cmd.op == "transfer") rc = Transfer(cmd.rest);
  else if (cmd.op == "bill") rc = Bill(cmd.rest);
  else if (cmd.op == "serve") rc = Serve(cmd.rest);
  else if (cmd.op == "put") rc = Put(cmd.rest);
  else if (cmd.op == "postpay") rc = PostPay(cmd.rest);
  if (!ownScreen) PrintBoxes();
  std::fflush(stdout);
  ToolCloseSite();
  return rc;
}

// The journal's operator and system records.
#include <cstdarg>
#include <string>

#include "db/records/CatalogueRecords.h"
#include "db/records/SiteRecords.h"
#include "platform/text/Text.h"
#include "till/base/Globals.h"
#include "till/interfaces/journal/Journal.h"
#include "till/interfaces/journal/JournalHooks.h"
#include "till/interfaces/journal/JournalRecord.h"
#include "till/interfaces/journal/KeptNames.h"
#include "till/screen/InputEvent.h"
#include "till/screen/KWTouch.h"
#include "till/screen/NumPad.h"
#include "till/screen/ScreenState.h"

namespace brenlo::journal {
// Made at first use, so a hook can be set at any point of the program's start.
JournalHooks& Hooks() {
  static JournalHooks hooks;
  return hooks;
}
}  // namespace brenlo::journal

namespace {

// The reader behind ServerName; when the server cannot be read it gives false and leaves the name
// as it was.
bool ReadServerName(int srvno, std::string& name) {
  CServer server;
  if (!server.Equ(srvno)) return false;
  name = server.m_Rec.Name;
  return true;
}

// Every log-on and log-off record names its server.
bool ServerName(int srvno, std::string& name) {
  // One per thread, built on that thread's first call, so threads adding records at the same time
  // share no kept names and need no lock here.
  thread_local brenlo::journal::KeptNames kept(&ReadServerName);
  return kept.Get(srvno, name);
}

// Null for any other code, and DoAction then writes no "text2".
const char* PagingText(int code) {
  switch (code) {
    case 1536: case 1538: return "prev page";
    case 1537: case 1539: return "next page";
    case 1540: return "exit list";
    case 1541: return "enter list";
    case 1542: return "home page";
    case 1543: return "go to page";
    case 1546: return "exit";
    case 1556: return "home";
    default: return nullptr;
  }
}

// A card's track kept to its last four characters.
std::string MaskedTrack(const std::string& track) {
  // Also keeps the subtraction below from wrapping round on a track shorter than four characters.
  if (track.size() <= 4) return track;
  // A track of ten characters becomes six asterisks and its last four characters.
  return std::string(track.size() - 4, '*') + track.substr(track.size() - 4);
}

// The common ending of the record methods: hands the finished record to CJournal::Add, which
// appends its text to the pending text, and supplies their result of 1.
int Added(CJournalRecord& r) {
  CJournal::Add(r);
  return 1;
}

}  // namespace

// Formats the message and leaves the record to DoMsgBoxText. The journal is checked first so that
// no formatting is done while it is off.
int CJournal::DoMsgBox(int sel, const char* title, const char* but1, const char* but2, const char* but3,
                       const char* format, ...) {
  if (!IsEnabled()) return 0;
  va_list args;
  va_start(args, format);
  const std::string message = brenlo::text::FormatV(format, args);
  va_end(args);
  return DoMsgBoxText(sel, title, but1, but2, but3, message);
}

// Takes the message as finished text, so a percent sign in it is not read as a format. A null
// title gives an empty element, while a null button caption gives no element at all.
int CJournal::DoMsgBoxText(int sel, const char* title, const char* but1, const char* but2, const char* but3,
                           const std::string& message) {
  if (!IsEnabled()) return 0;
  CJournalRecord r("msgbox");
  r.Text("title", title ? title : "");
  r.Text("msg", message);
  if (but1) r.Text("but1", but1);
  if (but2) r.Text("but2", but2);
  if (but3) r.Text("but3", but3);
  r.Int("sel", sel);
  return Added(r);
}

// Builds one record from several places: the event itself, the touched cell, the key list on show
// and, for a scan or a card, the data read. Elements that do not apply are left out, so a reader
// of the journal cannot count on a fixed set.
int CJournal::DoAction(const InputEvent& e, int source) {
  if (!IsEnabled()) return 0;
  CJournalRecord r("Action");
  r.Int("src", source);
  r.Int("bctype", EventClass(e.code));
  r.Int("bcval", EventLow(e.code));
  // While a password is keyed its keys' values stay out of the journal.
  if (!NumPad().password) {
    if (e.value) r.Int("ival", e.value);
    if (e.data) r.Int("ivalx", e.data);
    // The two halves joined into one 64-bit number, data above value: data 1 and value 2 give
    // 4294967298. The casts to 32 bits unsigned keep a negative value from spilling into the upper
    // half, so value -1 with data 0 gives 4294967295.
    if (e.value || e.data)
      r.U64("llval", (static_cast<uint64_t>(static_cast<uint32_t>(e.data)) << 32) | static_cast<uint32_t>(e.value));
  }
  if (const char* paging = PagingText(e.code)) r.Text("text2", paging);
  CKWTouch& touch = KWTouch();
  if (source == kSrcCell) {
    r.Int("but", touch.TouchedCellNo());
    r.Text("pan", touch.GetTouchedPanel());
    if (!touch.TouchedTag().empty()) r.Text("tag", touch.TouchedTag());
    if (!touch.TouchedText().empty()) {
      std::string text = touch.TouchedText();
      // A caption of several lines is put on one line; only the local copy changes, not the text
      // the touch object holds.
      for (char& c : text)
        if (c == '\n') c = ' ';
      r.Text("text", text);
    }
  }
  int list = 0, page = 0;
  std::string name;
  // The hook may be unset, so it is tested before the call. When it returns false no list is
  // recorded.
  if (brenlo::journal::Hooks().activeKeyList && brenlo::journal::Hooks().activeKeyList(&list, &name, &page)) {
    r.Int("listno", list);
    r.Text("list", name);
    // The hook counts pages from 0, the journal from 1.
    r.Int("listpg", page + 1);
  }
  if (source == kSrcScanner) r.Text("Scan", NumPad().text);
  // Track may give null, which a std::string must not be built from; an empty text is recorded
  // instead.
  if (source == kSrcCard) r.Text("TRK2", MaskedTrack(touch.Track(2) ? touch.Track(2) : ""));
  return Added(r);
}

int CJournal::DoFunction(int fno, int authServer, int auth, char authSource) {
  if (!IsEnabled()) return 0;
  CJournalRecord r("Function");
  r.Int("fno", fno);
  CFunction function;
  std::string fname;
  // A function that cannot be read, or has no readable name, is still recorded under its number,
  // with this text for a name.
  if (!function.Equ(fno) || !function.GetField("Name", fname)) fname = "????";
  r.Text("fname", fname);
  // The server current at the time of the record; the one who authorised the function is passed in
  // and recorded separately below.
  r.Int("srvno", CurrentServerGet().number);
  // With auth 0 none of the three authorisation elements is written. The source is a single
  // character, and a zero one is left out.
  if (auth != 0) {
    r.Int("Auth", auth);
    r.Int("AuthSrvno", authServer);
    if (authSource) r.Text("AuthSrc", std::string(1, authSource));
  }
  return Added(r);
}

int CJournal::DoSignon(int on, int srvno) {
  if (!IsEnabled()) return 0;
  CJournalRecord r("Signon");
  r.Int("on", on);
  r.Int("srvno", srvno);
  std::string name;
  r.Text("name", ServerName(srvno, name) ? name : "unknown server");
  return Added(r);
}

int CJournal::DoSystemEvent(int event) {
  if (!IsEnabled()) return 0;
  CJournalRecord r("system");
  r.Int("event", event);
  // Events 0 and 1 also carry the program's version text; other events have just their number.
  if (event == 0 || event == 1) r.Text("version", g_VersionText);
  return Added(r);
}

namespace {
// Shared by DoSession and DoDay, whose records differ only in the kind given here. The message is
// written only on failure, so one passed along with success is dropped.
int SessionOrDay(const char* kind, int op, bool success, const std::string& message) {
  if (!CJournal::IsEnabled()) return 0;
  CJournalRecord r(kind);
  r.Int("op", op);
  r.Flag("success", success);
  if (!success) r.Text("message", message);
  return Added(r);
}
}  // namespace

int CJournal::DoSession(int op, int, bool success, const std::string& message) {
  return SessionOrDay("session", op, success, message);
}

int CJournal::DoDay(int op, int, bool success, const std::string& message) {
  return SessionOrDay("day", op, success, message);
}

int CJournal::DoBank(int seqno, int drawer, int32_t amount, int srvno) {
  if (!IsEnabled()) return 0;
  CJournalRecord r("bank");
  r.Int("seqno", seqno);
  r.Int("drawer", drawer);
  r.Money("amount", amount);
  r.Int("srvno", srvno);
  std::string name;
  if (ServerName(srvno, name)) r.Text("srvname", name);
  return Added(r);
}

int CJournal::DoPluEdit(int srvno, uint64_t code, int isNew) {
  if (!IsEnabled()) return 0;
  CJournalRecord r("pluedit");
  r.U64("plu", code);
  r.Flag("isnew", isNew != 0);
  r.Int("srvno", srvno);
  std::string name;
  r.Text("srvname", ServerName(srvno, name) ? name : "????");
  CProduct product;
  // A product that cannot be read still leaves a record: code, server and an error flag, but no
  // description, department, VAT or prices.
  if (!product.Equ(code)) {
    r.Flag("error", true);
    return Added(r);
  }
  r.Text("description", product.GetDescription());
  r.Int("dptno", product.m_Rec.Dept);
  CDept dept;
  // A department that cannot be read keeps its number above and gets this text for a name.
  r.Text("dptname", dept.Equ(product.m_Rec.Dept) ? std::string(dept.m_Rec.Name) : "?????");
  // The VAT number becomes a letter counted from A: 0 gives A, 2 gives C.
  r.Char("vat", static_cast<char>('A' + product.m_Rec.VAT));
  pugi::xml_node prices = r.Root().append_child("prices");
  // Bands are numbered from 1 in the journal and from 0 in getPrice, so band 1 holds getPrice(0)
  // and band 10 holds getPrice(9). Each band and its price are siblings under "prices", paired
  // only by their order.
  for (int band = 1; band <= 10; ++band) {
    CJournalRecord::Int(prices, "band", band);
    CJournalRecord::Money(prices, "price", product.getPrice(band - 1));
  }
  return Added(r);
}

int CJournal::DoAgeVerify(int srvno, bool verified, int age) {
  if (!IsEnabled()) return 0;
  CJournalRecord r("ageverify");
  r.Int("srvno", srvno);
  std::string name;
  if (ServerName(srvno, name)) r.Text("srvname", name);
  // A refused check is recorded as well, with this flag false.
  r.Flag("verified", verified);
  r.Int("age", age);
  return Added(r);
}

int CJournal::DoTimePlan(int planno, int entryno, const std::string& name, int type, int ipam1, int state) {
  if (!IsEnabled()) return 0;
  CJournalRecord r("timeplan");
  r.Int("planno", planno);
  r.Int("entryno", entryno);
  r.Text("entryname", name);
  r.Int("type", type);
  r.Int("ipam1", ipam1);
  r.Int("state", state);
  return Added(r);
}

int CJournal::DoPrinterState(int prtill, const std::string& prname, int state) {
  if (!IsEnabled()) return 0;
  CJournalRecord r("prstate");
  r.Int("prtill", prtill);
  r.Text("prname", prname);
  r.Int("state", state);
  return Added(r);
}

int CJournal::DoPrinterRedirect(bool on, int fromTill, const std::string& fromName, int toTill,
                                const std::string& toName) {
  if (!IsEnabled()) return 0;
  CJournalRecord r("prredirect");
  r.Flag("on", on);
  r.Int("fromprtill", fromTill);
  r.Text("fromprname", fromName);
  // Ending a redirection records only the printer it was set for; the target passed in is ignored.
  if (on) {
    r.Int("toprtill", toTill);
    r.Text("toprname", toName);
  }
  return Added(r);
}

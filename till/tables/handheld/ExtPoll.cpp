// The status poll, the printing of texts, the group poll and the group lead of a device (codes 80, 130,
// 132, 134).
#include <cstring>
#include <ctime>
#include <string>

#include "platform/text/Text.h"
#include "till/base/Log.h"
#include "till/opdb/DayState.h"
#include "till/opdb/TillData.h"
#include "till/registry/MessageControl.h"
#include "till/registry/RegistryTrx.h"
#include "till/spooler/SpoolWriter.h"
#include "till/tables/TableGrouping.h"
#include "till/tables/TableStates.h"
#include "till/tables/handheld/ExtProcess.h"
#include "till/tables/handheld/ExtTran.h"
#include "till/transaction/LeBytes.h"
#include "till/transaction/Scheduler.h"
#include "till/transaction/StockLimits.h"
#include "till/transaction/Transaction.h"

namespace {

using brenlo::le::Get;
using brenlo::le::Put;
using brenlo::registry::CYQMessageControl;
using brenlo::registry::MessageControl;

constexpr int kMaxPrintText = 1000000;
constexpr int kMaxPrintPart = 2011;
constexpr int kGroupPollMax = 334;
// FetchStates delivers records of 52 bytes, of which the first 32 go to the device.
constexpr int kStateRecord = 52, kStateHead = 32;

// The text of the request from `at`, up to its NUL or the payload's end.
std::string PollTextAt(const CYQExtProcess::Request& r, int at, int width = -1) {
  // A negative width sets no limit; the text then ends at a NUL or the payload's end.
  std::string s;
  for (int i = at; i < r.n && (width < 0 || i < at + width) && r.p[i]; ++i) s += static_cast<char>(r.p[i]);
  return s;
}

// A device's text as plain print: control bytes other than the line end and tab go, so that the text
// cannot carry printer attribute lines (ESC "!") or raw commands (a drawer kick, a cut).
std::string PlainDeviceText(const std::string& text) {
  std::string out;
  out.reserve(text.size());
  for (const char c : text) {
    // The unsigned view keeps accented characters: as a signed char, 0xE9 would be negative and be
    // dropped with the control bytes.
    const auto b = static_cast<unsigned char>(c);
    if (b >= 0x20 && b != 0x7F) out += c;
    else if (c == '\n' || c == '\t') out += c;
  }
  return out;
}

void PutPollText(uint8_t* at, const std::string& text, size_t width) {
  std::memset(at, 0, width);
  std::memcpy(at, text.data(), text.size() < width ? text.size() : width);
}

// One print job of a text on a logical printer; false when the job could not be opened.
// The printer is the device's print proxy's (this till's when it has none).
bool PrintDeviceText(int printProxy, const std::string& printer, const std::string& text) {
  if (printer.empty()) return false;
  // The job reference is the proxy's low byte as two hex digits, then the printer: proxy 18 and
  // "BAR" give "12BAR".
  const std::string reference = brenlo::text::Format("%02X%s", printProxy & 0xFF, printer.c_str());
  brenlo::spooler::SpoolJob* job = brenlo::spooler::spoolw_open(reference.c_str());
  if (!job) return false;
  brenlo::spooler::SpoolWrite(job, PlainDeviceText(text));
  brenlo::spooler::spoolw_close(job, 1);
  return true;
}

}  // namespace

// One more flag than tables lets the table number be the index. All start as changed, so a
// device's first polls list every table.
CYQExtProcess::CGrouper::CGrouper(int tables) : changed_(static_cast<size_t>(tables) + 1, true) {}

void CYQExtProcess::CGrouper::OnGroupChange(int table, const CTableGroupingMonitor::Entry& now,
                                            const CTableGroupingMonitor::Entry& before) {
  std::lock_guard<std::mutex> hold(lock_);
  // The flags are not resized here, so a number that is zero, has the top bit set or lies past the
  // end must be dropped before it is used as an index.
  if (table <= 0 || (table & 0x8000) || table >= static_cast<int>(changed_.size())) return;
  // A flag holds no count: several changes between two polls are reported once, with the state at
  // the time of the poll.
  if (!(now == before)) changed_[static_cast<size_t>(table)] = true;
}

void CYQExtProcess::CGrouper::MarkAll() {
  std::lock_guard<std::mutex> hold(lock_);
  changed_.assign(changed_.size(), true);
}

// Takes the lowest table numbers first and leaves the rest flagged: with 3, 7 and 9 changed and
// `most` 2, one call gives 3 and 7, the next gives 9.
std::vector<int> CYQExtProcess::CGrouper::TakeChanged(int most) {
  std::lock_guard<std::mutex> hold(lock_);
  std::vector<int> out;
  for (size_t t = 1; t < changed_.size() && static_cast<int>(out.size()) < most; ++t)
    if (changed_[t]) {
      // Cleared before GroupPoll reads the entry, so a change arriving in between sets the flag
      // again and is reported by the next poll.
      changed_[t] = false;
      out.push_back(static_cast<int>(t));
    }
  return out;
}

// Answers with one kind of news at most, the first found of: a message, changed table states,
// deltas, the day and till state. Kind 0 asks for messages, 1 for deltas, 2 for states and deltas,
// 10 for all three, 11 also for the day and till state. The device has to poll again for what
// remains.
void CYQExtProcess::StatusPoll(Request& r) {
  if (Short(r, 3)) return;
  Partner& p = *r.partner;
  const int kind = r.U16(1);
  // Kinds other than 0 carry the whole request up to the table count, and then its tables.
  if (kind != 0 && Short(r, 70)) return;
  const int count = kind != 0 ? r.U16(68) : 0;
  // A table count outside 1 to 49 is not an error; its tables are just passed over.
  if (count >= 1 && count <= 49 && Short(r, 70 + 2 * count)) return;
  const bool messages = kind == 0 || kind == 10 || kind == 11;
  CYQMessageControl& store = MessageControl();
  if (messages) {
    const std::string confirm = PollTextAt(r, 4, 40);
    // The confirmation is tried as the device's own message first, then as its server's. This
    // comes before the next message is read.
    if (!confirm.empty() && !store.Confirm('X', p.id, confirm) && p.server) store.Confirm('S', p.server, confirm);
  }
  std::memset(r.reply + 1, 0, 44);
  // This reply of 45 bytes, all zero after the code, stands when nothing below has news.
  r.SetLength(45);
  if (count >= 1 && count <= 49)
    for (int i = 0; i < count; ++i) TableStates::Resend(r.U16(70 + 2 * i), true);
  if (messages) {
    CYQMessageControl::CmsgCommon header;
    std::string text;
    if (store.ReadMessage('X', p.id, header, text, 500) ||
        (p.server && store.ReadMessage('S', p.server, header, text, 500))) {
      // 105 bytes of heading come before the text, and one more byte is kept free; longer text is
      // cut.
      const int room = r.Room() - 105 - 1;
      if (static_cast<int>(text.size()) > room) text.resize(static_cast<size_t>(room));
      PutPollText(r.reply + 5, header.source, 40);
      const std::time_t at = static_cast<std::time_t>(header.start);
      std::tm parts{};
      localtime_r(&at, &parts);
      char when[32];
      std::strftime(when, sizeof when, "%H:%M:%S %d.%m.%Y", &parts);
      PutPollText(r.reply + 45, when, 20);
      PutPollText(r.reply + 65, header.name, 40);
      std::memcpy(r.reply + 105, text.data(), text.size());
      r.SetLength(105 + static_cast<int>(text.size()));
      return;
    }
  }
  if (kind == 2 || kind == 10 || kind == 11) {
    const int32_t since = static_cast<int32_t>(r.S32(52));
    if (TableStatesChangedSince(since)) {
      int room = static_cast<int>(r.S32(56));
      const int fit = (r.Room() - 17) / kStateHead;
      // Staged as whole records: no more than the device has room for nor than the reply holds.
      room = room > 0 ? room / kStateRecord : 0;
      // The device's room counts full 52-byte records, the reply's counts 32-byte heads. A device
      // room of 1000 gives 19 records, sent as 17 + 19 * 32 = 625 bytes.
      if (room > fit) room = fit;
      std::vector<uint8_t> records(static_cast<size_t>(room) * kStateRecord);
      // With no room for a single record nothing is fetched, but `more` is set so that the device
      // learns that states are waiting.
      bool more = records.empty();
      int n = more ? 0 : FetchStates(since, records.data(), static_cast<int>(records.size()), &more);
      if (n < 0) n = 0;
      Put<uint16_t>(r.reply + 3, 2);
      Put<int32_t>(r.reply + 9, n);
      r.reply[13] = more ? 1 : 0;
      for (int i = 0; i < n; ++i)
        std::memcpy(r.reply + 17 + kStateHead * i, records.data() + kStateRecord * i, kStateHead);
      r.SetLength(17 + kStateHead * n);
      return;
    }
  }
  if (kind == 1 || kind == 2 || kind == 10 || kind == 11) {
    int32_t last = static_cast<int32_t>(r.S32(44));
    if (C86Feature::HasNewer(last)) {
      int room = static_cast<int>(r.S32(48));
      const int fit = ((r.Room() - 13) / 16) * 16;
      if (room > fit) room = fit;
      // Rounded down to whole 16-byte deltas: a room of 100 becomes 96, which is 6 deltas. Under
      // 16 the answer carries a count of 0.
      room = room > 0 ? (room / 16) * 16 : 0;
      const int n = room >= 16 ? C86Feature::TakeDeltas(last, r.reply + 13, room) : 0;
      Put<uint16_t>(r.reply + 3, 1);
      Put<int32_t>(r.reply + 5, last);
      Put<int32_t>(r.reply + 9, n);
      r.SetLength(13 + 16 * n);
      return;
    }
  }
  // Reached when neither a message, a state nor a delta was due. A proxy till out of range leaves
  // both state bytes 0.
  if (kind == 11) {
    std::memset(r.reply + 5, 0, 102);
    Put<uint16_t>(r.reply + 3, 3);
    const int till = p.consoleProxy ? p.consoleProxy : ThisTill();
    if (TillInRange(till)) {
      r.reply[5] = MasterDayStarted() ? 1 : 0;
      r.reply[6] = static_cast<uint8_t>(TillStateCached(till));
    }
    r.SetLength(107);
  }
}

// Payload: 1-2 part number, 3 bit 0 the last part, 5-24 printer, from 25 the text. Part 0 is a
// complete text and prints at once; parts from 1 up are gathered in the partner until the last one
// arrives. A part 0 in between leaves the gathered text alone.
void CYQExtProcess::PrintTextRequest(Request& r) {
  if (Short(r, 26)) return;
  Partner& p = *r.partner;
  const int part = r.U16(1);
  const bool last = r.p[3] & 1;
  const std::string printer = PollTextAt(r, 5, 20);
  std::string text = PollTextAt(r, 25);
  if (text.empty() || static_cast<int>(text.size()) > kMaxPrintPart)
    return SetError(r, 1350, "Invalid print message length %d", static_cast<int>(text.size()));
  if (part == 0) {
    if (text.back() != '\n') text += '\n';
    if (!PrintDeviceText(p.printProxy, printer, text)) return SetError(r, 1351, "Could not open spool file printer '%s'", printer.c_str());
    return SetError(r, 0, "%s", "");
  }
  // Part 1 drops whatever an unfinished text had gathered, so a device can start over at any time.
  if (part == 1) {
    p.printText.clear();
    p.lastPart = 0;
  }
  // After part 2 only part 3 or a new part 1 is taken. A refused part changes nothing, so the
  // device can still send the expected one.
  if (part != p.lastPart + 1)
    return SetError(r, 1352, "Invalid print sequence '%s' %d(%d)", printer.c_str(), part, p.lastPart + 1);
  // Tested before the part is added, which bounds what one device can make the till hold.
  if (static_cast<int>(p.printText.size() + text.size()) > kMaxPrintText)
    return SetError(r, 1353, "Print message '%s' too long", printer.c_str());
  p.printText += text;
  p.lastPart = part;
  if (last) {
    // The printer named in the last part gets the whole text; those named in earlier parts are not
    // used for printing.
    const bool printed = PrintDeviceText(p.printProxy, printer, p.printText);
    // Cleared before the outcome is looked at: after a failed job the device must send the text
    // again from part 1.
    p.printText.clear();
    p.lastPart = 0;
    if (!printed) return SetError(r, 1351, "Could not open spool file printer '%s'", printer.c_str());
  }
  SetError(r, 0, "%s", "");
}

void CYQExtProcess::GroupPoll(Request& r) {
  if (!grouper_) return SetError(r, 1360, "Grouping not enabled");
  // Bit 0 of byte 3 asks for the full list again, for instance from a device that has lost its
  // own.
  if (r.Has(4) && (r.p[3] & 1)) grouper_->MarkAll();
  const int room = (r.Room() - 27) / 6;
  // The head takes 27 bytes and each table 6, so 334 tables make 2031 bytes. Tables that do not
  // fit stay flagged for the next poll.
  const std::vector<int> tables = grouper_->TakeChanged(room < kGroupPollMax ? room : kGroupPollMax);
  std::memset(r.reply + 1, 0, 26);
  const int till = r.partner->consoleProxy ? r.partner->consoleProxy : ThisTill();
  Put<uint16_t>(r.reply + 3, static_cast<uint16_t>(CScheduler::GetPriceBand(till)));
  Put<uint16_t>(r.reply + 5, static_cast<uint16_t>(tables.size()));
  for (size_t i = 0; i < tables.size(); ++i) {
    CTableGroupingMonitor::Entry e;
    TableGroupMonitorGet().GetEntry(tables[i], e);
    uint8_t* out = r.reply + 27 + 6 * i;
    Put<uint16_t>(out, static_cast<uint16_t>(tables[i]));
    Put<uint16_t>(out + 2, 0);
    Put<uint16_t>(out + 4, e.lead);
  }
  r.SetLength(27 + 6 * static_cast<int>(tables.size()));
}

// Merges a table's group if asked to, then answers with the table, its group and its total. The
// table stays open from the first check until the total is in the reply, and each early return
// after the opening gives it back.
void CYQExtProcess::GroupLead(Request& r) {
  if (!grouper_) return SetError(r, 1360, "Grouping not enabled");
  if (Short(r, 4)) return;
  const bool merge = r.p[1] != 0;
  const int table = r.U16(2);
  brenlo::registry::CYQRegistryTrx& reg = brenlo::registry::Registry();
  CTransaction t;
  if (!reg.TranOpen(t, table, 0, 0, false, false, false) || !t.Started()) {
    // Read at once, before the further registry calls below can replace it.
    const int error = reg.GetLastError();
    if (t.IsAssigned() && !t.Started()) reg.RemoveTran(t);
    if (error == 90) {
      brenlo::registry::yqtrx_def e;
      return SetError(r, 1361, "Table %d open at till %d", table, reg.GetEntry(table, 0, e) ? e.TillActive : -1);
    }
    return SetError(r, 1362, "Table %d could not be opened (err=%d)", table, error);
  }
  if (t.head.StateFlags & trnflags::kClosed) {
    reg.TableUnlock(t);
    return SetError(r, 1365, "Table %d is closed", table);
  }
  // Taken before the merge, so that the lock, its release and the reply all name the same group
  // even if Finalize alters the head.
  const int group = t.head.RegWord;
  // With no merge asked, or a table in no group, the request just reports the total.
  if (merge && group) {
    if (!GroupLock(group, r)) return (void)reg.TableUnlock(t);
    int error = 0;
    const int merged = CTableGrouping::Finalize(t, true, false, &error);
    // Released before the result is looked at, so that a failed merge does not leave the group
    // locked.
    reg.GroupLock(group, false);
    if (!merged) {
      reg.TableUnlock(t);
      if (error == 90) return SetError(r, 1363, "Table %d is open at till %d", table, reg.GetLastError());
      return SetError(r, 1364, "Table %d could not be merged (err=%d)", table, error);
    }
  }
  // Must follow the merge, so that the total sent is worked out from the table as it now stands.
  t.RecalcTotals();
  std::memset(r.reply + 1, 0, 10);
  Put<uint16_t>(r.reply + 3, static_cast<uint16_t>(table));
  Put<uint16_t>(r.reply + 5, static_cast<uint16_t>(group));
  Put<int32_t>(r.reply + 7, t.head.TotValue);
  r.SetLength(11);
  reg.TableUnlock(t);
}


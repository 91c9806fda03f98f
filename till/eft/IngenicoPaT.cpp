// The pay-at-table server: the thread and its poll loop, the peer checks, the frames received and sent,
// and the handling of the table list, lock, unlock, bill, outcome and split-sale messages.
#include "till/eft/IngenicoPaT.h"

#include <pugixml.hpp>

#include <algorithm>
#include <chrono>
#include <cmath>

#include "db/records/SalesRuleRecords.h"
#include "platform/net/SocketError.h"
#include "platform/net/UdpSocket.h"
#include "platform/text/Text.h"
#include "till/base/Globals.h"
#include "till/base/Log.h"
#include "till/base/NetMap.h"
#include "till/eft/EftHooks.h"
#include "till/eft/Ingenico.h"
#include "till/network/ParamMaster.h"
#include "till/network/ThreadYQNet.h"
#include "till/printing/Receipt.h"
#include "till/registry/RegistryTrx.h"
#include "till/transaction/TranEnv.h"
#include "till/transaction/Transaction.h"

namespace ingpat {

using brenlo::registry::Registry;
using brenlo::text::Format;

// Prefixes for log lines, naming the step a message comes from.
constexpr char kAccept[] = "CYQEftIngPaTSock::OnAccept";
constexpr char kLock[] = "CYQEftIngPaTSock::ProcessTableLock";
constexpr char kOutcome[] = "CYQEftIngPaTSock::ProcessTxnOutcome";
constexpr char kAdditional[] = "CYQEftIngPaTSock::ProcessAdditional";
constexpr char kSplit[] = "CYQEftIngPaTSock::ProcessSplitSaleReport";
// Payload lengths, without the STX, ETX and check byte: a payload of 26 is a frame of 29 bytes.
// ProcessMessage tells the fixed-format messages apart by these lengths.
constexpr size_t kTableRequest = 26, kLongTableRequest = 71, kOutcomeLength = 80;
// Reading of a split-sale report stops at this many parts. A report that announces more then fails
// the comparison with its own count and is refused as a whole.
constexpr int kMostParts = 100;
constexpr int kPaTStopWaitMs = 3000;

std::string NetErrorName(int code) {
  std::string name;
  brenlo::network::YQNetErrorName(name, code);
  return name;
}

// Adds an event to the kept exchange log. Slot -1 marks an event that belongs to no connection,
// such as a refused peer.
void XLog(int slot, const std::string& event, const std::string& text = "", const std::string& bytes = "") {
  YQEft::EftFileLog(slot, event, text, bytes.size(), bytes.data());
}

// Reads "12.3" as table 12, split 3 and "12" as split 0, after cutting the text at a zero byte and
// trimming blanks. Table 0, a table above 65535 and a split above 15 are refused. The outputs are
// written only on success.
bool ParsePlace(const std::string& argument, int& table, int& split) {
  const std::string text(brenlo::text::TrimBlanks(argument.substr(0, argument.find('\0'))));
  const size_t dot = text.find('.');
  long long t = 0, s = 0;
  if (!brenlo::text::ParseInt(text.substr(0, dot), t) || t <= 0 || t > 65535) return false;
  if (dot != std::string::npos && !brenlo::text::ParseInt(text.substr(dot + 1), s)) return false;
  if (s < 0 || s > 15) return false;
  table = static_cast<int>(t);
  split = static_cast<int>(s);
  return true;
}

// The bill of a locked table in the terminal's markup, the printer's pound 0x9C as 0xA3.
std::string BillMarkup(CTransaction& t) {
  CTransaction::CReceipt receipt(t);
  receipt.BuildEftBill(true);
  std::string text = receipt.eftText;
  std::replace(text.begin(), text.end(), '\x9c', '\xa3');
  return text;
}

// Method numbers count from 1. A lower number or one not found gives type 0.
int PaymentTypeOf(int method) {
  CPayMeth meth;
  int type = 0;
  if (method >= 1 && meth.Equ(method)) meth.GetField("PaymentType", type);
  return type;
}

// A missing child gives 0 with present false, which lets the caller tell it from a child that
// holds 0.
int ChildInt(const pugi::xml_node& node, const char* name, bool& present) {
  const pugi::xml_node child = node.child(name);
  present = child;
  return child.text().as_int();
}

}  // namespace ingpat

using brenlo::registry::Registry;
using brenlo::text::Format;
namespace regf = brenlo::registry::regflags;

CYQEftIngPaTSock::CYQEftIngPaTSock() = default;
CYQEftIngPaTSock::~CYQEftIngPaTSock() = default;

CYQEftIngPaTthread::CYQEftIngPaTthread() = default;

// Stop returns at once when the thread was not started or has already been joined.
CYQEftIngPaTthread::~CYQEftIngPaTthread() { Stop(); }

// Gathers the settings on the caller's thread before the server runs; Start takes a copy, so later
// changes to the till's keys do not reach a running server.
CYQEftIngPaTthread::Settings CYQEftIngPaTthread::ReadSettings() {
  Settings s;
  s.port = YQEft::TillKey("ING_PORT", ingenico::kDefaultPort);
  s.subtotalOnly = YQEft::TillKey("ING_SUBTOTALONLY", 0) != 0;
  s.noBill = YQEft::TillKey("ING_NOBILL", 0) != 0;
  s.additionalMessages = YQEft::TillKey("ING_ADDITIONALMESSAGES", 0) != 0;
  if (const char* own = NetMapEntry(g_TillNo)) brenlo::net::ParseIpv4(own, s.address);
  // Commas, semicolons and tabs are turned into blanks so that a single search splits the list.
  // Empty pieces between separators are skipped, and an entry that is not an address is logged and
  // left out.
  std::string list = YQEft::TillKeyText("ING_TERMINALS");
  for (char& c : list)
    if (c == ',' || c == ';' || c == '\t') c = ' ';
  for (size_t at = 0; at < list.size();) {
    const size_t end = std::min(list.find(' ', at), list.size());
    brenlo::net::Ipv4 ip = 0;
    if (end > at && brenlo::net::ParseIpv4(list.substr(at, end - at), ip)) s.terminals.push_back(ip);
    else if (end > at) LogPrintf("CYQEftIngPaTSock::Start ING_TERMINALS entry %s is not an address",
                                 list.substr(at, end - at).c_str());
    at = end + 1;
  }
  int other = 1;
  // Must be at least 1, since SplitSaleReport subtracts 1 to get the stored method.
  if (brenlo::network::ParamGetMaster("ING_PMOTHER", other) && other >= 1) s.otherMethod = other;
  return s;
}

// A second call on a running server changes nothing and returns true. The listener is opened here
// and not on the thread, so a port already in use is reported to the caller.
bool CYQEftIngPaTthread::Start(const Settings& given) {
  if (running_) return true;
  settings = given;
  // Looked up once here and used for each split-sale part that was not paid by card.
  otherType_ = ingpat::PaymentTypeOf(settings.otherMethod);
  const int error = listener_.Listen(settings.address, static_cast<uint16_t>(settings.port));
  if (error != 0) {
    LogPrintf("CYQEftIngPaTSock::Start listen on %s:%d failed %d %s", brenlo::net::FormatIpv4(settings.address).c_str(),
              settings.port, error, ingpat::NetErrorName(error).c_str());
    return false;
  }
  port_ = listener_.LocalPort();
  message_ = 0;
  // Set before the thread exists. Stop reads this flag to see whether the thread has ended, and
  // would otherwise take one that has not begun for one that has finished.
  running_ = true;
  thread_ = std::thread([this] { Run(); });
  return true;
}

void CYQEftIngPaTthread::Stop() {
  if (!thread_.joinable()) return;
  // The flag goes first and the signal second, so that the loop finds the request when the signal
  // wakes it.
  message_ = 1;
  wake_.Signal();
  // std::thread has no join with a time limit, so running_ is watched for up to 3 seconds; join
  // then has at most the thread's last instructions to wait for.
  const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(ingpat::kPaTStopWaitMs);
  while (running_ && std::chrono::steady_clock::now() < until) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  if (running_) {
    LogPrintf("CYQEftIngPaTthread did not end within %d ms", ingpat::kPaTStopWaitMs);
    thread_.detach();
    return;
  }
  thread_.join();
}

// ---- The thread ----------------------------------------------------------------------------------------
void CYQEftIngPaTthread::Run() {
  RegThread("CYQEftIngPaTthread");
  using brenlo::net::Poller;
  std::vector<Poller::Ready> wanted, ready;
  while (message_ != 1) {
    // Rebuilt each round, as connections come and go. Writability is asked for only when a send
    // was cut short: an idle socket is nearly always writable and would make each wait return at
    // once.
    wanted.clear();
    wanted.push_back({wake_.Fd(), Poller::kReadable});
    wanted.push_back({listener_.Fd(), Poller::kReadable});
    {
      std::lock_guard<std::recursive_mutex> hold(lock);
      for (auto& c : slots)
        if (c) wanted.push_back({c->socket.Fd(), Poller::kReadable | (c->wouldBlock ? Poller::kWritable : 0u)});
    }
    ready.clear();
    // Returns after a second at the latest, so message_ is looked at even when nothing arrives.
    brenlo::net::WaitAny(wanted, 1000, ready);
    for (const Poller::Ready& r : ready) {
      if (r.fd == wake_.Fd()) {
        // An undrained signal would stay readable and turn the loop into a busy one.
        wake_.Drain();
      } else if (r.fd == listener_.Fd()) {
        Accept();
      } else {
        std::lock_guard<std::recursive_mutex> hold(lock);
        // The slot is looked up by descriptor, since an earlier event of this round may have
        // closed or replaced a connection.
        for (int i = 0; i < ingenico::kSlots; ++i) {
          if (!slots[i] || slots[i]->socket.Fd() != r.fd) continue;
          if (r.events & Poller::kWritable) SendPending(*slots[i]);
          if (slots[i] && (r.events & Poller::kReadable)) Receive(i);
          break;
        }
      }
    }
  }
  {
    // Dropping the connections releases tables still held by terminals, so that they do not stay
    // locked after the server has gone.
    std::lock_guard<std::recursive_mutex> hold(lock);
    for (int i = 0; i < ingenico::kSlots; ++i)
      if (slots[i]) Drop(i, 0);
  }
  listener_.Close();
  UnregThread();
  // Cleared last, so that Stop's wait covers the release of the tables and the closing of the
  // listener.
  running_ = false;
}

// With ING_TERMINALS filled, only the listed addresses may connect. With an empty list a peer is
// let in, and its address is logged the first time it is seen.
bool CYQEftIngPaTthread::PeerAllowed(uint32_t address) {
  const std::string text = brenlo::net::FormatIpv4(address);
  if (!settings.terminals.empty()) {
    if (std::find(settings.terminals.begin(), settings.terminals.end(), address) != settings.terminals.end())
      return true;
    LogPrintf("%s refused %s: not in ING_TERMINALS", ingpat::kAccept, text.c_str());
    ingpat::XLog(-1, "refused " + text);
    return false;
  }
  if (seenPeers_.insert(address).second) LogPrintf("%s new terminal address %s", ingpat::kAccept, text.c_str());
  return true;
}

// Takes waiting connections until the listener has no more. Each gets the lowest free slot; one
// that is refused or finds no slot is closed when its object goes out of scope.
void CYQEftIngPaTthread::Accept() {
  for (;;) {
    auto c = std::make_unique<CYQEftIngPaTSock>();
    if (!listener_.Accept(c->socket, &c->peer)) return;
    if (!PeerAllowed(c->peer)) continue;   // closed as it goes
    std::lock_guard<std::recursive_mutex> hold(lock);
    int slot = -1;
    for (int i = 0; i < ingenico::kSlots && slot < 0; ++i)
      if (!slots[i]) slot = i;
    if (slot < 0) {
      LogPrintf("%s no free connection slots", ingpat::kAccept);
      ingpat::XLog(-1, "CYQEftIngPaTSock::OnAccept no free connection slots");
      continue;
    }
    c->slot = slot;
    // The replies are short, and without this the network stack may hold one back to join it with
    // later data.
    c->socket.SetNoDelay();
    ingpat::XLog(slot, Format("Accept %d %d", 0, listener_.IsOpen() ? 1 : 0), brenlo::net::FormatIpv4(c->peer));
    slots[slot] = std::move(c);
    ++accepted_;
  }
}

int CYQEftIngPaTthread::OpenConnections() {
  std::lock_guard<std::recursive_mutex> hold(lock);
  int n = 0;
  for (auto& c : slots) n += c ? 1 : 0;
  return n;
}

// The slot must be in use. Reads one chunk and passes it on; what is left in the socket shows up
// as readable in the next round. The connection may be gone on return, so its reference must not
// be used afterwards.
void CYQEftIngPaTthread::Receive(int index) {
  CYQEftIngPaTSock& c = *slots[index];
  char chunk[ingenico::kReadChunk];
  int error = 0;
  const int n = c.socket.Receive(chunk, sizeof chunk, &error);
  // Zero bytes means that the other side has closed its end.
  if (n == 0) {
    Drop(index, 0);
    return;
  }
  if (n < 0) {
    // Nothing to read just now is no error, and the connection stays.
    if (error == brenlo::net::kWsaEwouldblock) return;
    c.state = 1;
    ingpat::XLog(c.slot, Format("Receive error %d: %s", error, ingpat::NetErrorName(error).c_str()));
    Drop(index, error);
    return;
  }
  // Bytes that arrive in another state are logged and thrown away, without closing the connection.
  if (c.state != 2 && c.state != 3) {
    ingpat::XLog(c.slot, "unexpected data");
    return;
  }
  if (!OnReceiveBytes(c, std::string(chunk, static_cast<size_t>(n)))) Drop(index, 0);
}

// Returns false when the connection is to be dropped. Frames may be split over several calls or
// arrive several at a time: an incomplete one stays in receiveBuffer for the next call.
bool CYQEftIngPaTthread::OnReceiveBytes(CYQEftIngPaTSock& c, const std::string& bytes) {
  std::lock_guard<std::recursive_mutex> hold(lock);
  // Checked before the bytes are added, so an endless unfinished frame cannot grow the buffer past
  // the cap.
  if (c.receiveBuffer.size() + bytes.size() > ingenico::kReceiveCap) {
    LogPrintf("CYQEftIngPaTSock::OnReceive slot %d: more than %zu bytes without a frame, connection dropped", c.slot,
              ingenico::kReceiveCap);
    ingpat::XLog(c.slot, "receive buffer full, dropped");
    return false;
  }
  c.receiveBuffer += bytes;
  c.state = 3;
  // Works through the frames in order of arrival. After a bad piece has been removed the scan goes
  // on, so a good frame behind it is still handled.
  for (;;) {
    std::string payload, dropped;
    const ingenico::Scan s = ingenico::TakeFrame(c.receiveBuffer, payload, dropped);
    if (s == ingenico::Scan::kNothing || s == ingenico::Scan::kPartial) break;
    if (s == ingenico::Scan::kBad) {
      ingpat::XLog(c.slot, "bad ", "", dropped);
      continue;
    }
    ingpat::XLog(c.slot, "RX", payload);
    c.state = 10;
    ProcessMessage(c, payload);
    c.state = 3;
    // An empty reply means that the message gets no answer, as with an unlock or an unknown
    // request.
    if (!c.reply.empty()) {
      Send(c);
      ingpat::XLog(c.slot, "TX", c.reply);
    }
  }
  return true;
}

void CYQEftIngPaTthread::Send(CYQEftIngPaTSock& c) {
  std::lock_guard<std::mutex> hold(sendLock);
  // Added behind bytes still waiting, so that replies leave in the order they were made.
  c.sendBuffer += ingenico::Frame(c.reply);
  SendPending(c);
}

// Sends from the offset `sent` until the buffer is empty or the socket takes no more. If a frame
// of 500 bytes gets 200 away, sent becomes 200 and wouldBlock is set; Run then asks for
// writability and the next call sends the other 300.
void CYQEftIngPaTthread::SendPending(CYQEftIngPaTSock& c) {
  c.wouldBlock = false;
  while (c.sent < c.sendBuffer.size() && c.socket.IsOpen()) {
    int error = 0;
    const int n = c.socket.Send(c.sendBuffer.data() + c.sent, c.sendBuffer.size() - c.sent, &error);
    if (n > 0) {
      c.sent += static_cast<size_t>(n);
    } else if (error == brenlo::net::kWsaEwouldblock) {
      c.wouldBlock = true;
      return;
    } else {
      c.sendError = error;
      return;
    }
  }
  // Buffer and offset are reset together, and only once the last byte has left.
  c.sendBuffer.clear();
  c.sent = 0;
}

// Closes first and destroys afterwards, because closing may still have to release the table the
// connection holds.
void CYQEftIngPaTthread::Drop(int index, int error) {
  if (!slots[index]) return;
  CloseConnection(*slots[index], error);
  slots[index].reset();
}

void CYQEftIngPaTthread::CloseConnection(CYQEftIngPaTSock& c, int error) {
  std::lock_guard<std::recursive_mutex> hold(lock);
  ingpat::XLog(c.slot, Format("CLOSE %d", error));
  // A terminal that goes away without paying gives its table back. After a payment the outcome
  // handling has already cleared the lock.
  if (!c.paymentMade) ReleaseLock(c);
  c.socket.Close();
  c.receiveBuffer.clear();
  c.sendBuffer.clear();
}

// Called by the till when it wants a table back. Returns 1 when a connection held that transaction
// and 0 when none did. The terminal's connection itself stays open.
int CYQEftIngPaTthread::ReleaseTableLock(uint32_t trnno) {
  std::lock_guard<std::recursive_mutex> hold(lock);
  for (auto& c : slots) {
    if (!c || !c->held || c->heldEntry.TrnNo != trnno) continue;
    ReleaseLock(*c);
    return 1;
  }
  return 0;
}

// Changes only the connection and the transaction in memory. The caller must follow with Save and
// TranDispatch, or the registry keeps the table locked.
void CYQEftIngPaTthread::ClearLock(CYQEftIngPaTSock& c, CTransaction& t) {
  c.held = false;
  t.head.TillActive = 0;
  t.head.StateFlags &= static_cast<uint16_t>(~(regf::kPaymentPending | regf::kPayAtTableLock));
  t.head.StateFlags2 &= static_cast<uint16_t>(~(trnflags::kEftSuspended | trnflags::kEftPendingInFile));
}

void CYQEftIngPaTthread::ReleaseLock(CYQEftIngPaTSock& c) {
  if (!c.held) return;
  const uint32_t trnno = c.heldEntry.TrnNo;
  // Cleared before the transaction is opened, so a failure below does not leave the connection
  // claiming the table.
  c.held = false;
  CTransaction t(1);
  if (!Registry().TranOpen(t, trnno) || !t.Started()) {
    LogPrintf("CYQEftIngPaTSock::ReleaseTableLock TranOpen fail %d %08x", Registry().GetLastError(), trnno);
    return;
  }
  // A closed transaction is already settled and is left as it is.
  if (t.head.StateFlags & regf::kClosed) return;
  ClearLock(c, t);
  t.Save(1);
  Registry().TranDispatch(t);
}

// ---- Messages --------------------------------------------------------------------------------------------
void CYQEftIngPaTthread::ProcessMessage(CYQEftIngPaTSock& c, const std::string& payload) {
  std::lock_guard<std::recursive_mutex> hold(lock);
  c.reply.clear();
  const size_t frame = payload.size() + 3;
  if (!payload.empty() && payload[0] == '<' && frame >= ingenico::XmlHeader().size()) {
    Additional(c, payload);
    return;
  }
  if (payload.size() == ingpat::kTableRequest || payload.size() == ingpat::kLongTableRequest) {
    // A table request has eleven zeros, then the digit that selects the request, and its argument
    // from position 16. That leaves 10 characters in the short form and 55 in the long one.
    if (payload.compare(0, 11, std::string(11, '0')) != 0) return;
    std::string argument = payload.substr(16);
    // The long form of a lock carries items instead of a bare place. "L0412.3" is tag L, length 04
    // and the place "12.3". Without an L item the argument becomes empty and TableLock refuses it.
    if (payload.size() == ingpat::kLongTableRequest && payload[11] == '1') {
      std::string place;
      for (const ingenico::Item& item : ingenico::ReadItems(argument, argument.size(), 99))
        if (item.tag == 'L') place = item.value;
      argument = place;
    }
    switch (payload[11]) {
      case '1':
        TableLock(c, argument);
        break;
      case '2':
        TableUnlock(c, argument);
        break;
      case '3':
        Bill(c);
        break;
      case '4':
        TableList(c, argument);
        break;
      default:
        break;
    }
    return;
  }
  if (payload.size() == ingpat::kOutcomeLength) {
    Outcome(c, payload);
    return;
  }
  LogPrintf("CYQEftIngPaTSock::ProcessReceive invalid length %zu", frame);
}

// The argument is a server number; when it is blank or not a number, the tables of all servers are
// listed.
void CYQEftIngPaTthread::TableList(CYQEftIngPaTSock& c, const std::string& argument) {
  long long server = 0;
  const bool all = argument.empty() || argument[0] == ' ' ||
                   !brenlo::text::ParseInt(std::string(brenlo::text::TrimBlanks(argument)), server);
  std::string list = ingenico::XmlHeader() + "<EPOS_TABLE_LIST>\n";
  for (const brenlo::registry::yqtrx_def& e : Registry().ListEntries()) {
    if (e.TrnNo == 0 || e.TblNo == 0 || (e.StateFlags & (regf::kClosed | regf::kPayAtTableLock))) continue;
    // A table without a server is shown to each server.
    if (!all && e.SrvNo != 0 && e.SrvNo != server) continue;
    const bool lodged = (e.StateFlags & regf::kPaymentPending) != 0;
    // With subtotalOnly set, only lodged tables are offered. Otherwise tables not in use at a till
    // are offered too: an unlodged table active on till 4 is left out, while a lodged one is
    // listed whatever its till.
    if (settings.subtotalOnly ? !lodged : !(lodged || e.TillActive == 0)) continue;
    // A table another terminal holds is its own.
    bool heldElsewhere = false;
    for (auto& other : slots)
      if (other && other.get() != &c && other->held && other->heldEntry.TrnNo == e.TrnNo)
        heldElsewhere = true;
    if (heldElsewhere) continue;
    // The same "12.3" form that ParsePlace reads when the terminal sends the choice back.
    list += e.Split ? Format("<TABLE>%d.%d</TABLE>\n", e.TblNo, e.Split) : Format("<TABLE>%d</TABLE>\n", e.TblNo);
  }
  c.reply = list + "</EPOS_TABLE_LIST>\n";
}

// Each refusal below falls through to the common end, so the terminal gets a confirmation in any
// case. The order matters: the transaction must be open before its flags and balance can be
// judged, and the connection takes the table only after the registry has accepted the change.
void CYQEftIngPaTthread::TableLock(CYQEftIngPaTSock& c, const std::string& argument) {
  // Emptied first, so that a bill request after a refused lock does not show the previous table.
  c.billText.clear();
  c.heldEntry = brenlo::registry::yqtrx_def{};
  int table = 0, split = 0;
  int32_t amount = 0;
  bool locked = false;
  CTransaction t(1);
  const bool place = ingpat::ParsePlace(argument, table, split);
  // In use at a till (this one too) the table is not the terminal's.
  if (!place || !Registry().TranOpen(t, table, split, 0, false, false, true)) {
    LogPrintf("%s TranOpen fail %d.%d %d", ingpat::kLock, table, split, place ? Registry().GetLastError() : -1);
  } else if (!t.Started()) {
    LogPrintf("%s TranOpen fail %d.%d %d", ingpat::kLock, table, split, Registry().GetLastError());
    // The open found no started transaction, so the entry is removed rather than unlocked.
    Registry().RemoveTran(t);
  } else if (t.head.StateFlags & (regf::kPayAtTableLock | regf::kClosed)) {
    LogPrintf("%s %d.%d locked or closed", ingpat::kLock, table, split);
    Registry().TableUnlock(t);
  } else if ((amount = t.GetBalanceDue()) < 0) {
    LogPrintf("%s amount<=0 %d.%d %ld", ingpat::kLock, table, split, static_cast<long>(amount));
    Registry().TableUnlock(t);
  } else {
    // A lodged bill is taken as it stands; only one that was not lodged is brought up to date,
    // which can change the amount due.
    if (!(t.head.StateFlags & regf::kPaymentPending)) {
      // The subtotal step: the bill's promotions and totals brought up to date.
      t.RecalcPromos();
      amount = t.GetBalanceDue();
    }
    t.head.StateFlags |= static_cast<uint16_t>(regf::kPaymentPending | regf::kPayAtTableLock);
    t.head.StateFlags2 |= static_cast<uint16_t>(trnflags::kEftSuspended | trnflags::kEftPendingInFile);
    const payment3_def old = t.eftpend.payment;
    // The card record starts empty, so nothing of an earlier attempt is added to this one. Method
    // and type are carried over because Outcome books a lodged payment under them; when both are 0
    // it picks a method itself.
    t.eftpend = EftRecord{};
    t.eftpend.payment = payment3_def{};
    t.eftpend.payment.PayMeth = old.PayMeth;
    t.eftpend.payment.pymtype = old.pymtype;
    std::memcpy(t.eftpend.payment.Rsv30.data(), &amount, sizeof amount);   // the amount due at the time
    t.eftpend.amount = amount;
    t.Save(1);
    // The connection becomes the holder only after the write-back. If that fails the answer is a
    // refusal and held is not set here.
    if (!Registry().TranDispatch(t)) {
      LogPrintf("%s %d.%d not written back %d", ingpat::kLock, table, split, Registry().GetLastError());
    } else {
      c.billText = ingpat::BillMarkup(t);
      brenlo::registry::yqtrx_def e;
      // If the entry cannot be read back, the transaction number alone is enough: the later
      // look-ups of a held table go by that number.
      if (!Registry().GetByNumber(t.head.TrnNo, e)) e.TrnNo = t.head.TrnNo;
      c.heldEntry = e;
      c.held = true;
      c.paymentMade = false;
      c.messageState = 0;
      locked = true;
    }
  }
  if (!locked) c.reply += ingenico::RefusalLine();
  // A balance of 1250 goes out as "00001250". A negative one, which was refused above, is sent as
  // 0.
  c.reply += ingenico::Confirmation(amount > 0 ? amount : 0, false, locked);
}

// Sends no reply, whatever happens. When this connection holds the table the release goes through
// ReleaseLock, which also drops the claim.
void CYQEftIngPaTthread::TableUnlock(CYQEftIngPaTSock& c, const std::string& argument) {
  int table = 0, split = 0;
  brenlo::registry::yqtrx_def e;
  if (!ingpat::ParsePlace(argument, table, split) || !Registry().FindTable(table, split, e) || e.TrnNo == 0) return;
  if (c.held && c.heldEntry.TrnNo == e.TrnNo) {
    ReleaseLock(c);
    return;
  }
  // For a table this connection does not hold, such as one locked over an earlier connection, the
  // marks are cleared on the transaction directly.
  CTransaction t(1);
  if (!Registry().TranOpen(t, e.TrnNo) || (t.Started() && (t.head.StateFlags & regf::kClosed))) return;
  t.head.TillActive = 0;
  t.head.StateFlags &= static_cast<uint16_t>(~(regf::kPaymentPending | regf::kPayAtTableLock));
  t.head.StateFlags2 &= static_cast<uint16_t>(~trnflags::kEftSuspended);
  t.Save(1);
  Registry().TranDispatch(t);
}

// Sends the text TableLock prepared, so it belongs to the table locked last on this connection.
// With noBill set the same frame goes out with no bill in it.
void CYQEftIngPaTthread::Bill(CYQEftIngPaTSock& c) {
  c.reply = ingenico::XmlHeader() + "<EPOS_RECEIPT>\n<DT>\n" + (settings.noBill ? std::string() : c.billText) +
            "</DT>\n</EPOS_RECEIPT>\n";
}

// Books the terminal's result on the table this connection holds. The message does not say which
// table it is for, so without a held one it is answered with a negative confirmation.
void CYQEftIngPaTthread::Outcome(CYQEftIngPaTSock& c, const std::string& payload) {
  const uint32_t trnno = c.held ? c.heldEntry.TrnNo : 0;
  CTransaction t(1);
  if (!trnno || !Registry().TranOpen(t, trnno) || !t.Started()) {
    LogPrintf("%s TranOpen fail %d %08x", ingpat::kOutcome, Registry().GetLastError(), trnno);
    c.reply = ingenico::Confirmation(0, false, false);
    return;
  }
  EftRecord& r = t.eftpend;
  payment3_def& p = r.payment;
  // Both 0 means the table was locked without having been lodged by a payment key. The EFT method
  // is used then. Its number counts from 1 and the record stores one less, so method 3 is stored
  // as 2. A VAT credit band of -1 means none.
  if (p.pymtype == 0 && p.PayMeth == 0) {
    const int method = YQEft::FindEftPayMeth();
    p.PayMeth = static_cast<uint16_t>(method > 0 ? method - 1 : 0);
    p.pymtype = 9;
    const EftHooks& h = EftHooksGet();
    p.VatCreditBand = static_cast<int16_t>(h.payVatCreditRate && method > 0 ? h.payVatCreditRate(method) : -1);
  }
  // The digit '0' means paid; another digit releases the table further down without a payment.
  r.responseCode = static_cast<int16_t>(payload[2] - '0');
  bool haveAmount = false, split = false;
  for (const ingenico::Item& item : ingenico::ReadItems(payload.substr(12), 55, 99)) {
    int32_t n = 0;
    switch (item.tag) {
      case 'M':
      // S carries an amount as M does, but also marks the sale as split. The VAT credit is worked
      // out for M only.
      case 'S':
        if (!ingenico::AmountOf(item.value, n)) break;
        p.Amount = p.Tender = n;
        haveAmount = true;
        if (item.tag == 'S') split = true;
        if (item.tag == 'M' && p.VatCreditBand >= 0) {
          const double rate = tranenv::ConfiguredVatRate(p.VatCreditBand);
          // Takes the tax out of an amount that includes it: 1200 at 20 per cent gives 1200 * 20 /
          // 120 = 200.
          p.VatCreditAmount = static_cast<int32_t>(std::lround(n * rate / (100.0 + rate)));
        }
        break;
      case 'Y':
        // Added up, so several Y items count together. The sum starts at 0 because TableLock
        // emptied the record.
        if (ingenico::AmountOf(item.value, n)) p.Gratuity += n;
        break;
      case 'Z':
        if (ingenico::AmountOf(item.value, n)) p.Cashback = n;
        break;
      case 'C':
        FixedSet(r.authCode, item.value.substr(0, 10));
        break;
      case 'P':
        if (ingenico::AmountOf(item.value, n)) p.PlaceIx = static_cast<int16_t>(n);
        break;
      default:
        break;
    }
  }
  // Nothing is paid, so the table goes back to the till. The positive confirmation says that the
  // message was taken, not that money was received.
  if (payload[2] != '0') {
    ClearLock(c, t);
    t.Save(1);
    Registry().TranDispatch(t);
    c.reply = ingenico::Confirmation(0, false, true);
    return;
  }
  // Without an amount item the sum due stored by TableLock is used, plus the gratuity: 2000 due
  // and 200 gratuity make 2200.
  if (!haveAmount) {
    int32_t due = 0;
    std::memcpy(&due, p.Rsv30.data(), sizeof due);
    p.Amount = p.Tender = due + p.Gratuity;
  }
  // A refund is booked as a negative payment. Only a positive amount is turned, so one that is
  // already negative keeps its sign.
  if (p.Amount > 0 && (r.flags & ingenico::kCardRefund)) {
    p.Amount = -p.Amount;
    p.Tender = -p.Tender;
  }
  // No payment is added yet: the parts follow as XML messages. The table stays held and the
  // confirmation announces that more messages are expected; messageState 1 lets Additional answer
  // the first of them.
  if (split && settings.additionalMessages) {
    c.messageState = 1;
    t.Save(1);
    Registry().TranDispatch(t);
    c.reply = ingenico::Confirmation(0, true, true);
    return;
  }
  // Set before the payment is added, so that closing the connection from here on does not release
  // the table as unpaid.
  c.paymentMade = true;
  t.head.StateFlags2 |= trnflags::kExtPayDone;
  // True when this payment closed the bill. A smaller payment leaves the rest open.
  const bool settled = t.AddExternalPayment(p);
  LogPrintf("%s payment %d (gratuity %d) added to %d.%d%s", ingpat::kOutcome, p.Amount, p.Gratuity, static_cast<int>(t.head.TblNo), t.head.Split,
            settled ? ", closed" : "");
  // Paid or not settled, the table is no longer the terminal's: an open rest is the till's to take.
  ClearLock(c, t);
  t.Save(1);
  Registry().TranDispatch(t);
  c.reply = ingenico::Confirmation(0, false, true);
}

// Carries a split sale through messageState: in 1 a request is answered with the report type and
// the state becomes 2; in 2 the report is booked and it becomes 3; in 3 a request is answered with
// END alone and it becomes 4. In other states a document gets no reply. Errors are logged and not
// answered.
void CYQEftIngPaTthread::Additional(CYQEftIngPaTSock& c, const std::string& payload) {
  pugi::xml_document doc;
  const pugi::xml_parse_result parsed = doc.load_buffer(payload.data(), payload.size());
  int error = 0;
  if (!parsed) {
    LogPrintf("%s %d@%d %s", ingpat::kAdditional, static_cast<int>(parsed.status), static_cast<int>(parsed.offset),
              parsed.description());
    error = 11000;
  } else if (c.messageState == 1 || c.messageState == 3) {
    const pugi::xml_node node = doc.child("ADDITIONAL_DATA");
    const std::string text(brenlo::text::TrimBlanks(node.text().get()));
    if (!node) {
      error = 11001;
    } else if (strcasecmp(text.c_str(), "REQUEST") != 0) {
      // The text is compared without regard to case or surrounding blanks.
      error = 11002;
    } else {
      c.reply = ingenico::XmlHeader() + "<ADDITIONAL_DATA>RESPONSE\n" +
                (c.messageState == 1 ? "<TYPE>SPLITSALE_REPORT</TYPE>\n" : "") + "<TYPE>END</TYPE>\n</ADDITIONAL_DATA>\n";
      c.messageState = c.messageState == 1 ? 2 : 4;
    }
  } else if (c.messageState == 2) {
    // After an error the state stays at 2, so the terminal can send its report again.
    error = SplitSaleReport(c, &doc);
    if (error == 0) {
      c.reply = ingenico::Confirmation(0, false, true);
      c.messageState = 3;
    }
  }
  if (error != 0) LogPrintf("%s error %d", ingpat::kAdditional, error);
}

// The document must be a pugi::xml_document, passed as an untyped pointer. The whole report is
// read and its count checked before a payment is added, so each error return leaves the
// transaction without any of the parts. 0 means the parts were processed, even if they did not
// cover the bill.
int CYQEftIngPaTthread::SplitSaleReport(CYQEftIngPaTSock& c, const void* document) {
  const pugi::xml_document& doc = *static_cast<const pugi::xml_document*>(document);
  const pugi::xml_node sale = doc.child("Split_sale");
  if (!sale) return 14001;
  const pugi::xml_node parts = sale.child("Transactions");
  if (!parts) return 14010;
  bool present = false;
  const int counts = ingpat::ChildInt(parts, "counts", present);
  if (!present) return 14015;
  const uint32_t trnno = c.held ? c.heldEntry.TrnNo : 0;
  CTransaction t(1);
  if (!trnno || !Registry().TranOpen(t, trnno) || !t.Started()) {
    LogPrintf("%s TranOpen fail %d %08x", ingpat::kSplit, Registry().GetLastError(), trnno);
    return 14002;
  }
  const payment3_def lodged = t.eftpend.payment;
  std::vector<payment3_def> pays;
  for (pugi::xml_node part = parts.child("Transaction"); part && static_cast<int>(pays.size()) < ingpat::kMostParts;
       part = part.next_sibling("Transaction")) {
    bool hasGratuity = false;
    // Each part starts as a copy of the stored payment, which gives it the method and type; its
    // own amounts are then put in.
    payment3_def p = lodged;
    const int amount = ingpat::ChildInt(part, "Amount", present);
    const int gratuity = ingpat::ChildInt(part, "Gratuity_amount", hasGratuity);
    // The report gives the gratuity apart from the amount, and the payment holds both: 1500 and
    // 150 are booked as 1650, of which 150 is gratuity.
    p.Amount = p.Tender = amount + gratuity;
    p.Gratuity = gratuity;
    p.Cashback = 0;
    // A part not marked ICC goes to the method set by ING_PMOTHER. That number counts from 1, so a
    // setting of 4 is stored as 3.
    if (strcasecmp(part.child("Transaction_type").text().get(), "ICC") != 0) {
      p.PayMeth = static_cast<uint16_t>(settings.otherMethod - 1);
      p.pymtype = static_cast<int16_t>(otherType_);
    }
    pays.push_back(p);
  }
  // The number of parts read must equal the number announced, so a report cut short is not booked
  // in part.
  if (static_cast<int>(pays.size()) != counts) return 14020;
  c.paymentMade = true;
  t.head.StateFlags2 |= trnflags::kExtPayDone;
  bool settled = false;
  // Parts are added in order until the bill is settled. With 3000 due and parts of 2000, 1000 and
  // 500, the first two close it, and the third is logged as excess and not booked.
  for (size_t i = 0; i < pays.size(); ++i) {
    if (settled) {
      if (pays[i].Amount != 0)
        LogPrintf("%s Excess payment %08x (%zu pays) %zu/%zu %d", ingpat::kSplit, trnno, pays.size(), i + 1, pays.size(),
                  pays[i].Amount);
      continue;
    }
    settled = t.AddExternalPayment(pays[i]);
  }
  // Too little is no error: the payments made stay on the bill, and the table is released below
  // with the rest open for the till.
  if (!settled) {
    LogPrintf("%s Insufficient payments %08x (%zu pays) %d %d", ingpat::kSplit, trnno, pays.size(), t.GetBalanceDue(),
              t.PaymentCount());
  }
  ClearLock(c, t);
  t.Save(1);
  Registry().TranDispatch(t);
  return 0;
}

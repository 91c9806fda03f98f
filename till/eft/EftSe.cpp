// The request-file card driver: request lines, the response parse, the sequence file and the waits.
#include "till/eft/EftSe.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "platform/file/FileCopy.h"
#include "platform/file/FileMeta.h"
#include "platform/paths/Paths.h"
#include "platform/text/Text.h"
#include "till/base/Globals.h"
#include "till/base/Log.h"
#include "till/base/TextTables.h"
#include "till/eft/EftUi.h"
#include "till/screen/CardReader.h"
#include "till/transaction/Transaction.h"

namespace eftse {

namespace {

using brenlo::text::Format;

// The largest number that fits the six digits of the request head; NextSequence goes back to 1
// after it.
constexpr int32_t kLastSequence = 999999;
constexpr size_t kCardDataMax = 40;
constexpr size_t kMessageMax = 49;

// The request codes of the payment program.
constexpr int kCodePayment = 10, kCodeCompletion = 11, kCodeAuthorised = 12, kCodeCancel = 13, kCodeConfirm = 15;

// Till 3 with sequence 42 reads "003000042". Here the sequence is not reduced, so one above 999999
// makes the text longer.
std::string TrnText(uint32_t trnno) {
  return Format("%03d%06ld", static_cast<int>(trnno >> 24), static_cast<long>(trnno & 0xFFFFFF));
}

}  // namespace

// A card number masked to its last four digits with "X": the files split their fields at "*".
std::string MaskedForFile(const std::string& number) {
  // A "*" left in the masked number would be taken for a field separator and shift the fields
  // after it.
  std::string masked = YQEft::MaskCardNumber(number);
  std::replace(masked.begin(), masked.end(), '*', 'X');
  return masked;
}

namespace {

// The leading digits of a track, masked: what the kept copy shows of a card.
std::string MaskedCard(const std::string& track) {
  // Counting stops at the first character that is not a digit, so whatever follows the number on
  // the track stays out of the kept copy.
  size_t n = 0;
  while (n < track.size() && std::isdigit(static_cast<unsigned char>(track[n]))) ++n;
  return MaskedForFile(track.substr(0, n));
}

std::string CardPart(const Request& q, bool masked) {
  const std::string data = masked ? MaskedCard(q.cardData) : q.cardData.substr(0, kCardDataMax);
  // The second field tells how the card was entered, "0" by the reader and "1" by hand. Card data
  // from the reader then goes between ";" and "?" with its check character; a keyed number goes
  // bare.
  std::string s = Format("*%c*%c*0", q.typeChar, q.readByReader ? '0' : '1');
  if (q.readByReader)
    s += Format("*;%.41s?%c", data.c_str(), CheckCharacter(data));
  else
    s += Format("*%.41s", data.c_str());
  // Amounts are sent without their sign: -1250 goes out as 1250, and the type character tells a
  // refund from a sale.
  return s + Format("*%ld*%ld", static_cast<long>(std::labs(q.amount)), static_cast<long>(q.cashback));
}

std::string Reference(const Request& q) {
  return Format("*%s %c%3d %.15s", TrnText(q.trnno).c_str(), q.readByReader ? 'S' : 'M', q.server, q.serverName.c_str());
}

// Code 10, terminal "T003" and sequence 42 give "10*T003*000042". No separator follows, so each
// caller starts its next part with one.
std::string Head(int code, const Request& q) {
  return Format("%02d*%s*%06ld", code, q.terminalId.c_str(), static_cast<long>(q.sequence));
}

// Fields of a response line: "*"-separated, each ending at a "~".
std::vector<std::string> Fields(const std::string& line) {
  std::vector<std::string> f;
  std::string body = line;
  while (!body.empty() && (body.back() == '\n' || body.back() == '\r')) body.pop_back();
  size_t from = 0;
  for (;;) {
    const size_t star = body.find('*', from);
    std::string field = body.substr(from, star == std::string::npos ? std::string::npos : star - from);
    // Cuts the field at its first "~", so "AB~CD" is kept as "AB".
    if (const size_t tilde = field.find('~'); tilde != std::string::npos) field.resize(tilde);
    f.push_back(field);
    if (star == std::string::npos) break;
    from = star + 1;
  }
  // Short lines are filled up with empty fields, because ParseResponse reads up to field 31
  // without testing the count.
  if (f.size() < 31) f.resize(31);
  return f;
}

// Gives -1 for text that is not a number; callers tell a bad field by the negative value.
long NumberOf(const std::string& text) {
  long long n = 0;
  return brenlo::text::ParseInt(brenlo::text::TrimBlanks(text), n) ? static_cast<long>(n) : -1;
}

// Errors with a letter get ranges of their own: "A12" gives 1012, "T5" gives 1015, while a plain
// "37" stays 37. An empty or unreadable field gives 0, which ResultText treats as no error; a
// letter without a number gives its base.
int ErrorNumber(const std::string& field) {
  if (field.empty()) return 0;
  const char c = static_cast<char>(std::tolower(static_cast<unsigned char>(field[0])));
  if (c == 'a' || c == 't') {
    const long n = NumberOf(field.substr(1));
    return (c == 'a' ? 1000 : 1010) + static_cast<int>(n < 0 ? 0 : n);
  }
  const long n = NumberOf(field);
  return n < 0 ? 0 : static_cast<int>(n);
}

bool SysText(const std::string& tag, std::string& out) {
  char buffer[256];
  if (SysTextGet(tag.c_str(), buffer, sizeof buffer) != 0) return false;
  out = buffer;
  return true;
}

bool IsDecline(char code) { return code == '7' || code == '9' || code == 'R'; }

}  // namespace

// The exclusive or of ";", the data and "?", cut to 7 bits. For "12": 0x3B ^ 0x31 = 0x0A, ^ 0x32 =
// 0x38, ^ 0x3F = 0x07. Both end marks take part, as they surround the data in the request.
char CheckCharacter(const std::string& track) {
  int c = ';';
  for (char ch : track) c ^= static_cast<unsigned char>(ch);
  c ^= '?';
  return static_cast<char>(c & 0x7F);
}

// The order decides when several apply: a refund is "5" even with cashback, and cashback goes
// before the gratuity prompt.
char TypeCharacter(const EftRecord& r, bool refund) {
  if (refund) return '5';
  if (r.cashback != 0) return '3';
  return (r.flags & eftflags::kGratuityPrompt) ? '1' : '0';
}

// With masked set the line has the same layout but shows the card masked, which matters for the
// kinds that carry card data. An empty line means there is nothing to send for this kind.
std::string RequestLine(int kind, const Request& q, bool masked) {
  switch (kind) {
    case eftsend::kSale:
    case eftsend::kRefund:
      return Head(kCodePayment, q) + "*0" + CardPart(q, masked) + Reference(q) + "*\n";
    case eftsend::kConfirmSale:
    case eftsend::kConfirmRefund:
      // A code keyed after a referral goes out under its own request code; otherwise the
      // confirmation has an empty field in its place. The format pads to two characters and cuts
      // at ten, so "7" becomes " 7".
      if (q.authCodeKeyed) return Head(kCodeAuthorised, q) + Format("*%2.10s*\n", q.authCode.c_str());
      return Head(kCodeConfirm, q) + "**\n";
    case eftsend::kCancelSale:
    case eftsend::kCancelRefund:
      return Head(kCodeCancel, q);
    case 9:
      // Kind 9 is the completion, which Wait sends itself once the confirmation has been answered.
      return Head(kCodeCompletion, q) + CardPart(q, masked) + Reference(q) + Format("*%2.10s*\n", q.authCode.c_str());
    default:
      return "";
  }
}

// Field numbers count from 1. The three tests come before the card fields are stored, so an answer
// of another type (-100), for another terminal (-101) or to another sequence (-102) leaves the
// record as it was. With takeSequence the record takes over the answer's sequence instead of
// comparing it.
int ParseResponse(const std::string& line, const std::string& terminalId, bool takeSequence, EftRecord& r,
                  Response& out) {
  const std::vector<std::string> f = Fields(line);
  auto field = [&f](int n) -> const std::string& { return f[static_cast<size_t>(n - 1)]; };
  if (NumberOf(field(3)) != 20) return -100;
  if (std::string(brenlo::text::TrimBlanks(field(4))) != terminalId) return -101;
  const long sequence = NumberOf(field(5));
  if (takeSequence)
    r.sequence = static_cast<int32_t>(sequence < 0 ? 0 : sequence);
  else if (sequence != r.sequence)
    return -102;
  // The record keeps the card number masked, as it keeps a swiped one.
  FixedSet(r.cardNumber, YQEft::MaskCardNumber(field(11)));
  FixedSet(r.expiry, field(12));
  const std::string& start = field(13);
  // Swaps the two halves, so "2503" is stored as "0325"; a text shorter than four characters is
  // kept as it came.
  FixedSet(r.startDate, start.size() >= 4 ? start.substr(2, 2) + start.substr(0, 2) : start);
  FixedSet(r.issueNumber, field(14));
  out.text19 = field(19).substr(0, 7);
  out.text20 = field(20).substr(0, 7);
  FixedSet(r.cardType, field(21));
  FixedSet(r.merchantId, field(22));
  out.code = field(25).empty() ? 0 : field(25)[0];
  // Stored as the character's own value: an answer of "0" gives 48, not 0. Tests on the answer in
  // this driver use the character in out.code.
  r.responseCode = static_cast<int16_t>(static_cast<unsigned char>(out.code));
  FixedSet(r.authCode, field(27));
  // The rfind at position 0 is a test for the beginning: a text starting with five zeros is stored
  // as empty.
  FixedSet(r.referralText, field(29).rfind("00000", 0) == 0 ? std::string() : field(29));
  out.error = ErrorNumber(field(30));
  FixedSet(r.responseText, field(31));
  return 0;
}

// The first test that fits wins. Code "7" with error 37 gives "error 37", but "9" with the same
// error gives the decline text. With the referral switch on, a decline without that error text is
// looked up like the other codes, as "EFTSE9".
std::string ResultText(const Response& response, const EftRecord& r, bool referralSwitch) {
  const char code = response.code;
  const std::string responseText = FixedGet(r.responseText);
  std::string text;
  if ((code == '7' || code == 'R') && response.error != 0) {
    text = Format("error %d", response.error);
  } else if (IsDecline(code) && !referralSwitch) {
    text = Format("Decline.\n(%s)", responseText.c_str());
  } else if (code == '4' && !responseText.empty()) {
    text = responseText;
  } else if (code == '4' && response.error != 0) {
    std::string tagged;
    text = SysText(Format("EFTSEErr%d", response.error), tagged) ? tagged + Format(" (%d)", response.error)
                                                                 : Format("Invalid card (%d)", response.error);
  } else if (!SysText(Format("EFTSE%c", code ? code : ' '), text)) {
    text = Format("Response %c", code ? code : ' ');
  }
  return text.substr(0, kMessageMax);
}

// Returns the number in the file and stores the one after it: with 999999 in the file the request
// gets 999999 and the file 1. A missing file, an unreadable number or one outside 1 to 999999
// starts again at 1.
int32_t NextSequence(const std::string& path) {
  std::string text;
  long n = eftfiles::ReadText(path, text) ? NumberOf(text.substr(0, text.find('\n'))) : 0;
  const int32_t sequence = n > 0 && n <= kLastSequence ? static_cast<int32_t>(n) : 1;
  const int32_t next = sequence + 1 > kLastSequence ? 1 : sequence + 1;
  const std::string line = Format("%ld\n", static_cast<long>(next));
  // A failed write is logged and the request still goes out with its number.
  if (!brenlo::file::WriteFileAtomic(path, line.data(), line.size()))
    LogPrintf("EFT: %s could not be written", path.c_str());
  return sequence;
}

namespace {
CYQEft* MakeDriver(int) { return new CYQEftse; }
}  // namespace

void RegisterDriver() { YQEft::RegisterBuiltInDriver(3, &MakeDriver); }

}  // namespace eftse

// ---- The driver --------------------------------------------------------------------------------------
using brenlo::text::Format;

CYQEftse::CYQEftse() = default;

// StopMonitor also ends the request, so card data still held is wiped before the string is
// destroyed.
CYQEftse::~CYQEftse() { CYQEftse::StopMonitor(); }

int CYQEftse::Configure() {
  if (configured_) return 0;
  configured_ = true;
  CYQEft::Configure();
  const std::string own = YQEft::TillKeyText("EFTRSP");
  // Responses are looked for in the exchange folder unless the till's key names a folder of their
  // own.
  responseFolder = own.empty() ? exchangePath : own;
  // ResponsePath appends the file name directly, so the folder must end with a separator.
  if (!responseFolder.empty() && responseFolder.back() != '\\') responseFolder += '\\';
  referralSwitch = YQEft::TillKey("EFTAUTH", 0);
  if (!exchangePath.empty()) eftfiles::MakeOwnFolder(brenlo::paths::Map(exchangePath));
  started = 1;
  return 0;
}

void CYQEftse::SessionReset() { Configure(); }

int CYQEftse::BeginRequest() {
  message.clear();
  // Till 3 becomes "T003". The same text goes into the request head and is compared with field 4
  // of the answer.
  request_.terminalId = Format("T%03d", static_cast<int>(g_TillNo));
  FixedSet(YQEft::Record().terminalId, request_.terminalId);
  return 0;
}

void CYQEftse::EndRequest() {
  // The track lives only as long as its request.
  std::fill(request_.cardData.begin(), request_.cardData.end(), '\0');
  request_.cardData.clear();
  CYQEft::EndRequest();
}

void CYQEftse::StopMonitor() {
  responseFolder.clear();
  EndRequest();
  CYQEft::StopMonitor();
}

std::string CYQEftse::RequestPath(const char* extension) const {
  return brenlo::paths::Map(exchangePath + Format("REQ%03d.%s", static_cast<int>(g_TillNo), extension));
}

std::string CYQEftse::ResponsePath() const {
  return brenlo::paths::Map(responseFolder + Format("RSP%03d.TXT", static_cast<int>(g_TillNo)));
}

int CYQEftse::Send(int kind) {
  Configure();
  if (!started) return -2;
  const std::string response = ResponsePath();
  // The response name holds the till but no sequence, so an answer left from an earlier request
  // would look like the one to this request. It must go before the new request is handed over.
  if (!response.empty()) brenlo::file::FileRemove(response);
  const std::string working = RequestPath("TX1");
  if (exchangePath.empty() || working.empty()) {
    LogPrintf("EFT in file access failed");
    return -1;
  }
  BeginRequest();
  EftRecord& r = YQEft::Record();
  eftse::Request& q = request_;
  if (kind == eftsend::kSale || kind == eftsend::kRefund) {
    // A sale, a refund and a completion each take a new number. Confirmations and cancellations
    // keep the one in the record, which is how they name the payment they belong to.
    r.sequence = eftse::NextSequence(brenlo::paths::Map("EFTSEQ.TXT"));
    referral = 0;
    r.flags &= static_cast<uint16_t>(~eftflags::kAuthCodeNeeded);
    q.readByReader = (r.flags & eftflags::kSwiped) != 0;
    // strnlen stops at the end of the buffer even when no zero ends it. The data stays in request_
    // so that the completion can send it again, until EndRequest wipes it.
    q.cardData.assign(g_CardBuffer, strnlen(g_CardBuffer, sizeof g_CardBuffer));
    if (q.cardData.size() > 40) q.cardData.resize(40);
    q.typeChar = eftse::TypeCharacter(r, kind == eftsend::kRefund);
  } else if (kind == 9) {
    r.sequence = eftse::NextSequence(brenlo::paths::Map("EFTSEQ.TXT"));
  }
  q.sequence = r.sequence;
  q.amount = r.amount + r.terminalTip;
  q.cashback = r.cashback;
  q.authCode = FixedGet(r.authCode);
  // Set after a referral by ReadResponse; it makes the confirmation carry the keyed code.
  q.authCodeKeyed = (r.flags & eftflags::kAuthCodeNeeded) != 0;
  if (const CTransaction* t = YQEft::Transaction()) {
    q.trnno = t->head.TrnNo;
    q.server = t->head.SrvNo;
    q.serverName = YQEft::ServerName(q.server);
  }
  const std::string line = eftse::RequestLine(kind, q);
  if (line.empty()) {
    brenlo::file::FileRemove(working);
    return 0;
  }
  // The copy the till keeps shows the card's last four digits only; the payment program gets the track.
  const std::string copy = eftse::RequestLine(kind, q, true);
  brenlo::file::WriteFileAtomic(RequestPath("CPY"), copy.data(), copy.size(), 0600);
  if (const int error = eftfiles::HandOver(working, RequestPath("TXT"), line); error != 0) {
    LogPrintf("EFT in file access failed");
    return -1;
  }
  return 0;
}

// Returns 1 once the response file has settled. Otherwise 0, with the reason added to status:
// cancelled at the screen, or no response in the time allowed.
int CYQEftse::WaitResponse() {
  eftfiles::ArrivingFile file(ResponsePath());
  bool cancelled = false;
  const bool arrived = YQEft::WaitFor(Eft().timeoutMs, 100, [&file] { return file.Settled(); },
                                      [&cancelled] { return cancelled = YQEft::Ui().CancelPressed(); });
  if (arrived) return 1;
  status |= cancelled ? eftstatus::kCancelled : eftstatus::kNoResponse;
  return 0;
}

// Phase 0 has nothing to wait for and phase 1 waits for one answer. Phase 2 takes the
// confirmation's answer, keeps a copy, sends the completion and waits for its answer as well.
int CYQEftse::Wait(int phase) {
  status = 0;
  if (phase == 0) return 1;
  if (phase == 1) return WaitResponse();
  if (phase != 2) return 0;
  const int got = WaitResponse();
  if (got <= 0) return got;
  // The confirmation's answer is kept for the completion's; the card number in it masked.
  std::string text;
  // Kept because Send(9) deletes the response file, while ReadResponse needs the confirmation's
  // answer again after the completion.
  if (eftfiles::ReadText(ResponsePath(), text)) {
    std::string kept;
    size_t from = 0;
    for (int n = 1;; ++n) {
      const size_t star = text.find('*', from);
      const std::string field = text.substr(from, star == std::string::npos ? std::string::npos : star - from);
      // Field 11 is the one ParseResponse takes as the card number; the other fields are copied
      // unchanged, so the copy can be parsed like the original.
      kept += n == 11 ? eftse::MaskedForFile(field) : field;
      if (star == std::string::npos) break;
      kept += '*';
      from = star + 1;
    }
    brenlo::file::WriteFileAtomic(brenlo::paths::Map("DATA\\EFTRSP.TXT"), kept.data(), kept.size(), 0600);
  }
  // Kind 3 checks the answer and sets the message but leaves approved and confirmResult alone.
  // After a failed read or code "4" no completion is sent.
  const int read = ReadResponse(3);
  if (read < 0 || lastResponse.code == '4') return read;
  Send(9);
  return WaitResponse();
}

int CYQEftse::ReadResponseFile(bool saved, bool takeSequence) {
  const std::string path = saved ? brenlo::paths::Map("DATA\\EFTRSP.TXT") : ResponsePath();
  std::string text;
  if (!eftfiles::ReadText(path, text)) return -1;
  const std::string line = text.substr(0, text.find('\n'));
  // Emptied first, so that an answer failing the checks does not leave the code of the one before
  // it.
  lastResponse = eftse::Response{};
  return eftse::ParseResponse(line, request_.terminalId, takeSequence, YQEft::Record(), lastResponse);
}

int CYQEftse::ReadResponse(int kind) {
  EftRecord& r = YQEft::Record();
  const int rc = ReadResponseFile(false, false);
  if (rc < 0) {
    LogPrintf("EFT response access failed (%d)", rc);
    return rc;
  }
  // The message is set for each answer that could be read, before the flag below can end the work.
  message = eftse::ResultText(lastResponse, r, referralSwitch != 0);
  if (r.flags & 0x0200) return 0;
  const char code = lastResponse.code;
  if (kind == 1) {
    approved = 0;
    // With the referral switch on, a decline counts as approved for now: the flag asks for a keyed
    // code, and the confirmation then goes out with it. Without the switch approved stays 0.
    if (code == '7' || code == '9' || code == 'R') {
      if (referralSwitch) {
        referral = 1;
        r.flags |= eftflags::kAuthCodeNeeded;
        approved = 1;
      }
    } else if (code == '8') {
      approved = 1;
    }
  } else if (kind == 2) {
    if (code >= '0' && code <= '3') {
      // The completion had a sequence of its own, so the saved answer to the confirmation would
      // fail the comparison. Its sequence is taken over instead, and the record ends with the
      // details of that answer.
      const int saved = ReadResponseFile(true, true);
      if (saved < 0) {
        LogPrintf("EFT response access failed (%d)", saved - 1000);
        // Moved down by 1000 to tell the two files apart: -1 for the saved answer becomes -1001.
        return saved - 1000;
      }
      message = eftse::ResultText(lastResponse, r, referralSwitch != 0);
      r.confirmResult = 'A';
    } else {
      r.confirmResult = code;
      // The completion was not accepted, so the payment is cancelled under the sequence now in the
      // record.
      Send(eftsend::kCancelSale);
    }
  }
  return 0;
}

// The file-exchange card driver with channels: the channel files, the request, result and confirmation
// files, the waits and the end of day.
#include "till/eft/EftCw.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "platform/file/File.h"
#include "platform/file/FileCopy.h"
#include "platform/file/FileMeta.h"
#include "platform/paths/Paths.h"
#include "platform/text/Text.h"
#include "till/base/Config.h"
#include "till/base/EftSwitches.h"
#include "till/base/Globals.h"
#include "till/base/Log.h"
#include "till/eft/EftUi.h"
#include "till/eft/ExchangeFiles.h"
#include "till/screen/CardReader.h"
#include "till/transaction/Transaction.h"

namespace eftcw {

namespace {

using brenlo::text::Format;

std::string Money(int32_t hundredths) { return YQEft::MoneyText(hundredths); }

std::string Trimmed(const std::string& s) { return std::string(brenlo::text::TrimBlanks(s)); }

}  // namespace

// The limits come before the rounding, so a result below 10 or above 100 cannot arise: 5 gives 10,
// 37 gives 30 and 250 gives 100. ReleaseChannel divides by this number, and the upper limit
// matches the bytes ClaimSlot reads.
int ChannelsPerTill(int setting) {
  const int n = setting < 10 ? 10 : setting > 100 ? 100 : setting;
  return n / 10 * 10;
}

// Fields are filled by position and joined with commas, so one that is not set still keeps its
// place as an empty field. Amounts go through MoneyText, which drops the sign: -1250 is written as
// 12.50, and a refund shows only in the type field.
std::string RequestLine(const Request& q) {
  std::vector<std::string> f(23);
  f[0].push_back('T');
  // Width and precision are both 3, so the code takes exactly three characters: a shorter one is
  // padded with blanks on the left, a longer one cut.
  f[1] = Format("%3.3s", q.accountCode.c_str());
  f[2] = Format("%02d", q.type);
  f[3] = Format("%04x", q.modifier);
  if (q.swiped) {
    f[5].append(";").append(q.track).append("?0");
  } else {
    f[5] = q.number;
    f[7] = q.expiryYymm;
    f[8] = q.issue;
    f[9] = q.startDate;
  }
  f[10] = Money(q.amount);
  if (q.cashback != 0) f[11] = Money(q.cashback);
  // The transaction number is split into its top byte and its lower 24 bits. With trnno
  // 0x02000041, a swiped card, server 12 and the name BAR the field reads "002000065 S 12 BAR".
  f[22] = Format("%03d%06ld %c%3d %.15s", static_cast<int>(q.trnno >> 24), static_cast<long>(q.trnno & 0xFFFFFF),
                 q.swiped ? 'S' : 'M', q.server, q.serverName.c_str());
  std::string line;
  for (size_t i = 0; i < f.size(); ++i) {
    if (i) line += ',';
    line += f[i];
  }
  line += '\n';
  return line;
}

// The first field is 1 to confirm and 2 to cancel. The authorisation code and sequence are those
// ParseResult stored in the record, so the result must have been read before this line is built. A
// zero tip leaves the last field empty.
std::string ConfirmLine(bool confirm, const EftRecord& r) {
  return Format("%d,%s,%04ld,%s\n", confirm ? 1 : 2, FixedGet(r.authCode).c_str(), static_cast<long>(r.sequence),
                r.terminalTip ? Money(r.terminalTip).c_str() : "");
}

Result ParseResult(const std::string& text, EftRecord& r) {
  std::string line = text.substr(0, text.find('\n'));
  if (!line.empty() && line.back() == '\r') line.pop_back();
  std::vector<std::string> f;
  size_t from = 0;
  // At most 16 fields are split off at commas; the rest goes into the 17th whole, so a response
  // text with commas in it is not cut.
  while (f.size() < 16) {
    const size_t comma = line.find(',', from);
    if (comma == std::string::npos) break;
    f.push_back(line.substr(from, comma - from));
    from = comma + 1;
  }
  f.push_back(line.substr(from));   // the last field runs to the line's end
  Result out;
  // The count is taken before the resize, which pads a short line with empty fields so that every
  // lookup below has an element to read.
  out.fields = static_cast<int>(f.size());
  f.resize(17);
  // Field numbers count from 1 here, so field(1) is f[0].
  auto field = [&f](int n) -> const std::string& { return f[static_cast<size_t>(n - 1)]; };
  long long code = 0;
  brenlo::text::ParseInt(Trimmed(field(1)), code);
  out.code = static_cast<int>(code);
  r.responseCode = static_cast<int16_t>(code);
  out.final = Trimmed(field(2)) == "1";
  const std::string expiry = Trimmed(field(6));
  // The two halves of the expiry are swapped, "2712" becoming "1227". Fewer than four characters
  // are stored as they came.
  FixedSet(r.expiry, expiry.size() >= 4 ? expiry.substr(2, 2) + expiry.substr(0, 2) : expiry);
  FixedSet(r.issueNumber, Trimmed(field(7)), 2);
  FixedSet(r.startDate, Trimmed(field(8)), 4);
  FixedSet(r.merchantId, Trimmed(field(10)), 16);
  FixedSet(r.terminalId, Trimmed(field(11)), 9);
  FixedSet(r.cardType, Trimmed(field(12)), 15);
  long long sequence = 0;
  brenlo::text::ParseInt(Trimmed(field(14)), sequence);
  r.sequence = static_cast<int32_t>(sequence);
  FixedSet(r.authCode, Trimmed(field(15)), 9);
  FixedSet(r.referralText, Trimmed(field(16)), 19);
  FixedSet(r.responseText, field(17), 32);
  return out;
}

namespace {
CYQEft* MakeDriver(int) { return new CYQEftCW; }
}  // namespace

// The built-in registration does not replace a factory already entered for type 4.
void RegisterDriver() { YQEft::RegisterBuiltInDriver(4, &MakeDriver); }

}  // namespace eftcw

// ---- The driver --------------------------------------------------------------------------------------
using brenlo::text::Format;

namespace {
// A channel file another till holds is tried this often, this far apart.
constexpr int kClaimTries = 20, kClaimPauseMs = 250;
// This equals the largest channel count ChannelsPerTill gives, so a full line fits without its
// line feed.
constexpr size_t kChannelLineMax = 100;
}  // namespace

CYQEftCW::CYQEftCW() = default;

CYQEftCW::~CYQEftCW() { CYQEftCW::StopMonitor(); }

// Runs its body once for each object; Send, EOD and SessionReset call it first and may do so
// repeatedly. The base method must run before the folders are made because it fills exchangePath.
// Its return value is not used: an empty exchangePath is what tells that no exchange folder is
// configured, and then channelFolder stays empty too.
int CYQEftCW::Configure() {
  if (configured_) return 0;
  configured_ = true;
  CYQEft::Configure();
  if (!exchangePath.empty()) {
    eftfiles::MakeOwnFolder(brenlo::paths::Map(exchangePath));
    channelFolder = exchangePath + "POS\\";
    eftfiles::MakeOwnFolder(brenlo::paths::Map(channelFolder));
  }
  channelsPerTill = eftcw::ChannelsPerTill(YQEft::TillKey("EFTMAXCHAN", 10));
  started = 1;
  YQEft::BuildPayCards(this);
  return 0;
}

// An empty channelFolder gives an empty name, which callers test before they touch a file. The
// same holds for ExchangeFile and exchangePath.
std::string CYQEftCW::ChannelFile(int till) const {
  return channelFolder.empty() ? std::string() : brenlo::paths::Map(channelFolder + Format("G%04d.OCC", till));
}

std::string CYQEftCW::ExchangeFile(int ch, const char* extension) const {
  return exchangePath.empty() ? std::string() : brenlo::paths::Map(exchangePath + Format("T000%04d.%s", ch, extension));
}

// Rewrites this till's channel file with a zero for each channel, which frees all its slots at
// once, including any that an earlier request left marked. ClaimSlot also comes here when the file
// does not exist yet.
void CYQEftCW::SessionReset() {
  Configure();
  const std::string path = ChannelFile(g_TillNo);
  if (path.empty()) return;
  const std::string line = std::string(static_cast<size_t>(channelsPerTill), '0') + "\n";
  if (!brenlo::file::WriteFileAtomic(path, line.data(), line.size()))
    LogPrintf("EFT channel file %s could not be written", path.c_str());
}

// Takes the first free slot while holding the file exclusively, so that reading the line and
// marking the slot are one step to other tills. Returns 0, or -90 when all slots are taken, -102
// when there is no file to open, -103 on a file error and -104 when the file stayed held for all
// tries.
int CYQEftCW::ClaimSlot(int& slot) {
  const std::string path = ChannelFile(g_TillNo);
  bool reset = false;
  brenlo::file::ExclusiveFile file;
  for (int tries = 0;;) {
    int error = 0;
    if (!path.empty() && file.Open(path, false, &error)) break;
    if (path.empty() || error == ENOENT) {
      // The reset is tried just once; a file still absent after it ends the claim instead of
      // looping for ever.
      if (reset || path.empty()) return -102;
      reset = true;
      SessionReset();
      continue;
    }
    if (error != EWOULDBLOCK) return -103;
    if (++tries >= kClaimTries) return -104;
    // A done test that is never true turns WaitFor into a plain pause of 250 ms, during which it
    // gives up the system lock if this thread owns it.
    YQEft::WaitFor(kClaimPauseMs, kClaimPauseMs, [] { return false; });   // another till holds it
  }
  char bytes[kChannelLineMax] = {};
  const int64_t n = file.ReadAt(0, bytes, sizeof bytes);
  std::string line(bytes, static_cast<size_t>(n > 0 ? n : 0));
  line = line.substr(0, line.find('\n'));
  // The search is limited to the configured count, so with 10 channels per till a longer line left
  // from a larger setting does not yield slot 10 or above.
  const size_t free = line.substr(0, static_cast<size_t>(channelsPerTill)).find('0');
  if (free == std::string::npos) return -90;
  line[free] = '1';
  if (!file.WriteAt(0, line.data(), line.size())) return -103;
  slot = static_cast<int>(free);
  return 0;
}

int CYQEftCW::BeginRequest() {
  channel = -1;
  int slot = 0;
  if (const int rc = ClaimSlot(slot); rc != 0) return rc;
  // Each till has its own block of numbers. Till 3 with 10 channels per till and slot 4 gets
  // channel 24, hence the file T0000024.in.
  channel = (static_cast<int>(g_TillNo) - 1) * channelsPerTill + slot;
  YQEft::Record().channelNo = static_cast<int16_t>(channel);
  message.clear();
  return 0;
}

// Undoes BeginRequest from the channel in the record: 24 with 10 per till leads back to till 3,
// slot 4. Only that one byte is written, so the other slots keep their marks. A record without a
// channel (-1) is left alone, which makes a second call harmless.
void CYQEftCW::ReleaseChannel() {
  EftRecord& r = YQEft::Record();
  const int ch = r.channelNo;
  if (ch < 0 || channelsPerTill <= 0) return;
  const std::string path = ChannelFile(ch / channelsPerTill + 1);
  brenlo::file::ExclusiveFile file;
  for (int tries = 0; !path.empty();) {
    int error = 0;
    if (file.Open(path, false, &error)) break;
    if (error != EWOULDBLOCK || ++tries >= kClaimTries) return;   // left in use until the owner's session reset
    YQEft::WaitFor(kClaimPauseMs, kClaimPauseMs, [] { return false; });
  }
  if (!file.IsOpen()) return;
  const char zero = '0';
  file.WriteAt(ch % channelsPerTill, &zero, 1);
  r.channelNo = -1;
  channel = -1;
}

void CYQEftCW::EndRequest() { ReleaseChannel(); }

// Starts a request or answers its result. A sale or refund claims a new channel and writes the
// "in" file; a confirmation or cancel uses the channel kept in the record, so it must come before
// ReleaseChannel. Other kinds do nothing and return 0.
int CYQEftCW::Send(int kind) {
  Configure();
  EftRecord& r = YQEft::Record();
  if (kind == eftsend::kSale || kind == eftsend::kRefund) {
    referral = 0;
    // The old number is dropped first, so a failed claim cannot leave the record pointing at an
    // earlier request's channel.
    r.channelNo = -1;
    if (BeginRequest() != 0 || channel < 0) {
      LogPrintf("EFT couldn't find free channel");
      return -90;
    }
    eftcw::Request q;
    q.accountCode = accountCode;
    q.type = kind == eftsend::kRefund ? 2 : r.cashback != 0 ? 5 : 1;
    // The modifier is built from bits: a card check with manual entry gives 0x90 + 0x08 = 0x98,
    // and forcing online makes it 0x9c.
    if (r.flags & eftflags::kCardCheck) q.modifier = 0x90;
    if (r.flags & eftflags::kManualEntry) q.modifier += 0x08;
    if (EftForceOnline()) q.modifier |= 0x04;
    q.swiped = (r.flags & eftflags::kSwiped) != 0;
    if (q.swiped) {
      q.track.assign(g_CardBuffer, strnlen(g_CardBuffer, sizeof g_CardBuffer));
    } else {
      q.number = YQEft::CardNumber();
      q.expiryYymm = FixedGet(r.expiry);
      q.issue = FixedGet(r.issueNumber);
      q.startDate = FixedGet(r.startDate);
    }
    q.amount = std::abs(r.amount);
    q.cashback = r.cashback;
    if (const CTransaction* t = YQEft::Transaction()) {
      q.trnno = t->head.TrnNo;
      q.server = t->head.SrvNo;
      q.serverName = YQEft::ServerName(q.server);
    }
    const std::string in = ExchangeFile(channel, "in");
    // An old result under this channel must go before the request is delivered; otherwise
    // WaitResult could take it for the new answer.
    brenlo::file::FileRemove(ExchangeFile(channel, "out"));
    const std::string line = eftcw::RequestLine(q);
    std::fill(q.track.begin(), q.track.end(), '\0');
    std::fill(q.number.begin(), q.number.end(), '\0');
    if (const int error = in.empty() ? ENOENT : eftfiles::Deliver(in, line); error != 0) {
      LogPrintf("EFT in file access failed %d %s", error, in.c_str());
      return -1;
    }
    return 0;
  }
  if (kind == eftsend::kConfirmSale || kind == eftsend::kConfirmRefund || kind == eftsend::kCancelSale ||
      kind == eftsend::kCancelRefund) {
    const int ch = r.channelNo;
    const std::string cnf = ch >= 0 ? ExchangeFile(ch, "cnf") : std::string();
    if (cnf.empty()) {
      LogPrintf("EFT cnf file access failed");
      return -1;
    }
    // The first result is removed so that the next "out" file found is the answer to this
    // confirmation.
    brenlo::file::FileRemove(ExchangeFile(ch, "out"));
    const bool confirm = kind == eftsend::kConfirmSale || kind == eftsend::kConfirmRefund;
    const std::string line = eftcw::ConfirmLine(confirm, r);
    if (eftfiles::Deliver(cnf, line) != 0) {
      LogPrintf("EFT cnf file access failed");
      return -1;
    }
    return 0;
  }
  return 0;
}

// Polls every 100 ms until the result can be read, the timeout passes or, where allowed, cancel is
// pressed. It only adds bits to status when nothing was read, so Wait clears status first.
int CYQEftCW::WaitResult(bool cancelAllowed) {
  EftRecord& r = YQEft::Record();
  eftfiles::ArrivingFile file(ExchangeFile(r.channelNo, "out"));
  bool cancelled = false, read = false;
  auto tryRead = [&] {
    if (r.channelNo < 0 || !file.Settled()) return false;
    std::string text;
    if (!eftfiles::ReadText(file.Path(), text)) return false;
    const eftcw::Result result = eftcw::ParseResult(text, r);
    if (result.fields < 17) LogPrintf("EFT result of channel %d has %d of its 17 fields", r.channelNo, result.fields);
    resultCode = result.code;
    if (result.final)
      status |= eftstatus::kDriver;
    else
      status &= ~eftstatus::kDriver;
    // Code 5 and negative codes decline. Code 2 sets referral as well as approved, so callers have
    // to look at both.
    approved = result.code == 5 || result.code < 0 ? 0 : 1;
    referral = result.code == 2 ? 1 : 0;
    if (result.code == 100) r.flags |= eftflags::kResult100;
    message = FixedGet(r.responseText);
    read = true;
    return true;
  };
  YQEft::WaitFor(Eft().timeoutMs, 100, tryRead, [&] { return cancelAllowed && (cancelled = YQEft::Ui().CancelPressed()); });
  if (read) return 1;
  status |= cancelled ? eftstatus::kCancelled : eftstatus::kNoResponse;
  return 0;
}

// Phase 0 waits for a result and can be cancelled. Phase 1 waits for one that cannot, returning 1
// if it was final and 3 if not. Phase 2 reads the answer to a confirmation. In all phases 0 means
// no usable result, with the reason in status.
int CYQEftCW::Wait(int phase) {
  status = 0;
  EftRecord& r = YQEft::Record();
  if (phase == 0) return WaitResult(true);
  if (phase == 1) {
    YQEft::WaitFor(100, 100, [] { return false; });
    if (!WaitResult(false)) return 0;
    return (status & eftstatus::kDriver) ? 1 : 3;
  }
  if (phase != 2) return 0;
  if (!WaitResult(false)) return 0;
  // Codes 0 and 7 settle the confirmation and are recorded as A and Z. With another code the
  // operator gets about 100 ms in which cancel is noticed, and then 3 is returned.
  if (resultCode == 0 || resultCode == 7) {
    r.confirmResult = resultCode == 0 ? 'A' : 'Z';
    return 1;
  }
  bool cancelled = false;
  YQEft::WaitFor(100, 100, [] { return false; }, [&cancelled] { return cancelled = YQEft::Ui().CancelPressed(); });
  if (!cancelled) return 3;
  status |= eftstatus::kCancelled;
  return 0;
}

// The setting EftEOD decides the action: the word EOD in any case writes a request file with the
// account code, and other text is taken as the path of a command file to copy into the exchange
// folder. Failures are not passed on; the result is 0 throughout.
int CYQEftCW::EOD() {
  Configure();
  std::string command;
  if (!CfgSysGetString("EftEOD", command)) return 0;
  command = std::string(brenlo::text::TrimBlanks(command));
  if (command.empty() || exchangePath.empty()) return 0;
  if (brenlo::text::EqualNoCase(command, "EOD")) {
    const std::string line = Format("%3.3s\n", accountCode.c_str());
    brenlo::file::WriteFileAtomic(brenlo::paths::Map(exchangePath + "EOD.req"), line.data(), line.size());
    LogTagPrintf("EFTCWEODa");
    return 0;
  }
  const std::string from = brenlo::paths::Map(command);
  if (!from.empty() && brenlo::file::CopyFileReplacing(from, brenlo::paths::Map(exchangePath + "WTICmd.txt")))
    LogTagPrintf("EFTCWEODb", command.c_str());
  else
    LogTagPrintf("EFTCWEODe", errno, command.c_str());
  return 0;
}

// After this both folders are empty, and since configured_ stays true Configure does not fill them
// again; a later sale therefore ends with -90.
void CYQEftCW::StopMonitor() {
  channelFolder.clear();
  CYQEft::StopMonitor();
}

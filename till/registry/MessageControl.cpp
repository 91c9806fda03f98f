/*
 * Keeps messages addressed to tills, devices and servers, and hands them out one at a time, oldest
 * first. On the master, PollInbox moves text files from the inbox into the store under
 * time-ordered names and LoadMessage indexes them: one sorted queue per target, plus a header per
 * message counting the targets still to be served. ReadMessage shows the front of a queue, Confirm
 * takes it off and records a mark, and the file is deleted when its count reaches zero or it
 * expires. On other tills the index stays empty, and reading, confirming and writing go to the
 * master over the network. The index is shared under lock_, which methods take again while they
 * hold it, so it must admit its owner more than once.
 */
#include "till/registry/MessageControl.h"

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

#include "platform/file/File.h"
#include "platform/file/FileMeta.h"
#include "platform/paths/Paths.h"
#include "platform/text/Text.h"
#include "till/base/Config.h"
#include "till/base/Globals.h"
#include "till/base/Log.h"
#include "till/base/TillLookups.h"
#include "till/network/CommandTable.h"
#include "till/network/MasterState.h"
#include "till/network/Packet.h"
#include "till/network/StatusExchange.h"
#include "till/network/YQNet.h"
#include "till/opdb/TillVars.h"
#include "till/registry/SrvrWhere.h"

namespace brenlo::registry {

namespace {

using network::GetU16;
using network::PutU16;

constexpr char kInbox[] = "DATA\\Messages";
constexpr char kStore[] = "DATA\\MessageStore";
constexpr char kBad[] = "DATA\\MessageStore\\Bad";
constexpr size_t kHeaderLineMax = 4096;   // a longer header line is read up to this
constexpr int kSourceMax = 40;

bool IsSeparator(char c) { return c == ' ' || c == '\t' || c == '\n' || c == ',' || c == '\r'; }

// Cuts separators, commas included, from both ends; a string of nothing else becomes empty.
std::string Trim(const std::string& s) {
  size_t b = 0, e = s.size();
  while (b < e && IsSeparator(s[b])) ++b;
  while (e > b && IsSeparator(s[e - 1])) --e;
  return s.substr(b, e - b);
}

// Lengths are compared first, so "$TARGET" does not match the longer "$TARGETX" and each keyword
// keeps its own meaning.
bool SameNoCase(const std::string& a, const char* b) {
  const size_t n = std::strlen(b);
  if (a.size() != n) return false;
  for (size_t i = 0; i < n; ++i)
    if (std::toupper(static_cast<unsigned char>(a[i])) != std::toupper(static_cast<unsigned char>(b[i]))) return false;
  return true;
}

// A whole decimal number of at most 9 digits (a longer one is refused, never wrapped).
bool ParseNumber(const std::string& s, int& out) {
  // Nine digits reach at most 999999999, which fits an int. When the text is refused, out keeps
  // its former value, and callers rely on what they set beforehand.
  if (s.empty() || s.size() > 9 || s.find_first_not_of("0123456789") != std::string::npos) return false;
  out = std::atoi(s.c_str());
  return true;
}

// The numbers a kind of target may carry: tills as the network addresses them, devices 1 to 999,
// servers as the commands carry them (u16).
void KindRange(char kind, int& low, int& high) {
  switch (kind) {
    case 'T': low = 1, high = 255; break;
    case 'X': low = 1, high = 999; break;
    case 'S': low = 1, high = 65535; break;
    // An unknown kind gets the range 0 to 0.
    default: low = high = 0; break;
  }
}

// The 16-byte Windows system-time record of a time, in local time.
void PutSystemTime(uint8_t* p, int64_t seconds) {
  const std::time_t t = static_cast<std::time_t>(seconds);
  struct tm parts {};
  localtime_r(&t, &parts);
  // Eight 16-bit values in the record's fixed order, with the weekday between month and day and
  // milliseconds last. struct tm counts years from 1900 and months from 0, hence the two
  // additions.
  const int v[8] = {parts.tm_year + 1900, parts.tm_mon + 1, parts.tm_wday, parts.tm_mday,
                    parts.tm_hour,        parts.tm_min,     parts.tm_sec,  0};
  for (int i = 0; i < 8; ++i) PutU16(p + 2 * i, static_cast<uint16_t>(v[i]));
}

int64_t GetSystemTime(const uint8_t* p) {
  struct tm parts {};
  // Undoes the offsets of PutSystemTime. The weekday at byte 4 and the milliseconds at byte 14 are
  // skipped, as mktime does not need them.
  parts.tm_year = GetU16(p) - 1900;
  parts.tm_mon = GetU16(p + 2) - 1;
  parts.tm_mday = GetU16(p + 6);
  parts.tm_hour = GetU16(p + 8);
  parts.tm_min = GetU16(p + 10);
  parts.tm_sec = GetU16(p + 12);
  // A negative value makes mktime work out itself whether daylight saving applied; 0 would shift
  // summer times by an hour.
  parts.tm_isdst = -1;
  return static_cast<int64_t>(std::mktime(&parts));
}

// A 40-byte field: zero-padded, not terminated when full.
void PutField(uint8_t* field, const std::string& text) {
  const size_t n = std::min<size_t>(text.size(), CYQMessageControl::kFieldSize);
  // The whole field is cleared first, so a shorter text is followed by zeros and not by what the
  // buffer held before.
  std::memset(field, 0, CYQMessageControl::kFieldSize);
  std::memcpy(field, text.data(), n);
}
// Stops at the first zero or after the full width, since a full field carries no terminator.
std::string GetField(const uint8_t* field) {
  size_t n = 0;
  while (n < static_cast<size_t>(CYQMessageControl::kFieldSize) && field[n]) ++n;
  return std::string(reinterpret_cast<const char*>(field), n);
}

// A store file: the folder found (letter case ignored) and the name as the store wrote it, so that no
// look-up walks the folder's thousands of names.
std::string StorePath(const std::string& name) { return paths::Map(kStore) + "/" + name; }

// The lines of a message file: header lines up to "$START" (each read up to kHeaderLineMax) and the
// text after it. False when "$START" is missing.
bool SplitMessage(const std::vector<uint8_t>& data, std::vector<std::string>& header, std::string* text) {
  // Only the first word of a line is compared with "$START"; the rest of that line is dropped and
  // the text begins on the next one. For "$TARGET 3\r\n$START\r\nHi" the header gets one line,
  // "$TARGET 3", and the text is "Hi".
  size_t at = 0;
  while (at < data.size()) {
    size_t end = at;
    while (end < data.size() && data[end] != '\n') ++end;
    std::string line(reinterpret_cast<const char*>(data.data()) + at,
                     std::min(end - at, kHeaderLineMax));
    if (!line.empty() && line.back() == '\r') line.pop_back();
    // Counted from the real end of the line, not from the shortened copy, so the tail of an
    // overlong line is not taken for a new header line. A last line without a newline leaves next
    // at the end of the data.
    const size_t next = end < data.size() ? end + 1 : end;
    size_t w = 0;
    while (w < line.size() && !IsSeparator(line[w])) ++w;
    if (SameNoCase(line.substr(0, w), "$START")) {
      // text may be null when the caller wants only the header lines, as LoadMessage does.
      if (text) text->assign(reinterpret_cast<const char*>(data.data()) + next, data.size() - next);
      return true;
    }
    header.push_back(line);
    at = next;
  }
  return false;
}

}  // namespace

// The name of the till variable that holds a target's mark, the last message confirmed for it.
// Confirm writes it and MarkPassed reads it, both with the target's number, so the names must stay
// the same for stored marks to be found.
const char* MessageMarkName(char kind) {
  switch (kind) {
    case 'T': return "MESSAGET";
    case 'X': return "MESSAGEX";
    case 'S': return "MESSAGES";
    default: return "MESSAGEN";
  }
}

CYQMessageControl& MessageControl() {
  // Created on first use and never deleted, so it stays usable while the process shuts down.
  static CYQMessageControl* control = new CYQMessageControl;
  return *control;
}

CYQMessageControl::CYQMessageControl() : lock_(kLockId, &LogPrintf) {
  headers_.reserve(1201);
}

// Gives this object its own network and till number. A null net or a till of 0 leaves the
// process-wide ones in use, see Net() and Till().
void CYQMessageControl::Bind(network::CYQNet* net, int till) {
  net_ = net;
  till_ = till;
}

void CYQMessageControl::Reset() {
  CKWOwnerLocker hold(lock_, 1);
  // With loaded_ cleared, the next call that needs the index builds it again from the store
  // folder.
  loaded_ = indexedAsMaster_ = false;
  headers_.clear();
  targets_.clear();
  marks_.clear();
  marksCached_ = false;
  lastSecond_ = -1;
  counter_ = 0;
  waiting_ = false;
  entry = EntryState();
  indicator = IndicatorState();
}

network::CYQNet& CYQMessageControl::Net() const { return net_ ? *net_ : network::TheYQNet(); }
int CYQMessageControl::Till() const { return till_ ? till_ : g_TillNo; }
// Worked out afresh at each call, because the master role can move while the program runs;
// indexedAsMaster_ remembers the role the index was built for.
bool CYQMessageControl::IsMaster() const { return network::MasterTill() == Till(); }
// The master needs no connection to itself, so it never counts as offline.
bool CYQMessageControl::Offline() const { return !IsMaster() && network::g_OfflineFromMaster.load() != 0; }

std::string CYQMessageControl::InboxFolder() { return paths::Map(kInbox); }
std::string CYQMessageControl::StoreFolder() { return paths::Map(kStore); }

// A name must fit the 40-byte network field and may hold no separator, colon or "..", which keeps
// StorePath inside the store folder. ConfirmHandler asks this before it uses a name from a
// request.
bool CYQMessageControl::IsStoreName(const std::string& name) {
  return !name.empty() && name.size() <= static_cast<size_t>(kFieldSize) &&
         name.find_first_of("/\\:") == std::string::npos && name.find("..") == std::string::npos;
}

void CYQMessageControl::LoadIndex() {
  CKWOwnerLocker hold(lock_, 1);
  // An index built in the other role is useless: a till that was not master holds an empty one. A
  // change of role therefore forces a new load.
  if (loaded_ && indexedAsMaster_ == IsMaster()) return;
  LoadIndexLocked();
}

// The caller must hold lock_. Builds the index from the files alone, with the marks deciding which
// targets are already served, so that queues survive a restart.
void CYQMessageControl::LoadIndexLocked() {
  paths::MakeDirs(paths::Map(kInbox));
  paths::MakeDirs(paths::Map(kStore));
  headers_.clear();
  targets_.clear();
  // Must be set before Expire() is called below: Expire loads the index when it finds it missing,
  // and would otherwise call back into this method without end.
  loaded_ = true;
  indexedAsMaster_ = IsMaster();
  if (!indexedAsMaster_) return;
  std::vector<std::string> names;
  file::FileNames(StoreFolder(), "*.YMG", [&](const std::string& name) { names.push_back(name); });
  // Names begin with a fixed-width time stamp, so sorting them as text puts the messages in order
  // of arrival.
  std::sort(names.begin(), names.end());
  marks_.clear();
  proxies_.clear();
  // While this is set, AddTarget and MarkPassed remember each mark and proxy answer, so many
  // messages for one target cost a single look-up. Both caches are emptied afterwards, as Confirm
  // changes marks later on.
  marksCached_ = true;
  for (const std::string& name : names) LoadMessage(name, true);
  marksCached_ = false;
  marks_.clear();
  proxies_.clear();
  // A file that LoadMessage left out of the index, for instance because each of its targets has
  // passed it, has no reader left and is deleted.
  for (const std::string& name : names)
    if (!headers_.count(name)) file::FileRemove(StorePath(name));
  Expire();
}

// The counter restarts with each new second and separates names made within it: the first ends in
// _000, the second in _001. The three digits keep text order equal to creation order. Call it with
// lock_ held, as it changes lastSecond_ and counter_.
std::string CYQMessageControl::NewName() {
  const std::time_t now = std::time(nullptr);
  if (now != lastSecond_) {
    lastSecond_ = now;
    counter_ = 0;
  }
  struct tm parts {};
  localtime_r(&now, &parts);
  char stamp[32];
  std::strftime(stamp, sizeof stamp, "%Y%m%d%H%M%S", &parts);
  return text::Format("%s_%03d.YMG", stamp, counter_++);
}

// True when the target has already confirmed this message or a later one. The text comparison
// works because names sort by time: with a mark ending in _004, the names of that second ending in
// _003 and _004 have passed and _005 has not. A target without a mark has passed nothing.
bool CYQMessageControl::MarkPassed(const Cmsgix& target, const std::string& name) {
  std::string mark;
  auto cached = marks_.find(target);
  if (marksCached_ && cached != marks_.end()) {
    mark = cached->second;
  } else {
    CTillVars vars;
    int32_t value = 0;
    vars.GetText(MessageMarkName(target.kind), target.number, mark, value);
    if (marksCached_) marks_[target] = mark;
  }
  return !mark.empty() && name <= mark;
}

// Returns whether the target counts towards the message, which is not quite the same as being
// queued. LoadMessage adds up these answers, and the sum must match the later calls of UseDown, or
// the file would go too early or stay too long.
bool CYQMessageControl::AddTarget(char kind, int number, const std::string& name, bool checkMarks) {
  if (kind == 'T') {
    // The configuration is asked once per till while the index loads.
    auto known = proxies_.find(number);
    const bool proxy = marksCached_ && known != proxies_.end() ? known->second : GetProxyTill(number) != 0;
    if (marksCached_) proxies_[number] = proxy;
    if (proxy) return true;   // counted, never shown
  }
  const Cmsgix target{kind, number};
  if (checkMarks && MarkPassed(target, name)) return false;
  Cmsgchain& chain = targets_[target];
  // Inserting at the upper bound keeps the queue sorted by name, so its front is the oldest
  // message. An equal name would lie just before that point, which is where the duplicate test
  // looks.
  auto at = std::upper_bound(chain.begin(), chain.end(), name,
                             [](const std::string& n, const CmsgSingle& s) { return n < s.name; });
  if (at != chain.begin() && std::prev(at)->name == name) return false;   // named twice
  chain.insert(at, CmsgSingle{name, 0});
  return true;
}

// Takes the next item off the front of the list and returns false once nothing is left, so callers
// can loop on it. "3-7, 9" gives 3 to 7, then 9 to 9. A reversed range such as "7-3" shrinks to
// its first number.
bool CYQMessageControl::ParseRange(std::string& list, int& from, int& to) {
  size_t b = 0;
  while (b < list.size() && IsSeparator(list[b])) ++b;
  size_t e = b;
  while (e < list.size() && !IsSeparator(list[e])) ++e;
  const std::string item = list.substr(b, e - b);
  while (e < list.size() && IsSeparator(list[e])) ++e;
  list.erase(0, e);
  if (item.empty()) return false;
  if (item == "*") {
    from = TillLow;
    to = TillHigh;
    list.clear();
    return true;
  }
  // The search starts at the second character, so a leading dash is not taken for a range; "-5"
  // then fails as a number and gives -1, which lies below the range of each kind.
  const size_t dash = item.find('-', 1);
  int a = 0, z = 0;
  if (dash == std::string::npos) {
    if (!ParseNumber(item, a)) a = z = -1;
    from = to = a;
    return true;
  }
  if (!ParseNumber(item.substr(0, dash), a) || !ParseNumber(item.substr(dash + 1), z)) {
    from = to = -1;   // not a number: names no target
    return true;
  }
  from = a;
  to = z >= a ? z : a;
  return true;
}

// Returns -1 when the file cannot be read, 0 when nothing of it is indexed and 1 when it is.
// checkMarks is set when the store is reloaded and left off for a message just taken from the
// inbox, whose name is new.
int CYQMessageControl::LoadMessage(const std::string& name, bool checkMarks) {
  const std::string path = StorePath(name);
  std::vector<uint8_t> data;
  file::FileStamp stamp;
  if (!file::ReadWholeFile(path, data, nullptr, kFileMax, &stamp)) return -1;
  const int64_t modified = stamp.modifiedNs / 1000000000;
  std::vector<std::string> lines;
  const bool started = SplitMessage(data, lines, nullptr);
  CmsgCommon header;
  if (auto known = headers_.find(name); known != headers_.end()) header = known->second;
  header.name = name;
  // The start is the file's own modification time and not the time of loading, so a restart does
  // not lengthen the message's life.
  header.start = modified;
  int added = 0;
  for (const std::string& line : lines) {
    size_t w = 0;
    while (w < line.size() && !IsSeparator(line[w])) ++w;
    const std::string key = line.substr(0, w);
    const std::string value = Trim(line.substr(w));
    char kind = 0;
    if (SameNoCase(key, "$TARGET")) kind = 'T';
    else if (SameNoCase(key, "$TARGETX")) kind = 'X';
    else if (SameNoCase(key, "$TARGETS")) kind = 'S';
    if (kind) {
      std::string list = value;
      int from = 0, to = 0;
      const bool all = Trim(list) == "*";
      if (all && kind != 'T') continue;   // "*" names no device and no server
      int low = 0, high = 0;
      KindRange(kind, low, high);
      while (ParseRange(list, from, to)) {
        // Only the start of a range is used, and the loop ends after the first server within the
        // limits: "5-9, 12" reaches server 5 alone.
        if (kind == 'S') to = from;   // one server
        if (to < low || from > high) continue;
        // The range is cut to the limits of its kind, so tills "250-300" become 250 to 255, which
        // is six targets.
        from = std::max(from, low);
        to = std::min(to, high);
        for (int n = from; n <= to; ++n)
          if (AddTarget(kind, n, name, checkMarks)) ++added;
        if (kind == 'S') break;
      }
    } else if (SameNoCase(key, "$TARGETN")) {
      if (AddTarget('N', 0, name, checkMarks)) ++added;
    } else if (SameNoCase(key, "$EXPIRY")) {
      size_t d = 0;
      while (d < value.size() && std::isdigit(static_cast<unsigned char>(value[d]))) ++d;
      int amount = 0;
      // At most six digits are used. amount stays 0 when there are none, which leads to kNoExpiry
      // below.
      ParseNumber(value.substr(0, std::min<size_t>(d, 6)), amount);
      const std::string unit = Trim(value.substr(d));
      // Only the first letter of the unit counts, and minutes are the default: "90" is 5400
      // seconds, "2H" is 7200 and "3 days" is 259200. scale has 64 bits because 999999 days in
      // seconds would overflow an int.
      const char letter = unit.empty() ? 'M' : static_cast<char>(std::toupper(static_cast<unsigned char>(unit[0])));
      const int64_t scale = letter == 'D' ? 86400 : letter == 'H' ? 3600 : 60;
      header.expiry = amount > 0 ? header.start + amount * scale : kNoExpiry;
    } else if (SameNoCase(key, "$SOURCE")) {
      header.source = value.substr(0, kSourceMax);
    }
  }
  if (!started || added <= 0) {
    // The targets this file was given are taken back: nothing of it is indexed.
    for (auto& [target, chain] : targets_)
      chain.erase(std::remove_if(chain.begin(), chain.end(), [&](const CmsgSingle& s) { return s.name == name; }),
                  chain.end());
    return 0;
  }
  // The number of targets still to be served, proxy tills included. UseDown takes one off for each
  // target that is done.
  header.count += added;
  headers_[name] = header;
  return 1;
}

// Takes new files into the store on the master and returns how many were moved. At most kPollMax
// go in one call; the rest wait in the inbox for the next poll.
int CYQMessageControl::PollInbox() {
  if (!IsMaster()) return 0;
  CKWOwnerLocker hold(lock_, 1);
  if (!loaded_ || !indexedAsMaster_) LoadIndexLocked();
  std::vector<std::string> names;
  file::FileNames(InboxFolder(), "*.TXT", [&](const std::string& name) { names.push_back(name); });
  std::sort(names.begin(), names.end());
  int accepted = 0;
  for (const std::string& inbox : names) {
    if (accepted >= kPollMax) break;
    const std::string from = InboxFolder() + "/" + inbox;
    std::string name = NewName();
    // A name the store already holds (a restart within the same second) takes the next counter.
    while (paths::FileExists(StorePath(name)) && counter_ < 1000) name = NewName();
    // The file is moved before it is read, so a later poll cannot take it twice. If the move fails
    // it stays in the inbox, is not counted and is tried again next time.
    if (!file::MoveFileNoReplace(from, StorePath(name))) {
      LogPrintf("CYQMessageControl::PollInbox: couldn't take %s (%d)", inbox.c_str(), errno);
      continue;
    }
    ++accepted;
    if (LoadMessage(name, false) < 0) {
      paths::MakeDirs(paths::Map(kBad));
      LogPrintf("CYQMessageControl::PollInbox: %s unreadable, moved to %s", inbox.c_str(), kBad);
      file::MoveFile(StorePath(name), paths::Map(kBad) + "/" + inbox);
    }
  }
  // Worked out anew at each poll from the queues of this till and of the server logged on here, so
  // a flag cleared earlier comes back while a message is still unconfirmed.
  waiting_ = HasMessage('T', Till()) || HasMessage('S', CSrvrWhere::ServerAtTill(Till()));
  return accepted;
}

bool CYQMessageControl::WriteMessage(const std::string& text, const std::string& source, const std::string& targets,
                                     const std::string& expiry) {
  LoadIndex();
  static std::atomic<unsigned> sequence{0};
  // Five hex digits come from the clock and three from a running number offset by the till, which
  // keeps names from different tills apart within a second: the first message of till 3 gets 3 *
  // 16 = 48, written 030.
  const std::string temp = text::Format("MSG%05X%03X.TMP", static_cast<unsigned>(std::time(nullptr)) & 0xFFFFF,
                                        (sequence++ + static_cast<unsigned>(Till()) * 16) & 0xFFF);
  const std::string final = temp.substr(0, temp.size() - 3) + "TXT";
  const std::string system = std::string("C:\\Tpro\\") + kInbox + "\\";
  const std::string tempPath = paths::Map(system + temp);
  const std::string body = targets + "$SOURCE " + source + "\n$EXPIRY " + expiry + "\n$START\n" + text;
  if (!file::WriteFileAtomic(tempPath, body.data(), body.size())) {
    LogPrintf("CYQMessageControl::WriteMessage: couldn't write %s", tempPath.c_str());
    return false;
  }
  if (IsMaster()) return file::FileRename(tempPath, paths::Map(system + final)) == 0;
  bool sent = false;
  if (!Offline()) {
    const int put = Net().NetPut(network::MasterTill(), tempPath.c_str(), (system + temp).c_str(), nullptr);
    // The rename is tried only after the copy has arrived; -1 in the log line means it was not
    // attempted.
    const int renamed = put == 0 ? Net().NetRename(network::MasterTill(), (system + temp).c_str(), (system + final).c_str()) : -1;
    sent = put == 0 && renamed == 0;
    if (!sent) LogPrintf("CYQMessageControl::WriteMessage: couldn't send %s (%d %d)", temp.c_str(), put, renamed);
  }
  // The local copy goes whether or not it was sent. Nothing is kept for another try, so on false
  // the caller has to write the message again.
  file::FileRemove(tempPath);
  return sent;
}

// Shows the front message of a queue without removing it; the same one comes back until Confirm is
// called with its name. limit counts a closing zero, so 100 allows 99 characters, and 0 means no
// limit.
bool CYQMessageControl::ReadMessage(char kind, int number, CmsgCommon& header, std::string& text, size_t limit) {
  if (!IsMaster()) return FetchNet(kind, number, header, text, limit);
  CKWOwnerLocker hold(lock_, 1);
  if (!loaded_ || !indexedAsMaster_) LoadIndexLocked();
  auto chain = targets_.find(Cmsgix{kind, number});
  if (chain == targets_.end() || chain->second.empty()) return false;
  auto found = headers_.find(chain->second.front().name);
  if (found == headers_.end()) return false;
  header = found->second;
  std::vector<uint8_t> data;
  std::vector<std::string> lines;
  // A file that cannot be read still returns true, with a notice as its text. The reader can then
  // confirm it, and the queue behind it is not blocked.
  if (!file::ReadWholeFile(StorePath(header.name), data, nullptr, kFileMax) || !SplitMessage(data, lines, &text))
    text = text::Format("Could not read file %s", header.name.c_str());
  if (limit > 0 && text.size() > limit - 1) text.resize(limit - 1);
  return true;
}

bool CYQMessageControl::FetchNet(char kind, int number, CmsgCommon& header, std::string& text, size_t limit) {
  if (Offline()) return false;
  network::CYQNet& net = Net();
  uint8_t* request = net.GetSendBuffer();
  // The request is three 16-bit values: command, kind and number, 6 bytes in all.
  std::memset(request, 0, 6);
  PutU16(request, network::YQCMD_MSGFETCH);
  PutU16(request + 2, static_cast<uint16_t>(kind));
  PutU16(request + 4, static_cast<uint16_t>(number));
  int length = 0, error = 0;
  const uint8_t* reply = net.SendWaitLen(network::MasterTill(), 6, &length, &error);
  if (!reply || error) {
    LogPrintf("CYQMessageControl::FetchNet: couldn't fetch (%d)", error ? error : network::kNetNoReply);
    return false;
  }
  // Three bytes with a zero in the last mean that no message waits. That byte is also the first of
  // the name field, and a stored name is never empty.
  if (length < 3 || GetU16(reply) != network::YQCMD_MSGFETCH || reply[2] == 0) return false;
  // The fixed part is 2 bytes of command, 40 of name, 40 of source and 16 of time, together 98;
  // the text follows.
  if (length < 98) return false;
  // Only name, source and start cross the network; the other header fields keep their defaults
  // here.
  header = CmsgCommon();
  header.name = GetField(reply + 2);
  header.source = GetField(reply + 42);
  header.start = GetSystemTime(reply + 82);
  size_t n = 0;
  const size_t carried = static_cast<size_t>(length - 98);
  while (n < carried && reply[98 + n]) ++n;
  text.assign(reinterpret_cast<const char*>(reply + 98), n);
  if (limit > 0 && text.size() > limit - 1) text.resize(limit - 1);
  return true;
}

bool CYQMessageControl::Confirm(char kind, int number, const std::string& name) {
  if (!IsMaster()) return ConfirmNet(kind, number, name);
  CKWOwnerLocker hold(lock_, 1);
  if (!loaded_ || !indexedAsMaster_) LoadIndexLocked();
  auto chain = targets_.find(Cmsgix{kind, number});
  // Only the front message can be confirmed. A repeated or late confirmation finds another name
  // there and returns false without changing anything. This also keeps the mark true: it stands
  // for each earlier message of the target too.
  if (chain == targets_.end() || chain->second.empty() || chain->second.front().name != name) return false;
  chain->second.erase(chain->second.begin());
  CTillVars vars;
  // The mark lets the next index load skip this message for this target while the file still waits
  // for others.
  vars.Set(MessageMarkName(kind), number, name.c_str());
  UseDown(name);
  return true;
}

bool CYQMessageControl::ConfirmNet(char kind, int number, const std::string& name) {
  if (Offline()) return false;
  network::CYQNet& net = Net();
  uint8_t* request = net.GetSendBuffer();
  // Command, kind and number take 6 bytes and the name field 40, which makes 46.
  std::memset(request, 0, 46);
  PutU16(request, network::YQCMD_MSG_CONFIRM);
  PutU16(request + 2, static_cast<uint16_t>(kind));
  PutU16(request + 4, static_cast<uint16_t>(number));
  PutField(request + 6, name);
  int length = 0, error = 0;
  const uint8_t* reply = net.SendWaitLen(network::MasterTill(), 46, &length, &error);
  if (!reply || error) {
    LogPrintf("CYQMessageControl::ConfirmNet: couldn't confirm (%d)", error ? error : network::kNetNoReply);
    return false;
  }
  return length >= 4 && GetU16(reply + 2) != 0;
}

// Drops header and file together. The queues must no longer hold the name, or ReadMessage would
// find an entry without a header and return false.
void CYQMessageControl::RemoveHeader(const std::string& name) {
  headers_.erase(name);
  file::FileRemove(StorePath(name));
}

bool CYQMessageControl::UseDown(const std::string& name) {
  CKWOwnerLocker hold(lock_, 1);
  auto found = headers_.find(name);
  if (found == headers_.end()) {
    LogPrintf("CYQMessageControl::UseDown error 1 %s", name.c_str());
    return false;
  }
  // One target is done. A message for tills 1 to 3 starts at 3; the first two calls return false,
  // and the third deletes the file and returns true.
  if (--found->second.count > 0) return false;
  RemoveHeader(name);
  return true;
}

int CYQMessageControl::Expire() {
  if (!IsMaster()) return 0;
  CKWOwnerLocker hold(lock_, 1);
  if (!loaded_ || !indexedAsMaster_) LoadIndexLocked();
  const int64_t now = std::time(nullptr);
  // Names are copied out first, because removing a header while walking headers_ would invalidate
  // the iterator, and the name passed on must outlive the erased entry.
  std::vector<std::string> expired;
  for (const auto& [name, header] : headers_)
    if (header.expiry < now) expired.push_back(name);
  for (const std::string& name : expired) {
    for (auto& [target, chain] : targets_) {
      auto at = std::find_if(chain.begin(), chain.end(), [&](const CmsgSingle& s) { return s.name == name; });
      if (at == chain.end()) continue;
      chain.erase(at);
      // Takes the count down together with the queue entry. With three targets of which one is a
      // proxy till, two entries are found and the count stops at 1, so the step after this loop
      // removes the message.
      UseDown(name);
    }
    // What is left counted targets no list holds (proxy tills): the message goes at its expiry.
    if (headers_.count(name)) RemoveHeader(name);
  }
  return static_cast<int>(expired.size());
}

int CYQMessageControl::Waiting(char kind, int number) {
  if (!IsMaster()) return 0;
  CKWOwnerLocker hold(lock_, 1);
  if (!loaded_ || !indexedAsMaster_) LoadIndexLocked();
  auto chain = targets_.find(Cmsgix{kind, number});
  // A queue emptied by confirmations may remain in the map, so both a missing and an empty one
  // give 0.
  return chain == targets_.end() ? 0 : static_cast<int>(chain->second.size());
}

bool CYQMessageControl::HasMessage(char kind, int number) { return Waiting(kind, number) > 0; }

int CYQMessageControl::WaitingForTill(int till) {
  const int own = Waiting('T', till);
  // The till's own messages come first; those of the server logged on there are counted only when
  // it has none, and the two are not added up.
  if (own) return own;
  const int server = CSrvrWhere::ServerAtTill(till);
  return server > 0 ? Waiting('S', server) : 0;
}

void CYQMessageControl::ClearTarget(char kind, int number) {
  CKWOwnerLocker hold(lock_, 1);
  if (!loaded_ || !indexedAsMaster_) LoadIndexLocked();
  auto chain = targets_.find(Cmsgix{kind, number});
  if (chain == targets_.end()) return;
  // The queue is moved out and the target erased before the counts go down, so UseDown works from
  // names that no queue change can touch.
  const Cmsgchain names = std::move(chain->second);
  targets_.erase(chain);
  for (const CmsgSingle& s : names) UseDown(s.name);
}

bool CYQMessageControl::MessageWaiting() const {
  // The master uses its flag from the last poll, while other tills use the number in
  // g_MessagesWaiting.
  return IsMaster() ? waiting_ : network::g_MessagesWaiting.load() > 0;
}

// Clears both sources, so the result of MessageWaiting is false in either role until one of them
// is set again.
void CYQMessageControl::ClearMessageWaiting() {
  waiting_ = false;
  network::g_MessagesWaiting = 0;
}

bool CYQMessageControl::Header(const std::string& name, CmsgCommon& out) {
  CKWOwnerLocker hold(lock_, 1);
  auto found = headers_.find(name);
  if (found == headers_.end()) return false;
  // Copied out under the lock, so the caller's header stays valid when the message is deleted
  // afterwards.
  out = found->second;
  return true;
}

// The master's side of FetchNet, and its offsets must match the ones read there. For the text
// "Hello" the reply is 98 + 5 + 1 = 104 bytes long.
uint16_t CYQMessageControl::FetchHandler(uint16_t, const uint8_t* request, uint8_t* reply, uint16_t* replyLength) {
  CYQMessageControl& c = MessageControl();
  if (!c.IsMaster()) return 57;
  PutU16(reply, network::YQCMD_MSGFETCH);
  CmsgCommon header;
  std::string text;
  // The limit cuts the text to kReplyTextMax - 1 characters, which leaves room for the zero byte
  // added at the end.
  if (!c.ReadMessage(static_cast<char>(GetU16(request + 2)), GetU16(request + 4), header, text, kReplyTextMax)) {
    reply[2] = 0;
    *replyLength = 3;
    return 0;
  }
  PutField(reply + 2, header.name);
  PutField(reply + 42, header.source);
  PutSystemTime(reply + 82, header.start);
  text = text.substr(0, std::strlen(text.c_str()));   // the text as a zero-terminated reader takes it
  std::memcpy(reply + 98, text.data(), text.size());
  reply[98 + text.size()] = 0;
  *replyLength = static_cast<uint16_t>(98 + text.size() + 1);
  return 0;
}

uint16_t CYQMessageControl::ConfirmHandler(uint16_t, const uint8_t* request, uint8_t* reply, uint16_t* replyLength) {
  CYQMessageControl& c = MessageControl();
  if (!c.IsMaster()) return 57;
  const std::string name = GetField(request + 6);
  // Confirm is reached only with a well-formed name. A name that is refused and one that is not at
  // the front of the queue both give 0 in the reply, which ConfirmNet returns as false.
  const bool done = IsStoreName(name) && c.Confirm(static_cast<char>(GetU16(request + 2)), GetU16(request + 4), name);
  PutU16(reply, network::YQCMD_MSGFETCH);   // the confirmation is answered with code 43
  PutU16(reply + 2, done ? 1 : 0);
  *replyLength = 4;
  return 0;
}

}  // namespace brenlo::registry

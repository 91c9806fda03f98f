/*
 * Turns an audit type and its arguments into one text entry and sends its lines to a journal
 * printer, the log or both. The entry points choose the till flags, the dispatch step reduces them
 * to two switches, and one locked step does the output; AuditSystem skips the dispatch. The
 * arguments travel as one va_list that is read once, during formatting, so they must match the
 * type's format in number, order and kind.
 */
#include "till/base/Audit.h"

#include <ctime>
#include <string>
#include <vector>

#include "db/records/CatalogueRecords.h"
#include "db/records/SettingsRecords.h"
#include "platform/lock/KWOwnerLock.h"
#include "platform/text/Text.h"
#include "till/base/Config.h"
#include "till/base/Globals.h"
#include "till/base/InitialValues.h"
#include "till/base/Log.h"
#include "till/base/ShellHooks.h"

namespace {

constexpr int kAuditTypes = 260;
// Limits the whole entry, prefix and split marks included, before it is cut into lines, so a long
// first line leaves less room for the rest.
constexpr size_t kAuditLineMax = 120;

// Formats by type; "\\n" (backslash and n) splits an entry into lines, a leading "~" drops the prefix.
const char* AuditFormatOf(int type) {
  static const char* kTbl = "Tbl %03d Srv %d %s";
  // Type 20, for example, reads two ints and then a string and a double, twice over; a caller that
  // passes an int for an amount breaks the reading.
  static const char* kItem = "Tbl %03d Srv %d\\n  %s %6.2f   %s %6.2f";
  if ((type >= 6 && type <= 10) || (type >= 14 && type <= 17) || (type >= 34 && type <= 35) ||
      (type >= 37 && type <= 38) || (type >= 40 && type <= 50) || (type >= 52 && type <= 79) ||
      (type >= 81 && type <= 122) || (type >= 124 && type <= 127) || (type >= 129 && type <= 199) || type == 207 ||
      (type >= 250 && type <= 255))
    return kTbl;
  if (type >= 18 && type <= 33) return kItem;
  switch (type) {
    case 0: return "Unknown audit type";
    case 1:
    case 2: return "Tbl %03d Srv %d %s %g";
    case 3: return "Tbl %03d Srv %d PLU\\n  %08llu %-16.16s Q%.8g %6.2f";
    case 4: return "Tbl %03d Srv %d Qty %.8g";
    case 5: return "Tbl %03d Srv %d        Sub-Total %6.2f";
    case 11: return "Tbl %03d Srv %d %-6s%.4s\\n  %08llu %-16.16s Q%.8g %6.2f";
    case 12: return "Tbl %03d Srv %d VOID TRAN\\n  No.=%s %6.2f";
    case 13: return "Tbl %03d Srv %d ER.CORRECT\\n  %08llu %-16.16s Q%.8g %6.2f";
    case 36: return "Tbl %03d Srv %d VIP bnd %d\\n %08llu %-16.16s Q%.8g %6.2f";
    case 39: return "Tbl %03d Srv %d REFUND\\n %08llu %-16.16s Q%.8g %6.2f";
    case 51: return "Tbl %03d Srv %d %s %d";
    case 80: return "EFT %s %s\\n Srvr %d Tran %s Amnt %.2f\\n EXP %4.4s %s";
    case 123: return "Tbl %03d Srv %d %s (%g)";
    case 128:
    case 208: return "Tran %s merged from Tbl %d Srv %d TO Tbl %d Srv %d";
    case 200: return "Tran %s opened\\n   Tbl %03d%s Srv %d";
    case 201: return "Tran %s continued\\n   Tbl %03d%s Srv %d";
    case 202: return "%02d %.8g %-16.16s %6.2f";
    case 203: return "Tran %s %s\\n   Tbl %03d%s Srv %d   SALE %4d.%02d";
    case 204: return "Tran %s %s\\n   Tbl %03d%s Srv %d REFUND %4d.%02d";
    case 209: return "~%s";
    case 210: return "*** %s***";
    case 220: return "EXIT FROM TRADING\\n  Srvr %d %s";
    case 221: return "ACCESS TO SYSTEM\\n  Srvr %d %s";
    case 222: return "%s\\n  Srvr %d %s";
    case 223: return "Tran %s put away\\n  Tbl %d Srv %d";
    case 224: return "Tran %s taken over\\n  Tbl %d Srv %d";
    case 225: return "Loyalty %s  %d points";
    case 226: return "EFT %s %s\\n EXP %s AUTH CODE %s";
    case 227: return "EFT %s %s\\n EXP %s VOID %s";
    case 228: return "Tran %s selected (%d)\\n   Tbl %03d%s Srv %d";
    case 229: return "Tran %s released (%d)\\n   Tbl %03d%s Srv %d";
    case 256: return "~%s %d";
    case 257: return "%s";
    case 258: return "Tbl %03d Srv %d %s Authorised Server";
    case 259: return "Tbl %03d Srv %d %s Authorised Server(%c)";
    default: return nullptr;   // 205-206, 211-219, 230-249: nothing is written
  }
}

CKWOwnerLock& AuditLock() {
  static CKWOwnerLock* lock = new CKWOwnerLock(kAuditLockId, &LogPrintf);
  return *lock;
}

// The function row of a till function: its Audit and Log flags ("F???" with both when missing).
void AuditFunctionFlags(int type, bool& audit, bool& log) {
  CFunction fn;
  if (!fn.Equ(type)) {
    audit = log = true;
    return;
  }
  audit = (fn.m_Rec.Flags & FUNC_AUDIT) != 0;
  log = (fn.m_Rec.Flags & FUNC_LOG) != 0;
}

void AuditDispatch(int force, int type, va_list args, uint16_t flags, int till) {
  bool journal, log;
  // Types from 200 up depend on the till's _ALL flags alone, and force changes nothing for them.
  // Lower types need the till's _FNC flag and the function's own flag: type 3 with TILLAUDIT_FNC
  // set but FUNC_AUDIT clear in its row is not printed.
  if (type >= 200) {
    journal = flags & TILLAUDIT_ALL;
    log = flags & TILLLOGIT_ALL;
  } else {
    bool fnAudit = true, fnLog = true;
    // Forcing skips the function's row only; the till's flags still decide below.
    if (!force) AuditFunctionFlags(type, fnAudit, fnLog);
    journal = (flags & TILLAUDIT_FNC) && fnAudit;
    log = (flags & TILLLOGIT_FNC) && fnLog;
  }
  AuditWrite(type, journal, log, args, till);
}

}  // namespace

// An out-of-range type, negative ones included, takes the text of type 0, which reads no
// arguments, so the unknown list is left untouched.
const char* AuditFormat(int type) { return AuditFormatOf(type < 0 || type >= kAuditTypes ? 0 : type); }

std::vector<std::string> AuditEntryLinesV(int type, va_list args) {
  const char* format = AuditFormat(type);
  if (!format) return {};
  std::string text;
  if (format[0] == '~') {
    ++format;
  } else {
    std::time_t now = std::time(nullptr);
    std::tm t{};
    localtime_r(&now, &t);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%d/%m %H:%M ", &t);
    // Till 3 on 9 March at 14:05 gives "03 09/03 14:05 " in front of the entry.
    text = brenlo::text::Format("%02d ", static_cast<int>(g_TillNo)) + stamp;
  }
  text += brenlo::text::FormatV(format, args);
  if (text.size() > kAuditLineMax) text.resize(kAuditLineMax);
  std::vector<std::string> pieces;
  for (size_t start = 0;;) {
    size_t split = text.find("\\n", start);
    std::string piece = text.substr(start, split == std::string::npos ? std::string::npos : split - start);
    // Only continuation lines are marked, since the list is still empty at the first piece: "
    // Srvr 4 Ann" becomes "> Srvr 4 Ann".
    if (!pieces.empty() && !piece.empty() && piece[0] == ' ') piece[0] = '>';
    pieces.push_back(piece);
    if (split == std::string::npos) break;
    // The mark is two characters, a backslash and an n, not a line feed.
    start = split + 2;
  }
  return pieces;
}

void AuditWrite(int type, bool journal, bool log, va_list args, int till) {
  // Checked before formatting, so a type without a format never reaches FormatV and a switched-off
  // entry costs no work.
  if (!AuditFormat(type) || (!journal && !log)) return;
  const std::vector<std::string> pieces = AuditEntryLinesV(type, args);
  // An empty list is how a destination is switched off.
  AuditWriteLines(journal ? pieces : std::vector<std::string>(), log ? pieces : std::vector<std::string>(), till);
}

void AuditWriteLines(const std::vector<std::string>& journal, const std::vector<std::string>& log, int till) {
  if (journal.empty() && log.empty()) return;
  // Held across both outputs, so that the lines of entries written by different threads do not
  // mix.
  CKWOwnerLocker hold(AuditLock(), 1);
  if (!journal.empty() && Hooks().journalPrint) {
    std::string job;
    for (const std::string& p : journal) job += p + "\n";
    Hooks().journalPrint(till, job.c_str());
  }
  for (const std::string& p : log) LogWrite(p.c_str());
}

void Audit(int type, ...) {
  va_list args;
  va_start(args, type);
  AuditDispatch(0, type, args, CachedCfgTill.AuditFlags, 0);
  va_end(args);
}

void AuditForced(int force, int type, ...) {
  va_list args;
  va_start(args, type);
  AuditDispatch(force, type, args, CachedCfgTill.AuditFlags, 0);
  va_end(args);
}

void AuditSystem(int type, ...) {
  va_list args;
  va_start(args, type);
  uint16_t flags = CachedCfgTill.AuditFlags;
  // The function's row is not read, and types from 200 up also follow the _FNC flags here, unlike
  // in Audit.
  AuditWrite(type, flags & TILLAUDIT_FNC, flags & TILLLOGIT_FNC, args);
  va_end(args);
}

void AuditForTillV(int till, int type, va_list args) {
  uint16_t flags = CachedCfgTill.AuditFlags;
  // Another till's row is looked up only when its number differs from this till's; if none is
  // found, the flags read above stay in force.
  if (till != 0 && till != g_TillNo) {
    CCfgTill row;
    if (row.Equ(till)) flags = row.m_Rec.AuditFlags;
  }
  // This till's own number is turned into 0, the value that stands for its own printer. The number
  // steers the journal only; the log lines go to the local log.
  AuditDispatch(0, type, args, flags, till == g_TillNo ? 0 : till);
}

/*
 * Gives a SQLite connection the collation and functions that let translated statements compare,
 * match and format values as SQL Server does. RegisterFunctions installs them; SQLite then calls
 * the callbacks while it runs a statement. Comparison, LIKE and length share one path: trailing
 * blanks are cut, UTF-8 is decoded to code points and letters are folded to upper case. The
 * identity functions work through the DbHandle passed at registration, and the last number handed
 * out is kept on its owner, where a later call reads it.
 */
#include "platform/sql/SqlFunctions.h"

#include <sqlite3.h>

#include <string>
#include <vector>

#include "platform/sql/ConnectionImpl.h"
#include "platform/sql/OleDate.h"
#include "platform/sql/SqlError.h"
#include "platform/sql/SqlNumeric.h"
#include "platform/text/Text.h"

namespace brenlo::sql {

namespace {

// Next code point of UTF-8 text (invalid bytes stand for themselves).
uint32_t NextCodePoint(const unsigned char*& p, const unsigned char* end) {
  // Reads a byte before any test, so p must be below end on entry.
  uint32_t c = *p++;
  if (c < 0x80 || p >= end) return c;
  int extra = (c >= 0xF0) ? 3 : (c >= 0xE0) ? 2 : (c >= 0xC0) ? 1 : 0;
  // Masks the length bits off the lead byte, then each continuation byte adds six bits: C3 A9
  // gives 0x03, then 0x03 << 6 | 0x29 = 0xE9.
  uint32_t cp = c & (0x3F >> extra);
  for (int i = 0; i < extra; ++i) {
    if (p >= end || (*p & 0xC0) != 0x80) return c;
    cp = (cp << 6) | (*p++ & 0x3F);
  }
  return cp;
}

// Upper case of the letters Windows-1252 holds.
uint32_t CollationFoldCase(uint32_t c) {
  if (c >= 'a' && c <= 'z') return c - 32;
  if (c < 0x80) return c;
  // 0xF7 is the division sign and has no upper case; without the exception it would equal the
  // multiplication sign, 0xD7.
  if (c >= 0xE0 && c <= 0xFE && c != 0xF7) return c - 32;
  if (c == 0xFF) return 0x178;
  // These three lie outside Latin-1, directly after their capitals, so the distance is 1 instead
  // of 32.
  if (c == 0x161 || c == 0x153 || c == 0x17E) return c - 1;
  return c;
}

int TrimmedLength(const char* s, int n) {
  while (n > 0 && s[n - 1] == ' ') --n;
  return n;
}

std::vector<uint32_t> CollationFolded(const char* s, int n) {
  std::vector<uint32_t> out;
  out.reserve(static_cast<size_t>(n));
  const unsigned char* p = reinterpret_cast<const unsigned char*>(s);
  const unsigned char* end = p + n;
  while (p < end) out.push_back(CollationFoldCase(NextCodePoint(p, end)));
  return out;
}

// Matches from position ti of the text against the pattern from pi on; both must already be
// folded. An esc of 0 means no escape character. The loop consumes both sides in step, and only %
// needs recursion.
bool LikeAt(const std::vector<uint32_t>& t, size_t ti, const std::vector<uint32_t>& p, size_t pi, uint32_t esc) {
  while (pi < p.size()) {
    uint32_t c = p[pi];
    // An escaped character is compared literally, so % or _ loses its meaning. An escape that ends
    // the pattern has nothing to protect and counts as an ordinary character.
    if (esc && c == esc && pi + 1 < p.size()) {
      if (ti >= t.size() || t[ti] != p[pi + 1]) return false;
      ++ti; pi += 2;
      continue;
    }
    if (c == '%') {
      while (pi < p.size() && p[pi] == '%') ++pi;
      if (pi == p.size()) return true;
      // Tries each possible length for the run of %, shortest first, so a pattern with several
      // separate % can take many attempts on long text.
      for (size_t k = ti; k <= t.size(); ++k)
        if (LikeAt(t, k, p, pi, esc)) return true;
      return false;
    }
    if (ti >= t.size()) return false;
    if (c == '_') { ++ti; ++pi; continue; }
    if (c == '[') {
      size_t close = pi + 1;
      if (close < p.size() && p[close] == '^') ++close;
      // A ] directly after [ or [^ is a member of the set, not its end: []A] matches ] or A.
      if (close < p.size() && p[close] == ']') ++close;
      while (close < p.size() && p[close] != ']') ++close;
      // A [ that is never closed skips this block and is compared as a plain character below.
      if (close < p.size()) {
        bool negate = p[pi + 1] == '^';
        bool match = false;
        for (size_t k = pi + 1 + (negate ? 1 : 0); k < close; ++k) {
          // A range needs a character on both sides of the hyphen. In [A-F] the F lies before
          // close, so it is a range; in [A-] it does not, and A and - are single members.
          if (k + 2 < close && p[k + 1] == '-') {
            if (t[ti] >= p[k] && t[ti] <= p[k + 2]) match = true;
            k += 2;
          } else if (t[ti] == p[k]) {
            match = true;
          }
        }
        if (match == negate) return false;
        ++ti; pi = close + 1;
        continue;
      }
    }
    if (t[ti] != c) return false;
    ++ti; ++pi;
  }
  return ti == t.size();
}

int CollationCallback(void*, int na, const void* a, int nb, const void* b) {
  return CompareCollated(static_cast<const char*>(a), na, static_cast<const char*>(b), nb);
}

// The text is fetched before its length because the fetch may convert the value, and the byte
// count must be that of the converted text. A NULL becomes an empty string.
const char* SqlTextArg(sqlite3_value* v, int& n) {
  const char* s = reinterpret_cast<const char*>(sqlite3_value_text(v));
  n = sqlite3_value_bytes(v);
  return s ? s : "";
}

void LikeFunction(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
  if (sqlite3_value_type(argv[0]) == SQLITE_NULL || sqlite3_value_type(argv[1]) == SQLITE_NULL) {
    sqlite3_result_null(ctx);
    return;
  }
  int np = 0, nt = 0;
  // SQLite passes the pattern first: like(pattern, text[, escape]).
  const char* pattern = SqlTextArg(argv[0], np);
  // SQLite's text pointer lasts only until that value is converted again, so the pattern is copied
  // before other arguments are read.
  std::string patternCopy(pattern, static_cast<size_t>(np));
  const char* text = SqlTextArg(argv[1], nt);
  int esc = 0;
  if (argc == 3 && sqlite3_value_type(argv[2]) != SQLITE_NULL) {
    const unsigned char* e = sqlite3_value_text(argv[2]);
    // A NULL or empty escape argument leaves esc at 0, so no character escapes.
    if (e && *e) esc = *e;
  }
  sqlite3_result_int(ctx, LikeCollated(text, nt, patternCopy.data(), static_cast<int>(patternCopy.size()), esc) ? 1 : 0);
}

void GetDateFunction(sqlite3_context* ctx, int, sqlite3_value**) { sqlite3_result_double(ctx, OleDateNow()); }

void LenFunction(sqlite3_context* ctx, int, sqlite3_value** argv) {
  if (sqlite3_value_type(argv[0]) == SQLITE_NULL) { sqlite3_result_null(ctx); return; }
  int n = 0;
  const char* s = SqlTextArg(argv[0], n);
  n = TrimmedLength(s, n);
  // Counts code points, not bytes, after the trailing blanks are gone: 'abc  ' gives 3, and an
  // accented letter stored in two bytes counts once.
  sqlite3_result_int(ctx, static_cast<int>(CollationFolded(s, n).size()));
}

// brenlo_key(value, 'Table.Column'): the value of a key kept as the table's row number, where SQLite
// would number a NULL itself; a NULL fails as SQLite's own NOT NULL check does.
void RowKeyFunction(sqlite3_context* ctx, int, sqlite3_value** argv) {
  if (sqlite3_value_type(argv[0]) != SQLITE_NULL) {
    sqlite3_result_value(ctx, argv[0]);
    return;
  }
  int n = 0;
  const char* column = SqlTextArg(argv[1], n);
  std::string msg = "NOT NULL constraint failed: " + std::string(column, static_cast<size_t>(n));
  sqlite3_result_error(ctx, msg.c_str(), -1);
  // Must follow sqlite3_result_error, which sets the code to SQLITE_ERROR itself.
  sqlite3_result_error_code(ctx, SQLITE_CONSTRAINT_NOTNULL);
}

// "DB..Table", "DB.dbo.Table", "dbo.Table" or "Table" into database and table.
void SplitObjectName(const std::string& full, std::string& db, std::string& table) {
  // The table follows the last dot, and a database is present only if another dot remains before
  // it. "DB.dbo.Table" leaves "DB.dbo", giving DB; "dbo.Table" leaves "dbo", so db stays empty.
  size_t dot = full.rfind('.');
  table = dot == std::string::npos ? full : full.substr(dot + 1);
  db.clear();
  if (dot != std::string::npos) {
    std::string head = full.substr(0, dot);
    size_t first = head.find('.');
    if (first != std::string::npos) db = head.substr(0, first);
  }
  auto unbracket = [](std::string& s) {
    if (s.size() >= 2 && s.front() == '[' && s.back() == ']') s = s.substr(1, s.size() - 2);
  };
  unbracket(db);
  unbracket(table);
}

void IdentCurrentFunction(sqlite3_context* ctx, int, sqlite3_value** argv) {
  auto* h = static_cast<DbHandle*>(sqlite3_user_data(ctx));
  int n = 0;
  const char* s = SqlTextArg(argv[0], n);
  std::string db, table;
  SplitObjectName(std::string(s, static_cast<size_t>(n)), db, table);
  try {
    int64_t value = 0;
    if (h->Cat(db).CurrentIdentity(table, value)) sqlite3_result_int64(ctx, value);
    else sqlite3_result_null(ctx);
  } catch (const SqlError&) {
    // A failed lookup reads as NULL here, whereas brenlo_ident_next makes the statement fail.
    sqlite3_result_null(ctx);
  }
}

void IdentNextFunction(sqlite3_context* ctx, int, sqlite3_value** argv) {
  auto* h = static_cast<DbHandle*>(sqlite3_user_data(ctx));
  int n1 = 0, n2 = 0;
  const char* db = SqlTextArg(argv[0], n1);
  const char* table = SqlTextArg(argv[1], n2);
  try {
    Catalogue& cat = h->Cat(std::string(db, static_cast<size_t>(n1)));
    const TableInfo* t = cat.Table(std::string(table, static_cast<size_t>(n2)));
    if (!t || t->identity < 0) { sqlite3_result_null(ctx); return; }
    int64_t v = cat.NextIdentity(*t);
    // Remembered for brenlo_last_identity, which returns NULL until a number has been drawn.
    h->Owner().lastIdentity = v;
    h->Owner().hasLastIdentity = true;
    sqlite3_result_int64(ctx, v);
  } catch (const SqlError& e) {
    sqlite3_result_error(ctx, e.what(), -1);
  }
}

// STR(number[, length[, decimals]]): right-aligned in length characters, stars when it does not fit.
void StrFunction(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
  if (sqlite3_value_type(argv[0]) == SQLITE_NULL) { sqlite3_result_null(ctx); return; }
  int length = argc > 1 ? sqlite3_value_int(argv[1]) : 10;
  int decimals = argc > 2 ? sqlite3_value_int(argv[2]) : 0;
  if (length <= 0 || length > 8000) { sqlite3_result_null(ctx); return; }
  if (decimals < 0) decimals = 0;
  if (decimals > 16) decimals = 16;
  std::string text = brenlo::text::Format("%.*f", decimals, sqlite3_value_double(argv[0]));
  // Gives up decimals one at a time, formatting the original number anew so that rounding does not
  // accumulate. STR(123.456, 5, 3) goes from 123.456 to 123.46 to 123.5, which fits; STR(1234, 3)
  // has none to give up and becomes ***.
  while (static_cast<int>(text.size()) > length && decimals > 0) {
    --decimals;
    text = brenlo::text::Format("%.*f", decimals, sqlite3_value_double(argv[0]));
  }
  if (static_cast<int>(text.size()) > length) text.assign(static_cast<size_t>(length), '*');
  else text.insert(0, static_cast<size_t>(length) - text.size(), ' ');
  sqlite3_result_text(ctx, text.c_str(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
}

// CAST(x AS CHAR(n)): the text cut or padded with blanks to n characters.
void PadFunction(sqlite3_context* ctx, int, sqlite3_value** argv) {
  if (sqlite3_value_type(argv[0]) == SQLITE_NULL) { sqlite3_result_null(ctx); return; }
  int n = 0;
  const char* s = SqlTextArg(argv[0], n);
  int length = sqlite3_value_int(argv[1]);
  // In Windows-1252 each character is one byte, so the resize below counts characters and cannot
  // cut a UTF-8 sequence in half.
  std::string text = brenlo::text::Utf8ToCp1252(std::string(s, static_cast<size_t>(n)));
  if (length < 0) length = 0;
  text.resize(static_cast<size_t>(length), ' ');
  text = brenlo::text::Cp1252ToUtf8(text);
  sqlite3_result_text(ctx, text.c_str(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
}

void LastIdentityFunction(sqlite3_context* ctx, int, sqlite3_value**) {
  auto* h = static_cast<DbHandle*>(sqlite3_user_data(ctx));
  if (h->Owner().hasLastIdentity) sqlite3_result_int64(ctx, h->Owner().lastIdentity);
  else sqlite3_result_null(ctx);
}

}  // namespace

// Returns -1, 0 or 1, ignoring case and trailing blanks. The bytewise skip stops at the first
// non-ASCII byte, since passing a shared lead byte would start the decoding in the middle of a
// character.
int CompareCollated(const char* a, int na, const char* b, int nb) {
  na = TrimmedLength(a, na);
  nb = TrimmedLength(b, nb);
  const unsigned char* pa = reinterpret_cast<const unsigned char*>(a);
  const unsigned char* pb = reinterpret_cast<const unsigned char*>(b);
  const unsigned char* ea = pa + na;
  const unsigned char* eb = pb + nb;
  // The same ASCII characters fold alike: a shared start (a barcode's, an index's neighbours') is
  // passed over byte by byte.
  while (pa < ea && pb < eb && *pa == *pb && *pa < 0x80) {
    ++pa;
    ++pb;
  }
  while (pa < ea && pb < eb) {
    uint32_t ca = CollationFoldCase(NextCodePoint(pa, ea));
    uint32_t cb = CollationFoldCase(NextCodePoint(pb, eb));
    if (ca != cb) return ca < cb ? -1 : 1;
  }
  // All shared characters were equal, so the longer text sorts last.
  if (pa < ea) return 1;
  if (pb < eb) return -1;
  return 0;
}

bool LikeCollated(const char* text, int ntext, const char* pattern, int npattern, int escape) {
  std::vector<uint32_t> t = CollationFolded(text, TrimmedLength(text, ntext));
  std::vector<uint32_t> p = CollationFolded(pattern, TrimmedLength(pattern, npattern));
  // The pattern has been folded, so the escape must be too: ESCAPE 'x' is looked for as X.
  return LikeAt(t, 0, p, 0, escape > 0 ? CollationFoldCase(static_cast<uint32_t>(escape)) : 0);
}

// SQLite keeps handle as a bare pointer for the identity functions, so it must stay valid as long
// as they can be called on db.
void RegisterFunctions(sqlite3* db, DbHandle* handle) {
  const int utf8 = SQLITE_UTF8;
  // The deterministic flag lets SQLite reuse a result for equal arguments. The clock and identity
  // functions go without it, as their results change between calls.
  const int pure = SQLITE_UTF8 | SQLITE_DETERMINISTIC;
  // An index under this collation is stored in the order CompareCollated gives, so a change to
  // that order or to the folding requires such indexes to be rebuilt.
  sqlite3_create_collation(db, "BRENLO", SQLITE_UTF8, nullptr, CollationCallback);
  // SQLite's LIKE operator calls the function named like, so replacing it changes the operator
  // itself; the three-argument form serves ESCAPE.
  sqlite3_create_function(db, "like", 2, pure, nullptr, LikeFunction, nullptr, nullptr);
  sqlite3_create_function(db, "like", 3, pure, nullptr, LikeFunction, nullptr, nullptr);
  sqlite3_create_function(db, "brenlo_getdate", 0, utf8, nullptr, GetDateFunction, nullptr, nullptr);
  sqlite3_create_function(db, "brenlo_len", 1, pure, nullptr, LenFunction, nullptr, nullptr);
  sqlite3_create_function(db, "brenlo_ident_current", 1, utf8, handle, IdentCurrentFunction, nullptr, nullptr);
  sqlite3_create_function(db, "brenlo_ident_next", 2, utf8, handle, IdentNextFunction, nullptr, nullptr);
  sqlite3_create_function(db, "brenlo_key", 2, utf8, nullptr, RowKeyFunction, nullptr, nullptr);
  sqlite3_create_function(db, "brenlo_last_identity", 0, utf8, handle, LastIdentityFunction, nullptr, nullptr);
  for (int args = 1; args <= 3; ++args)
    sqlite3_create_function(db, "brenlo_str", args, pure, nullptr, StrFunction, nullptr, nullptr);
  sqlite3_create_function(db, "brenlo_pad", 2, pure, nullptr, PadFunction, nullptr, nullptr);
  RegisterNumericFunctions(db);
}

}  // namespace brenlo::sql

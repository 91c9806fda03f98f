// Text helpers: C-locale formatting, Windows-1252 <-> UTF-8, case-blind comparison, CR LF files.
#include "platform/text/Text.h"

#include <cerrno>
#include <charconv>
#include <clocale>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <locale.h>
#include <unistd.h>

#include "platform/file/File.h"

namespace brenlo::text {

namespace {

// One C locale for the whole program, made on first use (newlocale is thread-safe).
locale_t TextCLocale() {
  // The static local is initialised once, even when several threads arrive together, and the
  // object is kept until the program ends, so a guard may hold it at any time.
  static locale_t c = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(0));
  return c;
}

// Switches the calling thread to the C locale for the lifetime of the guard.
class TextCLocaleGuard {
 public:
  // uselocale changes the calling thread alone and returns what that thread used before. Handing
  // that value back in the destructor also lets a thread that followed the global locale follow it
  // again.
  TextCLocaleGuard() : old_(uselocale(TextCLocale())) {}
  ~TextCLocaleGuard() { uselocale(old_); }
  // A copy would restore the old locale a second time, possibly in the middle of another guard's
  // lifetime.
  TextCLocaleGuard(const TextCLocaleGuard&) = delete;
  TextCLocaleGuard& operator=(const TextCLocaleGuard&) = delete;

 private:
  locale_t old_;
};

// Unicode code points of the bytes 0x80..0x9F. The five bytes Windows-1252 leaves unassigned keep
// their C1 control code point, as Windows converts them, so every byte survives a round trip.
constexpr char32_t kCp1252High[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

char32_t Cp1252ToCodePoint(unsigned char b) {
  // The range check keeps the index within 0..31. Outside this range a byte equals its code point,
  // so 0xE9 is U+00E9.
  if (b >= 0x80 && b <= 0x9F) return kCp1252High[b - 0x80];
  return b;
}

// The Windows-1252 byte of a code point, or '?' when the code page has none.
char CodePointToCp1252(char32_t cp) {
  // 0x80..0x9F is left out here on purpose and goes through the table: U+0081 is found at index 1
  // and gives byte 0x81, while U+0080 is not in the table and gives '?'.
  if (cp < 0x80 || (cp >= 0xA0 && cp <= 0xFF)) return static_cast<char>(cp);
  for (int i = 0; i < 32; ++i)
    if (kCp1252High[i] == cp) return static_cast<char>(0x80 + i);
  return '?';
}

// The lead byte carries the length and the top bits, each later byte six more. U+20AC takes the
// three-byte branch: 0xE0 | 0x2, 0x80 | 0x02, 0x80 | 0x2C, which is E2 82 AC.
void AppendUtf8(std::string& out, char32_t cp) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

// Decodes one UTF-8 sequence at s[i]; advances i. A malformed sequence yields one replacement
// character and skips a single byte, so broken input never stalls or overruns.
char32_t DecodeUtf8(std::string_view s, size_t& i) {
  const unsigned char b0 = static_cast<unsigned char>(s[i]);
  int len = 0;
  char32_t cp = 0;
  if (b0 < 0x80) {
    ++i;
    return b0;
  } else if ((b0 & 0xE0) == 0xC0) {
    len = 2;
    cp = b0 & 0x1F;
  } else if ((b0 & 0xF0) == 0xE0) {
    len = 3;
    cp = b0 & 0x0F;
  } else if ((b0 & 0xF8) == 0xF0) {
    len = 4;
    cp = b0 & 0x07;
  } else {
    ++i;
    return 0xFFFD;
  }
  // Checked before the loop below reads ahead, so s[i + k] stays inside the text.
  if (i + len > s.size()) {
    ++i;
    return 0xFFFD;
  }
  for (int k = 1; k < len; ++k) {
    const unsigned char b = static_cast<unsigned char>(s[i + k]);
    // Only the lead byte is skipped, so the byte that broke the sequence is decoded afresh: C3 41
    // gives a replacement and then 'A'.
    if ((b & 0xC0) != 0x80) {
      ++i;
      return 0xFFFD;
    }
    cp = (cp << 6) | (b & 0x3F);
  }
  // Smallest code point that needs each length, indexed by the length. C0 AF decodes to 0x2F,
  // below 0x80, and is refused as overlong.
  static constexpr char32_t kMinForLen[5] = {0, 0, 0x80, 0x800, 0x10000};
  if (cp < kMinForLen[len] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
    ++i;
    return 0xFFFD;
  }
  i += len;
  return cp;
}

char AsciiUpper(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

}  // namespace

// The guard covers both vsnprintf calls, so they agree on the length and on the decimal point. The
// result is empty when vsnprintf reports an error.
std::string FormatV(const char* fmt, va_list args) {
  TextCLocaleGuard cLocale;
  char small[256];
  va_list copy;
  // vsnprintf uses up the list it is given. The first try works on a copy so that args is still
  // whole for the second pass.
  va_copy(copy, args);
  const int n = std::vsnprintf(small, sizeof small, fmt, copy);
  va_end(copy);
  if (n < 0) return std::string();
  // n excludes the terminator: 255 characters still fit the small buffer, 256 need the second
  // pass.
  if (static_cast<size_t>(n) < sizeof small) return std::string(small, static_cast<size_t>(n));
  std::string out(static_cast<size_t>(n) + 1, '\0');
  std::vsnprintf(out.data(), out.size(), fmt, args);
  out.resize(static_cast<size_t>(n));
  return out;
}

std::string Format(const char* fmt, ...) {
  va_list args;
  va_start(args, fmt);
  std::string out = FormatV(fmt, args);
  va_end(args);
  return out;
}

bool ParseInt(std::string_view s, long long& out) {
  s = TrimBlanks(s);
  // from_chars accepts a minus sign but no plus sign, so the plus is removed first.
  if (!s.empty() && s.front() == '+') s.remove_prefix(1);
  if (s.empty()) return false;
  long long value = 0;
  const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), value);
  // Both tests are needed: ec reports a missing or too large number, and end shows text left over,
  // as in "12a". out is assigned only after them.
  if (ec != std::errc() || end != s.data() + s.size()) return false;
  out = value;
  return true;
}

bool ParseMoney(std::string_view s, int64_t limit, int32_t& out) {
  s = TrimBlanks(s);
  // A blank amount counts as zero and succeeds, unlike in ParseInt and ParseDouble.
  if (s.empty()) {
    out = 0;
    return true;
  }
  bool negative = false;
  if (s.front() == '-' || s.front() == '+') {
    negative = s.front() == '-';
    s.remove_prefix(1);
  }
  const size_t point = s.find('.');
  const std::string_view whole = s.substr(0, point);
  const std::string_view cents = point == std::string_view::npos ? std::string_view() : s.substr(point + 1);
  // One side of the point may be missing (".5" or "7."), but not both.
  if (whole.empty() && cents.empty()) return false;
  // An empty part passes. A second point falls into cents and is refused there.
  const auto digits = [](std::string_view d) { return d.find_first_not_of("0123456789") == std::string_view::npos; };
  if (!digits(whole) || !digits(cents)) return false;
  int64_t value = 0;
  for (char c : whole) {
    value = value * 10 + (c - '0');
    if (value > limit) return false;
  }
  // Always appends two digits, with 0 for a missing one: "12.5" goes 12, 125, 1250. Further
  // decimals are cut, not rounded, so "12.349" gives 1234.
  for (size_t i = 0; i < 2; ++i) value = value * 10 + (i < cents.size() ? cents[i] - '0' : 0);   // more dropped
  // limit is in pence and is compared with the amount before its sign, so it bounds both
  // directions. Staying within INT32_MAX also makes the negated value fit.
  if (value > limit || value > INT32_MAX) return false;
  out = static_cast<int32_t>(negative ? -value : value);
  return true;
}

bool ParseDouble(std::string_view s, double& out) {
  s = TrimBlanks(s);
  if (!s.empty() && s.front() == '+') s.remove_prefix(1);
  if (s.empty()) return false;
  double value = 0;
  // from_chars reads a point whatever the locale is, so no guard is needed here. With "1,5" it
  // stops at the comma and the end test refuses the text.
  const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), value);
  if (ec != std::errc() || end != s.data() + s.size()) return false;
  out = value;
  return true;
}

std::string Cp1252ToUtf8(std::string_view s) {
  // ASCII is the same in both: runs of it are copied whole (most texts are nothing else).
  size_t ascii = 0;
  while (ascii < s.size() && static_cast<unsigned char>(s[ascii]) < 0x80) ++ascii;
  std::string out(s.substr(0, ascii));
  if (ascii == s.size()) return out;
  // Only an estimate: one byte can become three, and the string grows if it must.
  out.reserve(s.size() + s.size() / 4);
  for (char c : s.substr(ascii)) AppendUtf8(out, Cp1252ToCodePoint(static_cast<unsigned char>(c)));
  return out;
}

std::string Utf8ToCp1252(std::string_view s) {
  // ASCII is the same in both, as above.
  size_t ascii = 0;
  while (ascii < s.size() && static_cast<unsigned char>(s[ascii]) < 0x80) ++ascii;
  std::string out(s.substr(0, ascii));
  if (ascii == s.size()) return out;
  // Enough for the whole result, since each output byte uses up at least one input byte.
  out.reserve(s.size());
  // DecodeUtf8 moves i forward by at least one byte, which is what ends this loop.
  for (size_t i = ascii; i < s.size();) out += CodePointToCp1252(DecodeUtf8(s, i));
  return out;
}

bool EqualNoCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (AsciiUpper(a[i]) != AsciiUpper(b[i])) return false;
  return true;
}

int CompareNoCase(std::string_view a, std::string_view b) {
  const size_t n = a.size() < b.size() ? a.size() : b.size();
  for (size_t i = 0; i < n; ++i) {
    // Compared as unsigned, because a signed char would put bytes from 0x80 up before the ASCII
    // ones.
    const unsigned char ca = static_cast<unsigned char>(AsciiUpper(a[i]));
    const unsigned char cb = static_cast<unsigned char>(AsciiUpper(b[i]));
    if (ca != cb) return ca < cb ? -1 : 1;
  }
  if (a.size() == b.size()) return 0;
  return a.size() < b.size() ? -1 : 1;
}

std::string ToUpper(std::string_view s) {
  std::string out(s);
  for (char& c : out) c = AsciiUpper(c);
  return out;
}

// The result points into the caller's text and must not outlive it.
std::string_view TrimBlanks(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
  return s;
}

void CopyToField(char* field, size_t size, std::string_view text) {
  const size_t n = text.size() < size ? text.size() : size;
  // An empty view may have a null data pointer, which memcpy must not be given even for zero
  // bytes.
  if (n) std::memcpy(field, text.data(), n);
  std::memset(field + n, 0, size - n);
}

std::vector<std::string> SplitQuoted(std::string_view line) {
  std::vector<std::string> words;
  std::string word;
  // any tells that a word has begun, even without characters, so a pair of quotes with nothing
  // between them yields an empty word while repeated blanks yield none.
  bool quoted = false, any = false;
  for (char c : line) {
    if (c == '"') {
      quoted = !quoted;
      any = true;
    } else if ((c == ' ' || c == '\t') && !quoted) {
      if (any) words.push_back(word);
      word.clear();
      any = false;
    } else {
      word += c;
      any = true;
    }
  }
  // Adds a word that runs to the end of the line, including one whose closing quote is missing.
  if (any) words.push_back(word);
  return words;
}

std::string TrimRight(std::string_view s) {
  while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
  return std::string(s);
}

bool ReadLines(const std::string& path, std::vector<std::string>& lines) {
  FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) return false;
  // Cleared only once the file is open: a file that cannot be opened leaves lines as it was, a
  // failed read leaves it empty.
  lines.clear();
  std::string content;
  char buf[65536];
  size_t n;
  while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) content.append(buf, n);
  // fread returns 0 at the end of the file and on an error alike; ferror tells them apart and has
  // to be asked before fclose.
  const bool readFailed = std::ferror(f) != 0;
  std::fclose(f);
  if (readFailed) return false;
  std::vector<std::string_view> views;
  LineViews(content, views);
  // The views point into content, which ends with this function, so the lines are copied out.
  lines.assign(views.begin(), views.end());
  return true;
}

void LineViews(std::string_view text, std::vector<std::string_view>& lines) {
  lines.clear();
  size_t start = 0;
  // A final LF leaves start at the end of the text, so no empty line is added after it: "one\n" is
  // one line, "\n\n" is two.
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    const bool last = end == std::string_view::npos;
    if (last) end = text.size();
    size_t stop = end;
    // stop > start keeps the test within the current line. One CR at most is removed, also from a
    // last line that has no LF.
    if (stop > start && text[stop - 1] == '\r') --stop;
    lines.push_back(text.substr(start, stop - start));
    start = last ? end : end + 1;
  }
}

TextFileWriter::~TextFileWriter() { Close(); }

bool TextFileWriter::Open(const std::string& path, bool append, unsigned newFileMode) {
  Close();
  // A failure belongs to one opened file; it stays set until the next Open.
  failed_ = false;
  if (newFileMode == 0) {
    file_ = std::fopen(path.c_str(), append ? "ab" : "wb");
    return file_ != nullptr;
  }
  // The mode applies only when the call creates the file, and the umask still reduces it.
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC | (append ? O_APPEND : O_TRUNC), newFileMode);
  if (fd < 0) return false;
  file_ = ::fdopen(fd, append ? "ab" : "wb");
  // fdopen takes over the descriptor only when it succeeds.
  if (!file_) ::close(fd);
  return file_ != nullptr;
}

bool TextFileWriter::Flush() {
  if (!file_) return false;
  if (std::fflush(file_) != 0) failed_ = true;
  return !failed_;
}

// Writes the line as it is: an LF inside it gets no CR, unlike in Write.
bool TextFileWriter::WriteLine(std::string_view line) {
  if (!file_) return false;
  if ((!line.empty() && std::fwrite(line.data(), 1, line.size(), file_) != line.size()) ||
      std::fwrite("\r\n", 1, 2, file_) != 2) {
    failed_ = true;
    return false;
  }
  return true;
}

bool TextFileWriter::Printf(const char* fmt, ...) {
  if (!file_) return false;
  va_list args;
  va_start(args, fmt);
  const std::string text = FormatV(fmt, args);
  va_end(args);
  return Write(text);
}

// The text with a CR before every LF that has none into buffer_ (kept from call to call, so that the
// text is copied once and no line costs a call of its own); its length.
size_t TextFileWriter::WithCrLf(std::string_view text) {
  // The worst case is a text of nothing but LF, where each byte becomes two. With that room the
  // loop can write without checking bounds.
  if (buffer_.size() < 2 * text.size()) buffer_.resize(2 * text.size());
  char* out = buffer_.data();
  const char* const data = text.data();
  for (size_t from = 0, size = text.size(); from < size;) {
    const void* found = std::memchr(data + from, '\n', size - from);
    const size_t end = found ? static_cast<size_t>(static_cast<const char*>(found) - data) : size;
    std::memcpy(out, data + from, end - from);
    out += end - from;
    if (found) {
      // Looks back only within this text. A CR that ended the previous call is not seen, so an LF
      // that starts this one gets a CR of its own.
      if (end == 0 || data[end - 1] != '\r') *out++ = '\r';
      *out++ = '\n';
    }
    // Steps over the LF, or past the end when none was found, which ends the loop.
    from = end + 1;
  }
  return static_cast<size_t>(out - buffer_.data());
}

bool TextFileWriter::Write(std::string_view text) {
  if (!file_) return false;
  const size_t n = WithCrLf(text);
  if (n > 0 && std::fwrite(buffer_.data(), 1, n, file_) != n) {
    failed_ = true;
    return false;
  }
  return true;
}

bool TextFileWriter::WriteNow(std::string_view text) {
  // Puts out what stdio still buffers, so that earlier lines come first in the file. It also
  // refuses a closed file or an earlier failure, so file_ can be used below.
  if (!Flush()) return false;
  const size_t n = WithCrLf(text);
  const int fd = ::fileno(file_);
  for (size_t at = 0; at < n;) {
    // write may take only part of the bytes; the loop goes on from there, and starts again when a
    // signal interrupted the call.
    const ssize_t put = ::write(fd, buffer_.data() + at, n - at);
    if (put < 0 && errno == EINTR) continue;
    if (put <= 0) {
      failed_ = true;
      return false;
    }
    at += static_cast<size_t>(put);
  }
  return true;
}

bool TextFileWriter::Close() {
  // A repeated Close gives the same result as the one before it.
  if (!file_) return !failed_;
  // fclose writes out the remaining buffer, so an error such as a full disk may first appear here.
  // The stream is gone even then, hence file_ is cleared in both cases.
  if (std::fclose(file_) != 0) failed_ = true;
  file_ = nullptr;
  return !failed_;
}

bool WriteTextFileAtomic(const std::string& path, const std::vector<std::string>& lines, unsigned newFileMode,
                         bool synced) {
  // The content is complete in memory before the file layer is called, and goes to it in one
  // piece. An empty list gives an empty file.
  std::string content;
  for (const std::string& line : lines) {
    content += line;
    content += "\r\n";
  }
  return (synced ? file::WriteFileAtomic(path, content.data(), content.size(), newFileMode)
                 : file::WriteFileAtomicUnsynced(path, content.data(), content.size(), newFileMode))
             .error == 0;
}

}  // namespace brenlo::text

// Text helpers of the system: printf-style formatting in the C locale, Windows-1252 byte strings,
// CR LF text files, case-blind comparison.
#pragma once
#include <cstdarg>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

namespace brenlo::text {

// printf-style formatting, always in the C locale (decimal point '.', whatever the user's locale).
std::string Format(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
std::string FormatV(const char* fmt, va_list args);

// Numbers parsed and printed in the C locale. Parse* return false on text that is not a whole number.
bool ParseInt(std::string_view s, long long& out);
bool ParseDouble(std::string_view s, double& out);
// Money in hundredths from a decimal text ("12.34", "-7", "12.5" is 1250, ".5" is 50, "12.349" is 1234:
// digits past the second decimal dropped; blanks around it allowed; "" is 0): false for anything else
// and for a magnitude above `limit` hundredths (out untouched then).
bool ParseMoney(std::string_view s, int64_t limit, int32_t& out);

// Windows-1252 <-> UTF-8, used only at the SQLite and Qt boundaries. Characters that Windows-1252
// cannot hold become '?'.
std::string Cp1252ToUtf8(std::string_view s);
std::string Utf8ToCp1252(std::string_view s);

// Case-blind (ASCII) comparison, as the system compares names, keys and file names.
bool EqualNoCase(std::string_view a, std::string_view b);
int CompareNoCase(std::string_view a, std::string_view b);
std::string ToUpper(std::string_view s);
std::string TrimRight(std::string_view s);   // trailing blanks only
std::string_view TrimBlanks(std::string_view s);   // leading and trailing blanks and tabs
// Copies text into a fixed character field of a record: zero-filled after a shorter text; a text of
// size characters or more fills the whole field, cut, and is then not NUL-terminated (such fields are
// read with strnlen).
void CopyToField(char* field, size_t size, std::string_view text);
template <size_t N>
void CopyToField(char (&field)[N], std::string_view text) {
  CopyToField(field, N, text);
}
// Words of a command line of the probes: split at blanks and tabs; double quotes keep blanks and
// are dropped themselves ("" is an empty word).
std::vector<std::string> SplitQuoted(std::string_view line);

// Reads a text file into lines; accepts CR LF and LF; false when the file cannot be read.
bool ReadLines(const std::string& path, std::vector<std::string>& lines);
// The lines of a text, seen in place in it, as ReadLines splits a file: each ends at a LF (a CR
// before it left out), a last line without one counts when it is not empty.
void LineViews(std::string_view text, std::vector<std::string_view>& lines);

// Writes lines of a text file that the system or a peer reads: every line ends with CR LF.
class TextFileWriter {
 public:
  TextFileWriter() = default;
  ~TextFileWriter();
  TextFileWriter(const TextFileWriter&) = delete;
  TextFileWriter& operator=(const TextFileWriter&) = delete;

  // A file made new gets newFileMode (0600 for one only the till's user may read), or with 0 what the
  // umask leaves.
  bool Open(const std::string& path, bool append, unsigned newFileMode = 0);
  bool IsOpen() const { return file_ != nullptr; }
  bool WriteLine(std::string_view line);              // the line and CR LF
  bool Printf(const char* fmt, ...) __attribute__((format(printf, 2, 3)));  // text as given; "\n" becomes CR LF
  bool Write(std::string_view text);                  // text as given; "\n" becomes CR LF
  // Write and Flush at once: what was buffered, then the text with its CR LF ends in one write.
  bool WriteNow(std::string_view text);
  bool Flush();                                        // false when the buffered text could not be written
  bool Close();                                        // false when any write or the close failed
  FILE* Handle() const { return file_; }

 private:
  size_t WithCrLf(std::string_view text);

  FILE* file_ = nullptr;
  bool failed_ = false;
  std::string buffer_;   // the last text written, with its CR LF ends
};

// Writes a whole text file under a temporary name in the same folder and renames it into place, so
// that a reader never sees half a file. A file replaced keeps its mode; a new one gets newFileMode
// (0600 for a file that holds a secret), or with 0 what the umask leaves, never writable by others.
// Synced as file::WriteFileAtomic is, or (synced false) left for the caller to sync with others.
bool WriteTextFileAtomic(const std::string& path, const std::vector<std::string>& lines, unsigned newFileMode = 0,
                         bool synced = true);

}  // namespace brenlo::text

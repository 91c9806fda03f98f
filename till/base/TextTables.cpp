// Reader of the tagged text tables: one shared file and position, as the callers read a tag's lines
// one after another.
#include "till/base/TextTables.h"

#include <cstdio>
#include <cstring>
#include <mutex>
#include <string>

#include "platform/paths/Paths.h"
#include "platform/text/Text.h"

namespace {

// The open file is also the reading position: a call with a tag sets it, and calls without one go
// on from there. The lock is recursive because TextTableLines holds it while TextTableRead takes
// it again on the same thread.
struct TextTableState {
  std::recursive_mutex lock;
  FILE* file = nullptr;
};

TextTableState& TheTextTable() {
  static TextTableState* s = new TextTableState;
  return *s;
}

void TextTableClose(TextTableState& s) {
  if (s.file) std::fclose(s.file);
  s.file = nullptr;
}

// One line with its newline (CR LF read as "\n"); false at the end of the file.
bool TextTableLine(FILE* file, std::string& line) {
  line.clear();
  int c;
  while ((c = std::fgetc(file)) != EOF) {
    if (c == '\n') {
      // A carriage return is dropped only right before the newline; one elsewhere in the line
      // stays.
      if (!line.empty() && line.back() == '\r') line.pop_back();
      line.push_back('\n');
      return true;
    }
    line.push_back(static_cast<char>(c));
  }
  // A last line that lacks a newline still counts as a line and is returned without one.
  return !line.empty();
}

}  // namespace

int TextTableRead(const char* file, const char* tag, char* out, int size) {
  TextTableState& s = TheTextTable();
  std::lock_guard<std::recursive_mutex> hold(s.lock);
  std::string line;
  if (tag) {
    // A tag starts a new search from the top of the file, whatever was open before.
    TextTableClose(s);
    std::string path = brenlo::paths::Map(file ? file : "");
    s.file = path.empty() ? nullptr : std::fopen(path.c_str(), "rb");
    if (!s.file) return -1;
    // The tag is cut to 197 characters, so the marker with its brackets has at most 199.
    std::string marker = "<" + std::string(tag).substr(0, 197) + ">";
    bool found = false;
    while (TextTableLine(s.file, line)) {
      // Only the start of the line is compared, without regard to case, so text after the closing
      // bracket does not matter.
      if (line.size() >= marker.size() &&
          brenlo::text::EqualNoCase(std::string_view(line).substr(0, marker.size()), marker)) {
        found = true;
        break;
      }
    }
    if (!found) {
      TextTableClose(s);
      return -2;
    }
  } else if (!s.file) {
    // Without a tag the file name is not looked at: SysTextRead and TextRead share one position,
    // and either goes on in the table that was opened last.
    return -10;
  }
  // A line that was read holds at least one character, so line[0] exists even for a blank line.
  // The next tag's line is used up here, which does no harm because the file is closed and each
  // tag is searched from the top.
  if (!TextTableLine(s.file, line) || line[0] == '<') {
    TextTableClose(s);
    return 1;
  }
  if (out && size > 0) {
    // The whole line has been read already, so what does not fit is dropped, not given to the next
    // call: with size 4, "abcdef" gives "abc".
    size_t n = std::min(line.size(), static_cast<size_t>(size - 1));
    std::memcpy(out, line.data(), n);
    out[n] = '\0';
  }
  return 0;
}

int SysTextRead(const char* tag, char* out, int size) { return TextTableRead("DATA\\OrvoldSYS.TXT", tag, out, size); }

int TextRead(const char* tag, char* out, int size) { return TextTableRead("DATA\\Orvold.TXT", tag, out, size); }

namespace {

// On success the file stays open after the first line, so a read without a tag would go on with
// the second.
int TextTableGetFirst(const char* file, const char* tag, char* out, int size) {
  std::string buf(size > 0 ? size : 1, '\0');
  int rc = TextTableRead(file, tag, buf.data(), size);
  if (rc != 0 || !out || size <= 0) return rc;
  std::string text = buf.c_str();
  if (!text.empty() && text.back() == '\n') text.pop_back();
  // The text was cut to size - 1 bytes when it was read, so it fits with its terminator.
  std::memcpy(out, text.c_str(), text.size() + 1);
  return 0;
}

}  // namespace

int SysTextGet(const char* tag, char* out, int size) {
  return TextTableGetFirst("DATA\\OrvoldSYS.TXT", tag, out, size);
}

int TextGet(const char* tag, char* out, int size) { return TextTableGetFirst("DATA\\Orvold.TXT", tag, out, size); }

namespace {

// Read under the table's lock, so that another thread's read does not move the file between lines.
std::vector<std::string> TextTableLines(const char* file, const char* tag) {
  std::lock_guard<std::recursive_mutex> hold(TheTextTable().lock);
  std::vector<std::string> lines;
  // Lines longer than 511 bytes are cut to that length.
  char line[512];
  for (int rc = TextTableRead(file, tag, line, sizeof line); rc == 0; rc = TextTableRead(file, nullptr, line, sizeof line)) {
    std::string text = line;
    if (!text.empty() && text.back() == '\n') text.pop_back();
    lines.push_back(text);
  }
  return lines;
}

}  // namespace

std::vector<std::string> SysTextLines(const char* tag) { return TextTableLines("DATA\\OrvoldSYS.TXT", tag); }

std::vector<std::string> TextLines(const char* tag) { return TextTableLines("DATA\\Orvold.TXT", tag); }

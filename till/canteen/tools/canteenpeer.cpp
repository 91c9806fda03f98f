// canteenpeer: the outside canteen system as the till's request files see it. Every complete request
// (".REQ") of the folder is answered from a user list: written as ".TM2", then renamed ".RSP". The
// users are answer lines ("ID=7,TY=1,N1=Smith,..."), one a line.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "platform/file/File.h"
#include "platform/file/FileMeta.h"
#include "platform/text/Text.h"

namespace {

using brenlo::text::EqualNoCase;
using brenlo::text::Format;

// Polls a folder for request files and answers each from a user list held in memory, or with
// "update" writes a single answer file and ends. Serve collects the request names, runs every line
// of a file through Answer and passes the joined lines to WriteAnswer. Requests and users share
// one comma-separated key=value form, split by Items and looked up by Value. The list lives as
// long as Serve runs, so a card registered by one request is found by later ones.
const char kHelp[] =
    "usage: canteenpeer --folder DIR --users FILE [--delay MS] [--silent] [--requests]\n"
    "       canteenpeer --folder DIR update TILL LINE\n"
    "  Answers each request file LOY<till><seq>.REQ of DIR with LOY<till><seq>.RSP (written as .TM2 and\n"
    "  renamed) from the user lines of FILE: \"ID=\" by the user's ID, \"MF=\"/\"MF2=\" by its MFID,\n"
    "  \"MF=c,ID=i\" registers card c to user i, names by the start of N1 and N2 (three users, then\n"
    "  #MORE; \"MORE=id\" goes on after user id), none found #NONE. Prints \"answered NAME LINES\" per\n"
    "  request. --delay waits MS before each answer; --silent answers none (and leaves the requests);\n"
    "  --requests prints \"request NAME BYTES\" first (CR and LF as \\r \\n).\n"
    "  update TILL LINE writes the update answer LOY<till>.RSP holding LINE, then ends.\n";

struct Item {
  std::string key, value;
};

// Splits at commas, then at the first "=", so a value may itself hold "=". A word without "="
// becomes a key with an empty value, and empty parts are dropped.
std::vector<Item> Items(const std::string& line) {
  std::vector<Item> items;
  size_t at = 0;
  while (at <= line.size()) {
    size_t end = line.find(',', at);
    if (end == std::string::npos) end = line.size();
    const std::string part = line.substr(at, end - at);
    const size_t eq = part.find('=');
    if (eq != std::string::npos) items.push_back({part.substr(0, eq), part.substr(eq + 1)});
    else if (!part.empty()) items.push_back({part, ""});
    at = end + 1;
  }
  return items;
}

// The first match wins. A missing key and an empty value both give "", so Answer treats "ID=" as
// not asked.
std::string Value(const std::vector<Item>& items, const char* key) {
  for (const Item& item : items)
    if (EqualNoCase(item.key, key)) return item.value;
  return "";
}

// An empty start matches every text, so a name search that gives only N1 isn't narrowed by N2.
bool StartsNoCase(const std::string& text, const std::string& start) {
  return text.size() >= start.size() && EqualNoCase(std::string_view(text).substr(0, start.size()), start);
}

// A file that can't be read gives no lines, just as an empty one does.
std::vector<std::string> ReadLines(const std::string& path) {
  std::vector<uint8_t> data;
  std::vector<std::string> lines;
  if (!brenlo::file::ReadWholeFile(path, data)) return lines;
  std::string line;
  for (uint8_t c : data) {
    if (c == '\n') {
      if (!line.empty() && line.back() == '\r') line.pop_back();
      lines.push_back(line);
      line.clear();
    } else {
      line += static_cast<char>(c);
    }
  }
  // Keeps a last line that has no line feed.
  if (!line.empty()) lines.push_back(line);
  return lines;
}

// The user lines with a card registered: the line gains (or changes) its MFID.
std::string WithCard(const std::string& user, const std::string& card) {
  std::string out;
  bool set = false;
  for (const Item& item : Items(user)) {
    const bool mf = EqualNoCase(item.key, "MFID");
    out += (out.empty() ? "" : ",") + item.key + "=" + (mf ? card : item.value);
    set = set || mf;
  }
  // Card B turns "ID=7,MFID=A" into "ID=7,MFID=B" and "ID=7" into "ID=7,MFID=B".
  return set ? out : out + ",MFID=" + card;
}

// The answer lines of one request line.
std::vector<std::string> Answer(const std::string& request, std::vector<std::string>& users) {
  const std::vector<Item> asked = Items(request);
  const std::string id = Value(asked, "ID"), mf = Value(asked, "MF"), mf2 = Value(asked, "MF2");
  std::vector<std::string> out;
  // Registration must be tested before the lookups, since it also carries an ID. It changes the
  // caller's list only; the users file isn't written.
  if (!mf.empty() && !id.empty()) {
    for (std::string& user : users)
      if (Value(Items(user), "ID") == id) {
        user = WithCard(user, mf);
        out.push_back(user);
      }
    return out;
  }
  if (!id.empty() || !mf.empty() || !mf2.empty()) {
    const std::string card = mf.empty() ? mf2 : mf;
    for (const std::string& user : users) {
      const std::vector<Item> u = Items(user);
      // An ID decides alone when given; otherwise the card does, with MF taken before MF2.
      if (!id.empty() ? Value(u, "ID") == id : Value(u, "MFID") == card) out.push_back(user);
    }
    return out;
  }
  const std::string n1 = Value(asked, "N1"), n2 = Value(asked, "N2"), more = Value(asked, "MORE");
  bool past = more.empty();
  int found = 0;
  for (const std::string& user : users) {
    const std::vector<Item> u = Items(user);
    // Skips users up to and including the one named by MORE, so the list order must stay the same
    // between requests. An ID not in the list skips everybody and ends in #NONE.
    if (!past) {
      past = Value(u, "ID") == more;
      continue;
    }
    if (!StartsNoCase(Value(u, "N1"), n1) || !StartsNoCase(Value(u, "N2"), n2)) continue;
    // Only a fourth match proves there is more. With matches 1 to 5 the first answer is 1, 2, 3,
    // #MORE, and MORE=3 then gives 4, 5; exactly three matches end without #MORE.
    if (++found > 3) {
      out.push_back("#MORE");
      break;
    }
    out.push_back(user);
  }
  if (out.empty()) out.push_back("#NONE");
  return out;
}

// The text is complete under .TM2 before the rename, so a reader waiting for .RSP doesn't meet a
// half-written answer.
bool WriteAnswer(const std::string& folder, const std::string& title, const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += line + "\r\n";
  const std::string tm2 = folder + "/" + title + ".TM2", rsp = folder + "/" + title + ".RSP";
  if (!brenlo::file::WriteFileAtomic(tm2, text.data(), text.size())) return false;
  // Clears an earlier answer of the same title out of the rename's way.
  brenlo::file::FileRemove(rsp);
  return brenlo::file::MoveFile(tm2, rsp);
}

// A request file's bytes with its line ends shown.
std::string Shown(const std::string& path) {
  std::vector<uint8_t> data;
  brenlo::file::ReadWholeFile(path, data);
  std::string out;
  for (uint8_t c : data) out += c == '\r' ? std::string("\\r") : c == '\n' ? std::string("\\n") : std::string(1, static_cast<char>(c));
  return out;
}

// Loops until the process is ended, so it never returns to main.
int Serve(const std::string& folder, const std::string& usersFile, int delayMs, bool silent, bool requests) {
  std::vector<std::string> users;
  for (const std::string& line : ReadLines(usersFile))
    if (!line.empty() && line[0] != '#' && line[0] != ';') users.push_back(line);
  std::printf("canteenpeer on %s with %zu users\n", folder.c_str(), users.size());
  std::fflush(stdout);
  // Silent mode leaves the requests in place, so each pass finds them again; this set keeps each
  // name to one printed line.
  std::set<std::string> seen;
  for (;;) {
    std::vector<std::string> names;
    // Names are gathered first because answering removes and creates files in the same folder.
    brenlo::file::FileList(folder, "*", [&names](const std::string& name, uint32_t) {
      if (name.size() > 4 && EqualNoCase(std::string_view(name).substr(name.size() - 4), ".REQ")) names.push_back(name);
    });
    for (const std::string& name : names) {
      const std::string path = folder + "/" + name, title = name.substr(0, name.size() - 4);
      if (silent) {
        if (seen.insert(name).second) std::printf("silent %s\n", title.c_str());
        continue;
      }
      // Requests are handled one after another, so the waits add up: with 500 ms, the third of
      // three is answered after about 1500 ms.
      if (delayMs > 0) std::this_thread::sleep_for(std::chrono::milliseconds(delayMs));
      if (requests) std::printf("request %s %s\n", title.c_str(), Shown(path).c_str());
      std::vector<std::string> answer;
      for (const std::string& request : ReadLines(path))
        for (const std::string& line : Answer(request, users)) answer.push_back(line);
      // ID and card lookups return nothing when no user matches; #NONE is added here only if the
      // whole file gave no line.
      if (answer.empty()) answer.push_back("#NONE");
      // Removed after its last read and before the answer appears, so the next pass doesn't answer
      // it again.
      brenlo::file::FileRemove(path);
      if (!WriteAnswer(folder, title, answer)) std::printf("cannot answer %s\n", title.c_str());
      else std::printf("answered %s %zu\n", title.c_str(), answer.size());
    }
    // Shows the lines at once even when the output goes to a pipe or file.
    std::fflush(stdout);
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
}

}  // namespace

int main(int argc, char** argv) {
  std::string folder, users;
  int delay = 0;
  bool silent = false, requests = false;
  std::vector<std::string> words;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    if (a == "--help" || a == "-h") {
      std::fputs(kHelp, stdout);
      return 0;
    }
    if (a == "--folder" && i + 1 < argc) folder = argv[++i];
    else if (a == "--users" && i + 1 < argc) users = argv[++i];
    else if (a == "--delay" && i + 1 < argc) delay = std::atoi(argv[++i]);
    else if (a == "--silent") silent = true;
    else if (a == "--requests") requests = true;
    else words.push_back(a);
  }
  if (folder.empty()) {
    std::fputs(kHelp, stderr);
    return 2;
  }
  // LINE must arrive as one argument, so it needs quoting if it holds spaces. This form needs no
  // users file.
  if (!words.empty() && words[0] == "update" && words.size() == 3) {
    const int till = std::atoi(words[1].c_str());
    // Pads the till to three digits: 7 gives LOY007.
    const std::string title = Format("LOY%03d", till);
    if (!WriteAnswer(folder, title, {words[2]})) {
      std::printf("cannot write %s.RSP\n", title.c_str());
      return 1;
    }
    std::printf("update %s.RSP\n", title.c_str());
    return 0;
  }
  // Silent mode answers nothing, so it may run without a user list.
  if (users.empty() && !silent) {
    std::fputs(kHelp, stderr);
    return 2;
  }
  return Serve(folder, users, delay, silent, requests);
}

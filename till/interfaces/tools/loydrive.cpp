// loydrive: the till's side of the outside loyalty host from the command line (a card's enquiry, the
// loyalty logs, the scheme checks) on a site's root as till N does it, and a folder peer that plays the
// host: it answers each request file and each record appended to a log.
#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "db/KWDB8.h"
#include "platform/file/File.h"
#include "platform/file/FileMeta.h"
#include "platform/paths/Paths.h"
#include "platform/text/Text.h"
#include "till/base/Config.h"
#include "till/base/Globals.h"
#include "till/base/NetMap.h"
#include "till/base/NetSettings.h"
#include "till/base/YQUtil.h"
#include "till/base/ToolArgs.h"
#include "till/interfaces/LoyaltyCheckIn.h"
#include "till/interfaces/LoyaltyCheckInSale.h"
#include "till/interfaces/LoyaltyHost.h"
#include "till/interfaces/Loyalty.h"
#include "till/interfaces/LoyaltyLists.h"
#include "till/interfaces/InterfacesHooks.h"
#include "till/interfaces/LoyaltyMembers.h"
#include "till/interfaces/LoyaltyStaff.h"
#include "till/interfaces/LoyaltySchemes.h"
#include "till/network/Install.h"
#include "till/network/YQNet.h"
#include "till/opdb/LocalTime.h"
#include "till/opdb/ToolSite.h"
#include "till/screen/KWTouch.h"
#include "till/screen/MsgBox.h"
#include "till/screen/testing/FakeTouch.h"
#include "till/spooler/PrinterList.h"
#include "till/spooler/SpoolWriter.h"
#include <cstdlib>
#include "till/spooler/Spooler.h"
#include "till/interfaces/tools/ToolSale.h"
#include "till/transaction/Transaction.h"

using brenlo::screen::testing::Fake;
using brenlo::text::Format;

namespace {

// Main hands this text to the shared command-line parser. A new operation has to be named here, in
// main's word list and in Run. "host" is the exception, since main starts it before either of
// those is reached.
const char kHelp[] =
    "usage: loydrive [--root DIR] [--till N] [--master N] [--answers FILE] [--now YYYY-MM-DDTHH:MM:SS] OPERATION\n"
    "               [ARGS]\n"
    "  host DIR [--script FILE] [--logs LOGDIR] [--by-card]\n"
    "                        plays the loyalty host on the folder DIR until stopped: prints \"req NAME: TEXT\"\n"
    "                        for each request file (taken away once read) and answers it with the script's\n"
    "                        next line; with --logs prints \"log NAME: LINES\" for each record appended to a\n"
    "                        log of LOGDIR and answers it as the response of its till (LOY%03d.RSP), or of its\n"
    "                        card with --by-card (LID<card>.RSP, as \"LoyType\" 2 reads it). Script lines:\n"
    "                          reply TEXT      the response's lines (\\n between them), written under a\n"
    "                                          temporary name and renamed to the request's \".RSP\"\n"
    "                          answer FILE     the file's bytes as the response\n"
    "                          silent          no response\n"
    "                          sleep MS        a pause, then the next line answers\n"
    "                        after the last line every request is answered as by the last (none: silent)\n"
    "  enquire CARD [CARD ...]   the card enquiries, all at once (\"LoyType\" 1 one after the other through\n"
    "                        this till's files, 2 through the worker threads): for each \"result R status S\n"
    "                        points P value V spent S awarded A card C name N flags 0xF\", then \"line N: TEXT\"\n"
    "                        for the host's lines and \"error: TEXT\"\n"
    "  scheme NUMBER [--typed]   the number checked against this till's schemes (typed: a scheme's check\n"
    "                        digit applies): \"accepted scheme S card C flags 0xF\", or \"refused\" and the box\n"
    "  permit SCHEME METHOD  whether the scheme lets the payment method pay: \"permitted\" or \"refused\"\n"
    "  hotlist FILE          the hot list's lines imported (a card a line, \"+CARD\" takes one off)\n"
    "  log T                 sale T's loyalty log written at once as its payment writes it (\"LoyType\" 0 and\n"
    "                        1): \"log R flags 0xF\" (R 1 written or nothing to do, 0 failed)\n"
    "  queuelog T            the same through the spooler's \"LOYLOG\" file target (\"LoyType\" 2 and 4), the\n"
    "                        spooler run until the job is written; then the host's answer awaited: \"queuelog R\"\n"
    "                        and the card's answer as enquire prints it\n"
    "  pending               the pending logs of DATA handed on where their retry is due\n"
    "  tick MS               MS milliseconds of the background tick's count towards the log's retry\n"
    "  purge [all]           the worker threads' requests older than two hours (all): \"requests N\" left\n"
    "  mkdir DIR             makes a folder (a log folder coming back)\n"
    "Staff cards (the usage and credit rows on the master, asked of it by command 103 elsewhere):\n"
    "  usage CARD [--at YYYY-MM-DDTHH:MM:SS]   the card's spending: \"day D week W month M\"\n"
    "  staffcheck T [--plu P --price PENCE]    sale T (with one more line of the product at the price)\n"
    "                        checked against its staff card's limits: \"staffcheck passed\" or \"refused\"\n"
    "  post T [--at YYYY-MM-DDTHH:MM:SS]   sale T's staff spending posted as the master's consolidation\n"
    "                        posts it, at the sale's time (or the one given)\n"
    "  credit import FILE | credit export DIR | credit reset | credit info CARD | credit pay CARD PENCE\n"
    "                        the day's credit file taken in, \"LOYSTAFFEND.CSV\" written, the credits reset,\n"
    "                        a card's credit (\"credit C initial I used U\"), a payment (negative: given back)\n"
    "  usagepurge            the period rows past their age (7, 28, 366 days) deleted\n"
    "Smart cards the host names (\"LoyType\" 1, \"SmartCardLoyaltyIndirect\"; this till's files):\n"
    "  smartcard ID [--last L] [--first F] [--postcode P]   the card's identifier asked of the host:\n"
    "                        \"member M\" or \"not known\"; an unknown card's assignment (answered Yes)\n"
    "                        searches once with the values given, lists \"member ID: NAME\" and takes the\n"
    "                        first listed\n"
    "  search [--last L] [--first F] [--postcode P]   the member search: \"member ID: NAME\" per member\n"
    "  assign ID MEMBER      the card's identifier assigned to the member: \"assigned card C\"\n"
    "  serve SECONDS         the till's inter-till service for that long, so that a master answers the\n"
    "                        other tills' command 103 (ends early at Data\\STOP.TXT)\n"
    "Membership check-in (\"LoyType\" 4, the host's \"LOY%03d%05d\" files in \"LoyReq\"):\n"
    "  checkin fetch ID | checkin search [--name N] [--postcode P]   the account asked for, or the accounts\n"
    "                        matching: \"result R\", the record as \"points P before B value V spent S awarded\n"
    "                        A promo F card C name N\", \"line N: TEXT\", \"member N: FIRST LAST AGE GENDER\",\n"
    "                        \"match N: ID|F2|F3|F4|F5\" and \"error: TEXT\"\n"
    "  checkin keys T CODE | checkin mark T | checkin points T | checkin times T   sale T's check-in: the\n"
    "                        input code (decimal, or hexadecimal after 0x) \"allowed\" or \"refused\"; the\n"
    "                        entry lines marked (\"marked N\" and \"item I: PLU\", the sale saved); the\n"
    "                        entries' points (\"points P\"); the receipt's entrance and exit lines\n"
    "Operations joined by \"+\" run one after the other in one run, as one till keeps its state between them.\n"
    "--master N names till N the site's master (the system row made when missing).\n"
    "--share NAME=DIR maps the share \\\\NAME\\Tpro to DIR. T is the nine-digit number trntool prints.\n"
    "Message boxes print \"box: TEXT\"; a box is answered by the next caption of the answers file (one a\n"
    "line), else it is answered as a till without a display answers it.\n";

// OwnOption fills this while the command line is parsed and Screen reads it later. An empty string
// means that no answers file was named.
std::string& AnswersFile() {
  static std::string file;
  return file;
}

// "--master N": the site's system row names till N the master (made when missing).
int& MasterTillOption() {
  static int till = 0;
  return till;
}
// The argument is ignored. The parser calls for a plain function to seed the site, so the till
// number travels through MasterTillOption, which stays 0 when "--master" was not given.
void SeedMaster(int) { ToolSeedMaster(MasterTillOption()); }

// Returns false only for an option name it does not know. A known option with a bad value returns
// true with why set, so the parser can tell a wrong value from a foreign option.
bool OwnOption(const std::string& name, const std::string& value, const char*& why) {
  if (name == "--answers") {
    AnswersFile() = value;
  } else if (name == "--share") {
    // The first "=" divides the two parts, so a folder may hold further ones: "POS=/srv/a=b" maps
    // the share POS to "/srv/a=b". An empty share name is refused.
    const size_t eq = value.find('=');
    if (eq == std::string::npos || eq == 0) {
      why = "--share wants NAME=DIR";
      return true;
    }
    brenlo::paths::SetShareRoot(value.substr(0, eq), value.substr(eq + 1));
  } else if (name == "--master") {
    long long till = 0;
    // The range is checked while the number is still a long long, so the cast to int below cannot
    // cut it.
    if (!brenlo::text::ParseInt(value, till) || till < 1 || till > 255) {
      why = "--master wants a till number";
      return true;
    }
    MasterTillOption() = static_cast<int>(till);
  } else if (name == "--now") {
    long long seconds = 0;
    if (!ToolParseNow(value, seconds)) {
      why = "--now wants YYYY-MM-DDTHH:MM:SS";
      return true;
    }
    static long long fixed = 0;
    // The assignment stands apart from the declaration because a static's initialiser runs only
    // once; this way a second "--now" on the same line still takes effect. Being static, the value
    // also outlives this call and can be read by the clock function, which captures nothing.
    fixed = seconds;
    CYQLoyalty2::SetClock([] { return static_cast<int64_t>(fixed); });
  } else {
    return false;
  }
  return true;
}

int Usage(const char* why) { return ToolUsage("loydrive", why); }

// The handler does nothing but set this flag, the kind of write a signal handler may do. Host
// looks at it once a round, so a round already begun, with its script pauses, is finished before
// the program ends.
volatile std::sig_atomic_t g_stop = 0;
void Stop(int) { g_stop = 1; }

// A file that cannot be read gives the same empty string as an empty file, so callers cannot tell
// the two apart. The bytes are taken as they are, with no change to line ends.
std::string ReadAll(const std::string& path) {
  std::vector<uint8_t> bytes;
  if (!brenlo::file::ReadWholeFile(path, bytes)) return std::string();
  return std::string(bytes.begin(), bytes.end());
}

// Makes a file's text fit one output line: trailing line ends are dropped and each inner one
// becomes a bar, so "A\r\nB\r\n" prints as "A | B".
std::string OneLine(std::string text) {
  while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
  std::string out;
  for (char c : text) {
    if (c == '\r') continue;
    out += c == '\n' ? std::string(" | ") : std::string(1, c);
  }
  return out;
}

// The host's script: each answer in turn, the last one again after the end.
class HostScript {
 public:
  // No script name counts as success and leaves the list empty, which makes Answer return at once:
  // the host then takes requests and stays silent.
  bool Load(const std::string& file) {
    if (file.empty()) return true;
    return brenlo::text::ReadLines(file, lines_);
  }
  // Writes the answer for the response file (a disk path); pauses as the script says.
  void Answer(const std::string& response) {
    for (;;) {
      if (lines_.empty()) return;
      // next_ stops at the end of the list and last_ takes over from there. With the two lines
      // "reply A" and "reply B", the first request gets A and the second and each later one gets
      // B.
      const std::string line = next_ < lines_.size() ? lines_[next_++] : last_;
      last_ = line;
      if (line.rfind("sleep ", 0) == 0) {
        std::this_thread::sleep_for(std::chrono::milliseconds(std::atoi(line.c_str() + 6)));
        // A pause as the last line has nothing to lead to. Without this return the loop would take
        // the same line from last_ again and sleep without end; with it, such a request is paused
        // and left unanswered.
        if (next_ >= lines_.size()) return;
        continue;
      }
      std::string bytes;
      if (line.rfind("reply ", 0) == 0) {
        const std::string text = line.substr(6);
        for (size_t i = 0; i < text.size(); ++i) {
          // The script writes a line break as the two characters backslash and n. "reply OK\n12"
          // becomes "OK", CR LF, "12", CR LF, the last pair being added after the loop. A
          // backslash before another character is copied as it stands.
          if (text[i] == '\\' && i + 1 < text.size() && text[i + 1] == 'n') {
            bytes += "\r\n";
            ++i;
          } else {
            bytes += text[i];
          }
        }
        bytes += "\r\n";
      } else if (line.rfind("answer ", 0) == 0) {
        // The bytes go out unchanged, with no line end added. If the file cannot be read, an empty
        // response is still written, which differs from staying silent.
        bytes = ReadAll(line.substr(7));
      } else {
        // Blank lines and words that are not known end here too, and each of them uses up its turn
        // in the script.
        return;   // silent
      }
      // The till may be polling for the response's name, so the content is written and closed
      // under another name first. Writing straight to the final name would let the till read half
      // an answer.
      const std::string temp = response + ".tmp";
      std::FILE* f = std::fopen(temp.c_str(), "wb");
      if (!f) return;
      std::fwrite(bytes.data(), 1, bytes.size(), f);
      std::fclose(f);
      brenlo::file::FileRename(temp, response);
      return;
    }
  }

 private:
  std::vector<std::string> lines_;
  size_t next_ = 0;
  std::string last_;
};

// The cast to unsigned char is needed because toupper is undefined for negative values, which
// bytes above 127 are where char is signed.
std::string Upper(std::string s) {
  for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

// Works on plain folders and needs no site, screen or network, so main calls it before opening any
// of them. Each round takes the request files first and then looks at the logs; both draw their
// answers from the one script, in that order.
int Host(const std::vector<std::string>& a) {
  if (a.empty()) return Usage("host DIR [--script FILE] [--logs LOGDIR] [--by-card]");
  const std::string dir = a[0];
  std::string scriptFile, logs;
  bool byCard = false;
  for (size_t i = 1; i < a.size(); ++i) {
    if (a[i] == "--script" && i + 1 < a.size()) scriptFile = a[++i];
    else if (a[i] == "--logs" && i + 1 < a.size()) logs = a[++i];
    else if (a[i] == "--by-card") byCard = true;
    else return Usage(("host: unknown argument " + a[i]).c_str());
  }
  HostScript script;
  if (!script.Load(scriptFile)) {
    std::fprintf(stderr, "loydrive: cannot read %s\n", scriptFile.c_str());
    return 1;
  }
  std::signal(SIGTERM, Stop);
  std::signal(SIGINT, Stop);
  // The size up to which each log has been dealt with. Logs found at the start are entered at
  // their present size, so that old records are not answered; one that appears later starts from 0
  // and is read from its beginning.
  std::map<std::string, uint64_t> logSizes;
  if (!logs.empty())
    brenlo::file::FileList(logs, "*.LOG", [&](const std::string& name, uint32_t) {
      brenlo::file::FileStamp st;
      if (brenlo::file::StampOf(logs + "/" + name, st)) logSizes[name] = st.size;
    });
  std::fprintf(stderr, "loydrive: host serving %s\n", dir.c_str());
  // Output to a pipe or file would otherwise be held in a block buffer, and a program watching
  // this host would not see a request until much later.
  std::setvbuf(stdout, nullptr, _IOLBF, 0);
  while (!g_stop) {
    std::vector<std::string> requests;
    brenlo::file::FileList(dir, "*.REQ", [&](const std::string& name, uint32_t) { requests.push_back(name); });
    // A folder listing promises no order. Sorting fixes which request of a round gets which script
    // line, so a run can be repeated with the same outcome.
    std::sort(requests.begin(), requests.end());
    for (const std::string& name : requests) {
      const std::string path = dir + "/" + name;
      const std::string text = ReadAll(path);
      // The request is removed before it is answered, so the next round does not find it again,
      // even when the script is silent.
      brenlo::file::FileRemove(path);
      std::printf("req %s: %s\n", name.c_str(), OneLine(text).c_str());
      // The last four characters are the ".REQ" of the search pattern: "LOY001.REQ" is answered as
      // "LOY001.RSP".
      script.Answer(dir + "/" + name.substr(0, name.size() - 4) + ".RSP");
    }
    if (!logs.empty()) {
      std::vector<std::string> names;
      brenlo::file::FileList(logs, "*.LOG", [&](const std::string& name, uint32_t) { names.push_back(name); });
      std::sort(names.begin(), names.end());
      for (const std::string& name : names) {
        brenlo::file::FileStamp st;
        // Indexing the map enters a new log with size 0, so its whole content counts as added. A
        // log whose size has not changed since the last round is passed over.
        if (!brenlo::file::StampOf(logs + "/" + name, st) || st.size == logSizes[name]) continue;
        // The record is complete once its size holds for a round.
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        brenlo::file::FileStamp again;
        // A log still growing is left with its old entry in the map, so a later round takes the
        // whole record and not just its first part.
        if (!brenlo::file::StampOf(logs + "/" + name, again) || again.size != st.size) continue;
        const std::string all = ReadAll(logs + "/" + name);
        // With 120 bytes dealt with and 180 in the file, the record is the 60 bytes from offset
        // 120. The minimum matters when a log has become shorter than its entry, because substr
        // throws for a start beyond the end.
        const size_t from = std::min<size_t>(logSizes[name], all.size());
        const std::string added = all.substr(from);
        logSizes[name] = all.size();
        std::printf("log %s: %s\n", name.c_str(), OneLine(added).c_str());
        std::string response;
        const size_t tran = added.find("$TRAN,");
        if (byCard && tran != std::string::npos) {
          // The six characters of "$TRAN," are skipped and the text up to the next comma is the
          // card: "$TRAN,1234,5" gives "LID1234.RSP".
          const size_t comma = added.find(',', tran + 6);
          response = "LID" + added.substr(tran + 6, comma - tran - 6) + ".RSP";
        } else {
          int till = 0;
          // The name is put in capitals because sscanf compares letters exactly. "loy003.log"
          // yields 3 and so "LOY003.RSP". A name that does not start this way leaves the response
          // empty, and then no script line is used up.
          if (std::sscanf(Upper(name).c_str(), "LOY%d.LOG", &till) == 1) response = Format("LOY%03d.RSP", till);
        }
        if (!response.empty()) script.Answer(dir + "/" + response);
      }
    }
    // Keeps the loop from taking a whole processor while both folders are quiet.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return 0;
}

void PrintCard(int result, const memberblk_def& c, const std::string& error) {
  std::printf("result %d status %d points %d value %d spent %d awarded %d card %s name %s flags 0x%X\n", result,
              c.Status, c.Points, c.Value, c.Spent, c.Awarded, FixedGet(c.Card).c_str(), FixedGet(c.CardName).c_str(),
              c.Flags);
  for (size_t i = 0; i < c.Lines.size(); ++i)
    if (c.Lines[i][0]) std::printf("line %zu: %s\n", i + 1, FixedGet(c.Lines[i]).c_str());
  if (!error.empty()) std::printf("error: %s\n", OneLine(error).c_str());
}

// The exit code is 1 as soon as one card's result is not 0, yet the remaining cards are still
// waited for and printed, in the order given.
int Enquire(const std::vector<std::string>& a) {
  if (a.empty()) return Usage("enquire CARD [CARD ...]");
  CYQLoyalty::Init();
  const int type = CfgSysInt("LoyType");
  if (type != 1 && type != 2) {
    std::printf("error: LoyType %d has no loyalty host requests\n", type);
    return 1;
  }
  // Sized once and not changed afterwards, because pointers to the elements are handed to the
  // requests; growing the vector could move them.
  std::vector<memberblk_def> cards(a.size());
  for (size_t i = 0; i < a.size(); ++i) FixedSet(cards[i].Card, a[i]);
  int rc = 0;
  if (type == 1) {
    // Each request is written and its result printed before the next card's begins, since these
    // requests share the till's own files.
    for (memberblk_def& c : cards) {
      std::string image, error;
      const int result = CYQLoyalty::RequestWrite(&c, g_TillNo, &image, &error);
      PrintCard(result, c, error);
      if (result != 0) rc = 1;
    }
    return rc;
  }
  if (!CYQLoyalty2::IsReady()) {
    std::printf("result -10\n");
    return 1;
  }
  // All requests are started before the first wait, so they overlap and the total time is near
  // that of the slowest one. Joining this loop with the next would run them one after the other. A
  // start that fails ends the operation with no card printed.
  for (const memberblk_def& c : cards)
    if (CYQLoyalty2::RequestStart(&c) != 0) return 1;
  for (memberblk_def& c : cards) {
    std::string image, error;
    const int result = CYQLoyalty2::WaitWithBox(&c, 1, &image, &error);
    PrintCard(result, c, error);
    if (result != 0) rc = 1;
  }
  return rc;
}

int Scheme(const std::vector<std::string>& a) {
  // The only second word let through is "--typed", which is why the count of two alone can stand
  // for the flag in the check below.
  if (a.empty() || a.size() > 2 || (a.size() == 2 && a[1] != "--typed")) return Usage("scheme NUMBER [--typed]");
  memberblk_def card;
  std::string error;
  if (!LoyaltyCheckCardScheme(a[0].c_str(), a.size() == 2, &card, &error)) {
    std::printf("refused\n");
    std::printf("box: %s\n", error.c_str());
    return 1;
  }
  std::printf("accepted scheme %d card %s flags 0x%X\n", card.SchemeNo, FixedGet(card.Card).c_str(), card.Flags);
  return 0;
}

int Permit(const std::vector<std::string>& a) {
  long long scheme = 0, method = 0;
  if (a.size() != 2 || !brenlo::text::ParseInt(a[0], scheme) || !brenlo::text::ParseInt(a[1], method))
    return Usage("permit SCHEME METHOD");
  const bool permitted = LoyaltyPaymentPermitted(static_cast<int>(scheme), static_cast<int>(method));
  std::printf("%s\n", permitted ? "permitted" : "refused");
  return permitted ? 0 : 1;
}

// Takes exactly one word, the sale's number; callers with further options pass just that word in a
// list of its own. A number that does not parse comes back as 0 and prints the usage. Callers
// treat a null pointer as failure and return 1.
std::unique_ptr<CTransaction> LoadSale(const std::vector<std::string>& a, const char* word) {
  const uint32_t trnNo = a.size() == 1 ? CTransaction::ParseTrnNoArg(a[0]) : 0;
  if (!trnNo) {
    Usage((std::string(word) + " T").c_str());
    return nullptr;
  }
  return ToolLoadSale(trnNo);
}

int Log(const std::vector<std::string>& a) {
  auto tran = LoadSale(a, "log");
  if (!tran) return 1;
  const int result = CYQLoyalty::TranPostLog(tran.get());
  // The sale is saved whether the log was written or not, and before the line below reports the
  // result and the flags.
  tran->Save(0);
  std::printf("log %d flags 0x%X\n", result, tran->member.Flags);
  return result ? 0 : 1;
}

// The spooler of this till until no job waits (at most 10 s).
void SpoolRun() {
  using Clock = std::chrono::steady_clock;
  // A steady clock is used so that setting the system time, or a fixed "--now", does not stretch
  // or cut the limit. The limit is looked at after a full pass, so at least one pass runs.
  const Clock::time_point end = Clock::now() + std::chrono::seconds(10);
  for (;;) {
    brenlo::spooler::spoolr_look();
    // Twenty steps of 10 ms make about a fifth of a second of spooler work between two looks at
    // the folder, which keeps the directory listing from being the main load.
    for (int i = 0; i < 20; ++i) {
      brenlo::spooler::SpoolerTick();
      brenlo::spooler::spoolr_do();
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    // Job files still in this till's "LOYLOG" folder are counted afresh in each pass; the loop
    // ends when none is left or the time is up.
    int waiting = 0;
    brenlo::file::FileList(brenlo::spooler::SpoolFolder(g_TillNo, "LOYLOG"), "*.SP1",
                           [&waiting](const std::string&, uint32_t) { ++waiting; });
    if (!waiting || Clock::now() >= end) break;
  }
  while (brenlo::spooler::SpoolerActive()) std::this_thread::sleep_for(std::chrono::milliseconds(50));
}

int QueueLog(const std::vector<std::string>& a) {
  auto tran = LoadSale(a, "queuelog");
  if (!tran) return 1;
  brenlo::spooler::PrinterListLoad(g_TillNo);
  const int result = CYQLoyalty::TranQueueLog(tran.get());
  // The host can only answer a log it has received, so the spooler has to deliver the job before
  // the wait below begins.
  SpoolRun();
  std::printf("queuelog %d\n", result);
  if (result && LoyaltyLogAwaited(*tran)) {
    std::string image, error;
    const int answer = CYQLoyalty2::WaitWithBox(&tran->member, loyrequest::kAfterLogDone, &image, &error);
    PrintCard(answer, tran->member, error);
  }
  // The save comes after the wait because the answer is read into the sale's own member block;
  // saving earlier would leave it out.
  tran->Save(0);
  return result ? 0 : 1;
}

int Purge(const std::vector<std::string>& a) {
  if (a.size() > 1 || (a.size() == 1 && a[0] != "all")) return Usage("purge [all]");
  // One argument can only be "all" here, so the count alone says whether requests of every age are
  // to go.
  CYQLoyalty2::PurgeRequests(a.size() == 1);
  std::printf("requests %d\n", CYQLoyalty2::PendingCount());
  return 0;
}

int Tick(const std::vector<std::string>& a) {
  long long ms = 0;
  if (a.size() != 1 || !brenlo::text::ParseInt(a[0], ms) || ms < 0) return Usage("tick MS");
  CYQLoyalty::TickLogRetry(static_cast<int>(ms));
  return 0;
}

// "YYYY-MM-DDTHH:MM:SS" as the local SYSTEMTIME.
bool ParseAt(const std::string& text, SYSTEMTIME& at) {
  long long seconds = 0;
  if (!ToolParseNow(text, seconds)) return false;
  at = brenlo::opdb::LocalSystemTime(static_cast<std::time_t>(seconds));
  return true;
}

int UsageOf(const std::vector<std::string>& a) {
  SYSTEMTIME at = brenlo::opdb::LocalSystemTimeNow();
  // ParseAt writes into the time as part of the condition, so the present time set above stays
  // only when no "--at" is given. The sizes are tested first, so no missing word is read.
  if (a.empty() || (a.size() != 1 && (a.size() != 3 || a[1] != "--at" || !ParseAt(a[2], at))))
    return Usage("usage CARD [--at YYYY-MM-DDTHH:MM:SS]");
  int32_t usage[3] = {0, 0, 0};
  if (!CYQLoyalty2::GetLoyUsage(a[0].c_str(), &at, usage)) {
    std::printf("usage not available\n");
    return 1;
  }
  std::printf("day %s week %s month %s\n", FormatAmount(usage[0]).c_str(), FormatAmount(usage[1]).c_str(),
              FormatAmount(usage[2]).c_str());
  return 0;
}

int StaffCheck(const std::vector<std::string>& a) {
  const char* usage = "staffcheck T [--plu P --price PENCE]";
  long long plu = 0, price = 0;
  // The two numbers are parsed inside the condition, and only once the count of five is certain.
  // With the sale's number alone they stay 0 and are not used.
  if (a.size() != 1 && (a.size() != 5 || a[1] != "--plu" || a[3] != "--price" || !brenlo::text::ParseInt(a[2], plu) ||
                        !brenlo::text::ParseInt(a[4], price)))
    return Usage(usage);
  auto tran = LoadSale({a[0]}, "staffcheck");
  if (!tran) return 1;
  // A single piece, so price and amount are the same. The line is always filled but handed to the
  // check only when a product was given; otherwise the sale is judged by its own lines.
  item5_def line;
  line.PluID = static_cast<uint64_t>(plu);
  line.Quantity = 1;
  line.Price = line.Amount = static_cast<int32_t>(price);
  const int passed = CYQLoyalty2::StaffCheck(tran.get(), a.size() == 5 ? &line : nullptr);
  std::printf("staffcheck %s\n", passed ? "passed" : "refused");
  return passed ? 0 : 1;
}

int Post(const std::vector<std::string>& a) {
  long long at = 0;
  if (a.size() != 1 && (a.size() != 3 || a[1] != "--at" || !ToolParseNow(a[2], at)))
    return Usage("post T [--at YYYY-MM-DDTHH:MM:SS]");
  auto tran = LoadSale({a[0]}, "post");
  if (!tran) return 1;
  const memberblk_def& card = tran->member;
  const int32_t spend = StaffCreditAmount(*tran);
  // Spending is posted only for a card that was accepted, is a staff card and has an amount above
  // 0. Anything else is a normal outcome: it prints "post nothing" and ends with code 0.
  if (!(card.Flags & loycardflags::kAccepted) || !(card.Flags & loycardflags::kStaffCard) || spend <= 0) {
    std::printf("post nothing\n");
    return 0;
  }
  // The sale's time: its end once paid, else its start.
  const uint32_t when = at ? static_cast<uint32_t>(at) : tran->head.DateTimeEnd ? tran->head.DateTimeEnd : tran->head.DateTimeStart;
  // A time given with "--at" comes first, and 0 means that none was given. This adds to the card's
  // usage, so running the operation twice for one sale posts its spending twice.
  CYQLoyaltyUsage().AddUsage(FixedGet(card.Card), when, spend);
  std::printf("post %s %s\n", FixedGet(card.Card).c_str(), FormatAmount(spend).c_str());
  return 0;
}

// Each word is tested together with its count of arguments, so a known word with too few, too many
// or an unreadable amount falls through to the usage text. Import and reset print nothing
// themselves and report only by exit code.
int CreditWord(const std::vector<std::string>& a) {
  const std::string what = a.empty() ? "" : a[0];
  long long pence = 0;
  if (what == "import" && a.size() == 2) return CreditImport(a[1].c_str()) ? 0 : 1;
  if (what == "export" && a.size() == 2) {
    const int written = CreditExport(a[1].c_str());
    std::printf("export %d\n", written);
    return written ? 0 : 1;
  }
  if (what == "reset" && a.size() == 1) return LoyaltyCreditReset() ? 0 : 1;
  if (what == "info" && a.size() == 2) {
    loyusage_def info;
    if (!CYQLoyalty2::GetCreditInfo(a[1].c_str(), &info)) {
      std::printf("credit not available\n");
      return 1;
    }
    std::printf("credit %s initial %s used %s\n", info.ID, FormatAmount(info.CreditInitial).c_str(),
                FormatAmount(info.Usage).c_str());
    return 0;
  }
  if (what == "pay" && a.size() == 3 && brenlo::text::ParseInt(a[2], pence)) {
    const bool paid = CYQLoyalty2::PostPayCredit(a[1].c_str(), static_cast<int32_t>(pence));
    std::printf("pay %s\n", paid ? "done" : "refused");
    return paid ? 0 : 1;
  }
  return Usage("credit import FILE | export DIR | reset | info CARD | pay CARD PENCE");
}

int Serve(const std::vector<std::string>& a) {
  long long seconds = 0;
  if (a.size() != 1 || !brenlo::text::ParseInt(a[0], seconds) || seconds < 0) return Usage("serve SECONDS");
  // The service itself was started by NetStart before any operation ran, and that happens only for
  // a till named in the site's network map. Here the program only stays alive while it answers.
  if (!brenlo::network::TheYQNet().Running()) {
    std::printf("serve: till %d is not on the site's network\n", g_TillNo);
    return 1;
  }
  std::printf("serving for %lld s\n", seconds);
  // Sent out at once so that a script reading the output knows the service is up before it starts
  // the other tills.
  std::fflush(stdout);
  const std::string stop = brenlo::paths::Map("Data\\STOP.TXT");
  // Time is counted in tenths, so "serve 5" makes 50 steps. The stop file is looked for before
  // each step, so one already present ends the operation immediately; it is not deleted here.
  for (long long tenths = 0; tenths < seconds * 10 && !brenlo::paths::FileExists(stop) && !g_stop; ++tenths)
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  return 0;
}

// The till's inter-till service, started as the till starts it when the site's network map names
// this till: other tills are asked (the master's command 103), and "serve" answers them.
void NetStart() {
  brenlo::network::Install();
  // Registered ahead of Start, so that the loyalty part is in place by the time another till's
  // command can arrive.
  CYQLoyalty2::RegisterNet();
  // A site without a network map, or a map that does not name this till, is no error: the service
  // stays off and the other operations still run. A failed start below likewise only warns.
  if (IPLoad() != 0 || !NetMapEntry(g_TillNo)) return;
  LoadNetSettings();
  brenlo::network::CYQNet& net = brenlo::network::TheYQNet();
  if (!net.Start())
    std::fprintf(stderr, "loydrive: cannot bind till %d's address (error %d)\n", g_TillNo, net.GetThreadError());
}

// The check-in's operations on sale T.
int CheckInSale(const std::vector<std::string>& a) {
  // CheckIn calls this only with one of four words and at least one more argument, so the first
  // two elements exist. After "keys", "mark" and "points" have been dealt with, what remains is
  // "times".
  const std::string& word = a[0];
  if (word == "keys" && a.size() != 3) return Usage("checkin keys T CODE");
  if (word != "keys" && a.size() != 2) return Usage(("checkin " + word + " T").c_str());
  auto tran = LoadSale({a[1]}, ("checkin " + word).c_str());
  if (!tran) return 1;
  if (word == "keys") {
    char* end = nullptr;
    // The base follows the prefix: "0x1B" and "27" both give 27. A capital "0X" is read as
    // decimal, stops at the X and is refused by the next line.
    const unsigned long code = std::strtoul(a[2].c_str(), &end, a[2].rfind("0x", 0) == 0 ? 16 : 10);
    if (*end != '\0' || code > 0xFFFF) return Usage("checkin keys T CODE");
    const int allowed = CheckInKeyAllowed(tran.get(), static_cast<uint16_t>(code));
    std::printf("%s\n", allowed ? "allowed" : "refused");
    // Both answers end with code 0; a script has to read the printed word, unlike with "permit",
    // where a refusal ends with 1.
    return 0;
  }
  if (word == "mark") {
    const int marked = TranMarkEntryItems(*tran);
    std::printf("marked %d\n", marked);
    for (int i = 0; i < tran->ItemCount(); ++i)
      if (tran->GetItem(i)->ExtAdded & itemflags::kExtCheckIn)
        std::printf("item %d: %llu\n", i + 1, static_cast<unsigned long long>(tran->GetItem(i)->PluID));
    tran->Save(1);
    return 0;
  }
  if (word == "points") {
    std::printf("points %d\n", TranCheckInPoints(*tran));
    return 0;
  }
  // The times are printed into a text job so that they can be shown here. The text has to be
  // fetched before the job is cancelled, and cancelling gives the job up without sending it to a
  // printer.
  brenlo::spooler::SpoolJob* job = brenlo::spooler::SpoolTextJob();
  const int r = PrintEntryTimes(job, *tran);
  std::printf("times %d\n%s", r, brenlo::spooler::SpoolJobText(job).c_str());
  brenlo::spooler::spoolw_cancel(job);
  return r == 1 ? 0 : 1;
}

// The membership check-in's exchange, and what it read.
int CheckIn(const std::vector<std::string>& a) {
  // One shared object holds the exchange's outcome: Fetch and Search return only a code, and the
  // record, family and matches are read from its fields afterwards.
  CSL_Control& c = CSL_Control::Instance();
  int rc = 0;
  if (a.size() == 2 && a[0] == "fetch") {
    rc = c.Fetch(&a[1]);
  } else if (!a.empty() && a[0] == "search") {
    std::string name, postcode;
    for (size_t i = 1; i + 1 < a.size(); i += 2) {
      if (a[i] == "--name") name = a[i + 1];
      else if (a[i] == "--postcode") postcode = a[i + 1];
      else return Usage("checkin search [--name N] [--postcode P]");
    }
    // The word "search" plus whole pairs is an odd count. An even one, as in "search --name",
    // means an option without its value, which the loop above steps over, so it is refused here
    // before the host is asked.
    if (a.size() % 2 == 0) return Usage("checkin search [--name N] [--postcode P]");
    rc = c.Search(name, postcode);
  } else if (a.size() >= 2 && (a[0] == "keys" || a[0] == "mark" || a[0] == "points" || a[0] == "times")) {
    // These words work on a stored sale and not on the host's answer, so they return before the
    // exchange's fields are printed.
    return CheckInSale(a);
  } else {
    return Usage("checkin fetch ID | checkin search [--name N] [--postcode P] | checkin keys|mark|points|times T");
  }
  std::printf("result %d\n", rc);
  const memberblk_def& w = c.working;
  std::printf("points %d before %d value %d spent %d awarded %d promo %d card %s name %s\n", w.Points, w.PointsBefore,
              w.Value, w.Spent, w.Awarded, c.promotion, FixedGet(w.Card).c_str(), FixedGet(w.CardName).c_str());
  for (size_t i = 0; i < w.Lines.size(); ++i)
    if (!FixedGet(w.Lines[i]).empty()) std::printf("line %zu: %s\n", i + 1, FixedGet(w.Lines[i]).c_str());
  // Bounded by the table's size as well as by the count, so a count larger than the table cannot
  // lead to a read past its end.
  for (int i = 0; i < c.familyCount && i < CSL_Control::kMaxFamily; ++i) {
    const SL_FamilyMember& m = c.family[static_cast<size_t>(i)];
    std::printf("member %d: %s %s %d %c\n", i + 1, m.firstName.c_str(), m.lastName.c_str(), m.age, m.gender);
  }
  for (int i = 0; i < c.matchCount; ++i) {
    const SL_Match& m = c.matches[static_cast<size_t>(i)];
    std::printf("match %d: %s|%s|%s|%s|%s\n", i + 1, m.id.c_str(), m.fields[0].c_str(), m.fields[1].c_str(),
                m.fields[2].c_str(), m.fields[3].c_str());
  }
  if (!c.error.empty()) std::printf("error: %s\n", c.error.c_str());
  return rc == 0 ? 0 : 1;
}

// "--last L", "--first F", "--postcode P" from a[from] on; false for anything else.
bool SearchOptions(const std::vector<std::string>& a, size_t from, CYQLoyalty::CLoyUser& v) {
  // Goes through the words in pairs; no words at all is fine, and a repeated option keeps its last
  // value. Fields set before a bad word stay set, so callers must not use the values after a
  // false.
  for (size_t i = from; i < a.size(); i += 2) {
    if (i + 1 >= a.size()) return false;
    if (a[i] == "--last") v.LastName = a[i + 1];
    else if (a[i] == "--first") v.FirstName = a[i + 1];
    else if (a[i] == "--postcode") v.PostCode = a[i + 1];
    else return false;
  }
  return true;
}

void PrintMembers() {
  // The joined form, last name first, is used only for a member whose full name is empty.
  for (const CYQLoyalty::CLoyUser& u : CYQLoyalty::Members())
    std::printf("member %d: %s\n", u.ID, (u.Name.empty() ? u.LastName + " " + u.FirstName : u.Name).c_str());
}

// The operator of an assignment, played: the values given typed once (then the entry cancelled), the
// first member listed taken.
CYQLoyalty::CLoyUser& PlayedValues() {
  // Kept in a static because the entry function set up in SmartCard reads it later, when the
  // card's check calls back, and captures nothing.
  static CYQLoyalty::CLoyUser values;
  return values;
}

int SmartCard(const std::vector<std::string>& a) {
  if (a.empty() || !SearchOptions(a, 1, PlayedValues()))
    return Usage("smartcard ID [--last L] [--first F] [--postcode P]");
  // Both functions are set before the card is asked for, as the check may call them when the host
  // does not know it. The first call supplies the values; later ones return false like a cancelled
  // entry, so the search cannot go round for ever. The mark is static and thus holds for the whole
  // run.
  brenlo::interfaces::Hooks().loyaltyMemberEntry = [](CYQLoyalty::CLoyUser& v) {
    static bool typed = false;
    if (typed) return false;
    typed = true;
    v = PlayedValues();
    return true;
  };
  brenlo::interfaces::Hooks().loyaltyMemberSelect = [](const std::vector<CYQLoyalty::CLoyUser>& members,
                                                        CYQLoyalty::CLoyUser& picked) {
    PrintMembers();
    // Returning false says that nobody was picked, and it also keeps members[0] from being read on
    // an empty list.
    if (members.empty()) return false;
    picked = members[0];
    return true;
  };
  std::string member;
  if (!SmartCardMemberId(a[0].c_str(), &member)) {
    std::printf("not known\n");
    return 1;
  }
  std::printf("member %s\n", member.c_str());
  return 0;
}

int Search(const std::vector<std::string>& a) {
  CYQLoyalty::CLoyUser values;
  if (!SearchOptions(a, 0, values)) return Usage("search [--last L] [--first F] [--postcode P]");
  if (!CYQLoyalty::WaitForAccess()) return 1;
  std::string error;
  const bool found = CYQLoyalty::SearchMembers(values, &error);
  // Access is given back before the result is looked at, so both the failing and the successful
  // way out leave it free for the next operation.
  CYQLoyalty::ReleaseAccess();
  if (!found) {
    std::printf("box: %s\n", OneLine(error).c_str());
    return 1;
  }
  // An ID of 0 means that no single member was picked; otherwise that member is printed ahead of
  // the list.
  if (CYQLoyalty::PickedMember().ID)
    std::printf("member %d: %s\n", CYQLoyalty::PickedMember().ID, CYQLoyalty::PickedMember().Name.c_str());
  PrintMembers();
  return 0;
}

int Assign(const std::vector<std::string>& a) {
  long long member = 0;
  // The upper limit is the largest 32-bit value, so the cast to unsigned below keeps the number
  // whole. Zero and negative numbers are refused.
  if (a.size() != 2 || !brenlo::text::ParseInt(a[1], member) || member <= 0 || member > 0xFFFFFFFFLL)
    return Usage("assign ID MEMBER");
  if (!CYQLoyalty::WaitForAccess()) return 1;
  memberblk_def card;
  std::string error;
  const bool done = CYQLoyalty::AssignCard(a[0].c_str(), static_cast<unsigned>(member), &card, &error);
  CYQLoyalty::ReleaseAccess();
  // The error text is printed whenever there is one, whatever the outcome, and the card line
  // follows in both cases.
  if (!error.empty()) std::printf("box: %s\n", OneLine(error).c_str());
  std::printf("%s card %s\n", done ? "assigned" : "not assigned", FixedGet(card.Card).c_str());
  return done ? 0 : 1;
}

// Returns the operation's exit code, 0 for success. Main has already checked the words against its
// own list, so a word added here but not there never arrives, and one added only there ends in the
// usage line at the bottom.
int Run(const std::string& op, const std::vector<std::string>& a) {
  if (op == "enquire") return Enquire(a);
  if (op == "scheme") return Scheme(a);
  if (op == "permit") return Permit(a);
  if (op == "hotlist") return a.size() == 1 && LoyaltyHotListImport(a[0].c_str()) ? 0 : 1;
  if (op == "log") return Log(a);
  if (op == "queuelog") return QueueLog(a);
  if (op == "pending") {
    CYQLoyalty::ProcessPendingLogs();
    return 0;
  }
  if (op == "tick") return Tick(a);
  if (op == "purge") return Purge(a);
  if (op == "mkdir") return a.size() == 1 && brenlo::paths::MakeDirs(a[0]) ? 0 : 1;
  if (op == "usage") return UsageOf(a);
  if (op == "staffcheck") return StaffCheck(a);
  if (op == "post") return Post(a);
  if (op == "credit") return CreditWord(a);
  if (op == "usagepurge") return CYQLoyaltyUsage().Purge() ? 0 : 1;
  if (op == "serve") return Serve(a);
  if (op == "checkin") return CheckIn(a);
  if (op == "smartcard") return SmartCard(a);
  if (op == "search") return Search(a);
  if (op == "assign") return Assign(a);
  return Usage(("unknown operation " + op).c_str());
}

// An in-memory screen whose boxes are answered by the captions of the answers file, else as a till
// without a display answers them.
bool Screen() {
  Fake().Install();
  Fake().AddTradingScreen();
  KWTouch().Reset();
  brenlo::screen::testing::DriverClockInstall("loydrive");
  std::vector<std::string> lines;
  if (!AnswersFile().empty() && !brenlo::text::ReadLines(AnswersFile(), lines)) {
    std::fprintf(stderr, "loydrive: cannot read %s\n", AnswersFile().c_str());
    return false;
  }
  // Blank lines are left out so that they do not use up a box's turn; the captions are queued in
  // the file's order.
  for (const std::string& l : lines)
    if (!brenlo::text::TrimBlanks(l).empty()) Fake().Answer(std::string(brenlo::text::TrimBlanks(l)));
  if (lines.empty()) MsgBoxAnswerUnattended("loydrive");
  return true;
}

void PrintBoxes() {
  // Called once at the end of the run, so the box texts follow the output of all joined operations
  // and do not show which of them raised a box.
  for (const std::string& text : Fake().TakeBoxTexts())
    if (!text.empty()) std::printf("box: %s\n", text.c_str());
}

}  // namespace

int main(int argc, char** argv) {
  ToolCommandLine cmd;
  // A result of 0 or more means that the parser has settled the call and the program ends with
  // that code; a negative one lets it go on.
  if (const int rc = ToolParseCommandLine("loydrive", kHelp, argc, argv, cmd, &OwnOption); rc >= 0) return rc;
  // Taken before the words are split, so "+" does not join anything to "host": it would reach Host
  // as an unknown argument.
  if (cmd.op == "host") return Host(cmd.rest);
  // The operations joined by "+".
  std::vector<std::pair<std::string, std::vector<std::string>>> ops(1);
  ops[0].first = cmd.op;
  // The list starts with one entry, so back() is always valid. "tick 5000 + pending" becomes
  // "tick" with "5000", then "pending" with no arguments. A "+" at the end leaves an empty word,
  // which the check below refuses.
  for (const std::string& word : cmd.rest) {
    if (word == "+") ops.emplace_back();
    else if (ops.back().first.empty()) ops.back().first = word;
    else ops.back().second.push_back(word);
  }
  static const char* const kWords[] = {"enquire", "scheme", "permit",     "hotlist", "log",    "queuelog",
                                       "pending", "tick",   "purge",      "mkdir",   "usage",  "staffcheck",
                                       "post",    "credit", "usagepurge", "serve",   "checkin", "smartcard",
                                       "search",  "assign"};
  // Every word is checked before the site is opened, so a misspelled third operation stops the run
  // before the first two have changed anything.
  for (const auto& op : ops)
    if (std::find(std::begin(kWords), std::end(kWords), op.first) == std::end(kWords))
      return Usage(("unknown operation " + op.first).c_str());
  const int till = cmd.till ? cmd.till : ToolTillFromFile();
  if (!ToolOpenSite("loydrive", till, &SeedMaster)) return 1;
  if (!Screen()) return 1;
  NetStart();
  // This driver is the till's main worker thread: its waits watch the input for the cancel key.
  static const std::thread::id main = std::this_thread::get_id();
  // The comparison is made when the function is called, so it holds true on this thread and false
  // on the worker threads. The stored id is static, which lets the function read it without a
  // capture.
  CYQLoyalty::SetMainWorker([] { return std::this_thread::get_id() == main; });
  int rc = 0;
  for (const auto& op : ops) {
    // A failure does not stop the operations after it. The program ends with the last code that
    // was not 0, so results of 0, 1 and 0 give 1.
    const int r = Run(op.first, op.second);
    if (r != 0) rc = r;
  }
  PrintBoxes();
  std::fflush(stdout);
  // The network service is stopped before the site is closed, so that it does not answer another
  // till from data already closed.
  brenlo::network::TheYQNet().Stop();
  ToolCloseSite();
  return rc;
}

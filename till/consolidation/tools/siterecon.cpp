// siterecon: reconciles a site run by scripts/site and driven by sitedrive: for every till, the bills
// its ledger says were closed against the master's history and its day totals for that till, to the
// penny, and the bills still on their way (queued, parked for the master, waiting to fold again or for
// the history), lost, or counted twice. Prints plain text; "siterecon --help" says how.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "platform/file/FileMeta.h"
#include "platform/paths/Paths.h"
#include "platform/sql/Recordset.h"
#include "platform/sql/SqlError.h"
#include "platform/text/Text.h"
#include "till/consolidation/SiteRecon.h"
#include "till/base/ToolArgs.h"
#include "till/opdb/TillDBConn.h"
#include "till/opdb/ToolSite.h"

namespace {

const char kHelp[] =
    "usage: siterecon check SITE-DIR\n"
    "Reconciles the site below SITE-DIR (the tills' roots till01, till02 ...; till 1 the master): per\n"
    "till, the bills of the tills' DATA\\SITEDRIVE.TXT (written by sitedrive) with that till's number\n"
    "(a table bill closed on another till counts for the till that began it) against the master's\n"
    "history and its day totals for the till, and the files still on their way:\n"
    "  till N: sold COUNT VALUE, history COUNT VALUE, totals COUNT VALUE, on the way COUNT, lost COUNT,\n"
    "  twice COUNT, stray COUNT, ok|DIFFERS\n"
    "each followed by the numbers at fault, a line a kind: \"in no total\" (lost), \"given twice\" (in\n"
    "two ledger lines or two history rows), \"in the history with no sale\" (stray), \"in the history at\n"
    "another value\"; then the master's all-tills day totals against the sum of the tills' ledgers. A\n"
    "bill on the way is queued on its till or the master (DATA\\QLocal), parked for the master\n"
    "(DATA\\QMaster), waiting to fold again (DATA\\QRetry) or for its history row (DATA\\QHistory); a lost\n"
    "one is none of these.\n"
    "Exit status 0 when every till is reconciled with nothing on the way and no fault, 1 otherwise, 2 for\n"
    "a usage error.\n";

int Usage(const char* why) { return ToolUsage("siterecon", why); }

// "10.4000" or "-3.5" as hundredths.
int64_t Cents(const std::string& text) {
  // Only the whole part goes through ParseInt. The sign is taken from the text itself, because
  // "-0.50" has a whole part of 0 and would lose its minus.
  const size_t dot = text.find('.');
  long long whole = 0;
  brenlo::text::ParseInt(text.substr(0, dot), whole);
  const bool negative = !text.empty() && text[0] == '-';
  int64_t cents = static_cast<int64_t>(whole) * 100;
  if (dot != std::string::npos) {
    // The two added zeros supply missing digits: "3.5" has the fraction "500", so 50 hundredths.
    // The third digit rounds half up: "2.345" gives 34 + 1 = 35 and so 235, and "-3.5" gives -300
    // - 50 = -350.
    std::string fraction = text.substr(dot + 1) + "00";
    const int64_t part = (fraction[0] - '0') * 10 + (fraction[1] - '0') + (fraction[2] >= '5' ? 1 : 0);
    cents += negative ? -part : part;
  }
  return cents;
}

// A folder below a root, found without regard to case ("" when missing).
std::string Below(const std::string& root, const std::vector<std::string>& parts) {
  // The path grows by the names as they are found on disk, so the result can be opened where file
  // names are case-sensitive.
  std::string path = root;
  for (const std::string& part : parts) {
    const std::string found = brenlo::paths::FindNoCase(path, part);
    if (found.empty()) return std::string();
    path += "/" + found;
  }
  return path;
}

// Transaction numbers of the files of a folder ("0100002a.TRQ" and the like).
void NumbersIn(const std::string& folder, std::set<uint32_t>& numbers) {
  // An empty folder name is what Below gives for a missing folder, and it adds nothing.
  if (folder.empty()) return;
  brenlo::file::FileList(folder, "*", [&](const std::string& name, uint32_t) {
    if (name.size() < 8) return;
    char* end = nullptr;
    const unsigned long n = std::strtoul(name.substr(0, 8).c_str(), &end, 16);
    // The number counts only when all eight leading characters were read as hexadecimal:
    // "0100002a.TRQ" gives 16777258, while a name such as "readme.txt" is passed over. Since
    // numbers is a set, a bill found in two folders counts once.
    if (end && *end == '\0') numbers.insert(static_cast<uint32_t>(n));
  });
}

// Runs one query and hands each row to the callable as display texts, in the order of the selected
// columns. False means no connection or an SQL error. Rows read before an error have already been
// handed over by then, so the caller must not use what it collected after a false.
template <typename F>
bool Rows(const std::string& sql, F&& row) {
  tilldb::CDBConn* conn = tilldb::CDBConn::GetConnection(1, 0);
  if (!conn) return false;
  try {
    brenlo::sql::Recordset rs;
    rs.Open(conn->Connection(), sql, brenlo::sql::CursorType::Static, false);
    for (; !rs.IsEOF(); rs.MoveNext()) {
      std::vector<std::string> values;
      for (int c = 0; c < rs.FieldCount(); ++c) values.push_back(brenlo::sql::DisplayText(rs.GetValue(c)));
      row(values);
    }
    return true;
  } catch (const brenlo::sql::SqlError& e) {
    std::fprintf(stderr, "siterecon: %s\n", e.what());
    return false;
  }
}

// Collects the ledgers and waiting files of all tills from the folders first, then the history and
// totals from the master's database, and compares them at the end. The result is the exit status
// of the program.
int Check(const std::string& siteDir) {
  std::vector<std::pair<int, std::string>> roots;   // till -> root
  brenlo::file::FolderList(siteDir, "till*", [&](const std::string& name) {
    long long n = 0;
    // "till07" becomes till 7; a name with no number after "till", or one outside 1 to 255, is not
    // a till root.
    if (name.size() > 4 && brenlo::text::ParseInt(name.substr(4), n) && n >= 1 && n <= 255)
      roots.emplace_back(static_cast<int>(n), siteDir + "/" + name);
  });
  // The pairs sort by till number first, so the master, if there is one, stands at the front. Both
  // the test below and SetInstallRoot rely on that.
  std::sort(roots.begin(), roots.end());
  if (roots.empty() || roots[0].first != 1) {
    std::fprintf(stderr, "siterecon: no till01 (the master) below %s\n", siteDir.c_str());
    return 2;
  }
  brenlo::consolidation::ReconInput in;
  std::set<int> tills;
  for (const auto& [number, root] : roots) {
    tills.insert(number);
    std::vector<std::string> lines;
    const std::string data = Below(root, {"DATA"});
    if (!data.empty()) {
      const std::string ledger = Below(data, {"SITEDRIVE.TXT"});
      if (!ledger.empty()) brenlo::text::ReadLines(ledger, lines);
      // The waiting files of all tills go into one set, so a bill counts as on the way whichever
      // till or folder holds it.
      for (const char* folder : {"QLocal", "QMaster", "QRetry", "QHistory"}) NumbersIn(Below(data, {folder}), in.onTheWay);
    }
    for (const std::string& line : lines) {
      const std::vector<std::string> words = brenlo::text::SplitQuoted(line);
      // This number is the bill's and hides the till number of the outer loop.
      long long number = 0, value = 0;
      uint32_t trn = 0;
      // Lines that do not begin with two numbers, or whose number ReconLedgerNumber refuses, are
      // skipped without a message.
      if (words.size() < 2 || !brenlo::text::ParseInt(words[0], number) || !brenlo::text::ParseInt(words[1], value) ||
          !brenlo::consolidation::ReconLedgerNumber(number, trn))
        continue;
      // The ledger value goes in unscaled, while the database values pass through Cents; the
      // ledger is therefore taken to be in pennies already.
      in.ledger.push_back({trn, value});
    }
  }

  // The root must be the master's before the site is opened, as the history and the day totals are
  // to come from there.
  brenlo::paths::SetInstallRoot(roots[0].second);
  if (!ToolOpenSite("siterecon", 1)) return 1;
  // The second query runs only when the first succeeded. The outcome is kept in read, so that the
  // site is closed before a failure returns.
  const bool read =
      Rows("SELECT TrnNo, TotValue FROM TranHistory",
           [&](const std::vector<std::string>& v) {
             long long n = 0;
             brenlo::text::ParseInt(v[0], n);
             in.history.push_back({static_cast<uint32_t>(n), Cents(v[1])});
           }) &&
      Rows("SELECT TillNo, SUM(TotValue), SUM(TotQty) FROM TillTotals WHERE TotType=1 AND FieldName='sales' GROUP BY TillNo",
           [&](const std::vector<std::string>& v) {
             long long till = 0;
             brenlo::text::ParseInt(v[0], till);
             // The pair is count, then value, the reverse of the query's columns. The quantity
             // arrives as a decimal text too: "12.0000" becomes 1200 and then 12.
             in.totals[static_cast<int>(till)] = {Cents(v[2]) / 100, Cents(v[1])};
           });
  ToolCloseSite();
  if (!read) return 1;

  const brenlo::consolidation::ReconReport report = brenlo::consolidation::Reconcile(in, tills);
  std::fputs(brenlo::consolidation::ReconText(report).c_str(), stdout);
  return report.ok ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  ToolCommandLine cmd;
  // A result of 0 or more ends the program with that status; a negative one means there is a
  // command to carry out.
  if (const int rc = ToolParseCommandLine("siterecon", kHelp, argc, argv, cmd); rc >= 0) return rc;
  if (cmd.op != "check" || cmd.rest.size() != 1) return Usage("check needs the site folder");
  return Check(cmd.rest[0]);
}

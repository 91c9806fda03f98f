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
    "  twice COUNT, ok|DIFFERS\n"
    "then the master's all-tills day totals against the sum of the tills' ledgers. A bill on the way is\n"
    "queued on its till or the master (DATA\\QLocal), parked for the master (DATA\\QMaster), waiting to\n"
    "fold again (DATA\\QRetry) or for its history row (DATA\\QHistory); a lost one is none of these.\n"
    "Exit status 0 when every till is reconciled with nothing on the way, 1 otherwise, 2 for a usage error.\n";

int Usage(const char* why) { return ToolUsage("siterecon", why); }

// "10.4000" or "-3.5" as hundredths.
int64_t Cents(const std::string& text) {
  const size_t dot = text.find('.');
  long long whole = 0;
  brenlo::text::ParseInt(text.substr(0, dot), whole);
  const bool negative = !text.empty() && text[0] == '-';
  int64_t cents = static_cast<int64_t>(whole) * 100;
  if (dot != std::string::npos) {
    std::string fraction = text.substr(dot + 1) + "00";
    const int64_t part = (fraction[0] - '0') * 10 + (fraction[1] - '0') + (fraction[2] >= '5' ? 1 : 0);
    cents += negative ? -part : part;
  }
  return cents;
}

std::string Money(int64_t cents) { return brenlo::text::Format("%.2f", static_cast<double>(cents) / 100.0); }

// A folder below a root, found without regard to case ("" when missing).
std::string Below(const std::string& root, const std::vector<std::string>& parts) {
  std::string path = root;
  for (const std::string& part : parts) {
    const std::string found = brenlo::paths::FindNoCase(path, part);
    if (found.empty()) return std::string();
    path += "/" + found;
  }
  return path;
}

struct Till {
  int number = 0;
  std::string root;
  std::map<uint32_t, int64_t> sold;   // the ledger: number -> value
  int64_t soldValue = 0;
};

// Transaction numbers of the files of a folder ("0100002a.TRQ" and the like).
void NumbersIn(const std::string& folder, std::set<uint32_t>& numbers) {
  if (folder.empty()) return;
  brenlo::file::FileList(folder, "*", [&](const std::string& name, uint32_t) {
    if (name.size() < 8) return;
    char* end = nullptr;
    const unsigned long n = std::strtoul(name.substr(0, 8).c_str(), &end, 16);
    if (end && *end == '\0') numbers.insert(static_cast<uint32_t>(n));
  });
}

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

int Check(const std::string& siteDir) {
  std::vector<Till> tills;
  brenlo::file::FolderList(siteDir, "till*", [&](const std::string& name) {
    long long n = 0;
    if (name.size() > 4 && brenlo::text::ParseInt(name.substr(4), n) && n >= 1 && n <= 255)
      tills.push_back(Till{static_cast<int>(n), siteDir + "/" + name, {}, 0});
  });
  std::sort(tills.begin(), tills.end(), [](const Till& a, const Till& b) { return a.number < b.number; });
  if (tills.empty() || tills[0].number != 1) {
    std::fprintf(stderr, "siterecon: no till01 (the master) below %s\n", siteDir.c_str());
    return 2;
  }
  std::set<uint32_t> onTheWay;
  std::map<uint32_t, int64_t> ledgers;   // every ledger's bills: number -> value
  for (Till& t : tills) {
    std::vector<std::string> lines;
    const std::string data = Below(t.root, {"DATA"});
    if (!data.empty()) {
      const std::string ledger = Below(data, {"SITEDRIVE.TXT"});
      if (!ledger.empty()) brenlo::text::ReadLines(ledger, lines);
      for (const char* folder : {"QLocal", "QMaster", "QRetry", "QHistory"}) NumbersIn(Below(data, {folder}), onTheWay);
    }
    for (const std::string& line : lines) {
      const std::vector<std::string> words = brenlo::text::SplitQuoted(line);
      long long number = 0, value = 0;
      if (words.size() < 2 || !brenlo::text::ParseInt(words[0], number) || !brenlo::text::ParseInt(words[1], value))
        continue;
      // The printed number is the till (three digits) and its sequence (six).
      const uint32_t trn = (static_cast<uint32_t>(number / 1000000) << 24) + static_cast<uint32_t>(number % 1000000);
      ledgers.emplace(trn, value);
    }
  }
  // A bill belongs to the till of its number, whichever till closed it (a table bill opened on one
  // till and closed on another): the history and the totals count it for that till.
  for (const auto& [trn, value] : ledgers) {
    const int number = static_cast<int>(trn >> 24);
    auto t = std::find_if(tills.begin(), tills.end(), [&](const Till& x) { return x.number == number; });
    if (t == tills.end()) {
      tills.push_back(Till{number, std::string(), {}, 0});
      t = std::prev(tills.end());
    }
    t->sold.emplace(trn, value);
    t->soldValue += value;
  }
  std::sort(tills.begin(), tills.end(), [](const Till& a, const Till& b) { return a.number < b.number; });

  brenlo::paths::SetInstallRoot(tills[0].root);
  if (!ToolOpenSite("siterecon", 1)) return 1;
  std::map<uint32_t, int> archived;   // number -> rows
  std::map<int, std::pair<int64_t, int64_t>> historyOf, totalsOf;   // till -> (count, value)
  Rows("SELECT TrnNo, TotValue FROM TranHistory", [&](const std::vector<std::string>& v) {
    long long n = 0;
    brenlo::text::ParseInt(v[0], n);
    const uint32_t trn = static_cast<uint32_t>(n);
    ++archived[trn];
    auto& h = historyOf[static_cast<int>(trn >> 24)];
    ++h.first;
    h.second += Cents(v[1]);
  });
  Rows("SELECT TillNo, SUM(TotValue), SUM(TotQty) FROM TillTotals WHERE TotType=1 AND FieldName='sales' GROUP BY TillNo",
       [&](const std::vector<std::string>& v) {
         long long till = 0;
         brenlo::text::ParseInt(v[0], till);
         totalsOf[static_cast<int>(till)] = {Cents(v[2]) / 100, Cents(v[1])};
       });
  ToolCloseSite();

  bool allOk = true;
  int64_t soldAll = 0, countAll = 0;
  for (const Till& t : tills) {
    int way = 0, lost = 0, twice = 0;
    for (const auto& [trn, value] : t.sold) {
      const auto a = archived.find(trn);
      if (a != archived.end()) {
        if (a->second > 1) ++twice;
      } else if (onTheWay.count(trn)) {
        ++way;
      } else {
        ++lost;
      }
    }
    const auto h = historyOf[t.number];
    const auto tot = totalsOf[t.number];
    const int64_t count = static_cast<int64_t>(t.sold.size());
    const bool ok = way == 0 && lost == 0 && twice == 0 && h.first == count && h.second == t.soldValue &&
                    tot.first == count && tot.second == t.soldValue;
    allOk = allOk && ok;
    soldAll += t.soldValue;
    countAll += count;
    std::printf("till %d: sold %lld %s, history %lld %s, totals %lld %s, on the way %d, lost %d, twice %d, %s\n",
                t.number, static_cast<long long>(count), Money(t.soldValue).c_str(), static_cast<long long>(h.first),
                Money(h.second).c_str(), static_cast<long long>(tot.first), Money(tot.second).c_str(), way, lost,
                twice, ok ? "ok" : "DIFFERS");
  }
  const auto all = totalsOf[0];
  const bool allTills = all.first == countAll && all.second == soldAll;
  allOk = allOk && allTills;
  std::printf("all tills: sold %lld %s, totals %lld %s, %s\n", static_cast<long long>(countAll), Money(soldAll).c_str(),
              static_cast<long long>(all.first), Money(all.second).c_str(), allTills ? "ok" : "DIFFERS");
  return allOk ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  ToolCommandLine cmd;
  if (const int rc = ToolParseCommandLine("siterecon", kHelp, argc, argv, cmd); rc >= 0) return rc;
  if (cmd.op != "check" || cmd.rest.size() != 1) return Usage("check needs the site folder");
  return Check(cmd.rest[0]);
}

// The site of the manager's benchmarks: a root of its own with the databases, a session logged on as
// "ko" on the live database writing its change scripts to the live folder, a table BenchRows and its
// 50,000-row change script, and a path for plain SQLite copies. Made on first use, kept to the end.
#pragma once
#include <string>

#include "manager/shell/core/MainFrame.h"

struct sqlite3;
namespace brenlo::manager {
class clsDB;
}

struct BenchSite {
  std::string root, script, plain;
  brenlo::manager::clsDB* db = nullptr;
};
BenchSite& TheSite();
// A main window's unload closes the shared session: the benchmarks after it connect again.
void ReconnectAfterMainWindow();
// The configuration's products made anew: PLU 1 to count, "Product %06d", categories 1 to cats (left as
// they are when the last fill was the same).
void FillProducts(int count = 100000, int cats = 20);
// The site's plain SQLite file as the plain baselines write it (WAL, normal syncs), with `schema` run on it.
sqlite3* OpenPlain(const char* schema);
// The main window's form host of the benchmarks: no form is opened.
class BenchNoForms : public brenlo::manager::FormHost {
 public:
  void OpenForm(const std::string&, int, int) override {}
};

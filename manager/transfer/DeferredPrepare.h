// The wizard that prepares deferred changes, without its window: the starting point of the work
// database (existing, a new copy of live, live plus pending scripts, the future database with the dated
// scripts up to a date), the destination of the change scripts from then on (pending, live, a dated
// folder), the pages with their prompts, buttons and summary, and the two dates recorded in the work
// database ("DBWorkDate" rows 0 and 1 of SysValues).
#pragma once
#include <string>

#include "manager/shell/core/clsDB.h"

namespace brenlo::manager {

// Days from one calendar day to another (negative when before).
long DaysBetween(const ScriptDay& from, const ScriptDay& to);
ScriptDay AddDays(const ScriptDay& day, long days);
ScriptDay Today();
// The user's short date of a day, and back (false when the text is no short date of this form).
std::string ShortDateOf(const ScriptDay& day);
bool ParseShortDate(const std::string& text, ScriptDay& day);

class DeferredPrepare {
 public:
  explicit DeferredPrepare(clsDB& db);

  // What a page shows.
  struct Page {
    std::string prompt;
    bool sourceShown = false, sourceDateShown = false, whenShown = false, whenDateShown = false;
    std::string wrkWhen;   // labWrkWhen
    bool next = false, back = false, finish = false;
    std::string finishCaption;
  };
  Page Layout() const;
  std::string Summary() const;
  // Reads both texts of the work database's dates (empty when missing); false when it cannot be read.
  bool LoadWorkDates();
  // Page moves; Next refuses (with "Illegal future date" for a date outside 1 to 365 days) and stays.
  void Next();
  void Back();
  // Prepares (pages 1 to 3) or closes (page 9: true, the form unloads).
  bool Finish();
  // Back to the live database with the live destination.
  void Cancel();

  // The page (1, 2, 3, 9), the choices made when a page was left (-1 before), the options selected
  // on the pages (-1 none) and the two date pickers (tomorrow at start).
  int step = 1;
  int startingPoint = -1;
  int applyMode = -1;
  int sourceChoice = -1;
  int whenChoice = -1;
  ScriptDay sourceDate, whenDate;
  std::string workDate, applyDate;

 private:
  void SaveWorkDate();
  void SaveApplyDate(const ScriptDay& day);
  void MakeNewCopy();
  clsDB& db_;
};

}  // namespace brenlo::manager

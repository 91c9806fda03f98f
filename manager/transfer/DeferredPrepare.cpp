// Deferred changes: the wizard's pages and its preparation of the work database.
#include "manager/transfer/DeferredPrepare.h"

#include <cstdio>
#include <ctime>
#include <exception>
#include <memory>
#include <vector>

#include "db/KWDB8.h"
#include "manager/shell/ado/Ado.h"
#include "manager/shell/core/Module1.h"
#include "manager/shell/core/Services.h"
#include "platform/clock/CivilDays.h"
#include "platform/text/Text.h"

namespace brenlo::manager {

namespace {

long DaysFromCivil(int y, int m, int d) { return static_cast<long>(clock::DaysFromCivil(y, m, d)); }

ScriptDay CivilFromDays(long z) {
  const clock::CivilDate date = clock::CivilFromDays(z);
  ScriptDay out;
  out.year = static_cast<int>(date.year);
  out.month = date.month;
  out.day = date.day;
  return out;
}

std::string DayFolderName(const ScriptDay& d) { return brenlo::text::Format("%04d%02d%02d", d.year, d.month, d.day); }

std::string SysValueText(ado::Connection& c, int index) {
  ado::Recordset rs;
  const char* const sql[2] = {"SELECT sValue FROM SysValues WHERE FieldName='DBWorkDate' And FieldIndex=0",
                              "SELECT sValue FROM SysValues WHERE FieldName='DBWorkDate' And FieldIndex=1"};
  rs.Open(sql[index != 0], c, ado::adOpenStatic, ado::adLockReadOnly);
  std::string out;
  if (!rs.IsEOF()) {
    const ado::Variant v = rs.Get(0);
    if (!v.IsNull() && !v.IsEmpty()) out = v.AsText();
  }
  rs.Close();
  return out;
}

}  // namespace

std::vector<std::string> FolderFiles(const std::string& folder, const std::string& ext);

long DaysBetween(const ScriptDay& from, const ScriptDay& to) {
  return DaysFromCivil(to.year, to.month, to.day) - DaysFromCivil(from.year, from.month, from.day);
}

ScriptDay AddDays(const ScriptDay& day, long days) { return CivilFromDays(DaysFromCivil(day.year, day.month, day.day) + days); }

ScriptDay Today() {
  const std::tm t = Now();
  return ScriptDay{t.tm_year + 1900, t.tm_mon + 1, t.tm_mday};
}

std::string ShortDateOf(const ScriptDay& day) {
  std::tm t{};
  t.tm_year = day.year - 1900;
  t.tm_mon = day.month - 1;
  t.tm_mday = day.day;
  t.tm_hour = 12;
  return ShortDate(t);
}

bool ParseShortDate(const std::string& text, ScriptDay& day) {
  int a = 0, b = 0, c = 0;
  char s1 = 0, s2 = 0;
  if (std::sscanf(text.c_str(), "%d%c%d%c%d", &a, &s1, &b, &s2, &c) != 5) return false;
  // The numbers in each order a short date may have; the one whose short date gives the text back.
  const ScriptDay candidates[] = {{c, b, a}, {c, a, b}, {a, b, c}};
  for (const ScriptDay& d : candidates) {
    if (!d.Valid() || d.year < 1000) continue;
    const ScriptDay real = AddDays(d, 0);
    if (real.day != d.day || real.month != d.month) continue;
    if (ShortDateOf(d) == text) {
      day = d;
      return true;
    }
  }
  return false;
}

DeferredPrepare::DeferredPrepare(clsDB& db) : db_(db) {
  sourceDate = whenDate = AddDays(Today(), 1);
}

bool DeferredPrepare::LoadWorkDates() {
  workDate.clear();
  applyDate.clear();
  std::shared_ptr<ado::Connection> c = Module1().SharedConnection;
  if (!c) return false;
  std::string before;
  try {
    before = c->Sql().CurrentDatabase();
    c->Sql().UseDatabase("BRENLODBWRK");
    workDate = SysValueText(*c, 0);
    applyDate = SysValueText(*c, 1);
  } catch (const std::exception& e) {
    LogPrintf("LoadWorkDates: %s", e.what());
    try {
      if (!before.empty()) c->Sql().UseDatabase(before);
    } catch (const std::exception&) {
    }
    return false;
  }
  if (!before.empty()) c->Sql().UseDatabase(before);
  return true;
}

DeferredPrepare::Page DeferredPrepare::Layout() const {
  Page p;
  p.finishCaption = "&Finish";
  switch (step) {
    case 1:
      p.prompt = "Choose what to use as starting point";
      p.sourceShown = true;
      p.sourceDateShown = sourceChoice == 3;
      p.wrkWhen = sourceChoice == 0 ? workDate : std::string();
      p.next = true;
      break;
    case 2:
      p.prompt = "Choose when you want changes to be applied";
      p.whenShown = true;
      p.whenDateShown = whenChoice == 2;
      p.next = p.back = true;
      break;
    case 3:
      p.prompt = "Finish, go back or Cancel";
      p.back = p.finish = true;
      break;
    default:
      p.prompt = "Preparation complete.\nYou are now working with the Work Database.";
      p.back = p.finish = true;
      p.finishCaption = "Close";
      break;
  }
  return p;
}

std::string DeferredPrepare::Summary() const {
  std::string s = db_.Server().empty() ? "Local System" : "System " + db_.Server();
  if (step != 2 && step != 3) return s;
  switch (startingPoint) {
    case 0:
      s += ": Current Work Database";
      if (!workDate.empty()) s += " (prepared " + workDate + ")";
      break;
    case 1: s += ": Current Live Database"; break;
    case 2: s += ": Live plus pending changes"; break;
    case 3: s += ": Future (" + ShortDateOf(sourceDate) + ")"; break;
    default: break;
  }
  s += ". ";
  if (step == 3) {
    switch (applyMode) {
      case 0: s += "Add changes to pending"; break;
      case 1: s += "Apply to live database immediately"; break;
      case 2: s += "Apply changes on " + ShortDateOf(whenDate); break;
      default: break;
    }
    s += ".";
  }
  return s;
}

void DeferredPrepare::Next() {
  if (step == 1) {
    if (sourceChoice < 0) return;
    startingPoint = sourceChoice;
    step = 2;
  } else if (step == 2) {
    if (whenChoice < 0) return;
    if (whenChoice == 2) {
      const long days = DaysBetween(Today(), whenDate);
      if (days < 1 || days > 365) {
        Prompt().Box("Illegal future date", MB_OK | MB_ICONEXCLAMATION);
        return;
      }
    }
    applyMode = whenChoice;
    step = 3;
  }
}

void DeferredPrepare::Back() {
  if (step == 2 || step == 3) --step;
  else if (step == 9) step = 2;
}

void DeferredPrepare::MakeNewCopy() {
  db_.WorkMakeNewCopy();
  db_.WorkUse();
  SaveWorkDate();
}

bool DeferredPrepare::Finish() {
  if (step == 9) return true;
  if (step != 3) return false;
  Pump().SetBusy(true);
  const ScriptDay today = Today();
  switch (startingPoint) {
    case 0:
      db_.WorkUse();
      break;
    case 1:
      MakeNewCopy();
      break;
    case 2:
      MakeNewCopy();
      db_.ScriptDestSet(2);
      Prompt().PromptText("Executing pending script file...");
      db_.ExecSQLFolder(db_.SQLTarget());
      break;
    case 3:
      MakeNewCopy();
      for (ScriptDay d = today; DaysBetween(d, sourceDate) >= 0; d = AddDays(d, 1)) {
        const std::string folder = db_.SQLRoot() + "\\" + DayFolderName(d);
        if (FolderFiles(folder, "SQL").empty()) continue;
        Prompt().PromptText("Executing scripts for " + ShortDateOf(d));
        db_.ExecSQLFolder(folder);
      }
      break;
    default:
      break;
  }
  switch (applyMode) {
    case 0:
      db_.ScriptDestSet(2);
      SaveApplyDate(today);
      break;
    case 1:
      db_.ScriptDestSet(1);
      SaveApplyDate(today);
      break;
    case 2:
      db_.ScriptDestSet(3, whenDate);
      SaveApplyDate(whenDate);
      break;
    default:
      break;
  }
  Pump().SetBusy(false);
  step = 9;
  return false;
}

void DeferredPrepare::Cancel() {
  db_.LiveUse();
  db_.ScriptDestSet(1);
}

void DeferredPrepare::SaveWorkDate() {
  if (SysValueAdd(0, "DBWorkDate", 0, ShortDateOf(Today()).c_str(), 0, 0) != 0) LogPrintf("SaveWorkDate: not written");
}

void DeferredPrepare::SaveApplyDate(const ScriptDay& day) {
  if (SysValueAdd(0, "DBWorkDate", 1, ShortDateOf(day).c_str(), 0, 0) != 0) LogPrintf("SaveApplyDate: not written");
}

}  // namespace brenlo::manager

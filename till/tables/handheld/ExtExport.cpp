/*
 * Writes the catalogue and settings tables as text files for the hand-held devices to pick up.
 * Most exports hand a row-writing callback to WriteDeviceFile, which adds the head and end lines
 * and replaces the final file only once the temporary one is complete. Key lists and the history
 * scripts take their own routes, through CListDB and the records' own scripting. ExportData
 * chooses the device exports by kind, and ExportAtStart runs the full set when the setting asks
 * for it.
 */
#include "till/tables/handheld/ExtExport.h"

#include <cstring>
#include <ctime>
#include <functional>
#include <string_view>
#include <vector>

#include "db/lists/ListDB.h"
#include "db/records/CatalogueRecords.h"
#include "db/records/ListRecords.h"
#include "db/records/SalesRuleRecords.h"
#include "db/records/SettingsRecords.h"
#include "db/records/SiteRecords.h"
#include "platform/file/File.h"
#include "platform/file/FileMeta.h"
#include "platform/paths/Paths.h"
#include "platform/text/Text.h"
#include "till/base/Log.h"
#include "till/base/Settings.h"
#include "till/tables/handheld/ExtProducts.h"

namespace {

using brenlo::text::Format;

constexpr char kEndLine[] = "# -------------------------------------------";

std::string Text(CKWTable& row, const char* column) {
  std::string v;
  row.GetField(column, v);
  return v;
}

// A column that cannot be read gives the missing value, so callers choose what an absent column
// means.
int Int(CKWTable& row, const char* column, int missing = 0) {
  int v = missing;
  return row.GetField(column, v) ? v : missing;
}

// One device file: the head line, a line for each row the writer gives, the end line; written under
// the temporary name and moved over the final one.
int WriteDeviceFile(const char* temporary, const char* name, const std::function<void(brenlo::text::TextFileWriter&)>& rows) {
  // An exception thrown by rows leaves before the move, so the final file keeps its earlier
  // content; Products relies on this.
  const std::string folder = CYQExtExport::Folder();
  brenlo::paths::MakeDirs(folder + "/LISTV");
  const std::string tmp = folder + "/" + temporary, final = folder + "/" + name;
  brenlo::text::TextFileWriter out;
  if (!out.Open(tmp, false)) {
    LogPrintf("CYQExtExport: %s could not be written", tmp.c_str());
    return 0;
  }
  const std::time_t now = std::time(nullptr);
  std::tm parts{};
  localtime_r(&now, &parts);
  char when[40];
  std::strftime(when, sizeof when, "# %d.%m.%Y  %H:%M:%S", &parts);
  out.WriteLine(when);
  rows(out);
  out.WriteLine(kEndLine);
  // Close is tested before the move, so a file that could not be completed does not replace the
  // last good one.
  if (!out.Close() || !brenlo::file::MoveFile(tmp, final)) {
    brenlo::file::FileRemove(tmp);
    LogPrintf("CYQExtExport: %s could not be written", final.c_str());
    return 0;
  }
  return 1;
}

}  // namespace

std::string CYQExtExport::Folder() { return brenlo::paths::Map("Data\\ExtPickup"); }

// Numbers in two 15-digit ranges are moved down to 8 or 9 digits: 100000000000003 becomes
// 100000003, and 100000000001250 becomes 99999100 + 250 = 99999350. Any other number is returned
// unchanged.
uint64_t CYQExtExport::DevicePlu(uint64_t plu) {
  if (plu >= 100000000000000ull && plu <= 100000000000010ull) return plu - 100000000000000ull + 100000000ull;
  if (plu >= 100000000001000ull && plu <= 100000000001999ull) return plu - 100000000001000ull + 99999100ull;
  return plu;
}

int CYQExtExport::Products() {
  // The lines go to the file as they are read. A table they cannot be read from in one statement is read
  // through the product record and the file written anew: the read given up leaves the final file as it
  // was.
  struct ReadByRecord {};
  // The callback returns nothing, so the throw is how it stops WriteDeviceFile before the end line
  // and the move. Only that throw leads to the second reading: a file that cannot be opened or
  // moved returns 0 from here.
  try {
    return WriteDeviceFile("Product.TMP", "PRODUCT.YDT", [](brenlo::text::TextFileWriter& out) {
      if (!brenlo::handheld::WriteProductLines(out)) throw ReadByRecord{};
    });
  } catch (const ReadByRecord&) {
  }
  std::string lines;
  brenlo::handheld::AppendProductLinesByRecord(lines);
  // The text already ends with a two-character line end, which is cut off because WriteLine adds
  // its own. Without the test for empty, a site with no products would get a blank line between
  // the head and end lines.
  return WriteDeviceFile("Product.TMP", "PRODUCT.YDT", [&lines](brenlo::text::TextFileWriter& out) {
    // Written at once: the last line's end is the one WriteLine adds.
    if (!lines.empty()) out.WriteLine(std::string_view(lines).substr(0, lines.size() - 2));
  });
}

int CYQExtExport::PayMeths() {
  return WriteDeviceFile("Paymeth.TMP", "PAYMETH.YDT", [](brenlo::text::TextFileWriter& out) {
    CPayMeth m;
    for (int ok = m.MoveFirst("SELECT * FROM Paymeths ORDER BY Pymno"); ok && !m.EndOfFile(); ok = m.MoveNext()) {
      if (!Int(m, "ForHH", 1)) continue;   // a missing column counts as set
      const paymeth_def& r = m.m_Rec;
      // The name is measured with strnlen because it may fill its whole array with no terminating
      // null. Each flag is written as 1 or 0, whatever its bit value.
      out.WriteLine(Format("PYMNO=%ld,TEXT='%s',TENDER=%d,OVERTENDER=%d,GRATUITY=%d,LIMIT=%d,PAYMENTTYPE=%d",
                           static_cast<long>(r.PymNo), std::string(r.Name, strnlen(r.Name, sizeof r.Name)).c_str(),
                           (r.Flags & PYM_TENDER) ? 1 : 0, (r.Flags & PYM_OVERTENDER) ? 1 : 0,
                           (r.Flags & PYM_GRATUITY) ? 1 : 0, r.Floor, Int(m, "PaymentType")));
    }
  });
}

int CYQExtExport::Colours() {
  return WriteDeviceFile("COLOURS.TMP", "COLOURS.YDT", [](brenlo::text::TextFileWriter& out) {
    CSysValue v;
    // The lines carry no index, so a colour is known only by its place in the file and the order
    // by FieldIndex must stay.
    for (int ok = v.MoveFirst("SELECT * FROM SysValues WHERE FieldName='Colour' ORDER BY FieldName,FieldIndex");
         ok && !v.EndOfFile(); ok = v.MoveNext()) {
      // The lowest byte is written first: 0x00FF8040 gives 64,128,255. The top byte is left out.
      const uint32_t c = static_cast<uint32_t>(v.m_Rec.iValue);
      out.WriteLine(Format("%u,%u,%u", c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF));
    }
  });
}

int CYQExtExport::Promos() {
  return WriteDeviceFile("PROMOS.TMP", "PROMOS.YDT", [](brenlo::text::TextFileWriter& out) {
    CPromo p;
    for (int ok = p.MoveFirst("SELECT * FROM Promos ORDER BY PromNo"); ok && !p.EndOfFile(); ok = p.MoveNext()) {
      const promdet_def& r = p.m_Rec;
      // Only the low two bits of the stored type are sent. They also decide how the value is
      // written: 1250 stays 1250 for an amount and becomes 12.50 for the other types.
      const int type = r.Type & 3;
      const std::string value = type == PROM_TYPE_AMOUNT ? Format("%d", r.Value) : Format("%.2f", r.Value / 100.0);
      out.WriteLine(Format("PROMNO=%d,TYPE=%d,VALUE=%s,TRIP=%d,ANALYSIS=%d,CATFLAGS=%u,VAT=%d,DESC='%s'", r.PromNo, type,
                           value.c_str(), r.Trip, (r.Flags & PROM_ANALYSIS) ? 1 : 0, r.CatFlags,
                           (r.Flags & PROM_VAT) ? 1 : 0, Text(p, "Description").c_str()));
    }
  });
}

int CYQExtExport::Macros() {
  return WriteDeviceFile("Macro.TMP", "MACROS.YDT", [](brenlo::text::TextFileWriter& out) {
    CMacro m;
    for (int ok = m.MoveFirst("SELECT * FROM Macros ORDER BY MacNo"); ok && !m.EndOfFile(); ok = m.MoveNext()) {
      // Macro number 0 is not sent to the devices.
      if (m.m_Rec.MacNo == 0) continue;
      out.WriteLine(Format("MACNO=%d,TEXT='%s',DESC='%s'", m.m_Rec.MacNo, m.m_Rec.MacText.c_str(),
                           m.m_Rec.Description.c_str()));
    }
  });
}

int CYQExtExport::StatusLevels() {
  return WriteDeviceFile("TableStatusLevels.TMP", "TableStatusLevels.YDT", [](brenlo::text::TextFileWriter& out) {
    CTableStatusLevel l;
    for (int ok = l.MoveFirst("SELECT * FROM TableStatusLevels WHERE [SchemeNo]=0 ORDER BY [SchemeNo], [LevelNo]");
         ok && !l.EndOfFile(); ok = l.MoveNext()) {
      std::string line = Format("LEVELNO=%d,FORE=%d,BACK=%d,CAT=%d,TEXT='%s',KP=", Int(l, "LevelNo"),
                                Int(l, "ColourFore"), Int(l, "ColourBack"), Int(l, "Category"), Text(l, "Text").c_str());
      // KP is always nine digits, one for each column from KP1 to KP9: with only KP1 and KP3 set
      // it reads 101000000. A missing column counts as 0, so the positions do not shift.
      for (int k = 1; k <= 9; ++k) line += Int(l, Format("KP%d", k).c_str()) ? '1' : '0';
      out.WriteLine(line);
    }
  });
}

int CYQExtExport::KeyLists() {
  const std::string lists = Folder() + "/LISTV";
  brenlo::paths::MakeDirs(lists);
  std::vector<std::string> old;
  // The names are gathered first and removed afterwards, so the folder does not change while it is
  // being listed. Clearing it keeps lists since deleted from ListHdrs from staying with the
  // devices.
  brenlo::file::FileNames(lists, "*", [&](const std::string& name) { old.push_back(name); });
  for (const std::string& name : old) brenlo::file::FileRemove(lists + "/" + name);
  CListHdr headers;
  // The numbers are gathered before any list is written, so the walk through ListHdrs is over when
  // ListFromDB starts.
  std::vector<int> numbers;
  for (int ok = headers.MoveFirst("SELECT * FROM ListHdrs ORDER BY ListNo"); ok && !headers.EndOfFile();
       ok = headers.MoveNext())
    numbers.push_back(headers.m_Rec.ListNo);
  CListDB db;
  int written = 1;
  // ListFromDB returns 0 for success. One list that fails turns the result to 0, but the lists
  // after it are still written.
  for (const int n : numbers)
    if (db.ListFromDB("Data\\ExtPickup\\LISTV", n) != 0) written = 0;
  return written;
}

int CYQExtExport::HistoryScripts() {
  const std::string folder = brenlo::paths::Map("TranHist\\SQL");
  brenlo::paths::MakeDirs(folder);
  CProduct products;
  CServer servers;
  CSysValue values;
  CDept depts;
  CGroup groups;
  CPayMeth paymeths;
  // The table pointers refer to the local records above, which must therefore be declared before
  // this array and outlive the loop.
  struct Script {
    const char* name;
    CKWTable* table;
  } scripts[] = {{"Products.SQL", &products}, {"Servers.SQL", &servers}, {"SysValues.SQL", &values},
                 {"Depts.SQL", &depts},       {"Groups.SQL", &groups},   {"Paymeths.SQL", &paymeths}};
  int all = 1;
  for (const Script& s : scripts) {
    const std::string path = folder + "/" + s.name;
    // The earlier script is removed first, so it cannot be taken for a new one when the scripting
    // fails. A failure is logged and the remaining tables are still tried.
    brenlo::file::FileRemove(path);
    if (!s.table->AAScriptAll(path.c_str())) {
      LogPrintf("CYQExtExport: %s could not be written", path.c_str());
      all = 0;
    }
  }
  return all;
}

// The result tells whether the kind is known, not whether the files were written; a device file
// that fails shows in the log. Macros and status levels have no kind of their own and go out only
// with kind 0. HistoryScripts is not part of any kind.
int CYQExtExport::ExportData(int kind) {
  switch (kind) {
    case 0:
      Products();
      KeyLists();
      PayMeths();
      Colours();
      Promos();
      Macros();
      StatusLevels();
      return 1;
    case 1: Products(); return 1;
    case 2: KeyLists(); return 1;
    case 3: PayMeths(); return 1;
    case 4: Colours(); return 1;
    case 5: Promos(); return 1;
    default: return 0;
  }
}

void CYQExtExport::ExportAtStart() {
  // Starts at 0, so nothing is exported unless IniGetInt stores another value here.
  int always = 0;
  IniGetInt(nullptr, "DB1EXPORTASCSVALWAYS", &always);
  if (always) ExportData(0);
}

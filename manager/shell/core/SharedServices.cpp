// The colour table and its file, the data-load record and scanned offer codes.
#include "db/sysvalues/SysValues.h"
#include "manager/shell/ado/Ado.h"
#include "manager/shell/core/Module1.h"
#include "manager/shell/core/RecordRoutines.h"
#include "manager/shell/core/Services.h"
#include "manager/shell/core/clsDB.h"
#include "platform/paths/Paths.h"

namespace brenlo::manager {

using ado::Variant;

// Three independent routines: one loads the colour rows into the shared Module1 state and then has
// the colours file written, one stores the origin of a data load as four till variables, and one
// splits a scanned offer code into its parts.
bool WriteColoursFile() {
  Module1State& m = Module1();
  ado::Recordset rs;
  rs.Open("SELECT * FROM SysValues WHERE FieldName='Colour' ORDER BY FieldIndex", *m.SharedConnection);
  // With no colour rows, the colours in memory, the loaded flag and the file all stay as they
  // were.
  if (rs.IsEOF()) return false;
  for (; !rs.IsEOF(); rs.MoveNext()) {
    int16_t index = static_cast<int16_t>(rs.Get("FieldIndex").AsI4());
    // Rows come sorted by FieldIndex, so the first index above 64 ends the load. Negative ones are
    // skipped, and an index without a row keeps its earlier colour.
    if (index > 64) break;
    if (index >= 0) m.Colours[index] = rs.Get("iValue").IsNull() ? 0 : rs.Get("iValue").AsI4();
  }
  rs.Close();
  m.ColoursLoaded = true;
  // Below the root of the system the session is connected to.
  const std::string root = Session() ? Session()->DataRootOfServer() : m.DataRoot;
  std::string disk = brenlo::paths::Map(root + "\\Data\\Colours.TXT");
  // A failed write is only logged; the result stays true because the colours in memory are loaded.
  if (disk.empty() || !DBColoursToFile(disk.c_str())) LogPrintf("Colours file %s not written", (root + "\\Data\\Colours.TXT").c_str());
  return true;
}

void RecordDataLoadSource(const std::string& source, const std::string& path, const std::string& file) {
  const std::tm now = Now();
  std::string fileText = file;
  // An empty file name is taken from the path: "D:\In\a.dat" gives "a.dat", while a path without a
  // backslash leaves it empty.
  if (fileText.empty() && path.find('\\') != std::string::npos) fileText = path.substr(path.rfind('\\') + 1);
  ado::Connection c;
  c.ConnectionTimeout = 5;
  c.Open(Module1().OperationalConnectionString, "", "");
  c.SetDefaultDatabase("BrenloDB82");
  const std::pair<const char*, std::string> rows[] = {
      {"DBLoadSource", source}, {"DBLoadPath", path}, {"DBLoadFile", fileText},
      {"DBLoadTime", ShortDate(now) + " " + ShortTime(now)}};
  for (const auto& [name, text] : rows) {
    // Update first, and insert only when no row was changed, so repeated loads reuse the same
    // rows. Bound values let a path contain quotes.
    long changed = c.ExecuteBound("UPDATE TillVars SET SValue=?, Value=0 WHERE FieldName=? AND FieldIndex=0",
                                  {Variant::FromText(text), Variant::FromText(name)});
    if (changed == 0)
      c.ExecuteBound("INSERT INTO TillVars (FieldName, FieldIndex, Value, SValue) VALUES (?, 0, 0, ?)",
                     {Variant::FromText(name), Variant::FromText(text)});
  }
  c.Close();
}

bool ParseOfferScanCode(const std::string& code, std::string& kind, std::string& n, std::string& t, std::string& i) {
  kind.clear();
  n.clear();
  t.clear();
  i.clear();
  const std::string head = code.substr(0, 3);
  if (head != "IT#" && head != "OG#" && head != "ID#") return false;
  kind = head;
  size_t pos = 3;
  while (true) {
    size_t hash = code.find('#', pos);
    if (hash == std::string::npos) return true;
    // Each part keeps its closing "#": "OG#N12#T3#" gives n "N12#" and t "T3#". Text after the
    // last "#" is ignored, and a repeated letter keeps its latest part.
    std::string part = code.substr(pos, hash - pos + 1);
    if (!part.empty()) {
      if (part[0] == 'N') n = part;
      else if (part[0] == 'T') t = part;
      else if (part[0] == 'I') i = part;
    }
    pos = hash + 1;
  }
}

}  // namespace brenlo::manager

// The batch editors' test fixture: the main window's logic over a grid in memory, a batch entry opened
// from its menu, and a run set up as a user sets it (operation, source, target, range).
#pragma once
#include <string>
#include <vector>

#include "manager/batch/BatchAdapters.h"
#include "manager/batch/frmBatch.h"
#include "manager/shell/core/Module1.h"
#include "manager/shell/tests/ManagerSupport.h"

namespace brenlo::manager::test {

class BatchTest : public FrameSessionTest {
 protected:
  // The editor of a batch entry ("ID_BatchRooms"), opened as the menu opens it.
  frmBatchForm& OpenBatch(const std::string& tool) {
    frame->ToolDo("ID_Batch");
    frame->ToolDo(tool);
    auto* a = dynamic_cast<clsBatchAdapter*>(frame->Current());
    if (!a) throw std::runtime_error("no batch adapter for " + tool);
    return a->Batch();
  }
  // A run over a range: the operation clicked, the source typed, "Range" chosen, the bounds and step
  // typed (an empty step leaves the target's default).
  static void SetRange(frmBatchForm& f, int op, const std::string& source, const std::string& lower,
                       const std::string& upper, const std::string& step = {}) {
    f.optOp[op]->UserClick(1);
    f.txtSrcKey.UserText(source);
    f.optTarget[1]->UserClick(1);
    f.txtRange[0]->UserText(lower);
    f.txtRange[1]->UserText(upper);
    if (!step.empty()) f.txtStep.UserText(step);
  }
  // The rows of the list with those keys selected in that order, as Ctrl-clicks do.
  void SelectRows(const std::vector<std::string>& keys) {
    grid.selectedRows.clear();
    for (const std::string& k : keys) grid.selectedRows.push_back(frame->FindRowByKey(0, k));
  }
  void Tick(frmBatchForm& f, const std::string& key) {
    f.tvwFields.UserTickNode(f.tvwFields.FindNode(key), true);
  }
  // A user "clerk" whose profile grants, in one category, the permits listed ("Permit1, Permit6").
  void LoginClerk(const std::string& category, const std::string& permits) {
    std::string ones;
    for (char c : permits)
      if (c == ',') ones += ", 1";
    Exec("USE BRENLOQUIL INSERT INTO Users (UserName, Password, ProfileName) VALUES ('clerk', '', 'Clerk')");
    Exec("USE BRENLOQUIL INSERT INTO UserProfiles (ProfileName, Category, " + permits + ") VALUES ('Clerk', '" + category +
         "', 1" + ones + ")");
    ASSERT_TRUE(db->LoginDo0("clerk", ""));
  }
  // The lines of a change script of the live folder, without their CR LF.
  std::vector<std::string> Lines(const std::string& name) const {
    std::vector<std::string> lines;
    const std::string text = Script(name);
    for (size_t b = 0; b < text.size();) {
      size_t e = text.find("\r\n", b);
      if (e == std::string::npos) e = text.size();
      lines.push_back(text.substr(b, e - b));
      b = e + 2;
    }
    return lines;
  }
  // The lines with the time stamps' times left out ("-->TIMESTAMP: ").
  std::vector<std::string> Shape(const std::string& name) const {
    std::vector<std::string> lines = Lines(name);
    for (std::string& l : lines)
      if (l.rfind("-->TIMESTAMP: ", 0) == 0) l = "-->TIMESTAMP: ";
    return lines;
  }
  std::string Keys(const std::string& sql) {
    std::string out;
    ado::Recordset rs;
    rs.Open(sql, *Module1().SharedConnection);
    for (; !rs.IsEOF(); rs.MoveNext()) {
      if (!out.empty()) out += ',';
      out += rs.Get(0).AsText();
    }
    return out;
  }
};

}  // namespace brenlo::manager::test

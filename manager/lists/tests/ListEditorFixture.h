// The key-list editor's test fixture: a session over a root with a touch definition file of the
// locations' formats, the recording engine, and helpers that make lists, open them and touch them.
#pragma once
#include <algorithm>
#include <string>
#include <vector>

#include "manager/lists/ListEngine.h"
#include "manager/lists/ListPicker.h"
#include "manager/lists/clsList.h"
#include "manager/shell/core/Module1.h"
#include "manager/shell/tests/ManagerSupport.h"

namespace brenlo::manager::test {

// Gives each editor test a session over a scratch root, emptied list tables and an engine that
// records its drawing calls as text. MakeList puts rows straight into the database and OpenList
// loads them through the browser, so lists must be made before they are opened. Touch feeds the
// editor's timer, and Calls hands back what was drawn in answer. The recorded calls are shared by
// all tests, which is why SetUp empties them.
inline const char kDefinition[] =
    "PANN LIST5X6 38 6 B1 57 2\r\nCELL K 5 6\r\nCELL TITLE\r\nCELL PAGE 1 3\r\nCELL HOME\r\nENDPAN\r\n"
    "PANN LIST5X4 38 6 B1 57 2\r\nCELL K 5 4\r\nENDPAN\r\n"
    "PANN LIST0X4 38 6 B1 57 2\r\nENDPAN\r\n"
    "PANN FUNC5X3 38 58 69 92 2\r\nCELL K 5 3\r\nENDPAN\r\n"
    "PANN L2$5X6 0 6 B1 57 2\r\nCELL K 5 6\r\nENDPAN\r\nPANN F2$5X6 0 58 B1 92 2\r\nCELL K 5 6\r\nENDPAN\r\n"
    "PANN F3$1X8 0 93 B1 97 2\r\nCELL K 1 8\r\nENDPAN\r\n";

class ListEditorTest : public FrameSessionTest {
 protected:
  // The base session comes first because the SQL and the root need it. Header 0, the placeholder
  // list, survives the clearing.
  void SetUp() override {
    FrameSessionTest::SetUp();
    SetListEngine(&RecordingEngine());
    RecordedEngineCalls().clear();
    root.Write("Data/KWGUI2005.KWF", kDefinition);
    Exec("DELETE FROM ListItems");
    Exec("DELETE FROM ListHdrs WHERE ListNo<>0");
    Exec("DELETE FROM ScreenModes");
  }
  // The table is closed while the engine and picker are still set, and only then are both
  // withdrawn.
  void TearDown() override {
    frame->CloseCurrentTable();
    SetListPickerDialog(nullptr);
    SetListEngine(nullptr);
    FrameSessionTest::TearDown();
  }
  // A list whose every button has its row: text "Key n", colours 0 on 3, 11N.
  void MakeList(int n, const std::string& location, int pages, int rows, int cols, const std::string& description = "Menu") {
    Exec("INSERT INTO ListHdrs (ListNo, Description, Rows, Cols, NPages, Location) VALUES (" + std::to_string(n) + ", '" +
         description + "', " + std::to_string(rows) + ", " + std::to_string(cols) + ", " + std::to_string(pages) + ", '" +
         location + "')");
    // Values restart on each page: button 30 has FuncValue 1030 on page 1 and on page 2 alike.
    for (int p = 1; p <= pages; ++p)
      for (int b = 1; b <= rows * cols; ++b)
        Exec("INSERT INTO ListItems (ListNo, PageNo, ItemNo, FuncType, FuncValue, ItemText, Foreground, Background, Size, mx, my,"
             " FontSpecifier, AlignmentH, AlignmentV, Image, ImageScale, HideText, TextDefaultOnly) VALUES (" +
             std::to_string(n) + ", " + std::to_string(p) + ", " + std::to_string(b) + ", 21, " + std::to_string(1000 + b) +
             ", 'Key " + std::to_string(b) + "||', 0, 3, 1, 0, 0, '11N', 1, 1, '', 90, 0, 0)");
  }
  frmList2005& OpenList(int n, const std::string& tool = "ID_ListsMain1") {
    clsList& a = Open<clsList>(tool, std::to_string(n));
    return a.Editor();
  }
  // Takes the calls and empties the record, so each result covers only what was drawn since the
  // last one. A bare Calls() discards.
  std::vector<std::string> Calls() {
    std::vector<std::string> c = RecordedEngineCalls();
    RecordedEngineCalls().clear();
    return c;
  }
  static bool Has(const std::vector<std::string>& calls, const std::string& call) {
    return std::find(calls.begin(), calls.end(), call) != calls.end();
  }
  // Cells count from 0 and buttons from 1, so cell 7 is button 8. The Shift reader must be in
  // place before the timer fires, and is removed so that later touches do not inherit it.
  void Touch(frmList2005& f, const std::string& name, int cell, bool shift = false, bool secondary = false) {
    SetShiftKeyReader([shift] { return shift; });
    QueueRecordedTouch(name, cell, secondary ? 5 : 1);
    f.Timer1.Fire();
    SetShiftKeyReader(nullptr);
  }
  std::string ListScript() { return Script("QuilLists.SQL"); }
};

}  // namespace brenlo::manager::test

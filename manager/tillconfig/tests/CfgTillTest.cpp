// The till settings' adapter: the till list with its printer columns through the grid's filter, the
// first till made sure of, the editor's part, and the change script as SQL text.
#include "manager/tillconfig/clsCfgTill.h"

#include "manager/shell/tests/ManagerSupport.h"

namespace brenlo::manager::test {
namespace {

using ado::Variant;

class CfgTillTest : public FrameSessionTest {};

TEST_F(CfgTillTest, PrinterColumnsShownAndTypedThroughTheFilter) {
  clsCfgTill till;
  GridCell cell;
  cell.key = "PrRct";
  const struct { const char* stored; const char* shown; const char* typed; const char* after; } cases[] = {
      {"FFRECEIPT", "--", "Till 12", "0CRECEIPT"}, {"03SLIP", "Till 3", "--", "FFSLIP"},
      {"0AKITCHEN1", "Till 10", "Till 0", "00KITCHEN1"}, {"01BILL", "Till 1", "12", "00BILL"},
      {"02VOUCHER", "Till 2", "Till 255", "FFVOUCHER"}, {"BIRECEIPT", "Till 11", "Till 2.5", "02RECEIPT"},
      {"RERECEIPT", "Till 0", "Till 3.5", "04RECEIPT"}, {"FEBILL", "Till 254", "Till 254", "FEBILL"},
  };
  for (const auto& c : cases) {
    Variant v = Variant::FromText(c.stored);
    till.AfterGetValue(&cell, v);
    EXPECT_EQ(v.AsText(), c.shown) << c.stored;
    cell.value = Variant::FromText(c.typed);
    Variant typed = cell.value;
    till.BeforeSetValue(cell, Variant::FromText(c.stored), typed);
    EXPECT_EQ(typed.AsText(), c.after) << c.stored << " <- " << c.typed;
  }
  EXPECT_TRUE(prompter.boxes.empty());
  // Numbers no till reference can hold are refused: the cell keeps its value, one box each.
  for (const char* typed : {"Till 256", "Till 300", "Till -1", "Till 99999"}) {
    Variant v = Variant::FromText(typed);
    till.BeforeSetValue(cell, Variant::FromText("05BILL"), v);
    EXPECT_EQ(v.AsText(), "05BILL") << typed;
  }
  EXPECT_EQ(prompter.boxes, std::vector<std::string>(4, "Till number must be 0 to 255"));
  // Other columns, and values without a cell, pass unchanged.
  cell.key = "Name";
  Variant name = Variant::FromText("FF Bar");
  till.AfterGetValue(&cell, name);
  till.BeforeSetValue(cell, Variant::FromText("x"), name);
  EXPECT_EQ(name.AsText(), "FF Bar");
  Variant loose = Variant::FromText("FFRECEIPT");
  till.AfterGetValue(nullptr, loose);
  EXPECT_EQ(loose.AsText(), "FFRECEIPT");
  EXPECT_TRUE(clsCfgTill::IsPrinterColumn("PrDsp9"));
  EXPECT_FALSE(clsCfgTill::IsPrinterColumn("PrcVip"));
}

TEST_F(CfgTillTest, ListMakesSureOfTillOneAndScriptsTheGridsChanges) {
  Exec("DELETE FROM CfgTills");
  frame->ToolDo("ID_CfgTill2");
  auto* till = dynamic_cast<clsCfgTill*>(frame->Current());
  ASSERT_NE(till, nullptr);
  EXPECT_EQ(till->Part(), 2);
  till->SetPart(3);
  EXPECT_EQ(till->Part(), 2) << "another number leaves the part";
  EXPECT_EQ(Q("SELECT COUNT(*) FROM CfgTills WHERE TillNo=1"), "1");
  EXPECT_EQ(Script("QuilCfgTill.SQL"), "") << "till 1 is made without a script";
  EXPECT_EQ(grid.DataFilter(), till);
  // Widths: 4, ten eleven times, 4, five seventeen times, six twenty times (150 twips a unit).
  const struct { int column; long width; } widths[] = {{0, 600}, {1, 1500}, {11, 1500}, {12, 600}, {13, 750},
                                                       {29, 750}, {30, 900}, {49, 900}};
  for (const auto& w : widths) EXPECT_EQ(grid.ColumnWidth(0, w.column), w.width) << w.column;
  EXPECT_EQ(grid.ColumnTag(0, 0), "K");
  // A printer cell typed in the grid, then a till deleted there.
  Exec("INSERT INTO CfgTills (TillNo) VALUES (4)");
  frame->ToolDo("ID_CfgTill");
  GridCell cell;
  cell.key = "PrBil";
  cell.value = Variant::FromText("Till 1");
  const long row = frame->FindRowByKey(0, "4");
  ASSERT_GT(row, 0);
  ASSERT_TRUE(frame->GridUpdateCell(0, row, frame->ColumnOfKey(0, "PrBil"),
                                    grid.FilterTyped(cell, Variant::FromText("FFBILL"))));
  EXPECT_EQ(Q("SELECT PrBil FROM CfgTills WHERE TillNo=4"), "01BILL");
  EXPECT_EQ(frame->GridDeleteRows(0, {frame->FindRowByKey(0, "4")}), 1);
  EXPECT_EQ(Script("QuilCfgTill.SQL"),
            "-->NOTMASTER\r\n-->TIMESTAMP: 12/11/2026 16:35\r\nUPDATE CfgTills SET\r\n[PrBil]='01BILL'\r\n"
            " WHERE TillNo=4\r\n--->GO\r\n"
            "-->NOTMASTER\r\n-->TIMESTAMP: 12/11/2026 16:35\r\nDELETE FROM CfgTills WHERE TillNo=4\r\n--->GO\r\n");
}

}  // namespace
}  // namespace brenlo::manager::test

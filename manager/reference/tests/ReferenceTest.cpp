// The reference-table editors over a real database of a temporary root: the payment methods' rules,
// card flags, numbering and operator message; the analysis categories' type filter, refusals, first
// row and scripts with the category editor; the interface settings' tab and read-only rows; the about
// box's version.
#include "manager/reference/About.h"
#include "manager/reference/clsAnalysis.h"
#include "manager/reference/clsPayMeths.h"
#include "manager/reference/clsXInterface.h"
#include "manager/shell/ado/Ado.h"
#include "manager/shell/core/Module1.h"
#include "manager/shell/tests/ManagerSupport.h"

namespace brenlo::manager::test {
namespace {

using ado::Variant;

class ReferenceTest : public FrameSessionTest {
 protected:
  static int Entry(const BoundControl& c, const std::string& text) {
    for (int i = 0; c.list && i < c.list->Count(); ++i)
      if (c.list->Text(i) == text) return i;
    return -1;
  }
  frmPayMethodForm& Method(int n, const std::string& columns = "") {
    if (n != 1) Exec("INSERT INTO PayMeths (PymNo, Name) VALUES (" + std::to_string(n) + ", 'Card')");
    if (!columns.empty()) Exec("UPDATE PayMeths SET " + columns + " WHERE PymNo=" + std::to_string(n));
    return Open<clsPayMeths>("ID_PayMeths", std::to_string(n)).PayMethod();
  }
};

// -- payment methods

TEST(PayMethodRules, WhatTheTypeNumberAndOvertenderShow) {
  const struct { int type, number; bool over, change; const char* expect; } cases[] = {
      // typeEnabled cashback forex externApp depositVisible depositEnabled changeAsCashback cashDeclForced
      {0, 1, false, true, "0000000 1"}, {0, 2, false, true, "1000000 0"}, {2, 2, false, false, "1100000 0"},
      {3, 2, false, false, "1100000 0"}, {9, 2, false, false, "1000000 0"}, {7, 2, false, false, "1010000 1"},
      {13, 2, false, false, "1001000 0"}, {8, 2, false, false, "1000100 0"}, {8, 2, true, false, "1000110 0"},
      {99, 2, false, true, "1000001 0"}, {99, 2, false, false, "1000000 0"}, {6, 2, false, true, "1000000 0"},
  };
  for (const auto& c : cases) {
    const PayMethodRules r = PayMethodRulesFor(c.type, c.number, c.over, c.change);
    std::string got;
    for (bool b : {r.typeEnabled, r.cashbackVisible, r.forexVisible, r.externAppVisible, r.depositChangeVisible,
                   r.depositChangeEnabled, r.changeAsCashbackVisible})
      got += b ? '1' : '0';
    got += r.cashDeclarationForced ? " 1" : " 0";
    EXPECT_EQ(got, c.expect) << "type " << c.type << " number " << c.number;
  }
}

TEST(PayMethodRules, UpdateDerivesTheCardFlagsFromTheType) {
  const struct { int type; bool cashbackBefore, eft, cashback; } cases[] = {
      {1, true, false, false}, {9, true, true, false}, {2, true, true, true}, {3, false, true, false}, {0, false, false, false},
  };
  for (const auto& c : cases) {
    bool eft = !c.eft, cashback = c.cashbackBefore;
    EftFlagsFor(c.type, eft, cashback);
    EXPECT_EQ(eft, c.eft) << c.type;
    EXPECT_EQ(cashback, c.cashback) << c.type;
  }
}

TEST(PayMethodRules, EnterStopsAtFiveLineBreaks) {
  EXPECT_TRUE(PayTextTakesEnter(""));
  EXPECT_TRUE(PayTextTakesEnter("1\r\n2\r\n3\r\n4\r\n5"));
  EXPECT_FALSE(PayTextTakesEnter("1\r\n2\r\n3\r\n4\r\n5\r\n6"));
}

TEST_F(ReferenceTest, MethodOneIsCashWithItsDeclarationForced) {
  Exec("DELETE FROM PayMeths");
  frame->ToolDo("ID_PayMeths");
  EXPECT_EQ(Q("SELECT COUNT(*) FROM PayMeths"), "1");
  EXPECT_NE(Script("QuilPayMeths.SQL").find("INSERT PayMeths\r\n"), std::string::npos) << "the tills get method 1 too";
  Exec("UPDATE PayMeths SET CashDeclaration=0 WHERE PymNo=1");
  frmPayMethodForm& f = Method(1);
  EXPECT_FALSE(f.dcPaymentType.enabled);
  EXPECT_EQ(f.chkCashDeclaration.value, 1) << "a stored 0 is ticked again";
  EXPECT_FALSE(f.chkCashDeclaration.enabled);
  EXPECT_FALSE(f.chkWithCashLimitDrawer.enabled);
  f.CommandClick(1);
  EXPECT_NE(Q("SELECT CashDeclaration FROM PayMeths WHERE PymNo=1"), "0");
}

TEST_F(ReferenceTest, TheControlsFollowTheChosenType) {
  frmPayMethodForm& f = Method(4, "CashDeclaration=0, OverTender=0");
  EXPECT_TRUE(f.chkWithCashLimitDrawer.enabled);
  f.dcPaymentType.UserPick(Entry(f.dcPaymentType, "Currency"));
  EXPECT_TRUE(f.dcForexNo.visible);
  EXPECT_EQ(f.dcForexNo.text, "Free / Other");
  EXPECT_EQ(f.chkCashDeclaration.value, 1);
  EXPECT_FALSE(f.chkCashDeclaration.enabled);
  f.dcPaymentType.UserPick(Entry(f.dcPaymentType, "From Deposit"));
  EXPECT_FALSE(f.dcForexNo.visible);
  EXPECT_TRUE(f.chkCashDeclaration.enabled);
  EXPECT_EQ(f.chkCashDeclaration.value, 1) << "left ticked";
  EXPECT_TRUE(f.dcDepositChange.visible);
  EXPECT_FALSE(f.dcDepositChange.enabled);
  f.chkOvertender.UserClick(1);
  EXPECT_TRUE(f.dcDepositChange.enabled);
  EXPECT_TRUE(f.txtDepositChangeAsVoucherMin.enabled);
  f.dcPaymentType.UserPick(Entry(f.dcPaymentType, "Other"));
  f.chkChange.UserClick(1);
  EXPECT_TRUE(f.chkChangeAsCashback.visible);
  f.chkChange.UserClick(0);
  EXPECT_FALSE(f.chkChangeAsCashback.visible);
  // The type is written at once; hiding a control clears nothing.
  f.CommandClick(1);
  EXPECT_EQ(Q("SELECT PaymentType || '|' || (OverTender<>0) FROM PayMeths WHERE PymNo=4"), "99|1");
}

TEST_F(ReferenceTest, UpdateSetsEftAndCashbackFromTheType) {
  frmPayMethodForm& f = Method(4, "Cashback=1");
  f.dcPaymentType.UserPick(Entry(f.dcPaymentType, "EFT Shared (lodging)"));
  f.CommandClick(1);
  EXPECT_EQ(Q("SELECT (Eft<>0) || '|' || (Cashback<>0) FROM PayMeths WHERE PymNo=4"), "1|0");
  f.chkCashback.UserClick(1);
  f.dcPaymentType.UserPick(Entry(f.dcPaymentType, "EFT"));
  f.CommandClick(1);
  EXPECT_EQ(Q("SELECT (Eft<>0) || '|' || (Cashback<>0) FROM PayMeths WHERE PymNo=4"), "1|1");
  const std::string script = Script("QuilPayMeths.SQL");
  EXPECT_NE(script.find(" UPDATE PayMeths\r\n"), std::string::npos) << script;
  EXPECT_NE(script.find(" WHERE PymNo=4\r\n--->GO\r\n"), std::string::npos) << script;
}

TEST_F(ReferenceTest, NewMethodsAreOneToFiftyAndFree) {
  frmPayMethodForm& f = Method(4);
  prompter.numbers = {0};
  f.CommandClick(0);
  f.CommandClick(0);
  prompter.numbers = {51, 4};
  f.CommandClick(0);
  f.CommandClick(0);
  EXPECT_EQ(prompter.boxes, (std::vector<std::string>{"MAximum Payment Method is 50", "Payment Method 4 already exists\rCard"}));
  EXPECT_EQ(Q("SELECT COUNT(*) FROM PayMeths"), "2");
  prompter.numbers = {7};
  f.CommandClick(0);
  EXPECT_EQ(f.txtDescription.text, "PaymentMethod");
  EXPECT_EQ(f.txtPayText.text, "no text");
  EXPECT_EQ(f.dcPaymentType.text, "Standard cash");
  EXPECT_FALSE(f.dcForexNo.visible);
  EXPECT_EQ(f.dcFuncNo.text, "");
  for (BoundControl* c : {&f.chkTender, &f.chkChange, &f.chkRctPrint, &f.chkAccountAllow, &f.chkforHH, &f.chkCashDeclaration})
    EXPECT_EQ(c->value, 1) << c->name;
  f.CommandClick(1);
  EXPECT_EQ(Q("SELECT Name FROM PayMeths WHERE PymNo=7"), "PaymentMethod");
  EXPECT_NE(Script("QuilPayMeths.SQL").find(" INSERT PayMeths\r\n"), std::string::npos);
}

TEST_F(ReferenceTest, TheOperatorMessageTakesNoSixthLineBreak) {
  frmPayMethodForm& f = Method(4);
  f.txtPayText.UserText("1\r\n2\r\n3\r\n4\r\n5\r\n6");
  EXPECT_EQ(f.txtPayText.text, "1\r\n2\r\n3\r\n4\r\n5\r\n6") << "five breaks: six lines";
  f.txtPayText.UserText("1\r\n2\r\n3\r\n4\r\n5\r\n6\r\n");
  EXPECT_EQ(f.txtPayText.text, "1\r\n2\r\n3\r\n4\r\n5\r\n6");
  f.txtPayText.UserText("1\r\n2\r\n3\r\n4\r\n5\r\n6 more");
  EXPECT_EQ(f.txtPayText.text, "1\r\n2\r\n3\r\n4\r\n5\r\n6 more") << "text without a new break passes";
}

// -- analysis categories

TEST_F(ReferenceTest, TheTypeShowsAsTheGroupsTextAndIsStoredFromIt) {
  clsAnalysis& a = Open<clsAnalysis>("ID_Analysis", "");
  EXPECT_EQ(a.PermitCategory(), "System Configuration");
  GridCell type;
  type.key = "iValue";
  const struct { Variant stored; const char* shown; } shown[] = {
      {Variant::FromI4(1), "FOOD"}, {Variant::FromI4(2), "DRINK"}, {Variant::FromI4(3), "OTHER"}, {Variant::FromI4(7), "???"},
      {Variant::FromText("x"), "x"},
  };
  for (const auto& s : shown) {
    Variant v = s.stored;
    a.AfterGetValue(&type, v);
    EXPECT_EQ(v.AsText(), s.shown);
  }
  const struct { const char* typed; int32_t stored; } typed[] = {{"FOOD", 1}, {"DRINK", 2}, {"drink", 3}, {"DRINK ", 3}, {"", 3}, {"OTHER", 3}};
  for (const auto& t : typed) {
    Variant v = Variant::FromText(t.typed);
    a.BeforeSetValue(type, Variant(), v);
    EXPECT_EQ(v.AsI4(), t.stored) << "\"" << t.typed << "\"";
  }
  GridCell description;
  description.key = "sValue";
  Variant d = Variant::FromText("DRINK");
  a.BeforeSetValue(description, Variant(), d);
  EXPECT_EQ(d.AsText(), "DRINK") << "other columns as typed";
  // The names are read with the list: a group renamed later shows at the next load.
  Exec("UPDATE SysValues SET sValue='DRINKS' WHERE FieldName='AnalysisGroup' AND FieldIndex=2");
  EXPECT_EQ(a.GroupText(2), "DRINK");
  EXPECT_EQ(frmAnalysisForm::GetAnalysisGroup(2), "DRINKS");
  EXPECT_EQ(frmAnalysisForm::GetAnalysisGroup(4), "???");
  frame->ToolDo("ID_Analysis");
  EXPECT_EQ(static_cast<clsAnalysis*>(frame->Current())->GroupText(2), "DRINKS");
}

TEST_F(ReferenceTest, TheListAddsNoRowsAndChangesOnlyCategories) {
  Exec("DELETE FROM SysValues WHERE FieldName='Category'");
  frame->ToolDo("ID_Analysis");
  EXPECT_EQ(Q("SELECT COUNT(*) FROM SysValues WHERE FieldName='Category' AND FieldIndex=0"), "1");
  EXPECT_NE(Script("QuilSysValues.SQL").find(" WHERE FieldName='Category' AND FieldIndex=0\r\n"), std::string::npos)
      << "the tills get the row too";
  EXPECT_EQ(grid.list->RecordCount(), 0);
  // The empty list opens ready for a first entry, which is refused at once.
  EXPECT_EQ(prompter.boxes, std::vector<std::string>{"Analysis categories cannot be added"});
  EXPECT_EQ(frame->NewGridRow(0), nullptr);
  prompter.boxes.clear();
  int cancel = 0;
  frame->Current()->BeforeInsert(cancel);
  EXPECT_EQ(cancel, 1);
  EXPECT_EQ(prompter.boxes, std::vector<std::string>{"Analysis categories cannot be added"});
  // A change of a row that is not a category is cancelled without a word.
  ado::Recordset rs;
  rs.Open("SELECT * FROM SysValues WHERE FieldName='AnalysisGroup' AND FieldIndex=1", *Module1().SharedConnection,
          ado::adOpenKeyset, ado::adLockOptimistic);
  int status = ado::adStatusOK;
  frame->Current()->WillChangeRecord(ado::adRsnFirstChange, 1, status, rs);
  frame->Current()->WillChangeRecord(ado::adRsnUpdate, 1, status, rs);
  EXPECT_EQ(status, ado::adStatusCancel);
  EXPECT_EQ(prompter.boxes.size(), 1u);
}

TEST_F(ReferenceTest, TheCategoryEditorChangesTextAndGroup) {
  Exec("UPDATE SysValues SET sValue='Starters' WHERE FieldName='Category' AND FieldIndex=12");
  clsAnalysis& a = Open<clsAnalysis>("ID_Analysis", "Category,12");
  auto& f = static_cast<frmAnalysisForm&>(a.Form());
  EXPECT_EQ(f.labCatNo.text, "Analysis category 12");
  EXPECT_EQ(f.txtDescription.text, "Starters");
  EXPECT_EQ(f.dcCatType.text, "OTHER");
  EXPECT_FALSE(f.cmdCommands[0]->enabled);
  EXPECT_FALSE(f.cmdCommands[2]->enabled);
  f.RunCommand("new");
  f.RunCommand("delete");
  EXPECT_EQ(Q("SELECT COUNT(*) FROM SysValues WHERE FieldName='Category'"), "101");
  f.dcCatType.UserPick(Entry(f.dcCatType, "DRINK"));
  EXPECT_EQ(f.Row()->Get("iValue").AsI4(), 2) << "written at once";
  f.txtDescription.UserText("Cold starters and more than thirty");
  EXPECT_EQ(f.txtDescription.text, "Cold starters and more than th");
  f.CommandClick(1);
  EXPECT_EQ(Q("SELECT sValue || '|' || iValue FROM SysValues WHERE FieldName='Category' AND FieldIndex=12"),
            "Cold starters and more than th|2");
  const std::string script = Script("QuilSysValues.SQL");
  EXPECT_NE(script.find(" UPDATE SysValues\r\n"), std::string::npos) << script;
  EXPECT_NE(script.find(" WHERE FieldName='Category' AND FieldIndex=12\r\n--->GO\r\n"), std::string::npos) << script;
  f.CommandClick(3);
  EXPECT_EQ(Q("SELECT sValue || '|' || iValue FROM SysValues WHERE FieldName='Category' AND FieldIndex=12"), "Starters|3")
      << "restore writes back the values it was shown with";
}

// -- interface settings and the about box

TEST_F(ReferenceTest, InterfaceSettingsKeepTheirTabAndOnlyRowOneIsEditable) {
  frame->vParam = Variant::FromText("Loyalty");
  clsXInterface& a = Open<clsXInterface>("ID_XInterface", "");
  EXPECT_EQ(a.InitialTab(), "Loyalty");
  EXPECT_EQ(a.PermitCategory(), "System Configuration");
  // A settings row numbered otherwise opens read-only.
  Exec("UPDATE CfgSys SET Numb=2");
  Open<clsXInterface>("ID_XInterface", "2");
  EXPECT_FALSE(static_cast<clsXInterface*>(frame->Current())->Editable());
  Exec("UPDATE CfgSys SET Numb=1");
  Open<clsXInterface>("ID_XInterface", "1");
  EXPECT_TRUE(static_cast<clsXInterface*>(frame->Current())->Editable());
  EXPECT_EQ(static_cast<clsXInterface*>(frame->Current())->InitialTab(), "") << "the menu gives no tab";
}

TEST(About, TheVersionInPlainDecimals) {
  const struct { const char* line; const char* shown; } cases[] = {
      {"Version 2.01.0502", "Version 2.1.502"}, {"Version 4.0.1", "Version 4.0.1"}, {"Version 10.00.0000", "Version 10.0.0"},
  };
  for (const auto& c : cases) EXPECT_EQ(AboutVersion(c.line), c.shown);
  EXPECT_EQ(AboutTitle("Pexon POS"), "Pexon POS Quil");
}

}  // namespace
}  // namespace brenlo::manager::test

// The customers' editor.
#include "manager/tableplan/clsCustomers.h"

#include "manager/catalogue/clsDepts.h"
#include "manager/shell/ado/Ado.h"
#include "manager/shell/core/MainFrame.h"
#include "manager/shell/core/Module1.h"
#include "manager/shell/core/RecordRoutines.h"
#include "manager/shell/core/Services.h"
#include "platform/text/Text.h"

namespace brenlo::manager {

using ado::Variant;

namespace {
// Without a main window the answer is no, so queries keep to the active customers.
bool ShowingAll() {
  MainFrame* f = Frame();
  return f && f->CustomersAll;
}

// Shared by the list and the single-row query. The leading blank matters, as the text is appended
// directly to a table name or condition.
const char* const kOrder = " ORDER BY [LastName], [FirstName], [Title]";
}  // namespace

frmCustomerForm::frmCustomerForm()
    : DetailForm("frmCustomer", "Customers"),
      txtID(AddText("txtID", "Cust No:", 8)),
      labMode(AddLabel("labMode", "")),
      labNameComposite(AddLabel("labNameComposite", "Name:")),
      txtLastName(AddText("txtLastName", "Last name:", 50)),
      txtFirstName(AddText("txtFirstName", "First name:", 50)),
      dcTitle(AddCombo("dcTitle", "Title:")),
      dcGroup(AddCombo("dcGroup", "Group:")),
      txtPostcode(AddText("txtPostcode", "Postcode:", 10)),
      txtCreditLimit(AddText("txtCreditLimit", "Credit limit:", 10)),
      txtEMail(AddText("txtEMail", "email:", 80)),
      chkActive(AddCheck("chkActive", "Active:")),
      btnActive(AddButton("btnActive", "Show all")) {
  width = 7600;
  height = 6200;
  pages = {"Main", "Contact", "Info"};
  tabsName = "SSActiveTabs1";
  for (BoundControl* c : {&txtID, &labMode, &labNameComposite, &txtLastName, &txtFirstName, &dcTitle, &dcGroup,
                          &txtPostcode, &txtCreditLimit})
    c->page = "Main";
  // Names count from 1 and the arrays from 0: index 2 makes "txtTel3", which BindControls ties to
  // column Tel3.
  for (int i = 0; i < 3; ++i) {
    const std::string n = std::to_string(i + 1);
    txtAddress[i] = &AddText("txtAddress" + n, "Address " + n + ":", 80);
    txtAddress[i]->page = "Main";
    txtTel[i] = &AddText("txtTel" + n, "Tel " + n + ":", 25);
    txtTel[i]->page = "Contact";
    txtInfo[i] = &AddText("txtInfo" + n, "Info " + n + ":", 100);
    txtInfo[i]->page = "Info";
  }
  txtEMail.page = "Contact";
  txtID.digitsOnly = true;
  txtID.enabled = false;
  // The customer group is not edited here: the box only shows the standard group, bound to nothing.
  dcGroup.SetList(ValueList::Fixed("CustomerGroupID", "Group", 20, {{1, "Standard"}}));
  dcGroup.SetCode(Variant::FromI4(1));
  // The name line follows the names as they are typed.
  txtLastName.onChange = txtFirstName.onChange = dcTitle.onChange = [this] { NameComposite(); };
  // The list is loaded again with the other filter: the editor closes, so nothing of this form is
  // used after the command.
  btnActive.onClick = [] {
    if (MainFrame* f = Frame()) {
      f->CustomersAll = !f->CustomersAll;
      f->ToolDo("ID_Customers");
    }
  };
  AddCommandBar();
  labMode.SetText(UserNumbers() ? "User ID Mode" : "Auto ID Mode");
}

bool frmCustomerForm::UserNumbers() { return Module1().CustomersMode != 0; }

std::string frmCustomerForm::TableName() const { return Module1().CustomersTableName; }

// Opens the customer the list stands on, under the same active filter as the list. Customer 12
// gives WHERE ID=12 AND [Active]<>0 unless all are shown, so a customer who is no longer active
// yields an empty recordset then.
std::string frmCustomerForm::RowSource(ado::Recordset& rs) {
  number_ = rs.Get("ID").AsI4();
  std::string sql = "SELECT * FROM " + TableName() + " WHERE ID=" + std::to_string(number_);
  if (!ShowingAll()) sql += " AND [Active]<>0";
  sql += kOrder;
  return sql;
}

void frmCustomerForm::BindControls() {
  for (auto [c, column] : std::vector<std::pair<BoundControl*, const char*>>{
           {&txtID, "ID"}, {&txtLastName, "LastName"}, {&txtFirstName, "FirstName"}, {txtAddress[0], "Address1"},
           {txtAddress[1], "Address2"}, {txtAddress[2], "Address3"}, {&txtPostcode, "Postcode"},
           {&txtCreditLimit, "CreditLimit"}, {txtTel[0], "Tel1"}, {txtTel[1], "Tel2"}, {txtTel[2], "Tel3"},
           {&txtEMail, "Email"}, {txtInfo[0], "Info1"}, {txtInfo[1], "Info2"}, {txtInfo[2], "Info3"}})
    binder.Bind(*c, column);
  // The number stays locked after every binding; only CmdNew opens it, and only when users number
  // the customers.
  txtID.enabled = false;
  // The leading empty entry lets a customer go without a title.
  dcTitle.list = ValueList::Texts("Title", 10, {"", "Mr", "Mrs", "Miss", "Ms", "Dr", "Rev"});
  binder.Bind(dcTitle, "Title");
  binder.Bind(chkActive, "Active");
}

void frmCustomerForm::AfterShow() {
  // Copies the row's values as they are now, for CmdRestore. Clearing first means that an empty
  // recordset leaves no values of the previous customer behind.
  shown_.clear();
  if (ado::Recordset* rs = Row(); rs && !rs->IsEOF())
    for (int i = 0; i < rs->FieldCount(); ++i) shown_.emplace_back(rs->Fields(i).Name, rs->Get(i));
  try {
    const Variant limit = SharedSql().QueryValue("SELECT CustomerCreditLimitDefault FROM Cfgsys WHERE Numb=1");
    // A missing or NULL setting, like a failed query, keeps the limit held so far, which starts at
    // 0.
    if (!limit.IsEmpty() && !limit.IsNull()) creditLimitDefault_ = limit.AsR8();
  } catch (const std::exception& e) {
    LogPrintf("frmCustomer credit limit: %s", e.what());
  }
  labMode.SetText(UserNumbers() ? "User ID Mode" : "Auto ID Mode");
  ShowAllOrActive();
  NameComposite();
}

void frmCustomerForm::ShowAllOrActive() { btnActive.SetText(ShowingAll() ? "Show active only" : "Show all"); }

// The two blanks are added even when a part is empty, so no title with "Ann" and "Lee" gives " Ann
// Lee".
void frmCustomerForm::NameComposite() {
  std::string line = dcTitle.text;
  line += ' ';
  line += txtFirstName.text;
  line += ' ';
  line += txtLastName.text;
  labNameComposite.SetText(line);
}

// Starts a customer in the open recordset without asking for a number in a dialog. In user
// numbering the number field is opened and focused instead, and UpdateCheck tests the entry on
// saving.
void frmCustomerForm::CmdNew() {
  if (ado::Recordset* rs = Row(); rs && !ConfirmSaveChanges(*rs)) return;
  ado::Recordset& rs = OpenRow();
  // Nothing is bound yet when no customer has been shown. The controls must be bound before
  // AddNew, and AfterShow also fetches the default credit limit put into the new row below.
  if (binder.Bound().empty()) {
    BindControls();
    AfterShow();
  }
  rs.AddNew();
  FillColumnDefaults(TableName(), "ID", rs);
  // Comes after the column defaults so that the configured limit replaces the column's own.
  rs.Put("CreditLimit", Variant::FromR8(creditLimitDefault_));
  // UpdateCheck and CmdDelete recognise an unsaved customer by this mark.
  if (clsDBTable* t = CurrentTable()) t->SetTabOp("new");
  txtID.enabled = UserNumbers();
  if (txtID.enabled && focus) focus("txtID");
}

bool frmCustomerForm::UpdateCheck() {
  // When the database assigns the numbers there is nothing to check.
  if (!UserNumbers()) return true;
  if (brenlo::text::TrimBlanks(txtID.text).empty()) {
    Prompt().Box("Customer ID not entered", MB_OK | MB_ICONEXCLAMATION);
    if (focus) focus("txtID");
    return false;
  }
  clsDBTable* t = CurrentTable();
  // Only a new customer can clash with a taken number, as the number of an existing one is locked.
  if (!t || t->TabOp() != "new") return true;
  int64_t n = 0;
  // The limit of eight digits also keeps the number within 32 bits for the cast in the query
  // below.
  if (!ParseWholeNumber(txtID.text, n) || n > 99999999) return false;
  const Variant found =
      SharedSql().QueryValue("SELECT [ID] FROM " + TableName() + " WHERE ID=?", {Variant::FromI4(static_cast<int32_t>(n))});
  // No row came back, so the number is free.
  if (found.IsEmpty()) return true;
  Prompt().Box("Customer " + std::to_string(n) + " already exists", MB_OK | MB_ICONEXCLAMATION);
  return false;
}

// Once saved, the number is the customer's key and is locked again.
void frmCustomerForm::AfterUpdate() { txtID.enabled = false; }

void frmCustomerForm::CmdCancel() {
  DetailForm::CmdCancel();
  txtID.enabled = false;
}

void frmCustomerForm::CmdDelete() {
  clsDBTable* t = CurrentTable();
  if (t && t->TabOp() == "new") {
    // A customer not saved yet is only dropped: the one shown before it stays.
    CmdCancel();
    return;
  }
  DetailForm::CmdDelete();
}

// Brings the customer back as last shown, also after a deletion. With user numbering the table's
// own restore does the work; otherwise the values copied in AfterShow are written back.
void frmCustomerForm::CmdRestore() {
  clsDBTable* t = CurrentTable();
  if (!t) return;
  t->SetTabOp("update");
  // Opened under RowSource's filter, so the recordset is empty when the customer was deleted or is
  // filtered out.
  ado::Recordset& rs = OpenRow();
  if (UserNumbers()) {
    t->rsRestore(rs);
  } else {
    // The database numbers the customers: every other column comes back and the number stays (a
    // deleted customer comes back under a new number).
    if (rs.IsEOF()) {
      rs.AddNew();
      t->SetTabOp("new");
    }
    // The ID is left out because the database assigns it.
    for (const auto& [name, value] : shown_)
      if (name != "ID") rs.Put(name, value);
  }
  rs.Update();
  RowReShow();
  txtID.enabled = false;
}

std::string clsCustomers::ListQuery() const {
  std::string sql = "SELECT * FROM " + Module1().CustomersTableName;
  if (!ShowingAll()) sql += " WHERE [Active]<>0";
  sql += kOrder;
  return sql;
}

// Makes sure there is a customer before the list is loaded, so that the list can show it. Where
// the database numbers the customers only a last name is given; where users do, the row is looked
// for and made by its ID "1".
void clsCustomers::ListLoad(const brenlo::sql::Variant&) {
  const std::string query = ListQuery();
  // Added straight to the table, without a script; a row that cannot be added is left out.
  if (Module1().CustomersMode == 0) EnsureRowByText(query, "LastName", "Default Customer");
  else EnsureRowByText(query, "ID", "1");
  LoadList(query);
}

void clsCustomers::FillKeys(ado::Recordset& rs) {
  // The keys are cleared first, so that a row without a readable ID leaves 0 and not the number of
  // the customer handled before.
  for (int i = 0; i < 3; ++i) helper_.KeyValue(i) = 0;
  helper_.KeyKind(0) = helper_.KeyKind(1) = 0;
  // A new customer of mode 0 has no number before it is inserted.
  try {
    const Variant id = rs.Get("ID");
    if (!id.IsNull() && !id.IsEmpty()) helper_.KeyValue(0) = id.AsI4();
  } catch (const std::exception&) {
  }
}

// Repeats the key lookup of FillKeys after the change, because a customer numbered by the database
// had key 0 until the insert. The key must be set before the helper is called. If the ID cannot be
// read, the earlier key stands.
bool clsCustomers::RecordChangeComplete(int reason, long count, const brenlo::sql::SqlError* error, int& status,
                                        ado::Recordset& rs) {
  // The number the database gave a new customer is the one scripted.
  try {
    const Variant id = rs.Get("ID");
    if (!id.IsNull() && !id.IsEmpty()) helper_.KeyValue(0) = id.AsI4();
  } catch (const std::exception&) {
  }
  helper_.RecordChangeComplete(reason, count, error, status, rs);
  return false;
}

}  // namespace brenlo::manager

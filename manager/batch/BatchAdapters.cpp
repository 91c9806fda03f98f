// The batch editors' table adapters.
#include "manager/batch/BatchAdapters.h"

#include "manager/batch/frmBatch.h"
#include "manager/batch/frmBatchProductsEdit.h"
#include "manager/catalogue/CatalogueAdapter.h"
#include "manager/shell/core/Module1.h"
#include "manager/shell/core/Services.h"
#include "manager/shell/core/clsDB.h"
#include "platform/text/Text.h"

namespace brenlo::manager {

namespace {
using ado::Variant;

const BatchTable kProducts{"clsBatchProducts", "Products", "PLU", "Products", "\\QuilProducts.SQL", ""};
const BatchTable kProductsEdit{"clsBatchProductsEdit", "Products", "PLU", "Products", "\\QuilPROD.SQL", ""};
const BatchTable kTills{"clsBatchTills", "CfgTills", "TillNo", "Tills", "\\QuilCfgTill.SQL", ""};
const BatchTable kTables{"clsBatchTables", "Tables", "TblNo", "Tables", "\\QuilTables.SQL", "Table"};
const BatchTable kRooms{"clsBatchRooms", "Rooms", "RoomNo", "Rooms", "\\QuilRooms.SQL", "Room"};
const BatchTable kLists{"clsBatchLists", "ListHdrs", "ListNo", "Lists", "\\QuilLists.SQL", "List"};

std::string ScriptFolder() { return Session() ? Session()->SQLTarget() : std::string(); }
}  // namespace

clsBatchAdapter::clsBatchAdapter(const BatchTable& t) : t_(t) {}

clsBatchAdapter::~clsBatchAdapter() = default;

std::string clsBatchAdapter::ListSource() const {
  return std::string("SELECT * FROM ") + t_.table + " ORDER BY " + t_.key;
}

void clsBatchAdapter::ListLoad(const brenlo::sql::Variant&) {
  if (MainFrame* f = Frame()) f->GridLoad(*this, ListSource());
}

void clsBatchAdapter::ListViewAdjust() {
  if (MainFrame* f = Frame()) AdjustColumns(*f);
}

void clsBatchAdapter::AdjustColumns(MainFrame& f) {
  f.GridColumnCaption(0, t_.key, t_.keyCaption);
  f.GridKeyColumns(0, t_.key);
}

DetailForm& clsBatchAdapter::Form() {
  if (!form_) form_ = std::make_unique<frmBatchForm>();
  return *form_;
}

frmBatchForm& clsBatchAdapter::Batch() { return static_cast<frmBatchForm&>(Form()); }

void clsBatchAdapter::DetailShow(ado::Recordset& rs) {
  if (MainFrame* f = Frame()) f->calls.push_back("DetailShow " + ClassName());
  Prompt().PromptHide();
  frmBatchForm& f = Batch();
  f.Setup(t_.table);
  f.EnableEditControls(true);
  f.DetailShow(rs);
  f.ApplyEditPermissions();
  f.AdjustPermissions();
  Show();
}

void clsBatchAdapter::Show() { ShowDetailWindow(Form(), true); }

void clsBatchAdapter::Hide() {
  if (form_) ShowDetailWindow(*form_, false);
}

void clsBatchAdapter::ATabClose() {
  if (form_) form_->UnloadForClose();
  Prompt().PromptUnload();
}

bool clsBatchAdapter::WillChangeRecord(int reason, long count, int& status, ado::Recordset& rs) {
  helper_.NoDeleteConfirm = true;
  helper_.ScriptFile = ScriptFolder() + t_.scriptFile;
  helper_.BuildChangeSql(reason, count, status, rs, t_.table, t_.key, "");
  return false;
}

bool clsBatchAdapter::RecordChangeComplete(int reason, long count, const brenlo::sql::SqlError* error, int& status,
                                           ado::Recordset& rs) {
  helper_.WriteChangeSql(reason, count, error, status, rs);
  return false;
}

// -- products

clsBatchProducts::clsBatchProducts() : clsBatchAdapter(kProducts) {}

std::string clsBatchProducts::ListSource() const {
  return std::string("SELECT * FROM Products WHERE PLU<") + "99999999999999" + " AND [ProdType]<>" + std::to_string(90) +
         " ORDER BY PLU";
}

std::string clsBatchProducts::Caption(const std::string& column) {
  static const std::pair<const char*, const char*> kNamed[] = {{"ProdType", "Type"},           {"ProdCat", "Cat"},
                                                               {"MMOffer", "Offer M&M"},       {"MMBucket", "Bucket M&M"},
                                                               {"DspPriority", "Priority printer"}};
  for (const auto& [name, caption] : kNamed)
    if (brenlo::text::EqualNoCase(column, name)) return caption;
  for (int n = 1; n <= 4; ++n)
    if (brenlo::text::EqualNoCase(column, "Price" + std::to_string(n))) return "Price " + std::to_string(n);
  for (int n = 1; n <= 9; ++n)
    if (brenlo::text::EqualNoCase(column, "Dsp" + std::to_string(n))) return "KP " + std::to_string(n);
  return column;
}

void clsBatchProducts::AdjustColumns(MainFrame& f) {
  // Each step that fails (a column the table lacks) is passed over.
  auto step = [](const std::function<void()>& s) {
    try {
      s();
    } catch (const std::exception&) {
    }
  };
  step([&] { f.GridKeyColumns(0, "PLU"); });
  for (const char* c : {"Price1", "Price2", "Price3", "Price4", "ProdType", "ProdCat", "MMOffer", "MMBucket", "DspPriority",
                        "Dsp1", "Dsp2", "Dsp3", "Dsp4", "Dsp5", "Dsp6", "Dsp7", "Dsp8", "Dsp9"})
    f.GridColumnCaption(0, c, Caption(c));
  for (int n = 1; n <= 4; ++n) step([&] { f.GridColumnFormat(0, f.ColumnOfKey(0, "Price" + std::to_string(n)), "0.00"); });
  step([&] { f.GridAdjust("5,16,5,5,5,5,4,3,3,3,7,7,7,4,4,4,4,4,4,4,4,4,4,4,6,5,5,5"); });
  // The first column stands out in light yellow (red FF, green FF, blue C0); "VAT" keeps the band's look.
  step([&] { f.GridColumnLook(0, "PLU", kAlignDefault, 0xC0FFFF); });
  step([&] { f.GridColumnLook(0, "VAT", kAlignDefault); });
}

bool clsBatchProducts::ListShowXtra(GridCell* cell, std::string& text) {
  text = "???";
  bool answer = true;
  if (!cell) return answer;
  try {
    const std::string caption = Caption(cell->key);
    const std::string value = cell->value.IsNull() || cell->value.IsEmpty() ? std::string() : cell->value.AsText();
    std::string query;
    long long n = 0;
    const bool number = brenlo::text::ParseInt(std::string(brenlo::text::TrimBlanks(value)), n);
    if (caption == "Dept") {
      query = "SELECT Name from Depts WHERE DptNo=?";
    } else if (caption == "Cat") {
      query = "SELECT sValue FROM SysValues WHERE FieldName='Category' AND FieldIndex=?";
      n += 1;
    } else if (caption == "Type") {
      query = "SELECT sValue FROM SysValues WHERE FieldName='PluType' AND FieldIndex=?";
    } else if (caption == "PriceType") {
      query = "SELECT sValue FROM SysValues WHERE FieldName='PriceType' AND FieldIndex=?";
    } else if (caption == "Discount") {
      text = value == "0" ? "not discountable" : "discountable";
      return answer;
    } else if (caption == "ListMenu" || caption == "ListQual" || caption == "ListExtra") {
      if (value == "0") {
        text = "No list";
        return answer;
      }
      query = "SELECT Description FROM ListHdrs WHERE ListNo=?";
    } else {
      return false;
    }
    // The value is bound as a number: a cell that is none finds nothing.
    if (!number) return answer;
    const Variant found = SharedSql().QueryValue(query, {Variant::FromI8(static_cast<int64_t>(n))});
    if (!found.IsEmpty() && !found.IsNull()) text = std::string(brenlo::text::TrimBlanks(found.AsText()));
  } catch (const std::exception&) {
  }
  return answer;
}

// -- the product fast edit

clsBatchProductsEdit::clsBatchProductsEdit() : clsBatchProducts(kProductsEdit) {}

DetailForm& clsBatchProductsEdit::Form() {
  if (!form_) form_ = std::make_unique<frmBatchProductsEditForm>();
  return *form_;
}

void clsBatchProductsEdit::DetailShow(ado::Recordset& rs) {
  if (MainFrame* f = Frame()) f->calls.push_back("DetailShow " + ClassName());
  Prompt().PromptHide();
  Hide();
  // The batch permit of the current adapter's category; a refusal has shown its warning.
  clsDBTable* current = CurrentTable();
  if (!Session() || !Session()->IsAllowed(current ? current->PermitCategory() : PermitCategory(), 6)) return;
  auto& f = static_cast<frmBatchProductsEditForm&>(Form());
  f.EnableEditControls(true);
  f.DetailShow(rs);
  f.ApplyEditPermissions();
  Show();
}

bool clsBatchProductsEdit::WillChangeRecord(int reason, long count, int& status, ado::Recordset& rs) {
  if (!helper_.WillChangeRecord(reason, count, status, rs)) return false;
  helper_.KeyText(0) = rs.Get("PLU").AsText();
  helper_.KeyKind(0) = 1;
  for (int i = 0; i < 3; ++i) helper_.KeyValue(i) = 0;
  helper_.TableCode = 1;
  helper_.ScriptFile = ScriptFolder() + t_.scriptFile;
  return false;
}

bool clsBatchProductsEdit::RecordChangeComplete(int reason, long count, const brenlo::sql::SqlError* error, int& status,
                                                ado::Recordset& rs) {
  helper_.RecordChangeComplete(reason, count, error, status, rs);
  return false;
}

// -- tills, tables, rooms

clsBatchTills::clsBatchTills() : clsBatchAdapter(kTills) {}

void clsBatchTills::AdjustColumns(MainFrame& f) {
  f.GridKeyColumns(0, "TillNo");
  std::string widths = "4";
  for (int i = 0; i < 11; ++i) widths += ",10";
  widths += ",4";
  for (int i = 0; i < 17; ++i) widths += ",5";
  for (int i = 0; i < 20; ++i) widths += ",6";
  f.GridAdjust(widths);
  std::vector<std::pair<std::string, std::string>> captions = {{"TillNo", "Till"}, {"RMess1", "Receipt line 1"}};
  for (int n = 2; n <= 5; ++n) captions.push_back({"RMess" + std::to_string(n), "..line " + std::to_string(n)});
  captions.push_back({"BMess1", "Bill line 1"});
  for (int n = 2; n <= 5; ++n) captions.push_back({"BMess" + std::to_string(n), "..line " + std::to_string(n)});
  static const std::pair<const char*, const char*> kPrinters[] = {
      {"PrRct", "Prt Receipt"}, {"PrSlp", "..slip"}, {"PrAud", "..audit"},   {"PrRpt", "..report"},  {"PrChq", "..cheque"},
      {"PrEft", "..Eft"},       {"PrBil", "..bill"}, {"PrVch", "..voucher"}, {"PrRsv", "..reserve"}, {"prDsp1", "..kitchen 1"}};
  for (const auto& [c, t] : kPrinters) captions.push_back({c, t});
  for (int n = 2; n <= 9; ++n) captions.push_back({"PrDsp" + std::to_string(n), ".." + std::to_string(n)});
  static const std::pair<const char*, const char*> kRest[] = {{"TblMin", "Tbl min"},       {"TblMax", "Tbl max"},
                                                              {"PrcVip", "VIP band"},      {"PrcDflt", "Default band"},
                                                              {"ProxyTill", "Proxy till"}};
  for (const auto& [c, t] : kRest) captions.push_back({c, t});
  for (const auto& [key, caption] : captions) f.GridColumnCaption(0, key, caption);
}

clsBatchTables::clsBatchTables() : clsBatchAdapter(kTables) {}

clsBatchRooms::clsBatchRooms() : clsBatchAdapter(kRooms) {}

// -- key lists

clsBatchLists::clsBatchLists() : clsBatchAdapter(kLists) {}

bool clsBatchLists::WillChangeRecord(int reason, long count, int& status, ado::Recordset& rs) {
  deletedList_ = -1;
  if (!helper_.WillChangeRecord(reason, count, status, rs)) return false;
  try {
    const int32_t n = rs.Get("ListNo").AsI4();
    for (int i = 0; i < 3; ++i) {
      helper_.KeyKind(i) = 0;
      helper_.KeyValue(i) = i == 0 ? n : 0;
    }
    // A deleted header is scripted with its buttons, as statements, once it is gone.
    helper_.TableCode = reason == ado::adRsnDelete ? -1 : 22;
    if (reason == ado::adRsnDelete) deletedList_ = n;
    helper_.ScriptFile = ScriptFolder() + t_.scriptFile;
  } catch (const std::exception& e) {
    LogPrintf("clsBatchLists: %s", e.what());
  }
  return false;
}

bool clsBatchLists::RecordChangeComplete(int reason, long count, const brenlo::sql::SqlError* error, int& status,
                                         ado::Recordset& rs) {
  helper_.RecordChangeComplete(reason, count, error, status, rs);
  if (reason != ado::adRsnDelete || deletedList_ < 0 || error) return false;
  const std::string n = std::to_string(deletedList_);
  deletedList_ = -1;
  const std::string headers = "DELETE FROM ListHdrs WHERE ListNo=" + n, items = "DELETE FROM ListItems WHERE ListNo=" + n;
  try {
    Module1().SharedConnection->Execute(items);
  } catch (const std::exception& e) {
    LogPrintf("clsBatchLists: the buttons of list %s stay: %s", n.c_str(), e.what());
  }
  ScriptBlock block(ScriptFolder() + t_.scriptFile, false);
  block.Statement(headers);
  block.Statement(items);
  return false;
}

std::unique_ptr<clsDBTable> CreateBatchAdapter(const std::string& className) {
  if (className == "clsBatchProducts") return std::make_unique<clsBatchProducts>();
  if (className == "clsBatchProductsEdit") return std::make_unique<clsBatchProductsEdit>();
  if (className == "clsBatchTills") return std::make_unique<clsBatchTills>();
  if (className == "clsBatchTables") return std::make_unique<clsBatchTables>();
  if (className == "clsBatchRooms") return std::make_unique<clsBatchRooms>();
  if (className == "clsBatchLists") return std::make_unique<clsBatchLists>();
  return nullptr;
}

}  // namespace brenlo::manager

// The till settings' adapter.
#include "manager/tillconfig/clsCfgTill.h"

#include <cctype>

#include "manager/shell/ado/Ado.h"
#include "manager/shell/core/General.h"
#include "manager/shell/core/Module1.h"
#include "manager/shell/core/RecordRoutines.h"
#include "manager/shell/core/Services.h"
#include "manager/shell/core/clsDB.h"
#include "manager/tillconfig/frmCfgTill.h"
#include "manager/tilldevices/frmCfgTill2.h"
#include "platform/text/Text.h"

namespace brenlo::manager {

namespace {
using ado::Variant;

const char* const kPrinterColumns[] = {"PrRct", "PrSlp", "PrAud", "PrRpt",  "PrChq",  "PrEft",  "PrBil",
                                       "PrVch", "PrRsv", "prDsp1", "prDsp2", "prDsp3", "prDsp4", "prDsp5",
                                       "prDsp6", "prDsp7", "prDsp8", "prDsp9"};

// The till number of a printer reference: its first two characters as hexadecimal digits, up to the
// first that is none (0 when the first is none).
int TillOfReference(const std::string& reference) {
  int till = 0;
  for (size_t i = 0; i < 2 && i < reference.size(); ++i) {
    const char c = static_cast<char>(std::toupper(static_cast<unsigned char>(reference[i])));
    const int digit = c >= '0' && c <= '9' ? c - '0' : c >= 'A' && c <= 'F' ? c - 'A' + 10 : -1;
    if (digit < 0) break;
    till = till * 16 + digit;
  }
  return till;
}
}  // namespace

clsCfgTill::clsCfgTill() { Prompt().PromptText("Double click on a row to edit the till details"); }

clsCfgTill::~clsCfgTill() {
  if (form_) ShowDetailWindow(*form_, false);
  if (MainFrame* f = Frame(); f && f->Grid().DataFilter() == this) f->Grid().RemoveDataFilter();
}

bool clsCfgTill::WillChangeRecord(int reason, long count, int& status, ado::Recordset& rs) {
  helper_.BuildChangeSql(reason, count, status, rs, "CfgTills", "TillNo", "");
  return false;
}

bool clsCfgTill::RecordChangeComplete(int reason, long count, const brenlo::sql::SqlError* error, int& status,
                                      ado::Recordset& rs) {
  helper_.ScriptFile = (Session() ? Session()->SQLTarget() : std::string()) + "\\QuilCfgTill.SQL";
  helper_.WriteChangeSql(reason, count, error, status, rs);
  return false;
}

void clsCfgTill::SetPart(int16_t part) {
  if (part != 1 && part != 2) return;
  if (form_ && part != part_) {
    ShowDetailWindow(*form_, false);
    form_.reset();
  }
  part_ = part;
  if (!form_) {
    if (part == 1) form_ = std::make_unique<frmCfgTillForm>();
    else form_ = std::make_unique<frmCfgTill2Form>();
  }
}

void clsCfgTill::ListLoad(const brenlo::sql::Variant& p) {
  int16_t part = 0;
  if (!General::LeadingValue16(p.IsEmpty() || p.IsNull() ? std::string() : p.AsText(), part)) part = 0;
  SetPart(part);
  EnsureRowByNumber("SELECT * FROM CfgTills ORDER BY TillNo", "TillNo", 1);
  if (MainFrame* f = Frame()) {
    f->Grid().SetDataFilter(this);
    f->GridLoad(*this, "SELECT * FROM CfgTills ORDER BY TillNo");
  }
}

void clsCfgTill::ListViewAdjust() {
  MainFrame* f = Frame();
  if (!f) return;
  f->GridKeyColumns(0, "TillNo");
  // 4, ten eleven times, 4, five seventeen times, six twenty times.
  std::string widths = "4";
  for (int i = 0; i < 11; ++i) widths += ",10";
  widths += ",4";
  for (int i = 0; i < 17; ++i) widths += ",5";
  for (int i = 0; i < 20; ++i) widths += ",6";
  f->GridAdjust(widths);
  std::vector<std::pair<std::string, std::string>> captions = {{"TillNo", "Till"}, {"RMess1", "Receipt line 1"}};
  for (int n = 2; n <= 5; ++n) captions.push_back({"RMess" + std::to_string(n), "..line " + std::to_string(n)});
  captions.push_back({"BMess1", "Bill line 1"});
  for (int n = 2; n <= 5; ++n) captions.push_back({"BMess" + std::to_string(n), "..line " + std::to_string(n)});
  for (const auto& c : std::vector<std::pair<std::string, std::string>>{
           {"PrRct", "Prt Receipt"}, {"PrSlp", "..slip"}, {"PrAud", "..audit"}, {"PrRpt", "..report"},
           {"PrChq", "..cheque"}, {"PrEft", "..Eft"}, {"PrBil", "..bill"}, {"PrVch", "..voucher"},
           {"PrRsv", "..reserve"}, {"prDsp1", "..kitchen 1"}})
    captions.push_back(c);
  for (int n = 2; n <= 9; ++n) captions.push_back({"prDsp" + std::to_string(n), ".." + std::to_string(n)});
  for (const auto& c : std::vector<std::pair<std::string, std::string>>{
           {"TblMin", "Tbl min"}, {"TblMax", "Tbl max"}, {"PrcVip", "VIP band"}, {"PrcDflt", "Default band"}})
    captions.push_back(c);
  for (const auto& [key, caption] : captions) f->GridColumnCaption(0, key, caption);
}

void clsCfgTill::DetailShow(ado::Recordset& rs) {
  Prompt().PromptHide();
  if (MainFrame* f = Frame()) {
    std::string till;
    try {
      till = rs.IsOpen() ? rs.Get("TillNo").AsText() : std::string();
    } catch (const std::exception&) {
    }
    f->calls.push_back("DetailShow clsCfgTill part " + std::to_string(part_) + " " + till);
  }
  if (!form_) return;
  form_->EnableEditControls(true);
  form_->DetailShow(rs);
  form_->ApplyEditPermissions();
}

void clsCfgTill::Show() {
  if (form_) ShowDetailWindow(*form_, true);
}

void clsCfgTill::Hide() {
  if (form_) ShowDetailWindow(*form_, false);
}

void clsCfgTill::ATabClose() {
  Prompt().PromptUnload();
  if (form_) form_->UnloadForClose();
}

bool clsCfgTill::IsPrinterColumn(const std::string& column) {
  for (const char* c : kPrinterColumns)
    if (brenlo::text::EqualNoCase(column, c)) return true;
  return false;
}

void clsCfgTill::AfterGetValue(const GridCell* cell, ado::Variant& value) {
  if (!cell || !IsPrinterColumn(cell->key) || value.IsNull() || value.IsEmpty()) return;
  const std::string reference = value.AsText();
  value = Variant::FromText(reference.compare(0, 2, "FF") == 0 ? "--" : "Till " + std::to_string(TillOfReference(reference)));
}

void clsCfgTill::BeforeSetValue(const GridCell& cell, const ado::Variant& now, ado::Variant& value) {
  if (!IsPrinterColumn(cell.key) || value.IsNull() || value.IsEmpty()) return;
  const std::string typed = value.AsText();
  std::string till = "FF";
  if (typed != "--") {
    int16_t n = 0;
    if (!General::LeadingValue16(typed.size() > 5 ? typed.substr(5) : std::string(), n) || n < 0 || n > 255) {
      // The cell keeps what it holds.
      Prompt().Box("Till number must be 0 to 255", MB_OK | MB_ICONEXCLAMATION);
      value = now;
      return;
    }
    till = brenlo::text::Format("%02X", n);
  }
  const std::string kept = now.IsNull() || now.IsEmpty() ? std::string() : now.AsText();
  value = Variant::FromText(till + (kept.size() > 2 ? kept.substr(2) : std::string()));
}

void HandTillRowOver(const DetailForm& form, const std::string& command) {
  MainFrame* f = Frame();
  if (!f) return;
  int band = 0;
  long bookmark = 0;
  if (f->Grid().SelectedRow(band, bookmark)) f->SelectedRow = bookmark;
  try {
    if (ado::Recordset* rs = form.Row(); rs && rs->IsOpen() && !rs->IsEOF()) {
      std::shared_ptr<ado::Recordset> clone = rs->Clone();
      clone->SetBookmark(rs->Bookmark());
      f->rsCfgTill = clone;
    }
  } catch (const std::exception&) {
  }
  f->ToolDo(command);
}

std::unique_ptr<clsDBTable> CreateTillConfigAdapter(const std::string& className) {
  if (className == "clsCfgTill") return std::make_unique<clsCfgTill>();
  return nullptr;
}

}  // namespace brenlo::manager

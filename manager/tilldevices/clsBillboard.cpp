// The billboard adapter and its layout editor.
#include "manager/tilldevices/clsBillboard.h"

#include "manager/shell/ado/Ado.h"
#include "manager/shell/core/Module1.h"
#include "manager/shell/core/RecordRoutines.h"
#include "manager/shell/core/Services.h"
#include "manager/shell/core/clsDB.h"
#include "platform/text/Text.h"

namespace brenlo::manager {

namespace {
using ado::Variant;

const CatalogueMember kBillboardMember = {"clsBillboard", "CfgTills", "frmBillboard", "TillNo", "", 0, "Tills",
                                          "\\QuilBillboard.SQL", -1, "ID_Billboard", "", false};
const char* const kStatePages[] = {"Logged off", "Trading", "Payment"};
const char* const kStates[] = {"LO", "TR", "PY"};
const char* const kColumns[] = {"BBLoggedOff", "BBTrading", "BBPayment"};

// A colour as the system stores it: red in the low byte, blue in the high one.
constexpr int32_t Rgb(int red, int green, int blue) { return red | green << 8 | blue << 16; }

int32_t LayoutNumber(const Variant& v) {
  try {
    return v.IsNull() || v.IsEmpty() ? 0 : v.AsI4();
  } catch (const std::exception&) {
    return 0;
  }
}
}  // namespace

std::string frmBillboardForm::ContentCaption(int code) {
  static const char* const captions[] = {"Empty", "Slide show", "Video", "Website", "Image", "2-Line display", "Receipt window"};
  return code >= 0 && code <= 6 ? captions[code] : "????";
}

frmBillboardForm::frmBillboardForm()
    : DetailForm("frmBillboard", "BillBoard"), chkBBEnable(AddCheck("chkBBEnable", "Billboard on 2nd Monitor enable:")) {
  tabsName = "SSActiveTabs1";
  for (const char* p : kStatePages) pages.push_back(p);
  // The previews of each page: per layout its area buttons (the trading and payment layouts' area 1
  // is the fixed 2-line display).
  const struct { int layout, areas; } loLayouts[] = {{0, 1}, {1, 2}, {2, 2}}, salesLayouts[] = {{3, 3}, {4, 3}, {5, 2}, {6, 2}};
  for (int state = 0; state < 3; ++state) {
    const auto* layouts = state == 0 ? loLayouts : salesLayouts;
    const int count = state == 0 ? 3 : 4;
    for (int i = 0; i < count; ++i) {
      BoundControl& option = AddOption(std::string("opt") + kStates[state], "", i);
      option.page = kStatePages[state];
      option.onClick = [this, state, i] {
        ChooseLayout(state, static_cast<int16_t>(state == 0 ? i : i + 3));
        // The page's other options and areas show their new state too.
        ShowAll();
      };
      for (int area = 1; area <= layouts[i].areas; ++area) {
        const std::string name = std::string("ssc") + kStates[state] + std::to_string(i + 1) + std::to_string(area);
        BoundControl& b = AddButton(name, "");
        b.page = kStatePages[state];
        const bool fixed = state != 0 && area == 1;
        areas_.push_back({&b, state, layouts[i].layout, area, fixed});
        if (fixed) {
          // Black with green text, as the till's 2-line display.
          b.backColor = Rgb(0, 0, 0);
          b.foreColor = Rgb(0, 255, 0);
          b.text = "2-line display";
          continue;
        }
        // The first content area teal; the logged-off layouts' second light yellow, the others' third
        // light orange.
        const bool first = area == (state == 0 ? 1 : 2);
        b.backColor = first ? Rgb(0, 192, 192) : state == 0 ? Rgb(255, 255, 128) : Rgb(255, 192, 128);
        const size_t at = areas_.size() - 1;
        b.onDrop = [this, at](const std::string& payload) {
          long long code = 0;
          if (brenlo::text::ParseInt(payload, code) && code >= 0 && code <= 6) SetArea(areas_[at], static_cast<int>(code));
          ShowAll();
        };
      }
    }
    // The content labels, their index the content code: Empty, Image, Website, Slide Show, Video and,
    // while trading and paying, Receipt window.
    const struct { int code; const char* caption; } labels[] = {
        {0, "Empty"}, {4, "Image"}, {3, "Website"}, {1, "Slide Show"}, {2, "Video"}, {6, "Receipt window"}};
    for (const auto& l : labels) {
      if (state == 0 && l.code == 6) continue;
      BoundControl& label = Add(ControlKind::Label, std::string("lab") + kStates[state], "", l.code);
      label.text = l.caption;
      label.page = kStatePages[state];
      label.draggable = true;
    }
  }
  AddCommandBar();
}

int frmBillboardForm::AreaContent(const std::string& button) const {
  const auto it = content_.find(button);
  return it == content_.end() ? -1 : it->second;
}

void frmBillboardForm::SetArea(Area& a, int code) {
  content_[a.button->name] = code;
  a.button->text = ContentCaption(code);
}

void frmBillboardForm::ChooseLayout(int state, int16_t layout) {
  (state == 0 ? layoutLO : state == 1 ? layoutTR : layoutPY) = layout;
  const int first = state == 0 ? 0 : 3;
  for (int i = 0; i < (state == 0 ? 3 : 4); ++i)
    if (BoundControl* o = Control(std::string("opt") + kStates[state], i)) o->value = first + i == layout ? 1 : 0;
  // The chosen layout's areas marked, the others not.
  for (Area& a : areas_)
    if (a.state == state) a.button->value = a.layout == layout ? 1 : 0;
}

std::string frmBillboardForm::RowSource(ado::Recordset& rs) {
  return "SELECT * FROM CfgTills WHERE TillNo=" + std::to_string(LayoutNumber(rs.Get("TillNo")));
}

void frmBillboardForm::BindControls() { binder.Bind(chkBBEnable, "BillBoardEnable"); }

void frmBillboardForm::AfterShow() {
  unloaded_ = false;
  for (Area& a : areas_)
    if (!a.fixed) SetArea(a, 0);
  ado::Recordset* rs = Row();
  if (!rs || rs->IsEOF()) return ShowAll();
  int16_t layout[3];
  for (int state = 0; state < 3; ++state) {
    const int32_t stored = LayoutNumber(rs->Get(std::string(kColumns[state]) + "Layout"));
    const bool inRange = state == 0 ? stored >= 0 && stored <= 2 : stored >= 3 && stored <= 6;
    layout[state] = static_cast<int16_t>(inRange ? stored : state == 0 ? 0 : 3);
    ChooseLayout(state, layout[state]);
  }
  // The stored contents on the chosen layouts' areas only.
  for (Area& a : areas_) {
    if (a.fixed || a.layout != layout[a.state]) continue;
    const std::string column = std::string(kColumns[a.state]) + "ContentArea" + std::to_string(a.area);
    SetArea(a, LayoutNumber(rs->Get(column)));
  }
  ShowAll();
}

void frmBillboardForm::LayoutsToRecord() {
  ado::Recordset* rs = Row();
  if (!rs || rs->IsEOF()) return;
  const int16_t layout[3] = {layoutLO, layoutTR, layoutPY};
  for (int state = 0; state < 3; ++state) rs->Put(std::string(kColumns[state]) + "Layout", Variant::FromI2(layout[state]));
  for (const Area& a : areas_) {
    if (a.fixed || a.layout != layout[a.state]) continue;
    rs->Put(std::string(kColumns[a.state]) + "ContentArea" + std::to_string(a.area), Variant::FromI4(AreaContent(a.button->name)));
  }
}

void frmBillboardForm::CmdNew() {
  // No row is added: the billboard belongs to a till that exists.
  ConfirmRowSave();
}

void frmBillboardForm::CmdUpdate() {
  LayoutsToRecord();
  DetailForm::CmdUpdate();
}

DetailForm::UnloadAnswer frmBillboardForm::OwnUnloadQuestion() {
  // Without a row (after Delete, before a till is opened) there is nothing to copy or ask.
  ado::Recordset* rs = Row();
  if (unloaded_ || !rs || rs->IsEOF() || rs->IsBOF()) return kCloseNow;
  LayoutsToRecord();
  return kAskRow;
}

clsBillboard::clsBillboard() : clsCatalogueAdapter(kBillboardMember) {
  Prompt().PromptText("Double click on a row to edit the till details");
}

clsBillboard::~clsBillboard() {
  if (MainFrame* f = Frame(); f && f->Grid().DataFilter() == this) f->Grid().RemoveDataFilter();
}

void clsBillboard::ListLoad(const brenlo::sql::Variant&) {
  EnsureRowByNumber("SELECT * FROM CfgTills ORDER BY TillNo", "TillNo", 1);
  if (MainFrame* f = Frame()) f->Grid().SetDataFilter(this);
  LoadList("SELECT * FROM CfgTills ORDER BY TillNo");
}

void clsBillboard::ListViewAdjust() {
  KeepFormInside();
  MainFrame* f = Frame();
  if (!f) return;
  f->GridKeyColumns(0, "TillNo");
  f->GridColumnCaption(0, "TillNo", "Till");
}

}  // namespace brenlo::manager

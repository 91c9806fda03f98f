/*
 * Builds the key-list editor's controls and carries one list from the database into memory,
 * through format changes, and out to the closing of the window. DetailShowList or CmdNew sets
 * EditListNo; DetailShow0 then copies the header into HeaderRow, ListInit fills List from the item
 * rows, and ApplyFormat opens the preview and draws a page. HeaderRow, List and Formats are the
 * shared state: bound controls write to HeaderRow, so a change of grid has to be put into both it
 * and List. Programmatic changes to controls are bracketed by FormatLoading or Refreshing so that
 * their handlers do not take them for user choices. Commands end in CommandClick, which unloads
 * the form last.
 */
#include "manager/lists/frmList2005.h"

#include <cmath>
#include <cstdio>

#include "manager/catalogue/CatalogueAdapter.h"
#include "manager/lists/ListActions.h"
#include "manager/lists/ListEngine.h"
#include "manager/shell/core/MainFrame.h"
#include "manager/shell/core/Module1.h"
#include "manager/shell/core/RecordRoutines.h"
#include "manager/shell/core/Services.h"
#include "manager/shell/core/clsDB.h"
#include "manager/shell/core/clsDBTable.h"

namespace brenlo::manager {

using ado::Variant;

namespace {

// The position here is the page number given to on() in the constructor, so inserting or
// reordering a tab means renumbering those calls.
const char* const kTabs[] = {"List Header", "Pages", "Items", "Item Colours", "Item Images", "86 Options"};
const char* const kTextSizes[] = {"8", "10", "11", "12", "14", "16", "20", "24"};

// Makes a fixed list whose codes are the zero-based positions of the texts. For the sizes, code 0
// is "8" and code 3 is "12"; for the formats, the code is also the index into Formats.formats.
std::shared_ptr<ValueList> Entries(const std::string& field, const std::vector<std::string>& texts) {
  std::vector<std::pair<int32_t, std::string>> e;
  for (size_t i = 0; i < texts.size(); ++i) e.emplace_back(static_cast<int32_t>(i), texts[i]);
  return ValueList::Fixed(field + "Index", field, 20, e);
}

// Reads a null or empty column as 0, so callers cannot tell a missing value from a stored zero.
// Values are narrowed to 16 bits without a range check.
int16_t I2(const Variant& v) { return v.IsNull() || v.IsEmpty() ? int16_t(0) : static_cast<int16_t>(v.AsI4()); }

}  // namespace

// Creates every control with its tab and handler; no list is read here. Later code finds controls
// by name through C(), which dereferences the result, so a renamed control must be renamed there
// too.
frmList2005::frmList2005() : DetailForm("frmList2005", "Lists") {
  width = 15400;
  height = 11000;
  tabsName = "SSActiveTabs1";
  for (const char* t : kTabs) pages.push_back(t);
  AddCommandBar();
  AddLabel("labListNo", "List:");
  AddText("txtListDescription", "Description:", 40);
  AddCheck("chkShowInv", "Reveal Invisible").onClick = [this] { ShowInvisibleChanged(); };
  auto on = [](BoundControl& c, int page) -> BoundControl& {
    c.page = kTabs[page];
    return c;
  };
  // List Header
  on(AddCombo("cmbFormat", "Format"), 0).onClick = [this] { FormatChosen(C("cmbFormat").ListIndex()); };
  // The table-number fields depend on the list type, so their visibility is worked out again
  // before the form is redrawn.
  on(AddCombo("dcListType", "List type"), 0).onClick = [this] {
    ShowTablesFrame();
    ShowAll();
  };
  on(AddCombo("dcStackMode", "Stack mode"), 0);
  on(AddLabel("frmTables", " table nos "), 0);
  on(AddText("txtTableNoLo", "Table from", 6), 0).digitsOnly = true;
  on(AddText("txtTableNoHi", "Table to", 6), 0).digitsOnly = true;
  on(AddCombo("dcTableArea", "Table area"), 0);
  on(AddCheck("chkStaydown", "Staydown"), 0);
  on(AddText("txtLink", "Link", 6), 0).digitsOnly = true;
  // The header takes the selection counts as they are typed.
  for (BoundControl* count : {&on(AddText("txtMin", "Min items", 6), 0), &on(AddText("txtMax", "Max items", 6), 0)}) {
    count->digitsOnly = true;
    count->writeThrough = true;
  }
  on(AddCheck("chkPriority", "Priority"), 0);
  on(AddLabel("labWarnHdr", ""), 0).foreColor = 255;
  on(AddLabel("labNPages", ""), 0);
  // Pages
  on(Add(ControlKind::Button, "cmdPage", "<", 0), 1);
  on(Add(ControlKind::Button, "cmdPage", "Home", 1), 1);
  on(Add(ControlKind::Button, "cmdPage", ">", 2), 1);
  // The three buttons share one name and are told apart by index. The lambda copies i, since the
  // loop variable is gone by the time of a click.
  for (int i = 0; i < 3; ++i) Control("cmdPage", i)->onClick = [this, i] { PageCommand(i); };
  on(AddLabel("labPage", ""), 1);
  on(Add(ControlKind::UpDown, "udPage", "Page"), 1).onArrow = [this](int delta) { PageUpDown(delta); };
  const char* const inserts[] = {"before current", "after current", "at end"};
  // Counts from 1 because the index is passed on as the insert position: 1 before, 2 after, 3 at
  // the end. The caption array starts at 0, hence i - 1.
  for (int i = 1; i <= 3; ++i)
    on(Add(ControlKind::Button, "sscInsertPage", std::string("insert page ") + inserts[i - 1], i), 1).onClick = [this, i] {
      InsertPageClicked(i);
    };
  on(AddButton("sscDeleteCurrent", "delete page"), 1).onClick = [this] { DeleteCurrentPage(); };
  // Items
  on(AddButton("sscFG", "Foreground"), 2).onClick = [this] { PickItemColour("f"); };
  on(AddButton("sscBG", "Background"), 2).onClick = [this] { PickItemColour("b"); };
  BoundControl& key = on(AddButton("sscItemKey", "Button function..."), 2);
  key.onClick = [this] { ItemKeyClick(); };
  // Press and release are handled apart from the click, so that one button can serve both as a
  // click and as a hold.
  key.onMouseDown = [this] { ItemKeyPressed(); };
  key.onMouseUp = [this] { ItemKeyReleased(); };
  on(AddLabel("labAllPLUs", "Hold for all PLUs"), 2);
  BoundControl& text = on(AddText("txtItemText", "Text", 80), 2);
  text.multiLine = true;
  text.onChange = [this] { ItemTextChanged(); };
  on(AddButton("cmdRemoveTexts", "remove text"), 2).onClick = [this] { RemoveTexts(); };
  on(AddCheck("chkBold", "Bold"), 2).onClick = [this] { BoldClicked(); };
  on(AddCombo("cmbTextSize", "Size"), 2).onClick = [this] { TextSizeClicked(); };
  const char* const aligns[] = {"top", "centre", "bottom"};
  for (int i = 0; i < 3; ++i) on(AddOption("optAlignV", aligns[i], i), 2).onClick = [this, i] { AlignVClicked(i); };
  on(AddCheck("chkHideText", "Hide text"), 2).onClick = [this] { HideTextClicked(); };
  on(AddCheck("chkTextDefaultOnly", "Default text always:"), 2).onClick = [this] { TextDefaultOnlyClicked(); };
  on(AddButton("sscTextDefault", "Default text"), 2).onClick = [this] { TextDefault(); };
  on(AddButton("sscEmbiggen", "big button"), 2).onClick = [this] { Embiggen(); };
  // Item Colours
  on(Add(ControlKind::Label, "labColour", " Left click background", 0), 3).text = " Left click background";
  on(Add(ControlKind::Label, "labColour", " Right click foreground", 1), 3).text = " Right click foreground";
  // Item Images
  on(AddLabel("labImageName", ""), 4);
  on(AddText("txtImageSource", "Picture", 200), 4);
  on(AddButton("sscImageBrowse", "..."), 4).onClick = [this] { ImageBrowse(); };
  on(AddCombo("cmbImageScale", "Fill factor (%):"), 4).onClick = [this] { ImageScaleClicked(); };
  on(AddButton("cmdRemoveImage", "remove image"), 4).onClick = [this] { RemoveImage(); };
  // 86 Options
  on(AddButton("sscBG86", "Background"), 5).onClick = [this] { Pick86Colour(true); };
  on(AddButton("sscFG86", "Text colour"), 5).onClick = [this] { Pick86Colour(false); };
  BoundControl& transparent = on(AddCheck("chkTransparent86", "Transparent"), 5);
  transparent.enabled = false;   // shows the background's choice
  on(Add(ControlKind::Button, "sscShow86", "Show 86", 0), 5).onClick = [this] { Show86Clicked(0); };
  on(Add(ControlKind::Button, "sscShow86", "Hide 86", 1), 5).onClick = [this] { Show86Clicked(1); };
  on(AddCheck("chkBorder86", "Border:"), 5).onClick = [this] { Border86Clicked(); };
  BoundControl& width86 = on(AddText("txtWidth86", "Width (%):", 4), 5);
  width86.digitsOnly = true;
  width86.onChange = [this] { Size86Changed(true); };
  BoundControl& height86 = on(AddText("txtHeight86", "Height (%):", 4), 5);
  height86.digitsOnly = true;
  height86.onChange = [this] { Size86Changed(false); };
  on(AddCombo("cmbTextSize86", "Size:"), 5).onChange = [this] { TextSize86Changed(); };
  on(AddCheck("chkBold86", "Bold"), 5).onClick = [this] { Bold86Clicked(); };
  AddButton("Command1", "Command1").onClick = [] { AskListNumber(); };
  onPage = [this](int page) { TabShown(page); };
  Timer1.onTimer = [this] { PollTimer(); };
  timers.push_back(&Timer1);
  // The hold of "Button function...": half a second turns the all-PLUs mode on.
  Timer2.onTimer = [this] {
    // The tick stops its own timer, so one hold switches the mode on once instead of every half
    // second.
    SetAllPLUs(true);
    Timer2.Stop();
    ShowAll();
  };
  timers.push_back(&Timer2);
  // The command buttons are wired to this class's CommandClick, which adds the unload after a
  // delete to the base behaviour.
  for (int i = 0; i < 5; ++i) cmdCommands[i]->onClick = [this, i] { CommandClick(i); };
}

// The window goes while the whole form is there: it lets go of the preview's parts held here.
frmList2005::~frmList2005() { ShowDetailWindow(*this, false); }

// Searches by id and returns a pointer into sstb, or null when no tool matches. The pointer must
// not be kept across Load, which replaces the vector. Separators share the empty id, so they
// cannot be addressed singly.
ListMenuTool* frmList2005::MenuTool(const std::string& id) {
  for (ListMenuTool& t : sstb)
    if (t.id == id) return &t;
  return nullptr;
}

// Prepares the window once per opening: bTK turns repeated calls away until OnUnload clears it.
// DetailShowList can therefore call it each time a row is shown.
void frmList2005::Load() {
  if (bTK) return;
  bTK = true;
  bClose = false;
  if (MainFrame* f = Frame()) f->Forms().SetGridPanelVisible(false);
  Timer1.interval = 10;
  // Polling stays off while the window is being prepared; DetailShowList starts the timer after
  // the list has been loaded.
  Timer1.Stop();
  std::vector<std::string> sizes(std::begin(kTextSizes), std::end(kTextSizes)), scales;
  // Ten steps, 10 to 100, so code 0 means 10 percent and code 9 means 100 percent.
  for (int s = 10; s <= 100; s += 10) scales.push_back(std::to_string(s));
  C("cmbTextSize").SetList(Entries("TextSize", sizes));
  C("cmbTextSize86").SetList(Entries("TextSize86", sizes));
  C("cmbImageScale").SetList(Entries("ImageScale", scales));
  C("labWarnHdr").visible = false;
  C("sscEmbiggen").enabled = false;
  C("sscEmbiggen").caption = "big button";
  const ListEngineApi& e = ListEngine();
  // The engine's entry point is a pointer that may be null, so it is tested before the call.
  if (e.KWTouchAllowInvisibleButs) e.KWTouchAllowInvisibleButs(0);
  PaletteBuilt = false;
  sstb = {{"ID_ItemClear", "Clear"}, {"ID_ItemEdit", "Edit"}, {"ID_ItemCopy", "Copy"}, {"", ""},
          {"ID_ItemPaste", "Paste"}, {"", ""}, {"ID_AutoFill", "AutoFill (unmodified only)"},
          {"ID_AutoFillWithMods", "AutoFill (with modified)"}};
  // The result is used without a null test, which holds because these three ids are in the menu
  // built just above.
  for (const char* id : {"ID_AutoFillWithMods", "ID_AutoFill", "ID_ItemCopy"}) MenuTool(id)->enabled = false;
  // The buffer and its dimensions describe one copied area and have to be reset together.
  CopyBuffer.clear();
  CopyWidth = CopyHeight = 0;
  Timer2.Stop();
}

void frmList2005::BindControls() {}

// Detaches the controls from the header row before another row takes its place.
void frmList2005::UnbindControls() {
  for (const char* n : {"txtListDescription", "txtLink", "txtMin", "txtMax", "labNPages", "chkStaydown", "chkHideText",
                        "chkPriority", "dcListType", "dcStackMode", "dcTableArea", "txtTableNoLo", "txtTableNoHi"})
    binder.Unbind(C(n));
}

// Opens the editor on a browser row, or starts the "new" command when row is null. The timer
// starts after DetailShow0, so that the first poll finds the list and preview already set up.
void frmList2005::DetailShowList(ado::Recordset* row, const std::string& loc) {
  Load();
  if (!row) {
    RunCommand("new");
    return;
  }
  // The list number is taken by position, so the query behind the browser row must keep it as the
  // first column.
  EditListNo = row->Get(0).AsI4();
  Location = loc;
  DetailShow0();
  ShowTablesFrame();
  Timer1.Start(10);
  ShowAll();
}

// Shows the table range for list type 2. Without a header row, or with a null type, the fields are
// hidden.
void frmList2005::ShowTablesFrame() {
  const bool tables = HeaderRow && I2(HeaderRow->Get("ListType")) == 2;
  for (const char* n : {"frmTables", "txtTableNoLo", "txtTableNoHi"}) C(n).visible = tables;
}

// Reloads everything for EditListNo: header copy, items, formats, bindings and preview. A number
// with no ListHdrs row yields a new header that exists in memory only. The order matters, since
// ListInit needs HeaderRow, and the preview needs both List and the format list.
void frmList2005::DetailShow0() {
  try {
    // A failure to unbind is swallowed so that it cannot stop the new list from loading.
    UnbindControls();
  } catch (const std::exception&) {
  }
  try {
    SetAllPLUs(false);
    bool formatsRead = false;   // a file that cannot be read is reported once
    const std::string q = "SELECT * FROM ListHdrs WHERE ListNo=" + std::to_string(EditListNo);
    auto header = std::make_shared<ado::Recordset>();
    RecordsetCopyStructure(*header, q);
    RecordsetCopyRows(*header, q);
    if (!header->IsOpen()) header->OpenInMemory();
    // Both ends at once means the recordset has no rows, so the number is not in the table yet.
    if (header->IsBOF() && header->IsEOF()) {
      // A new list: the table's defaults, then the header of the new list in memory only.
      header->AddNew();
      FillColumnDefaults("ListHdrs", "ListNo", *header);
      header->Put("ListNo", Variant::FromI4(EditListNo));
      header->Put("Description", Variant::FromText("New list " + std::to_string(EditListNo)));
      header->Put("NPages", Variant::FromI4(1));
      header->Put("Staydown", Variant::FromI4(0));
      header->Put("Link", Variant::FromI4(0));
      header->Put("SelMin", Variant::FromI4(0));
      header->Put("SelMax", Variant::FromI4(1));
      header->Put("Location", Variant::FromText(Location));
      if (Formats.formats.empty()) {
        LoadListFormats(Location, Formats);
        formatsRead = true;
      }
      // The first format that can be parsed gives a new list its grid.
      int r = 1, c = 1;
      for (const std::string& f : Formats.formats)
        if (ParseListFormat(f, r, c)) break;
      header->Put("Rows", Variant::FromI4(r));
      header->Put("Cols", Variant::FromI4(c));
      header->Update();
    }
    header->MoveFirst();
    // A null, zero or negative count becomes 1, so that ListInit creates a list with at least one
    // page, row and column.
    for (const char* col : {"NPages", "Rows", "Cols"})
      if (I2(header->Get(col)) <= 0) header->Put(col, Variant::FromI4(1));
    // An edit mode other than 0 means a change is pending, here from the corrected counts; it is
    // committed before the row is shared with the controls.
    if (header->EditMode() != 0) header->Update();
    HeaderRow = header;
    ListInit();
    Adodc1.SetRecordset(HeaderRow);
    // The location stored in the header replaces the one passed in, and the formats below are
    // loaded for it.
    Location = HeaderRow->Get("Location").AsText();
    // Every load marks the tab as "update", which is why CmdNew sets "new" after calling this
    // method and not before.
    if (clsDBTable* t = CurrentTable()) t->SetTabOp("update");
    binder.Bind(C("txtListDescription"), "Description");
    binder.Bind(C("txtLink"), "Link");
    binder.Bind(C("txtMin"), "SelMin");
    binder.Bind(C("txtMax"), "SelMax");
    binder.Bind(C("labNPages"), "NPages");
    binder.Bind(C("chkStaydown"), "Staydown");
    binder.Bind(C("chkPriority"), "Priority");
    C("labListNo").SetText(std::to_string(EditListNo));
    if (!formatsRead) LoadListFormats(Location, Formats);
    // A format without rows or columns is never offered.
    ListFormatList usable;
    // Formats and panels are parallel vectors: both entries are kept or dropped together, so one
    // index fits both.
    for (size_t i = 0; i < Formats.formats.size(); ++i) {
      int r = 0, c = 0;
      if (!ParseListFormat(Formats.formats[i], r, c)) continue;
      usable.formats.push_back(Formats.formats[i]);
      usable.panels.push_back(Formats.panels[i]);
    }
    Formats = usable;
    // While this is set FormatChosen returns at once, so filling the combo cannot regroup the
    // list.
    FormatLoading = true;
    C("cmbFormat").SetList(Entries("Format", Formats.formats));
    FormatLoading = false;
    binder.Bind(C("txtTableNoLo"), "TableNoLo");
    binder.Bind(C("txtTableNoHi"), "TableNoHi");
    C("dcListType").SetList(ValueList::Fixed("ListType", "ListTypeText", 20,
                                             {{0, "Normal action"}, {1, "Active Servers"}, {2, "Active Tables"}}));
    binder.Bind(C("dcListType"), "ListType");
    C("dcStackMode").SetList(ValueList::Fixed("StackMode", "StackModeText", 20, {{0, "Normal stack"}, {1, "Don't stack"}}));
    binder.Bind(C("dcStackMode"), "StackMode");
    // The table areas have their own handler: if their query fails, the combo offers "- None -"
    // and the rest of the editor still opens.
    try {
      C("dcTableArea").SetList(ValueList::FirstRowThenQuery(
          "SELECT AreaID, (CAST (AreaID as CHAR(3)) + ' ' + [AreaName]) As Area FROM TableAreas ORDER BY AreaID", "AreaID",
          "Area", 0, "- None -"));
    } catch (const std::exception& e) {
      LogPrintf("frmList2005 table areas: %s", e.what());
      C("dcTableArea").SetList(ValueList::Fixed("AreaID", "Area", 40, {{0, "- None -"}}));
    }
    binder.Bind(C("dcTableArea"), "TableArea");
    // The row is shown once, after the combos have their lists and the controls their columns.
    binder.ShowRow();
    currentPage = 0;
    ApplyFormat(1);
  } catch (const std::exception& e) {
    LogPrintf("frmList2005 DetailShow0: %s", e.what());
  }
}

// Copies HeaderRow into the members and rebuilds List from the ListItems rows. Columns are read
// one by one, so an error part way is shown in a box and leaves what was loaded before it.
void frmList2005::ListInit() {
  Show86 = false;
  ado::Recordset& h = *HeaderRow;
  // The controls shown here change nothing of the list.
  const bool was = Refreshing;
  // The earlier value is put back by a destructor, so it is restored on errors too, and a caller
  // that had already set the flag keeps it set.
  Refreshing = true;
  struct Restore {
    bool& flag;
    bool value;
    ~Restore() { flag = value; }
  } restore{Refreshing, was};
  try {
    ListNo = I2(h.Get("ListNo"));
    Location = h.Get("Location").AsText();
    const int16_t cols = I2(h.Get("Cols")), rows = I2(h.Get("Rows"));
    Description = h.Get("Description").AsText();
    Link = I2(h.Get("Link"));
    const int16_t pages = I2(h.Get("NPages"));
    Staydown = I2(h.Get("Staydown")) != 0;
    SelMin = I2(h.Get("SelMin"));
    SelMax = I2(h.Get("SelMax"));
    ListLoaded = true;
    Background86 = I2(h.Get("Background86"));
    Foreground86 = I2(h.Get("Foreground86"));
    Border86 = I2(h.Get("Border86"));
    Height86 = I2(h.Get("Height86"));
    Width86 = I2(h.Get("Width86"));
    const std::string spec86 = h.Get("FontSpecifier86").AsText();
    // The specifier starts with the size, and a 'B' anywhere in it means bold: "12B" gives size 12
    // and bold.
    FontSize86 = static_cast<float>(LeadingDecimal(spec86));
    Bold86 = spec86.find('B') != std::string::npos;
    C("chkBorder86").SetValue(Border86 > 0 ? 1 : 0);
    // Numbers from zero up get a leading blank: 40 is shown as " 40", while -5 stays "-5".
    C("txtWidth86").SetText((Width86 >= 0 ? " " : "") + std::to_string(Width86));
    C("txtHeight86").SetText((Height86 >= 0 ? " " : "") + std::to_string(Height86));
    C("chkTransparent86").SetValue(Background86 == -1 ? 1 : 0);
    BoundControl& size86 = C("cmbTextSize86");
    // The exact comparison works because the offered sizes are small whole numbers, which a float
    // holds exactly. A size not in the list leaves the combo's choice unchanged.
    for (int i = 0; size86.list && i < size86.list->Count(); ++i)
      if (LeadingDecimal(size86.list->Text(i)) == FontSize86) {
        size86.SetCode(size86.list->Code(i));
        break;
      }
    C("chkBold86").SetValue(Bold86 ? 1 : 0);
    // The empty grid must exist before the rows are read, because the loop checks pages and item
    // numbers against it.
    List.Create(pages, rows, cols);
    MakePanelNames();
    ado::Recordset items;
    items.Open("SELECT * FROM ListItems WHERE ListNo=" + std::to_string(ListNo) + " ORDER BY PageNo, ItemNo",
               *Module1().SharedConnection, ado::adOpenForwardOnly, ado::adLockReadOnly);
    for (; !items.IsEOF(); items.MoveNext()) {
      const int page = items.Get("PageNo").AsI4();
      // Stopping here relies on the order by PageNo: with 3 pages, the first row of page 4 means
      // that no row for pages 1 to 3 can follow.
      if (page > List.NPages) break;
      if (page < 1) throw std::runtime_error("Subscript out of range");
      const int n = items.Get("ItemNo").AsI4();
      // Items beyond the current grid are passed over: with 20 buttons to a page, item 21 is not
      // loaded.
      if (n < 1 || n > List.Buttons()) continue;
      ListButton& b = List.Item(page, n);
      const int16_t back = I2(items.Get("Background")), fore = I2(items.Get("Foreground")), size = I2(items.Get("Size"));
      // In these three columns -1 stands for "not set" and is replaced by 3, 0 and 1 respectively;
      // other values are kept.
      b.Background = back == -1 ? 3 : back;
      b.Foreground = fore == -1 ? 0 : fore;
      b.Size = size == -1 ? 1 : size;
      b.mx = items.Get("mx").IsNull() ? 0 : items.Get("mx").AsI4();
      b.my = items.Get("my").IsNull() ? 0 : items.Get("my").AsI4();
      if (b.mx != 0 && b.my == 0) b.my = 1;
      b.FuncType = static_cast<uint8_t>(items.Get("FuncType").AsI4());
      b.FuncValue = items.Get("FuncValue").AsI8();
      b.ItemText = TextFromStored(items.Get("ItemText").AsText());
      ParseFontSpecifier(items.Get("FontSpecifier").AsText(), b.FontSize, b.Bold);
      b.AlignmentH = I2(items.Get("AlignmentH"));
      b.AlignmentV = I2(items.Get("AlignmentV"));
      b.Image = items.Get("Image").AsText();
      b.ImageScale = I2(items.Get("ImageScale"));
      b.HideText = !items.Get("HideText").IsNull() && items.Get("HideText").AsBool();
      b.TextDefaultOnly = !items.Get("TextDefaultOnly").IsNull() && items.Get("TextDefaultOnly").AsBool();
      // An empty text is filled in only for buttons that always take their default; otherwise it
      // stays empty. The default goes through the same conversion as a stored text.
      if (b.ItemText.empty() && b.TextDefaultOnly) {
        DefaultItemText(b);
        b.ItemText = TextFromStored(b.ItemText);
      }
    }
  } catch (const std::exception& e) {
    Prompt().Box(e.what(), MB_OK | MB_ICONEXCLAMATION);
  }
}

// Splits the combo's text at the 'X' and writes the grid to the header and to List: "4X5" gives 4
// rows and 5 columns. Without an 'X' the column count is 0, so callers should have checked the
// format first. The caller also commits the row.
void frmList2005::FormatToHeader() {
  const std::string f = C("cmbFormat").text;
  const size_t p = f.find('X');
  const int rows = static_cast<int>(LeadingDecimal(f.substr(0, p)));
  const int cols = p == std::string::npos ? 0 : static_cast<int>(LeadingDecimal(f.substr(p + 1)));
  HeaderRow->Put("Rows", Variant::FromI4(rows));
  HeaderRow->Put("Cols", Variant::FromI4(cols));
  List.Rows = I2(HeaderRow->Get("Rows"));
  List.Cols = I2(HeaderRow->Get("Cols"));
}

// Builds the preview's panel names from location and grid. With 4 rows and 5 columns, "L" gives
// "LIST4X5" and "F2" gives "F2$4X5". Any other location leaves the previous PreviewPanel in place,
// and the two names derived from it follow.
void frmList2005::MakePanelNames() {
  const std::string loc = HeaderRow ? HeaderRow->Get("Location").AsText() : Location;
  const std::string shape = std::to_string(List.Rows) + "X" + std::to_string(List.Cols);
  if (loc == "L") PreviewPanel = "LIST" + shape;
  else if (loc == "F") PreviewPanel = "FUNC" + shape;
  else if (loc == "L2" || loc == "F2" || loc == "F3") PreviewPanel = loc + "$" + shape;
  KeysPanel = PreviewPanel + ".K";
  TitlePanel = PreviewPanel + ".TITLE";
}

void frmList2005::ApplyFormat(int16_t page) {
  BoundControl& warn = C("labWarnHdr");
  warn.visible = false;
  // A grid that matches no offered format clears the combo and shows the warning, but the preview
  // is still opened with that grid.
  if (!SelectFormatEntry()) {
    FormatLoading = true;
    C("cmbFormat").SetCode(Variant());
    FormatLoading = false;
    warn.SetText(" Invalid row/column format. Select another.");
    warn.visible = true;
  }
  MakePanelNames();
  WriteColoursFile();
  OpenPreview();
  CurPage = 0;
  ListDisplay(page, 0);
}

// Handles a choice in the format combo. Choosing the current format again does nothing, so the
// list is not regrouped needlessly.
void frmList2005::FormatChosen(int index) {
  if (FormatLoading || !HeaderRow || index == FormatIndex || index < 0 || index >= static_cast<int>(Formats.formats.size()))
    return;
  int rows = 0, cols = 0;
  // A format that cannot be parsed or does not fit the list is refused before the header is
  // touched, and the combo goes back to the old entry. FormatLoading keeps that step from calling
  // this method again.
  if (!ParseListFormat(Formats.formats[static_cast<size_t>(index)], rows, cols) || !List.CheckListSizeLimits(rows, cols)) {
    FormatLoading = true;
    C("cmbFormat").SetCode(Variant::FromI4(FormatIndex));
    FormatLoading = false;
    return;
  }
  // The selected area was measured in rows and columns of the old grid and has no meaning on the
  // new one.
  AreaSet = false;
  // The page count is written along with the new rows and columns and committed by one Update, so
  // the header never holds a committed mix of old and new shape.
  HeaderRow->Put("NPages", Variant::FromI4(List.NPages));
  FormatToHeader();
  HeaderRow->Update();
  // Runs after FormatToHeader, which has put the new rows and columns into List.
  List.ClampBigButtons();
  binder.ShowRow();
  ApplyFormat(1);
}

// Returns true only when a number was given and no list has it; EditListNo changes in that case
// alone. A 0 from the dialog counts as no answer, and a number in use is reported with its
// description.
bool frmList2005::AskNewListNumber() {
  const int16_t n = AskListNumber();
  if (n == 0) return false;
  ado::Recordset rs;
  rs.Open("SELECT ListNo, Description FROM ListHdrs WHERE ListNo=" + std::to_string(n), *Module1().SharedConnection,
          ado::adOpenStatic, ado::adLockReadOnly);
  if (rs.IsEOF()) {
    EditListNo = n;
    return true;
  }
  Prompt().Box("List " + std::to_string(n) + " already exists\r" + rs.Get("Description").AsText(), MB_OK);
  return false;
}

// Returns true when no screen mode refers to list n. It reads every mode until a match and skips
// null columns.
bool frmList2005::ListNotInScreenModes(int32_t n) {
  ado::Recordset rs;
  rs.Open("SELECT * FROM ScreenModes", *Module1().SharedConnection, ado::adOpenForwardOnly, ado::adLockReadOnly);
  for (; !rs.IsEOF(); rs.MoveNext())
    for (const char* col : {"ListTop", "FListLoggedOff", "FListTrading", "FListPayment", "ListFastBar", "ListTopPayment", "ListLoggedOff"})
      if (!rs.Get(col).IsNull() && rs.Get(col).AsI4() == n) return false;
  return true;
}

// -- the command row and closing

void frmList2005::CommandClick(int index) {
  DetailForm::CommandClick(index);
  // Last: the unload may take the form with it.
  if (closeAfterCommand_) {
    // The flag is cleared before Unload because the form may no longer exist afterwards; no member
    // may be used after that call.
    closeAfterCommand_ = false;
    Unload();
  }
}

void frmList2005::CmdNew() {
  if (!AskNewListNumber()) return;
  DetailShow0();
  // Has to follow DetailShow0, which sets the operation to "update".
  if (clsDBTable* t = CurrentTable()) t->SetTabOp("new");
}

void frmList2005::CmdUpdate() { SaveList(false); }

void frmList2005::CmdDelete() {
  // A list that a screen mode still refers to is refused before the user is asked to confirm.
  if (!ListNotInScreenModes(EditListNo)) {
    Prompt().Box("You may not delete a list that is use in Screen Modes", MB_OK | MB_ICONEXCLAMATION);
    return;
  }
  if (Prompt().Box("Confirm delete List " + std::to_string(EditListNo), MB_YESNO | MB_ICONQUESTION) != IDYES) return;
  if (clsDBTable* t = CurrentTable()) t->SetTabOp("delete");
  // The form is not unloaded here, since the base class's CommandClick is still running on it; the
  // flag leaves that to this class's CommandClick.
  if (DeleteList()) closeAfterCommand_ = true;
}

// Throws away the edits in memory by loading the list again from the database under the same
// EditListNo.
void frmList2005::CmdRestore() {
  if (clsDBTable* t = CurrentTable()) t->SetTabOp("update");
  DetailShow0();
}

void frmList2005::CmdCancel() {
  if (clsDBTable* t = CurrentTable()) t->SetTabOp("update");
}

// Decides whether the window may close. Without a loaded list, or when the check finds nothing to
// save, it closes with no question.
DetailForm::UnloadAnswer frmList2005::OwnUnloadQuestion() {
  if (!ListLoaded) return kCloseNow;
  // With true, SaveList only reports whether there is something to save; the writing is done by
  // the call with false below.
  if (!SaveList(true)) return kCloseNow;
  const int answer = Prompt().Box("Save changes", (closingForTab_ ? MB_YESNO : MB_YESNOCANCEL) | MB_ICONQUESTION);
  if (answer == IDCANCEL) return kKeepForm;
  // A save that failed keeps the window, its edits with it (the error was shown).
  if (answer == IDYES) {
    SaveList(false);
    // When the browser tab is closing, the window goes even after a failed save; otherwise it
    // stays open for another try.
    if (SaveFailed && !closingForTab_) return kKeepForm;
  }
  return kCloseNow;
}

void frmList2005::OnUnload() {
  // Polling stops before the preview is closed, so no tick looks for touches in a preview that is
  // going away.
  Timer1.Stop();
  CloseMe();
  ListLoaded = false;
  // Lets Load prepare the window afresh the next time a list is opened.
  bTK = false;
  if (MainFrame* f = Frame()) {
    f->RowReShow();
    f->Forms().SetGridPanelVisible(true);
  }
  Prompt().PromptShow();
}

}  // namespace brenlo::manager

// The item-list and grid functions reach the hosted controls with the arguments and answers the
// interface gives them.
#include <QWidget>
#include <sstream>

#include "TouchFixture.h"

namespace touchtest {
namespace {

// Writes every call into a log as "Name(arguments);".
class CallLog {
 public:
  // Keeps a reference, not a copy, so the string must outlive each object that logs into it.
  explicit CallLog(std::string& log) : log_(log) {}
  // Arguments go through a stream, so a bool is logged as 0 or 1, 12.0 as 12, and strings without
  // quotes. A wrapper that passes a different value or swaps two arguments therefore changes the
  // logged line.
  template <class... A>
  void Note(const char* name, const A&... args) {
    std::ostringstream out;
    out << name << "(";
    // Empty for the first argument and a comma from then on, set by the fold below. A call without
    // arguments leaves the fold empty and logs "Name();".
    const char* sep = "";
    (void)sep;
    ((out << sep << args, sep = ","), ...);
    out << ");";
    log_ += out.str();
  }

 private:
  std::string& log_;
};

// The quotes keep a null pointer apart from a text that is present but has no characters;
// streaming a null char pointer would be undefined.
std::string TextOrNone(const char* text) { return text ? std::string("'") + text + "'" : "none"; }

// Stands in for the hosted list control: it is the widget and the interface in one object, so
// Widget() returns itself. CallLog is a private base, which keeps Note() out of reach of the
// tests.
class RecordingList : public QWidget, public KWItemList, CallLog {
 public:
  RecordingList(QWidget* parent, std::string& log) : QWidget(parent), CallLog(log) {}
  QWidget* Widget() override { return this; }
  void WithTotal(bool on) override { Note("WithTotal", on); }
  void SelectMode(short mode) override { Note("SelectMode", mode); }
  void Hold(int32_t hold) override { Note("Hold", hold); }
  void Tag(const std::string& text) override { Note("Tag", text); }
  void NItems(int32_t n) override { Note("NItems", n); }
  void Clear() override { Note("Clear"); }
  void SetColours(short row, int32_t fore, int32_t back) override {
    Note("SetColours", row, fore, back);
  }
  void SetFont(short which, short column, const std::string& face, double size,
               const std::string& style) override {
    Note("SetFont", which, column, face, size, style);
  }
  // The answer depends on the argument: asking for 2 gives 42, which proves that the number got in
  // and the result got back.
  int32_t GetSelected(int32_t n) override { Note("GetSelected", n); return 40 + n; }
  void ScrollTo(short row) override { Note("ScrollTo", row); }
  // The row is a short, so a larger number from the caller has lost its upper bits by the time it
  // is logged here.
  void SetItem(short row, const char* c1, const char* c2, const char* c3, const char* c4) override {
    Note("SetItem", row, TextOrNone(c1), TextOrNone(c2), TextOrNone(c3), TextOrNone(c4));
  }
  bool Select(short row, short value) override { Note("Select", row, value); return true; }
  void Void(short row, short value) override { Note("Void", row, value); }
  void Refresh() override { Note("Refresh"); }
  // Members the engine does not call.
  bool WithTotal() override { return false; }
  short SelectMode() override { return 0; }
  int32_t Hold() override { return 0; }
  std::string Tag() override { return std::string(); }
  int32_t NItems() override { return 0; }
  void SetItem2(short, const std::string&, const std::string&, const std::string&,
                const std::string&) override {}
  short Void(short) override { return 0; }
  void AboutBox() override {}
  // Logs one element of each array, each at a different index, so arrays passed in the wrong order
  // or not filled show up in the log.
  void SetColParams(const float* w, const int32_t* c, const int32_t* o) override {
    Note("SetColParams", w[0], c[1], o[4]);
  }
  // Fills the same three elements that SetColParams logs, so a test can read them and pass them
  // back. The other elements stay as the caller had them.
  void GetColParams(float* w, int32_t* c, int32_t* o) override {
    Note("GetColParams");
    w[0] = 12.5f;
    c[1] = 7;
    o[4] = 2;
  }
  bool GetItemArea(KWTRect* rect) override {
    Note("GetItemArea");
    if (rect) *rect = KWTRect{1, 2, 3, 4};
    return true;
  }
  // True for parameter 1 alone, which lets a test see both answers come back through the
  // interface.
  bool SetParam(int32_t p, int32_t v) override { Note("SetParam", p, v); return p == 1; }
  bool SetParam2(int32_t p, int32_t v, int32_t w) override { Note("SetParam2", p, v, w); return true; }
  bool SetParams(int32_t p, const std::string& t) override { Note("SetParams", p, t); return true; }
};

// Logs the calls the tests check and ignores the setters for colours, fonts, alignment and widths,
// so building the grid from a definition leaves little in the log.
class RecordingGrid : public QWidget, public KWGrid, CallLog {
 public:
  RecordingGrid(QWidget* parent, std::string& log) : QWidget(parent), CallLog(log) {}
  QWidget* Widget() override { return this; }
  // Not logged but remembered: the row and column counts answered later are the ones the
  // definition gave.
  int32_t SetDimensions(short rows, short columns) override { rows_ = rows; columns_ = columns; return 1; }
  void SetColWidths(int32_t, const uint16_t*) override {}
  void Write(int32_t row, int32_t column, const std::string& text) override {
    Note("Write", row, column, text);
  }
  int32_t GetRowCount() override { return rows_; }
  void SetAlignH(int32_t, int32_t, short) override {}
  void SetAlignV(int32_t, int32_t, short) override {}
  void SetEnabled(int32_t, int32_t, int32_t) override {}
  void SetForeColour(int32_t, int32_t, uint32_t) override {}
  void SetBackColour(int32_t, int32_t, uint32_t) override {}
  void SetTextFont(int32_t, int32_t, const std::string&, int32_t, const std::string&) override {}
  void Embiggen(int32_t row, int32_t column, short nx, short ny) override {
    Note("Embiggen", row, column, nx, ny);
  }
  void SetHeld(short hold) override { Note("SetHeld", hold); }
  int32_t GetColCount() override { return columns_; }
  void ResetGrid() override { Note("ResetGrid"); }
  // Members the engine does not call.
  int32_t SetColWidth(short, short) override { return 0; }
  uint32_t GridColour() override { return 0; }
  void GridColour(uint32_t) override {}
  int32_t GridlineWidth() override { return 0; }
  void GridlineWidth(int32_t) override {}
  int32_t Test1(int32_t, int32_t, int32_t) override { return 0; }
  void AboutBox() override {}

 private:
  int rows_ = 0, columns_ = 0;
};

class ListFunctions : public TouchScreenTest {
 protected:
  // The makers must be replaced before the definition is opened, since that is when the list and
  // the grid are created. Both lambdas hold this fixture and pass its log on to the controls.
  void SetUp() override {
    TouchScreenTest::SetUp();
    brenlo::touch::Makers().itemList = [this](QWidget* parent, int, IKWControlEvents*) -> KWItemList* {
      return new RecordingList(parent, log_);
    };
    brenlo::touch::Makers().grid = [this](QWidget* parent, int, IKWControlEvents*) -> KWGrid* {
      return new RecordingGrid(parent, log_);
    };
    // The palette has six colours, so index 5 is the last valid one. TOP has a cell and a grid
    // that are both named G, for the test that tells them apart.
    ASSERT_EQ(OpenDefinition("[COLOR]\n0 0 0 1 1 1 2 2 2 3 3 3 4 4 4 5 5 5\n[ENDCOLOR]\n"
                             "SCRN M 1 x y 0 0 0\nITMS LIST 0 0 50 50 1\nENDPAN\n"
                             "PANN TOP 50 0 100 50 1\nCELL G\nGRID G 4 3\nENDPAN\n"),
              1);
    // Drops whatever was logged while the controls were being set up, so each test starts with an
    // empty log.
    log_.clear();
  }
  // The makers point to this fixture, so they have to be put back before it goes; otherwise the
  // next screen would create controls that log into a dead string.
  void TearDown() override {
    TouchScreenTest::TearDown();
    brenlo::touch::ResetMakers();
  }
  // Hands over the log and empties it, so each check sees just the calls made since the one
  // before.
  std::string Log() {
    std::string out;
    out.swap(log_);
    return out;
  }

  std::string log_;
};

TEST_F(ListFunctions, ItemListFunctionsPassTheirArguments) {
  // Index 5 is looked up in the palette and arrives as the colour 0x050505, while -1 is passed on
  // as it is, with no lookup.
  KWTIListSetRowColor("LIST", 2, 5, -1);
  EXPECT_EQ(Log(), "SetColours(2," + std::to_string(0x050505) + ",-1);");
  KWTIListSetRowColor("LIST", 2, -1, 70);   // an index outside the palette is black
  EXPECT_EQ(Log(), "SetColours(2,-1,0);");
  // This variant takes a colour value instead of a palette index, so the number arrives unchanged.
  KWTIListSetRowColorX("LIST", 3, 0x123456, -1);
  EXPECT_EQ(Log(), "SetColours(3," + std::to_string(0x123456) + ",-1);");
  // Accepted, but it makes no call on the list.
  KWTIListSetScrollBars("LIST", 1);
  EXPECT_EQ(Log(), "");
  KWTIListWrite("LIST", 70000, "a", nullptr, "", "d");   // rows reach the list as 16 bits
  EXPECT_EQ(Log(), "SetItem(4464,'a',none,'','d');");
  KWTIListClear("LIST");
  KWTIListVoid("LIST", 2, 1);
  // The mode is cut to 16 bits as rows are: 65537 - 65536 = 1.
  KWTIListSetSelectionMode("LIST", 65537);
  KWTIListSelect("LIST", 4, 1);
  KWTIListSetNItems("LIST", 6);
  KWTIListHold("LIST", 1);
  KWTIListRefresh("LIST");
  KWTIListWithTotal("LIST", 1);
  KWTIListScrollTo("LIST", -1);
  EXPECT_EQ(Log(), "Clear();Void(2,1);SelectMode(1);Select(4,1);NItems(6);Hold(1);Refresh();"
                   "WithTotal(1);ScrollTo(-1);");
  EXPECT_EQ(KWTIListGetSelected("LIST", 2), 42);
  KWTRect area{};
  EXPECT_EQ(KWTIListGetItemArea("LIST", &area), 1);
  EXPECT_EQ(area.bottom, 4);
  EXPECT_EQ(KWTIListSetParam("LIST", 1, 9), 1);
  EXPECT_EQ(KWTIListSetParam("LIST", 2, 9), 0);
  EXPECT_EQ(KWTIListSetParam2("LIST", 3, 4, 5), 1);
  EXPECT_EQ(KWTIListSetParams("LIST", 6, "text"), 1);
  EXPECT_EQ(Log(), "GetSelected(2);GetItemArea();SetParam(1,9);SetParam(2,9);SetParam2(3,4,5);"
                   "SetParams(6,text);");
  // The arrays start at zero, so the values checked below can only have come from the control.
  float widths[5] = {};
  int32_t colours[5] = {}, orientations[5] = {};
  KWTIListGetColParams("LIST", widths, colours, orientations);
  EXPECT_FLOAT_EQ(widths[0], 12.5f);
  EXPECT_EQ(colours[1], 7);
  EXPECT_EQ(orientations[4], 2);
  KWTIListSetColParams("LIST", widths, colours, orientations);
  EXPECT_EQ(Log(), "GetColParams();SetColParams(12.5,7,2);");
  KWTSetFont("LIST", 1, 2, 12.0f, "B");
  EXPECT_EQ(Log(), "SetFont(1,2,,12,B);");
}

// A name that exists but belongs to the wrong kind of panel is treated like a missing one: the
// answer is 0 and no control is called. TOP holds cells, not a list.
TEST_F(ListFunctions, OtherPanelsAndMissingNamesGetNothing) {
  EXPECT_EQ(KWTIListGetSelected("TOP", 1), 0);
  EXPECT_EQ(KWTIListSetParam("NONE", 1, 1), 0);
  KWTIListClear("TOP");
  EXPECT_EQ(Log(), "");
  // Grid names need both parts, panel and grid: a list panel, a panel name alone and an unknown
  // grid each give 0.
  EXPECT_EQ(KWTGridGetRows("LIST.G"), 0);
  EXPECT_EQ(KWTGridGetRows("TOP"), 0);
  EXPECT_EQ(KWTGridGetRows("TOP.H"), 0);
  KWTGridReset("TOP.NONE");
  EXPECT_EQ(Log(), "");
}

// "TOP.G" fits the cell as well as the grid; the grid functions must pick the grid, whose size is
// the 4 by 3 of the definition.
TEST_F(ListFunctions, GridFunctionsReachTheGridNotTheCellOfTheSameName) {
  EXPECT_EQ(KWTGridGetRows("TOP.G"), 4);
  EXPECT_EQ(KWTGridGetCols("TOP.G"), 3);
  // Unlike cell text, the bar and the ampersand reach the grid untouched.
  KWTGridWrt("TOP.G", 2, 3, "a|b&c");
  // The column span is cut to 16 bits: 65538 - 65536 = 2. The row and column are 32 bits wide in
  // the grid interface.
  KWTGridEmbiggen("TOP.G", 1, 2, 65538, 3);
  KWTGridHold("TOP.G", 1);
  KWTGridReset("TOP.G");
  EXPECT_EQ(Log(), "Write(2,3,a|b&c);Embiggen(1,2,2,3);SetHeld(1);ResetGrid();");
}

}  // namespace
}  // namespace touchtest

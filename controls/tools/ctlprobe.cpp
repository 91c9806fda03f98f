// ctlprobe: hosts one of the controls (item list, table plan or grid) offscreen at a given size, runs
// member calls read as lines, prints results and the events the control reports, presses and
// releases at points, grabs the control to a PNG file and prints pixel colours. Plain text out.
#include <QApplication>
#include <QImage>
#include <QTest>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <iostream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "controls/BrenloTable/BrenloTableCtrl.h"
#include "controls/KWGrid/KWGridCtrl.h"
#include "controls/KWItemList/KWItemListCtrl.h"
#include "platform/paths/Paths.h"
#include "platform/text/Text.h"

namespace {

using Args = std::vector<std::string>;
using Member = std::function<std::string(const Args&)>;

// Goes to standard output with exit code 0 for --help, and to standard error with exit code 2 when
// --control is absent or names no known control.
const char kHelp[] =
    "usage: ctlprobe --control itemlist|table|grid [--size WxH] [--edition N] [--root DIR] [FILE]\n"
    "Reads lines from FILE (or standard input) and prints what each does:\n"
    "  <Member> [args...]   a member of the control; a property without arguments is read,\n"
    "                       with one it is set. Texts with blanks go in double quotes; arrays\n"
    "                       are comma lists (\"-\" for none): SetColParams 5,11,52.5,11,20 - -\n"
    "  press X Y | release X Y | click X Y    the left button at a point of the control\n"
    "  show                 shows the control and lets it paint\n"
    "  grab FILE.png        the control drawn into a PNG file\n"
    "  pixel X Y            the colour of a pixel as r,g,b\n"
    "  members              lists the members of the control\n"
    "Events print as: event RowClick row selected | event Touch row column |\n"
    "  event Click | event DblClick | event MouseDown button shift x y | event MouseUp ...\n"
    "Lines starting with # are comments. QT_QPA_PLATFORM=offscreen is used unless set.\n";

// Prints each callback the moment the control makes it. The result of a script line is printed
// only after its call has returned, so the events a call causes come out ahead of its result. The
// leading int of each callback is left out of the output.
class Printer : public IKWControlEvents {
 public:
  void OnGridTouch(int, int row, int column) override { std::printf("event Touch %d %d\n", row, column); }
  void OnListRowClick(int, int row, int selected) override {
    std::printf("event RowClick %d %d\n", row, selected);
  }
  void OnTableClick(int) override { std::printf("event Click\n"); }
  void OnTableDblClick(int) override { std::printf("event DblClick\n"); }
  void OnTableMouseDown(int, short b, short s, int x, int y) override {
    std::printf("event MouseDown %d %d %d %d\n", b, s, x, y);
  }
  void OnTableMouseUp(int, short b, short s, int x, int y) override {
    std::printf("event MouseUp %d %d %d %d\n", b, s, x, y);
  }
};

Args Split(const std::string& line) { return brenlo::text::SplitQuoted(line); }

// Base 0 lets a script write 255 or 0xFF for the same value, but a leading zero means octal: 010
// is 8. Text that holds no number gives 0 and no error.
long long Int(const std::string& s) { return std::strtoll(s.c_str(), nullptr, 0); }
double Real(const std::string& s) { return std::strtod(s.c_str(), nullptr); }
// An argument left out reads as an empty text, which Int and Real turn into 0. Members can
// therefore be called with fewer words than they take, without an index going past the end.
std::string Arg(const Args& a, size_t i) { return i < a.size() ? a[i] : std::string(); }

// Cuts a comma list into numbers, with an empty vector for "-" or no text. Items pass through
// double, so "5,52.5" gives 5 and 52.5 as float but 5 and 52 as int32_t. An empty item between two
// commas counts as 0.
template <class T>
std::vector<T> List(const std::string& s) {
  std::vector<T> values;
  if (s == "-" || s.empty()) return values;
  std::stringstream in(s);
  std::string item;
  while (std::getline(in, item, ',')) values.push_back(T(Real(item)));
  return values;
}

// Pads to six hex digits, so 255 prints as 0x0000FF. The 0x prefix lets Col read the printed form
// back.
std::string Colour(uint32_t c) { return brenlo::text::Format("0x%06X", c); }

// Property members: read without arguments, set with one.
#define PROP(obj, name, parse, show)                                 \
  members[#name] = [obj](const Args& a) -> std::string {             \
    if (a.empty()) return show(obj->name());                         \
    obj->name(parse(a[0]));                                          \
    return "";                                                       \
  }
// Like PROP, but the first word is an index, so it takes two words to set: "FontSize 2" reads
// entry 2 and "FontSize 2 12" sets it. Without words, entry 0 is read. The setter returns an empty
// text, which main does not print.
#define INDEXED(obj, name, parse, show)                              \
  members[#name] = [obj](const Args& a) -> std::string {             \
    if (a.size() < 2) return show(obj->name(short(Int(Arg(a, 0))))); \
    obj->name(short(Int(a[0])), parse(a[1]));                        \
    return "";                                                       \
  }

// From here to Same come the functions that PROP and INDEXED take: show functions turn a value
// into text, parse functions turn a script word into a value. The pair given for a property has to
// suit the types of its getter and setter.
std::string Num(long long v) { return std::to_string(v); }
std::string Dbl(double v) { return brenlo::text::Format("%g", v); }
// The quotes make an empty text visible: it prints as "" where a bare empty result would print
// nothing at all.
std::string Str(const std::string& s) { return "\"" + s + "\""; }
std::string Flag(bool b) { return b ? "1" : "0"; }
// Only numbers count: 1 is true, while the word "true" holds no number and so gives false.
bool Bool(const std::string& s) { return Int(s) != 0; }
// Keeps the low 16 bits, so 70000 becomes 4464.
short Short(const std::string& s) { return short(Int(s)); }
int32_t I32(const std::string& s) { return int32_t(Int(s)); }
// Going through long long keeps the full unsigned range, up to 0xFFFFFFFF.
uint32_t Col(const std::string& s) { return uint32_t(Int(s)); }
// Passes text through unchanged, so that text properties fit the same macros as numbers.
std::string Same(const std::string& s) { return s; }

// The lambdas keep the bare pointer, not ownership, so the control has to live as long as the map
// is in use. Registering a name twice would replace the earlier entry.
void ItemListMembers(brenlo::controls::CKWItemListCtrl* l, std::map<std::string, Member>& members) {
  PROP(l, WithTotal, Bool, Flag);
  PROP(l, SelectMode, Short, Num);
  PROP(l, Hold, I32, Num);
  PROP(l, Tag, Same, Str);
  PROP(l, NItems, I32, Num);
  members["Clear"] = [l](const Args&) { l->Clear(); return std::string(); };
  members["SetColours"] = [l](const Args& a) {
    l->SetColours(short(Int(Arg(a, 0))), int32_t(Int(Arg(a, 1))), int32_t(Int(Arg(a, 2))));
    return std::string();
  };
  members["SetFont"] = [l](const Args& a) {
    l->SetFont(short(Int(Arg(a, 0))), short(Int(Arg(a, 1))), Arg(a, 2), Real(Arg(a, 3)), Arg(a, 4));
    return std::string();
  };
  members["GetSelected"] = [l](const Args& a) { return Num(l->GetSelected(int32_t(Int(Arg(a, 0))))); };
  members["SetColParams"] = [l](const Args& a) {
    const auto w = List<float>(Arg(a, 0));
    const auto c = List<int32_t>(Arg(a, 1)), o = List<int32_t>(Arg(a, 2));
    // The control gets bare pointers without a length, so a list that is given needs at least five
    // entries. An empty one is passed as null: "5,11,52.5,11,20 - -" hands over the first list and
    // two nulls.
    if ((!w.empty() && w.size() < 5) || (!c.empty() && c.size() < 5) || (!o.empty() && o.size() < 5))
      return std::string("error: five entries per list");
    l->SetColParams(w.empty() ? nullptr : w.data(), c.empty() ? nullptr : c.data(),
                    o.empty() ? nullptr : o.data());
    return std::string();
  };
  // Prints three comma lists parted by blanks, in the order SetColParams takes them, with the
  // middle one in hex.
  members["GetColParams"] = [l](const Args&) {
    float w[5];
    int32_t c[5], o[5];
    l->GetColParams(w, c, o);
    std::string out;
    for (int i = 0; i < 5; ++i) out += brenlo::text::Format("%s%g", i ? "," : "", w[i]);
    out += " ";
    for (int i = 0; i < 5; ++i) {
      if (i) out += ',';
      out += Colour(uint32_t(c[i]));
    }
    out += " ";
    for (int i = 0; i < 5; ++i) {
      if (i) out += ',';
      out += Num(o[i]);
    }
    return out;
  };
  members["ScrollTo"] = [l](const Args& a) { l->ScrollTo(short(Int(Arg(a, 0)))); return std::string(); };
  auto setItem = [l](const Args& a) {
    // "-" passes no text (the column keeps its own).
    std::string texts[4];
    // These point into texts, which must stay alive and unchanged until SetItem has returned.
    const char* p[4];
    for (size_t i = 0; i < 4; ++i) {
      texts[i] = Arg(a, i + 1);
      // A word left out also becomes null. "SetItem 3 Tea - 2" passes "Tea", null, "2", null for
      // row argument 3.
      p[i] = i + 1 < a.size() && texts[i] != "-" ? texts[i].c_str() : nullptr;
    }
    l->SetItem(short(Int(Arg(a, 0))), p[0], p[1], p[2], p[3]);
    return std::string();
  };
  members["SetItem"] = setItem;
  // Unlike SetItem, this passes four texts and no nulls: "-" goes through as a literal dash and a
  // missing word as an empty text.
  members["SetItem2"] = [l](const Args& a) {
    l->SetItem2(short(Int(Arg(a, 0))), Arg(a, 1), Arg(a, 2), Arg(a, 3), Arg(a, 4));
    return std::string();
  };
  members["Select"] = [l](const Args& a) {
    return Flag(l->Select(short(Int(Arg(a, 0))), short(Int(Arg(a, 1)))));
  };
  INDEXED(l, Void, Short, Num);
  members["GetItemArea"] = [l](const Args&) {
    // Starts zeroed, so the printed numbers are defined even if the call does not fill the
    // rectangle. The first number printed is the call's result, then come the four edges.
    KWTRect r{};
    const bool result = l->GetItemArea(&r);
    return brenlo::text::Format("%d %d %d %d %d", int(result), r.left, r.top, r.right, r.bottom);
  };
  members["SetParam"] = [l](const Args& a) {
    return Flag(l->SetParam(int32_t(Int(Arg(a, 0))), int32_t(Int(Arg(a, 1)))));
  };
  members["SetParam2"] = [l](const Args& a) {
    return Flag(l->SetParam2(int32_t(Int(Arg(a, 0))), int32_t(Int(Arg(a, 1))), int32_t(Int(Arg(a, 2)))));
  };
  members["SetParams"] = [l](const Args& a) { return Flag(l->SetParams(int32_t(Int(Arg(a, 0))), Arg(a, 1))); };
  members["Refresh"] = [l](const Args&) { l->Refresh(); return std::string(); };
  members["FirstVisible"] = [l](const Args&) { return Num(l->FirstVisible()); };
  members["VisibleLines"] = [l](const Args&) { return Num(l->VisibleLines()); };
  members["TextPage"] = [l](const Args&) { return Num(l->TextPage()); };
  members["ButtonRect"] = [l](const Args& a) {
    const int b = int(Int(Arg(a, 0)));
    // The number is checked before the control is asked, and a missing one means button 0. The
    // reply gives width and height, where GetItemArea gives right and bottom.
    if (b < 0 || b > 8) return std::string("error: buttons are 0-8");
    const QRect r = l->ButtonRect(b);
    return brenlo::text::Format("%d %d %d %d", r.left(), r.top(), r.width(), r.height());
  };
}

void GridMembers(brenlo::controls::CKWGridCtrl* g, std::map<std::string, Member>& members) {
  members["SetColWidth"] = [g](const Args& a) {
    return Num(g->SetColWidth(short(Int(Arg(a, 0))), short(Int(Arg(a, 1)))));
  };
  members["SetDimensions"] = [g](const Args& a) {
    return Num(g->SetDimensions(short(Int(Arg(a, 0))), short(Int(Arg(a, 1)))));
  };
  members["SetColWidths"] = [g](const Args& a) {
    const auto widths = List<uint16_t>(Arg(a, 1));
    // SetColWidths receives a pointer and a count, so a count beyond the list would read past its
    // end: "4 50,60" is refused because 4 is more than 2. A smaller count is accepted.
    if (Int(Arg(a, 0)) > int(widths.size())) return std::string("error: fewer widths than the count");
    g->SetColWidths(int32_t(Int(Arg(a, 0))), widths.data());
    return std::string();
  };
  PROP(g, GridColour, Col, Colour);
  PROP(g, GridlineWidth, I32, Num);
  members["Write"] = [g](const Args& a) {
    g->Write(int32_t(Int(Arg(a, 0))), int32_t(Int(Arg(a, 1))), Arg(a, 2));
    return std::string();
  };
  members["GetRowCount"] = [g](const Args&) { return Num(g->GetRowCount()); };
  members["GetColCount"] = [g](const Args&) { return Num(g->GetColCount()); };
  // Builds a member out of a function on one cell: the first two words become the cell's numbers
  // and the third stays text, since each function converts it to its own type. The returned lambda
  // holds copies of g and fn, so it stays valid after this function has ended.
  auto cells = [g](auto fn) {
    return [g, fn](const Args& a) {
      fn(g, int32_t(Int(Arg(a, 0))), int32_t(Int(Arg(a, 1))), Arg(a, 2));
      return std::string();
    };
  };
  members["SetAlignH"] = cells([](auto* g, int32_t r, int32_t c, const std::string& v) { g->SetAlignH(r, c, short(Int(v))); });
  members["SetAlignV"] = cells([](auto* g, int32_t r, int32_t c, const std::string& v) { g->SetAlignV(r, c, short(Int(v))); });
  members["SetEnabled"] = cells([](auto* g, int32_t r, int32_t c, const std::string& v) { g->SetEnabled(r, c, int32_t(Int(v))); });
  members["SetForeColour"] = cells([](auto* g, int32_t r, int32_t c, const std::string& v) { g->SetForeColour(r, c, Col(v)); });
  members["SetBackColour"] = cells([](auto* g, int32_t r, int32_t c, const std::string& v) { g->SetBackColour(r, c, Col(v)); });
  members["Test1"] = [g](const Args& a) {
    return Num(g->Test1(int32_t(Int(Arg(a, 0))), int32_t(Int(Arg(a, 1))), int32_t(Int(Arg(a, 2)))));
  };
  members["SetTextFont"] = [g](const Args& a) {
    g->SetTextFont(int32_t(Int(Arg(a, 0))), int32_t(Int(Arg(a, 1))), Arg(a, 2), int32_t(Int(Arg(a, 3))), Arg(a, 4));
    return std::string();
  };
  members["Embiggen"] = [g](const Args& a) {
    g->Embiggen(int32_t(Int(Arg(a, 0))), int32_t(Int(Arg(a, 1))), short(Int(Arg(a, 2))), short(Int(Arg(a, 3))));
    return std::string();
  };
  members["SetHeld"] = [g](const Args& a) { g->SetHeld(short(Int(Arg(a, 0)))); return std::string(); };
  members["ResetGrid"] = [g](const Args&) { g->ResetGrid(); return std::string(); };
  members["CellRect"] = [g](const Args& a) {
    const auto* cell = g->At(int(Int(Arg(a, 0))), int(Int(Arg(a, 1))));
    // At answers with a pointer that may be null, so it is tested before the rectangle is read.
    if (!cell) return std::string("error: no such cell");
    const QRect r = cell->rect;
    return brenlo::text::Format("%d %d %d %d shown=%d", r.left(), r.top(), r.width(), r.height(),
                                int(cell->shown));
  };
}

void TableMembers(brenlo::controls::CBrenloTableCtrl* t, std::map<std::string, Member>& members) {
  PROP(t, BitmapPath, Same, Str);
  PROP(t, Selected, Bool, Flag);
  PROP(t, BitmapSelPath, Same, Str);
  PROP(t, Shape, I32, Num);
  PROP(t, BackColor, Col, Colour);
  PROP(t, Tag, Same, Str);
  PROP(t, Style, I32, Num);
  PROP(t, TableSelFill, Col, Colour);
  PROP(t, BorderColor, Col, Colour);
  PROP(t, BorderWidth, I32, Num);
  PROP(t, BitmapMargin, I32, Num);
  PROP(t, StatusBarWidth, I32, Num);
  PROP(t, StatusBarStyle, I32, Num);
  PROP(t, Status, I32, Num);
  PROP(t, Smoking, Bool, Flag);
  PROP(t, BitmapTransparent, I32, Num);
  PROP(t, StatusText, Same, Str);
  PROP(t, OpenTime, Same, Str);
  PROP(t, AccessTime, Same, Str);
  PROP(t, ServerNo, I32, Num);
  PROP(t, ServerName, Same, Str);
  PROP(t, TableName, Same, Str);
  PROP(t, TableNo, I32, Num);
  PROP(t, Covers, I32, Num);
  PROP(t, Split, I32, Num);
  PROP(t, ActiveBorder, Bool, Flag);
  PROP(t, TableFill, Col, Colour);
  PROP(t, Visible, Bool, Flag);
  PROP(t, Enabled, Bool, Flag);
  // A 0 from Load or Save is printed as an ordinary value. It does not count as a failure for the
  // exit code, which looks only at replies starting with "error:".
  members["Load"] = [t](const Args& a) { return Flag(t->Load(Arg(a, 0), int32_t(Int(Arg(a, 1))))); };
  members["Save"] = [t](const Args& a) { return Flag(t->Save(Arg(a, 0), int32_t(Int(Arg(a, 1))))); };
  members["SetLoadZoom"] = [t](const Args& a) {
    t->SetLoadZoom(int32_t(Int(Arg(a, 0))), int32_t(Int(Arg(a, 1))), Real(Arg(a, 2)));
    return std::string();
  };
  members["RefreshText"] = [t](const Args&) { t->RefreshText(); return std::string(); };
  members["Refresh"] = [t](const Args&) { t->Refresh(); return std::string(); };
  INDEXED(t, Pen, Col, Colour);
  INDEXED(t, FontName, Same, Str);
  INDEXED(t, FontSize, I32, Num);
  INDEXED(t, FontBold, I32, Num);
  INDEXED(t, FontItalic, I32, Num);
  INDEXED(t, FontUnderline, I32, Num);
  INDEXED(t, Label, Same, Str);
  INDEXED(t, LabelHeight, Real, Dbl);
  INDEXED(t, StatusBarColour, Col, Colour);
  INDEXED(t, StateText, Same, Str);
  members["ExpandedLabel"] = [t](const Args& a) {
    const int i = int(Int(Arg(a, 0)));
    // The range is tested here, whereas the INDEXED properties hand their index to the control as
    // given.
    return i >= 0 && i < 6 ? Str(t->ExpandedLabel(i)) : std::string("error: labels are 0-5");
  };
  members["Geometry"] = [t](const Args&) {
    const QRect r = t->geometry();
    return brenlo::text::Format("%d %d %d %d", r.left(), r.top(), r.width(), r.height());
  };
}

}  // namespace

// Reads the options, builds one control with its member table, then runs the script line by line.
// Exit code 0 means no line gave an error, 1 that at least one did, and 2 that the options or the
// script file could not be used. A failing line does not stop the ones after it.
int main(int argc, char** argv) {
  std::string control, script, root;
  // An edition of -1 stands for "not given" and leaves the setting untouched.
  int w = 300, h = 200, edition = -1;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    // Takes the word after an option and moves i past it, so the loop does not see it again. At
    // the end of the line it gives an empty text, which --size then refuses.
    auto next = [&]() -> std::string { return i + 1 < argc ? argv[++i] : ""; };
    if (a == "--help" || a == "-h") {
      std::fputs(kHelp, stdout);
      return 0;
    } else if (a == "--control") {
      control = next();
    } else if (a == "--size") {
      const std::string s = next();
      // Both numbers must be read and be positive: "640x480" passes, "640" yields one number and
      // is refused.
      if (std::sscanf(s.c_str(), "%dx%d", &w, &h) != 2 || w <= 0 || h <= 0) {
        std::fprintf(stderr, "ctlprobe: bad size %s (WxH)\n", s.c_str());
        return 2;
      }
    } else if (a == "--edition") {
      edition = int(Int(next()));
    } else if (a == "--root") {
      root = next();
    } else {
      script = a;
    }
  }
  // Tested before QApplication exists, so a wrong call ends without starting Qt.
  if (control != "itemlist" && control != "table" && control != "grid") {
    std::fputs(kHelp, stderr);
    return 2;
  }
  if (!root.empty()) brenlo::paths::SetInstallRoot(root);
  // The final 0 keeps a value already in the environment. It has to come before QApplication,
  // which chooses its platform plugin while being constructed.
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  QApplication app(argc, argv);
  if (edition >= 0) brenlo::controls::SetItemListEdition(edition);

  // The order of these three matters, as they are destroyed in reverse: the member table first,
  // then the control, then the printer it reports to. All of them go before app, since a widget
  // must not outlive QApplication.
  Printer printer;
  std::unique_ptr<QWidget> widget;
  std::map<std::string, Member> members;
  if (control == "itemlist") {
    // The unique_ptr owns the control, but it knows only a QWidget, so the typed pointer is kept
    // for registering the members.
    auto* l = new brenlo::controls::CKWItemListCtrl(nullptr, 4100, &printer);
    widget.reset(l);
    ItemListMembers(l, members);
  } else if (control == "grid") {
    auto* g = new brenlo::controls::CKWGridCtrl(nullptr, 4100, &printer);
    widget.reset(g);
    GridMembers(g, members);
  } else {
    auto* t = new brenlo::controls::CBrenloTableCtrl(nullptr, 4100, &printer);
    widget.reset(t);
    TableMembers(t, members);
  }
  widget->resize(w, h);

  std::ifstream file;
  if (!script.empty()) {
    file.open(script);
    if (!file) {
      std::fprintf(stderr, "ctlprobe: cannot read %s\n", script.c_str());
      return 2;
    }
  }
  std::istream& in = script.empty() ? std::cin : file;
  std::string line;
  int failures = 0;
  while (std::getline(in, line)) {
    // Scripts with Windows line ends would otherwise carry the carriage return along in their last
    // word.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    const Args words = Split(line);
    if (words.empty() || words[0][0] == '#') continue;
    const std::string& name = words[0];
    const Args args(words.begin() + 1, words.end());
    // Coordinates count from the control's top left corner, and a missing one is 0, so "press 10"
    // presses at 10,0.
    auto point = [&] { return QPoint(int(Int(Arg(args, 0))), int(Int(Arg(args, 1)))); };
    std::string result;
    // Press and release are separate words so that a script can do something while the button is
    // down, such as grab the control or release at another point.
    if (name == "press") {
      QTest::mousePress(widget.get(), Qt::LeftButton, {}, point());
    } else if (name == "release") {
      QTest::mouseRelease(widget.get(), Qt::LeftButton, {}, point());
    } else if (name == "click") {
      QTest::mouseClick(widget.get(), Qt::LeftButton, {}, point());
    } else if (name == "show") {
      // Waits until the window is exposed and then handles pending events, so that painting has
      // taken place before the next line runs. The result of the wait is ignored.
      widget->show();
      (void)QTest::qWaitForWindowExposed(widget.get());
      QApplication::processEvents();
    } else if (name == "grab") {
      // Grab renders the widget itself, so it works without a "show" before it. The format is
      // fixed to PNG whatever the file is called.
      result = widget->grab().save(QString::fromStdString(Arg(args, 0)), "PNG")
                   ? "saved " + Arg(args, 0)
                   : "error: cannot write " + Arg(args, 0);
    } else if (name == "pixel") {
      // Draws the control anew for each query, so the colour reflects the lines run so far. At
      // 300x200 and a scale of 1, the last point inside is 299,199.
      const QImage image = widget->grab().toImage();
      const QPoint p = point();
      if (!image.rect().contains(p)) {
        result = "error: outside the control";
      } else {
        const QColor c = image.pixelColor(p);
        result = brenlo::text::Format("%d,%d,%d", c.red(), c.green(), c.blue());
      }
    } else if (name == "members") {
      for (const auto& [member, fn] : members) result += member + " ";
    } else {
      const auto it = members.find(name);
      // Reached only when the name is none of the words above, which therefore win over a member
      // of the same name. Names must match in case.
      result = it == members.end() ? "error: no member " + name : it->second(args);
    }
    // Lets queued events run before the result is printed, so what they report appears with the
    // line that caused it.
    QApplication::processEvents();
    // Tests for the prefix only. A text property that holds "error:" is not mistaken for a
    // failure, because Str puts a quote in front of it.
    if (result.rfind("error:", 0) == 0) ++failures;
    if (!result.empty()) std::printf("%s = %s\n", name.c_str(), result.c_str());
    // A caller driving the tool through pipes gets each answer before sending its next line, even
    // though stdout is then fully buffered.
    std::fflush(stdout);
  }
  // The count itself is not returned, because an exit status keeps only eight bits and 256
  // failures would look like success.
  return failures ? 1 : 0;
}

/*
 * Plays the touch engine in memory: Install fills the TouchApi table with functions that work on
 * the panels, cells, item lists and floor tables of the one Fake() object. A script queues
 * touches, keys, answers and input events, the till code takes them through the poll functions,
 * and the script reads back what was written. The table functions and the script's methods may run
 * on different threads and share one lock; the small lookup helpers expect their caller to hold
 * it. ScriptPause and DriverClockInstall let a driver program run on counted time and end it when
 * a question finds no answer.
 */
#include "till/screen/testing/FakeTouch.h"

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <thread>

#include "platform/paths/Paths.h"
#include "platform/profile/Profile.h"
#include "platform/text/Text.h"
#include "till/screen/KWTouch.h"
#include "till/screen/MsgBox.h"
#include "till/screen/ScreenClock.h"
#include "till/screen/Touch.h"

namespace brenlo::screen::testing {

namespace {

// Cuts the text to length - 1 characters and always ends it with a zero; a null buffer or a length
// of 0 or less is left untouched.
void Copy(const std::string& text, char* out, int length) {
  if (!out || length <= 0) return;
  std::snprintf(out, static_cast<size_t>(length), "%s", text.c_str());
}

// Splits "PANEL.GROUP" into the panel and the group ("" when none).
void Split(const char* address, std::string& panel, std::string& group) {
  std::string a = address ? address : "";
  size_t dot = a.find('.');
  // Without a dot the position is npos and the whole address is the panel. With several dots the
  // first one splits and the rest stay in the group.
  panel = a.substr(0, dot);
  group = dot == std::string::npos ? std::string() : a.substr(dot + 1);
}

// Looks for the exact group first. An address without a group then falls back to the panel's first
// group: "MSGBOX" means its TITLE, while "LOGGEDOFFRCT" finds its own unnamed group although TITLE
// stands before it. A group name that does not exist gives null. The caller holds the lock.
std::vector<FakeCell>* Group(FakeTouch& f, const char* address) {
  std::string panel, group;
  Split(address, panel, group);
  auto it = f.panels.find(panel);
  if (it == f.panels.end()) return nullptr;
  for (auto& g : it->second.groups)
    if (g.first == group) return &g.second;
  if (group.empty() && !it->second.groups.empty()) return &it->second.groups.front().second;
  return nullptr;
}

// Null for an unknown address or an index outside the group. The setters rely on this to ignore
// such cells, and ResolveAnswer uses the first null as the end of a group. The caller holds the
// lock, as the result points into the shared tables.
FakeCell* At(const char* address, int cell) {
  std::vector<FakeCell>* g = Group(Fake(), address);
  if (!g || cell < 0 || cell >= static_cast<int>(g->size())) return nullptr;
  return &(*g)[static_cast<size_t>(cell)];
}

// Ignores the group part, so "MSGBOX.BUTS" and "MSGBOX" find the same panel. The caller holds the
// lock.
FakePanel* PanelOf(const char* address) {
  std::string panel, group;
  Split(address, panel, group);
  auto it = Fake().panels.find(panel);
  return it == Fake().panels.end() ? nullptr : &it->second;
}

// Holds the lock to the end of the enclosing block. The mutex is not recursive, so a function that
// uses this must not call another one that does; shared work goes into helpers without it.
#define LOCKED std::lock_guard<std::mutex> hold(Fake().lock)

// An answer by caption made the touch of the cell that shows it (blanks around the caption aside): a
// shown button of a shown box, or a choice of the shown picker; false while none shows it. A hidden
// button keeps the caption it last had (a box of two buttons hides its third): it is never touched.
bool ResolveAnswer(FakeEvent& e) {
  const auto shows = [&](const std::string& group, int cell) {
    const FakeCell* c = At(group.c_str(), cell);
    const FakePanel* panel = PanelOf(group.c_str());
    if (!c || !c->visible || !panel || !panel->visible ||
        !brenlo::text::EqualNoCase(brenlo::text::TrimBlanks(c->text[0]), e.name))
      return false;
    // The event becomes a plain touch (type 1) of the cell found, so the poll can hand it out like
    // any other. The caption in e.name is overwritten here, after the comparison has used it.
    e = FakeEvent{group, cell, 1, 0};
    return true;
  };
  // The order decides when a caption shows in several places: the boxes first, then the picker's
  // choices, the groups the script added, and the picker's X cell last.
  for (const char* box : {"MSGBOX.BUTS", "PROMPTBOX.BUTS", "PROMPT2.BUTS"})
    for (int i = 0; i < 3; ++i)
      if (shows(box, i)) return true;
  for (int i = 0; At("PICKER.SEL", i); ++i)
    if (shows("PICKER.SEL", i)) return true;
  for (const std::string& group : Fake().answerGroups)
    for (int i = 0; At(group.c_str(), i); ++i)
      if (shows(group, i)) return true;
  return shows("PICKER.X", 0);
}

// A floor file's tables: sections "[1]", "[2]" ... up to the first missing one, each with its table
// number, split and rectangle. The panel gets one cell per table.
int FFloorLoad(const char* p, const char* file) {
  const std::string path = brenlo::paths::Map(file ? file : "");
  std::vector<FakeFloorTable> tables;
  brenlo::profile::Entries entries;
  if (!brenlo::paths::FileExists(path)) return 0;
  // Sections must be numbered without a gap: with "[1]", "[2]" and "[4]" two tables are loaded.
  // The count stops at 200 in any case.
  for (int i = 1; i <= 200 && brenlo::profile::ReadSection(path, std::to_string(i), entries); ++i) {
    FakeFloorTable t;
    const std::string section = std::to_string(i);
    t.table = static_cast<int>(brenlo::profile::ReadInt(path, section, "TblNo", 0));
    t.split = static_cast<int>(brenlo::profile::ReadInt(path, section, "Split", 0));
    const int left = static_cast<int>(brenlo::profile::ReadInt(path, section, "Left", 0));
    const int top = static_cast<int>(brenlo::profile::ReadInt(path, section, "Top", 0));
    // Width and height become right and bottom edges: Left 100 without a Width gives a right edge
    // of 160.
    t.rect = KWTRect{left, top, left + static_cast<int>(brenlo::profile::ReadInt(path, section, "Width", 60)),
                     top + static_cast<int>(brenlo::profile::ReadInt(path, section, "Height", 60))};
    tables.push_back(t);
  }
  // Taken only now, so that reading the file does not hold up other threads.
  LOCKED;
  FakePanel* panel = PanelOf(p);
  if (!panel) return 0;
  // Replaces all groups of the panel by a single unnamed one, so a table's index is also its cell
  // index under the plain panel name.
  panel->groups.assign(1, {std::string(), std::vector<FakeCell>(tables.size())});
  // Filed under the panel's own name, the same key FloorAt uses, whatever group the address
  // carried.
  Fake().floors[panel->name] = tables;
  Fake().floorLoads.push_back(file ? file : "");
  return 1;
}
// Null for an unknown panel or an index outside the loaded floor; a panel without a floor simply
// has no tables. The caller holds the lock, and the pointer lasts only until the floor is loaded
// again.
FakeFloorTable* FloorAt(const char* p, int index) {
  FakePanel* panel = PanelOf(p);
  if (!panel) return nullptr;
  auto& tables = Fake().floors[panel->name];
  return index >= 0 && index < static_cast<int>(tables.size()) ? &tables[static_cast<size_t>(index)] : nullptr;
}
void FSetFloorLoadZoom(const char*, int, int, double) {}
int FFloorGetTableNo(const char* p, int index) {
  LOCKED;
  FakeFloorTable* t = FloorAt(p, index);
  return t ? t->table : 0;
}
int FFloorGetSplit(const char* p, int index) {
  LOCKED;
  FakeFloorTable* t = FloorAt(p, index);
  return t ? t->split : 0;
}
// A grid's rows and columns as AddGrid gave them (0 for a group that is no grid).
int FGridGetRows(const char* grid) {
  LOCKED;
  const auto g = Fake().grids.find(grid ? grid : "");
  return g == Fake().grids.end() ? 0 : g->second.first;
}
int FGridGetCols(const char* grid) {
  LOCKED;
  const auto g = Fake().grids.find(grid ? grid : "");
  return g == Fake().grids.end() ? 0 : g->second.second;
}
void FFloorTable(const char* p, int index, int property, int number) {
  LOCKED;
  if (FakeFloorTable* t = FloorAt(p, index)) {
    t->attributes[property] = std::to_string(number);
    // Property 9 also changes the split itself, so that FFloorGetSplit answers with the new
    // number.
    if (property == 9) t->split = number;
  }
}
void FFloorTableText(const char* p, int index, int property, const char* text) {
  LOCKED;
  if (FakeFloorTable* t = FloorAt(p, index)) t->attributes[property] = text ? text : "";
}
void FFloorRefreshText(const char* p, int index) {
  LOCKED;
  if (FakeFloorTable* t = FloorAt(p, index)) ++t->refreshes;
}

void FGetSize(KWTRect* r) {
  if (r) *r = KWTRect{0, 0, 1024, 768};
}
int FAllowInvisible(int) { return 0; }
void FShowPanel(const char* p, int) {
  LOCKED;
  if (FakePanel* panel = PanelOf(p)) panel->visible = true;
}
void FRemovePanel(const char* p, int) {
  LOCKED;
  if (FakePanel* panel = PanelOf(p)) panel->visible = false;
}
// Moves the panel without resizing it: {100, 100, 400, 160} moved to 5, 7 becomes {5, 7, 305, 67}.
// Only the placed rectangle changes; FGetRect goes on answering with the designed one, and
// FGetTrueRect tells the new place.
void FMoveToXY(const char* p, int x, int y, int) {
  LOCKED;
  if (FakePanel* panel = PanelOf(p)) {
    KWTRect& r = panel->placed;
    int w = r.right - r.left, h = r.bottom - r.top;
    r = KWTRect{x, y, x + w, y + h};
  }
}
void FResToExtents(const char* p, int l, int t, int r, int b, int) {
  LOCKED;
  if (FakePanel* panel = PanelOf(p)) panel->placed = KWTRect{l, t, r, b};
}
int FIsVisible(const char* p) {
  LOCKED;
  FakePanel* panel = PanelOf(p);
  return panel && panel->visible ? 1 : 0;
}
int FGetRect(const char* p, KWTRect* r) {
  LOCKED;
  FakePanel* panel = PanelOf(p);
  if (!panel) return 0;
  if (r) *r = panel->designed;
  return 1;
}
int FGetTrueRect(const char* p, KWTRect* r) {
  LOCKED;
  FakePanel* panel = PanelOf(p);
  if (!panel) return 0;
  if (r) *r = panel->placed;
  return 1;
}
// Walks the panels in the order they were first added; the 0 past the last one tells the caller to
// stop.
int FGetPanAtN(int index, char* name, int length) {
  LOCKED;
  if (index < 0 || index >= static_cast<int>(Fake().order.size())) return 0;
  Copy(Fake().order[static_cast<size_t>(index)], name, length);
  return 1;
}
int FGetCells(const char* address) {
  LOCKED;
  std::vector<FakeCell>* g = Group(Fake(), address);
  return g ? static_cast<int>(g->size()) : 0;
}
int FPanFlip(const char* p, int side) {
  LOCKED;
  FakePanel* panel = PanelOf(p);
  if (!panel) return 0;
  panel->side = side;
  return 1;
}
// Makes "NAME#2" from "NAME" with the cells as they are at that moment, hidden until shown. A name
// that already exists counts as success and is left unchanged; a name without '#' or without a
// base panel fails. Item lists and floors are kept by panel name and are not copied.
int FPanDuplicate(const char* p) {
  LOCKED;
  FakeTouch& f = Fake();
  std::string name = p ? p : "";
  if (f.panels.count(name)) return 1;
  size_t hash = name.find('#');
  if (hash == std::string::npos) return 0;
  auto base = f.panels.find(name.substr(0, hash));
  if (base == f.panels.end()) return 0;
  FakePanel copy = base->second;
  copy.name = name;
  copy.visible = false;
  f.panels[name] = copy;
  f.order.push_back(name);
  return 1;
}
void FCellWrt(const char* a, int cell, int zone, const char* text, int, int, int) {
  LOCKED;
  if (FakeCell* c = At(a, cell)) {
    if (zone >= 0 && zone < kFakeZones) c->text[zone] = text ? text : "";
    // Recorded as "MSGBOX.MSG[0] text", the form TakeBoxTexts looks for. A write to a cell that
    // does not exist leaves no record, but one to a zone out of range does.
    if (Fake().recordWrites) Fake().writes.push_back(std::string(a) + "[" + std::to_string(cell) + "] " + (text ? text : ""));
  }
}
void FCellGetN(const char* a, int cell, int zone, char* text, int length) {
  LOCKED;
  FakeCell* c = At(a, cell);
  // A missing cell or zone reads as empty text, so the caller's buffer is still filled.
  Copy(c && zone >= 0 && zone < kFakeZones ? c->text[zone] : "", text, length);
}
void FCellPrim(const char*, int, int, int) {}
void FCellMode(const char* a, int cell, int mode, int) {
  LOCKED;
  if (FakeCell* c = At(a, cell)) c->mode = mode;
}
void FSetCellVisible(const char* a, int cell, int flag) {
  LOCKED;
  if (FakeCell* c = At(a, cell)) c->visible = flag != 0;
}
void FCellEnable(const char* a, int cell, int flag) {
  LOCKED;
  if (FakeCell* c = At(a, cell)) c->enabled = flag != 0;
}
void FCellPush(const char* a, int cell, int flag) {
  LOCKED;
  if (FakeCell* c = At(a, cell)) c->pushed = flag != 0;
}
void FSetTag(const char* a, int cell, const char* text) {
  LOCKED;
  if (FakeCell* c = At(a, cell)) c->tag = text ? text : "";
}
void FGetTagN(const char* a, int cell, char* text, int length) {
  LOCKED;
  FakeCell* c = At(a, cell);
  Copy(c ? c->tag : "", text, length);
}
void FCellSizeBig(const char* a, int cell, int, int) {
  LOCKED;
  if (FakeCell* c = At(a, cell)) c->big = true;
}
void FCellSizeNormal(const char* a, int cell) {
  LOCKED;
  if (FakeCell* c = At(a, cell)) c->big = false;
}
int FCellGetTPams(const char* a, int cell, int* text) {
  LOCKED;
  FakeCell* c = At(a, cell);
  if (text) *text = c ? c->fore : 0;
  return c ? 1 : 0;
}
int FCellGetCPams(const char* a, int cell, int values[3]) {
  LOCKED;
  FakeCell* c = At(a, cell);
  if (values) {
    values[0] = c ? c->back : 0;
    values[1] = c ? c->fore : 0;
    values[2] = 0;
  }
  return c ? 1 : 0;
}
// A cell has one background and one foreground here. Zone 0 sets the background and, in FZoneFore,
// zone 2 the foreground; colours for other zones are dropped, so the two getters report just
// these.
void FZoneBack(const char* a, int cell, int zone, int colour) {
  LOCKED;
  if (FakeCell* c = At(a, cell); c && zone == 0) c->back = colour;
}
void FZoneFore(const char* a, int cell, int zone, int colour) {
  LOCKED;
  if (FakeCell* c = At(a, cell); c && zone == 2) c->fore = colour;
}
void FZoneColor(const char* a, int cell, int, int text, int back) {
  LOCKED;
  if (FakeCell* c = At(a, cell)) {
    // A negative colour leaves the present one as it is, so text and background can be set
    // separately.
    if (text >= 0) c->fore = text;
    if (back >= 0) c->back = back;
  }
}
void FCellBack(const char* a, int cell, int colour) {
  LOCKED;
  if (FakeCell* c = At(a, cell)) c->back = colour;
}
void FCellFore(const char* a, int cell, int colour) {
  LOCKED;
  if (FakeCell* c = At(a, cell)) c->fore = colour;
}
void FAlign(const char*, int, int, int) {}
void FSetZones(const char*, int, int) {}
void FZoneSize(const char* a, int cell, int zone, const KWTRect* percent) {
  LOCKED;
  if (FakeCell* c = At(a, cell); c && percent && zone >= 0 && zone < kFakeZones) c->zone[zone] = *percent;
}
void FZoneBorder(const char* a, int cell, int zone, int width, int) {
  LOCKED;
  if (FakeCell* c = At(a, cell); c && zone >= 0 && zone < kFakeZones) c->border[zone] = width;
}
void FSetFont(const char* a, int cell, int, float size, const char*) {
  LOCKED;
  if (FakeCell* c = At(a, cell)) c->fontSize = size;
}
void FSetImage(const char* a, int cell, int zone, const char* file) {
  LOCKED;
  if (FakeCell* c = At(a, cell); c && zone == 1) c->image = file ? file : "";
}
void FSetImageStyle(const char*, int, int, int, int) {}
// Hands out at most one event a call, oldest first, and returns 1 only when the output parameters
// hold one. On an empty queue, or when the front event cannot be taken yet, kind is set to 0.
int FPollTouchN(int flags, char* name, int length, int* cell, int* kind, int* value) {
  LOCKED;
  FakeTouch& f = Fake();
  // Flag 1 drops the waiting touches and answers but keeps keys and input events in their order:
  // touch, key, answer, input leaves key, input. Nothing is handed out by such a call.
  if (flags & 1) {
    std::deque<FakeEvent> keys;
    for (auto& e : f.events)
      if (e.type == 3 || e.type == kFakeInput) keys.push_back(e);
    f.events.swap(keys);
    return 0;
  }
  if (f.events.empty()) {
    if (kind) *kind = 0;
    return 0;
  }
  FakeEvent e = f.events.front();
  // An answer whose caption is not on the screen stays at the front and holds back everything
  // behind it, so a script can queue it before its box opens. ResolveAnswer works on the copy, so
  // the queued caption is not changed by a failed try.
  if (e.type == kFakeAnswer && !ResolveAnswer(e)) {
    if (kind) *kind = 0;
    return 0;
  }
  if (e.type == kFakeInput) {
    if (kind) *kind = 0;
    // While holdFlag is set the event stays queued, and a later poll tries it again.
    if (KWTouch().holdFlag) return 0;
    f.events.pop_front();
    // An input event goes to Post and not out through the parameters, so the poll reports nothing.
    // It is removed from the queue first, and the lock is still held during the call.
    KWTouch().Post(e.input);
    return 0;
  }
  f.events.pop_front();
  Copy(e.name, name, length);
  if (cell) *cell = e.cell;
  if (kind) *kind = e.type;
  if (value) *value = e.param;
  // Flag 2 hands out this one event and throws away whatever was queued behind it.
  if (flags & 2) f.events.clear();
  return 1;
}
// Takes no lock, because FPollTouchN does. The name buffer must have room for KWT_NAME_MAX
// characters.
int FPollTouch(int flags, char* name, int* cell, int* kind, int* value) {
  return FPollTouchN(flags, name, KWT_NAME_MAX, cell, kind, value);
}
void FFlushAll() {
  LOCKED;
  Fake().events.clear();
}

// Creates the list at first use, so calls on an unknown panel are kept and not refused. The caller
// holds the lock.
FakeItemList& IList(const char* panel) { return Fake().itemLists[panel ? panel : ""]; }
std::string Str(const char* s) { return s ? s : ""; }
void FIListWrite(const char* p, int row, const char* a, const char* b, const char* c, const char* d) {
  LOCKED;
  FakeItemList& l = IList(p);
  FakeItemRow& r = l.rows[row];
  r.text[0] = Str(a);
  r.text[1] = Str(b);
  r.text[2] = Str(c);
  r.text[3] = Str(d);
  ++l.writes;
  // The highest row number written is the count: writing row 3 into an empty list makes it 3.
  // Rewriting a lower row leaves it, and FIListSetNItems can set it without touching the rows.
  if (row > l.count) l.count = row;
}
// Only the rows and the count go; column settings, parameters, the selection mode and the number
// of writes stay.
void FIListClear(const char* p) {
  LOCKED;
  FakeItemList& l = IList(p);
  l.rows.clear();
  l.count = 0;
}
void FIListVoid(const char* p, int row, int flag) {
  LOCKED;
  // A row that was never written is created by this, but the count does not grow.
  IList(p).rows[row].isVoid = flag != 0;
}
void FIListSetSelectionMode(const char* p, int mode) {
  LOCKED;
  IList(p).selectionMode = mode;
}
void FIListSelect(const char* p, int row, int flag) {
  LOCKED;
  IList(p).rows[row].selected = flag != 0;
}
void FIListSetRowColorX(const char* p, int row, int32_t fore, int32_t back) {
  LOCKED;
  FakeItemRow& r = IList(p).rows[row];
  r.fore = fore;
  r.back = back;
}
void FIListGetColParams(const char* p, float* widths, int32_t* colours, int32_t* orientations) {
  LOCKED;
  FakeItemList& l = IList(p);
  for (int i = 0; i < 5; ++i) {
    // Each array may be null and is then skipped; the others must hold five values, one for each
    // column.
    if (widths) widths[i] = l.widths[i];
    if (colours) colours[i] = l.colours[i];
    if (orientations) orientations[i] = l.orientations[i];
  }
}
void FIListSetColParams(const char* p, const float* widths, const int32_t* colours, const int32_t* orientations) {
  LOCKED;
  FakeItemList& l = IList(p);
  for (int i = 0; i < 5; ++i) {
    if (widths) l.widths[i] = widths[i];
    if (colours) l.colours[i] = colours[i];
    if (orientations) l.orientations[i] = orientations[i];
  }
}
void FIListSetNItems(const char* p, int count) {
  LOCKED;
  IList(p).count = count;
}
void FIListHold(const char* p, int flag) {
  LOCKED;
  IList(p).hold = flag;
}
void FIListWithTotal(const char* p, int flag) {
  LOCKED;
  IList(p).withTotal = flag != 0;
}
// The three parameter setters keep their values as text in one map, so the last call for a number
// wins whichever setter made it: 5 is kept as "5", and 5 with 7 as "5,7".
int FIListSetParam(const char* p, int parameter, int value) {
  LOCKED;
  IList(p).params[parameter] = std::to_string(value);
  return 1;
}
int FIListSetParam2(const char* p, int parameter, int value, int value2) {
  LOCKED;
  IList(p).params[parameter] = std::to_string(value) + "," + std::to_string(value2);
  return 1;
}
int FIListSetParams(const char* p, int parameter, const char* text) {
  LOCKED;
  IList(p).params[parameter] = text ? text : "";
  return 1;
}

}  // namespace

FakeTouch& Fake() {
  // Never deleted, so a thread that still polls while the program ends finds it alive.
  static FakeTouch* fake = new FakeTouch;
  return *fake;
}

// Starts from an empty screen each time; the panels have to be added after this call, since Clear
// removes them.
void FakeTouch::Install() {
  Clear();
  ScreenTouch& t = TouchApi();
  // Back to no-ops first, so that functions not listed below return 0 and nothing an earlier user
  // put into the table remains.
  t = ScreenTouch{};
  t.KWTGetSize = FGetSize;
  t.KWTouchAllowInvisibleButs = FAllowInvisible;
  t.KWTShowPanel = FShowPanel;
  t.KWTRemovePanel = FRemovePanel;
  t.KWTMoveToXY = FMoveToXY;
  t.KWTResToExtents = FResToExtents;
  t.KWTIsVisible = FIsVisible;
  t.KWTGetRect = FGetRect;
  t.KWTGetTrueRect = FGetTrueRect;
  t.KWTGetPanAtN = FGetPanAtN;
  t.KWTGetCells = FGetCells;
  t.KWTPanFlip = FPanFlip;
  t.KWTPanDuplicate = FPanDuplicate;
  t.KWTCellWrt = FCellWrt;
  t.KWTCellGetN = FCellGetN;
  t.KWTCellPrim = FCellPrim;
  t.KWTCellMode = FCellMode;
  t.KWTSetCellVisible = FSetCellVisible;
  t.KWTCellEnable = FCellEnable;
  t.KWTCellPush = FCellPush;
  t.KWTSetTag = FSetTag;
  t.KWTGetTagN = FGetTagN;
  t.KWTCellSizeBig = FCellSizeBig;
  t.KWTCellSizeNormal = FCellSizeNormal;
  t.KWTCellGetTPams = FCellGetTPams;
  t.KWTCellGetCPams = FCellGetCPams;
  t.KWTZoneBackColor = FZoneBack;
  t.KWTZoneForeColor = FZoneFore;
  t.KWTZoneColor = FZoneColor;
  t.KWTCellBackColor = FCellBack;
  t.KWTCellForeColor = FCellFore;
  t.KWTZoneAlignTextH = FAlign;
  t.KWTZoneAlignTextV = FAlign;
  t.KWTSetZones = FSetZones;
  t.KWTZoneSize = FZoneSize;
  t.KWTZoneBorder = FZoneBorder;
  t.KWTSetFont = FSetFont;
  t.KWTSetImage = FSetImage;
  t.KWTSetImageStyle = FSetImageStyle;
  t.KWTPollTouchN = FPollTouchN;
  t.KWTPollTouch = FPollTouch;
  t.KWTFlushAll = FFlushAll;
  t.KWTIListWrite = FIListWrite;
  t.KWTIListClear = FIListClear;
  t.KWTIListVoid = FIListVoid;
  t.KWTIListSetSelectionMode = FIListSetSelectionMode;
  t.KWTIListSelect = FIListSelect;
  t.KWTIListSetRowColorX = FIListSetRowColorX;
  t.KWTIListGetColParams = FIListGetColParams;
  t.KWTIListSetColParams = FIListSetColParams;
  t.KWTIListSetNItems = FIListSetNItems;
  t.KWTIListHold = FIListHold;
  t.KWTIListWithTotal = FIListWithTotal;
  t.KWTIListSetParam = FIListSetParam;
  t.KWTIListSetParam2 = FIListSetParam2;
  t.KWTIListSetParams = FIListSetParams;
  t.KWTFloorLoad = FFloorLoad;
  t.KWTSetFloorLoadZoom = FSetFloorLoadZoom;
  t.KWTFloorGetTableNo = FFloorGetTableNo;
  t.KWTFloorGetSplit = FFloorGetSplit;
  t.KWTFloorTable = FFloorTable;
  t.KWTGridGetRows = FGridGetRows;
  t.KWTGridGetCols = FGridGetCols;
  t.KWTFloorTableText = FFloorTableText;
  t.KWTFloorRefreshText = FFloorRefreshText;
  // The on-screen keyboard answers as one that was made.
  t.KWTKBCreate = [](const char*) { return 1; };
  t.KWTKBClose = [](const char*) { return 1; };
  t.KWTKBLock = [](const char*) { return 1; };
  // Makes Bound() answer as it does with a real engine.
  t.bound = true;
}

// Empties the screen and the queues, but recordWrites keeps its setting.
void FakeTouch::Clear() {
  std::lock_guard<std::mutex> hold(lock);
  panels.clear();
  order.clear();
  events.clear();
  writes.clear();
  itemLists.clear();
  floors.clear();
  floorLoads.clear();
  answerGroups.clear();
  grids.clear();
}

// Returns a copy, so the script can look at it without the lock; an unknown panel or index gives a
// default table.
FakeFloorTable FakeTouch::FloorTable(const std::string& panel, int index) {
  std::lock_guard<std::mutex> hold(lock);
  auto it = floors.find(panel);
  if (it == floors.end() || index < 0 || index >= static_cast<int>(it->second.size())) return FakeFloorTable{};
  return it->second[static_cast<size_t>(index)];
}

FakeItemRow FakeTouch::ListRow(const std::string& panel, int row) {
  std::lock_guard<std::mutex> hold(lock);
  auto l = itemLists.find(panel);
  if (l == itemLists.end()) return FakeItemRow{};
  // Searched and not indexed, so that looking at a row does not create it.
  auto r = l->second.rows.find(row);
  return r == l->second.rows.end() ? FakeItemRow{} : r->second;
}

FakeItemList FakeTouch::ItemList(const std::string& panel) {
  std::lock_guard<std::mutex> hold(lock);
  return itemLists[panel];
}

// Adding a name again replaces the panel and all its cells, but keeps its place in the order that
// FGetPanAtN walks.
void FakeTouch::AddPanel(const std::string& name, KWTRect rect,
                         const std::vector<std::pair<std::string, int>>& groups) {
  std::lock_guard<std::mutex> hold(lock);
  FakePanel panel;
  panel.name = name;
  panel.designed = rect;
  panel.placed = rect;
  for (auto& g : groups) panel.groups.emplace_back(g.first, std::vector<FakeCell>(static_cast<size_t>(g.second)));
  if (!panels.count(name)) order.push_back(name);
  panels[name] = panel;
}

// Takes no lock itself, as AddPanel and AddGrid do. The rectangles lie within the 1024 by 768 that
// FGetSize reports.
void FakeTouch::AddTradingScreen() {
  AddPanel("TDTopBar", {0, 0, 1024, 30}, {{"", 4}});
  AddPanel("INFOLINE", {0, 738, 1024, 768}, {{"", 2}, {"MSG", 1}, {"STATE", 18}, {"XFER", 3}});
  AddPanel("NUMERIC", {700, 430, 1024, 700}, {{"NUM", 12}, {"CLR", 1}, {"BS", 1}, {"ENTER", 1}, {"INPUT", 1}});
  AddPanel("FUNCBOT", {0, 700, 1024, 738}, {{"K", 10}, {"EXIT", 1}});
  AddPanel("ITEMLIST1", {0, 30, 400, 600}, {{"", 1}});
  AddPanel("LIST5X6", {400, 30, 1024, 430}, {{"K", 30}, {"TITLE", 1}, {"PAGE", 3}, {"HOME", 1}, {"INPUT", 1}});
  AddPanel("FUNC5X3", {400, 430, 700, 700}, {{"K", 15}, {"TITLE", 1}, {"PAGE", 3}, {"HOME", 1}, {"INPUT", 1}});
  AddPanel("F3$1X10", {0, 700, 1024, 738}, {{"K", 10}, {"TITLE", 1}, {"PAGE", 3}, {"HOME", 1}, {"INPUT", 1}});
  // ResolveAnswer looks up these three boxes by their BUTS group and the picker by SEL and X, so
  // those names must agree with it.
  AddPanel("MSGBOX", {262, 200, 762, 450}, {{"TITLE", 1}, {"MSG", 1}, {"FINGER", 1}, {"BUTS", 3}});
  AddPanel("PROMPTBOX", {262, 100, 762, 250}, {{"TITLE", 1}, {"MSG", 1}, {"FINGER", 1}, {"BUTS", 3}});
  AddPanel("PROMPT2", {262, 100, 762, 250}, {{"TITLE", 1}, {"MSG", 1}, {"FINGER", 1}, {"BUTS", 3}});
  AddPanel("PICKER", {312, 260, 712, 600}, {{"TITLE", 1}, {"SEL", 7}, {"X", 1}});
  AddPanel("SPROMPT", {0, 600, 400, 630}, {{"", 1}});
  AddPanel("LOGGEDOFFRCT", {0, 30, 400, 600}, {{"TITLE", 1}, {"", 1}, {"COL1", 4}, {"COL2", 4}});
  AddPanel("SAVEBACK", {0, 0, 1024, 768}, {{"", 1}});
  AddPanel("SAVEMSG", {100, 100, 400, 160}, {{"MSG", 1}});
  AddPanel("CLOCK", {900, 0, 1024, 30}, {{"", 1}});
  AddPanel("CUSTSHOW", {0, 540, 400, 600}, {{"NAME", 1}, {"LIMIT", 1}});
  AddPanel("TABLESHOW", {0, 30, 400, 60}, {{"TEXT", 1}, {"SPLIT", 1}, {"COVERS", 1}, {"SEATS", 2}});
  AddPanel("PAYPAN", {0, 30, 400, 600}, {{"", 9}});
  AddPanel("ITEMLIST2", {400, 30, 800, 600}, {{"", 1}});
  AddPanel("SPLITHDR", {400, 600, 800, 630}, {{"SPLIT", 1}, {"NAV", 2}});
  AddPanel("SPLITCONTROL", {800, 30, 1024, 700},
           {{"TITLE", 1}, {"BUTHDR", 3}, {"SPLBUTS", 10}, {"SPLMODE", 2}, {"COVERS", 1}, {"CTRLBUTS", 2}, {"PROMPT", 1}});
  // The print-till choice: a grid of ten tills (number and name), "Use default" and OK.
  AddPanel("PRINTERCHOOSE", {262, 100, 762, 600}, {{"TITLE", 1}, {"LIST", 20}, {"BUTS", 1}, {"BUT", 2}});
  // Ten rows of two columns match the 20 cells of LIST above.
  AddGrid("PRINTERCHOOSE.LIST", 10, 2);
  // The user messages: the viewer and the entry panel.
  AddPanel("USRMESSAGE", {212, 150, 812, 550}, {{"TITLE", 1}, {"WHEN", 1}, {"SOURCE", 1}, {"MSG", 1}, {"BUTS", 1}});
  AddPanel("USERMESS", {112, 60, 912, 420},
           {{"TITLE", 1}, {"TILLSEL", 3}, {"HHSEL", 3}, {"SRVSEL", 3}, {"NBSEL", 1}, {"TILLRANGE", 2}, {"TILLTO", 1},
            {"HHRANGE", 2}, {"HHTO", 1}, {"SRVRANGE", 1}, {"MSG", 2}, {"EXPIRY", 1}, {"SEND", 1}, {"CLOSE", 1}});
  // A loyalty card's information: the general list, the newer panel and the host's picture.
  AddPanel("GENPICK", {307, 77, 717, 676}, {{"TITLE", 1}, {"COL1", 10}, {"BUTS", 3}});
  AddPanel("LOY2013", {205, 77, 819, 676},
           {{"TITLE", 1}, {"LABNO", 1}, {"TXTNO", 1}, {"LABPOINTS", 1}, {"TXTPOINTS", 1}, {"LABVALUE", 1},
            {"TXTVALUE", 1}, {"INFO", 8}, {"BUTS", 3}});
  AddPanel("GENIMAGE", {205, 77, 405, 277}, {{"IMAGE", 1}});
  // The open tables by customer: by the typed names and by the customers.
  for (const char* pick : {"CNPICK", "CTPICK"})
    AddPanel(pick, {40, 30, 984, 706},
             {{"HEAD", 1}, {"ROW", 15}, {"PGUP", 1}, {"PGDN", 1}, {"SEARCH", 1}, {"CANCEL", 1}});
}

// Records only the shape that the grid getters report; the cells themselves come from AddPanel,
// and the two are not checked against each other.
void FakeTouch::AddGrid(const std::string& address, int rows, int columns) {
  std::lock_guard<std::mutex> hold(lock);
  grids[address] = {rows, columns};
}

// Queued without looking at the panel, so a touch of a hidden or unknown cell is delivered too.
void FakeTouch::Touch(const std::string& address, int cell) {
  std::lock_guard<std::mutex> hold(lock);
  events.push_back({address, cell, 1, 0});
}

// Only the caption is queued; the cell is looked for at each poll, by what the screen shows then.
void FakeTouch::Answer(const std::string& caption) {
  std::lock_guard<std::mutex> hold(lock);
  events.push_back({caption, 0, kFakeAnswer, 0});
}

// Packs the key into the event's one number: the key word in the low 16 bits, the extra byte in
// the 8 above. Key word 65 with extra 0 gives 65.
void FakeTouch::Key(int keyWord, int extra) {
  std::lock_guard<std::mutex> hold(lock);
  events.push_back({"", 0, 3, (keyWord & 0xFFFF) | ((extra & 0xFF) << 16)});
}

void FakeTouch::Keys(const std::string& text) {
  // The cast keeps bytes above 127 positive: 0xE9 is sent as 233, where a signed char would give
  // 0xFFE9.
  for (char c : text) Key(static_cast<unsigned char>(c));
}

// Key word 0 with the number in the extra byte: n = 1 gives 112 there, so the event carries
// 0x700000.
void FakeTouch::FunctionKey(int n) { Key(0, 111 + n); }

void FakeTouch::Input(const InputEvent& e) {
  std::lock_guard<std::mutex> hold(lock);
  FakeEvent event;
  event.type = kFakeInput;
  event.input = e;
  events.push_back(event);
}

// Tells whether a poll could take the front event now, without removing it. It applies the same
// two conditions as FPollTouchN: an answer needs its caption on the screen, and an input event
// needs holdFlag clear. ScriptPause depends on the two agreeing.
bool FakeTouch::InputToTake() {
  std::lock_guard<std::mutex> hold(lock);
  if (events.empty()) return false;
  FakeEvent e = events.front();
  if (e.type == kFakeAnswer) return ResolveAnswer(e);
  return e.type != kFakeInput || !KWTouch().holdFlag;
}

void ScriptPause(const char* program) {
  using Clock = std::chrono::steady_clock;
  static Clock::time_point unanswered{};   // since when a question waits with nothing to take
  ScreenQuestion q;
  // As long as no question waits, or something can be taken, the count starts afresh and the pause
  // is very short, so a script runs at full speed.
  if (!ScreenQuestionWaiting(&q) || Fake().InputToTake()) {
    unanswered = Clock::time_point{};
    std::this_thread::sleep_for(std::chrono::microseconds(100));
    return;
  }
  const Clock::time_point now = Clock::now();
  if (unanswered == Clock::time_point{}) unanswered = now;
  // Half a second of real time, not of the driver's counted time, which leaps ahead with each
  // sleep. It gives another thread time to queue the answer.
  if (now - unanswered < std::chrono::milliseconds(500)) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
    return;
  }
  std::string text = q.text;
  // Line breaks in the question become blanks, so the report stays on one line.
  for (char& c : text)
    if (c == '\n' || c == '\r') c = ' ';
  const std::string what = !q.what.empty() ? q.what : q.panel == "PICKER" ? "the picker" : "the box";
  const std::string line = std::string(program) + ": no answer queued for " + what +
                           (q.title.empty() ? std::string() : " \"" + q.title + "\"") +
                           (text.empty() ? std::string() : ": " + text) + "\n";
  // Written to both streams, so the reason is seen even when only one of them is kept.
  std::cout << line << std::flush;
  std::fputs(line.c_str(), stderr);
  // _Exit does not flush the C streams, so it is done here. _Exit also runs no destructors, so
  // threads still waiting on the question cannot hold up the end.
  std::fflush(nullptr);
  std::_Exit(1);
}

namespace {
std::atomic<int64_t> g_DriverMs{0};
// Only the pointer is kept, so the name given to DriverClockInstall must last as long as the clock
// is in use. It is global because the sleep function is a plain pointer and can capture nothing.
const char* g_DriverProgram = "driver";
}  // namespace

void DriverClockInstall(const char* program) {
  g_DriverProgram = program;
  InputClockSet([] { return g_DriverMs.load(); }, [](int ms) {
    // Counted time moves only here, by the length asked for, so time-outs pass without real
    // waiting.
    g_DriverMs += ms;
    ScriptPause(g_DriverProgram);
    // After more than ten minutes of counted time the driver asks the waits to close, so a script
    // that never finishes still ends: with pauses of 50 ms, at the 12001st.
    if (g_DriverMs > 600000) KWTouch().closing = true;
  });
}

// Also counts answers that cannot be resolved yet, so anything but 0 at the end means part of the
// script was not used.
size_t FakeTouch::Pending() {
  std::lock_guard<std::mutex> hold(lock);
  return events.size();
}

// The lock covers only the search; the pointer leads into the live panel and must not be used
// after Clear.
FakePanel* FakeTouch::Panel(const std::string& name) {
  std::lock_guard<std::mutex> hold(lock);
  auto it = panels.find(name);
  return it == panels.end() ? nullptr : &it->second;
}

FakeCell* FakeTouch::Cell(const std::string& address, int cell) {
  std::lock_guard<std::mutex> hold(lock);
  return At(address.c_str(), cell);
}

std::string FakeTouch::Text(const std::string& address, int cell, int zone) {
  std::lock_guard<std::mutex> hold(lock);
  FakeCell* c = At(address.c_str(), cell);
  // A copy of the text, empty when the cell or zone does not exist, so a misspelt address looks
  // like a blank cell.
  return c && zone >= 0 && zone < kFakeZones ? c->text[zone] : std::string();
}

bool FakeTouch::Visible(const std::string& panel) {
  std::lock_guard<std::mutex> hold(lock);
  auto it = panels.find(panel);
  return it != panels.end() && it->second.visible;
}

std::vector<std::string> FakeTouch::TakeWrites() {
  std::lock_guard<std::mutex> hold(lock);
  std::vector<std::string> out;
  // The swap leaves the record empty, so the next call returns only what was written since.
  out.swap(writes);
  return out;
}

// Gives the message texts put into the box, without the empty ones that blank it: "MSGBOX.MSG[0]
// Sorry" yields "Sorry". It takes the whole record, so writes to other cells are dropped as well.
std::vector<std::string> FakeTouch::TakeBoxTexts() {
  const std::string prefix = "MSGBOX.MSG[0] ";
  std::vector<std::string> out;
  for (const std::string& w : TakeWrites())
    if (w.rfind(prefix, 0) == 0 && w.size() > prefix.size()) out.push_back(w.substr(prefix.size()));
  return out;
}

// Discards the rest of the script, but leaves the screen and the recorded writes as they are.
void FakeTouch::DropEvents() {
  std::lock_guard<std::mutex> hold(lock);
  events.clear();
}

}  // namespace brenlo::screen::testing

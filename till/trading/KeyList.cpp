// Key lists: loading from ListHdrs and ListItems, drawing pages and cells, paging, and the cache.
#include "till/trading/KeyList.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <cstdlib>
#include <mutex>
#include <set>
#include <unordered_map>

#include "db/records/ListRecords.h"
#include "platform/paths/Paths.h"
#include "platform/text/Text.h"
#include "till/base/ConfigCache.h"
#include "till/base/Log.h"
#include "till/base/RecordFacade.h"
#include "till/screen/CellUtil.h"
#include "till/screen/NumPad.h"
#include "till/screen/ScreenState.h"
#include "till/screen/Touch.h"

namespace {


// The lists loaded so far and the facts that hold across them. The cache owns the lists, and
// callers get plain pointers.
struct ListCache {
  std::mutex lock;   // the cache lock, taken before any list's own lock
  // 997 is the starting number of buckets, not a limit on the lists.
  std::unordered_map<int, std::unique_ptr<CYQList2>> lists{997};
  // Numbers of the lists whose pages each have a panel of their own; ListLoad looks its list up
  // here.
  std::set<int> ownPanels;
  // Where the key with code 0x15D sits on the function bar: list, page from 1, cell from 0.
  MessagesKey messagesKey;
};

// Allocated once and never deleted, so it is not destroyed at program exit while another thread
// may still be using it.
ListCache& Cache() {
  static ListCache* cache = new ListCache;
  return *cache;
}

const char* ControlKeyText(int value) {
  switch (value) {
    case 0:
    case 2: return "<";
    case 1:
    case 3: return ">";
    case 4: return "Exit";
    case 5: return "Enter";
    case 7: return "Page";
    default: return "";
  }
}

// Strips only from the end: "Tea||" followed by a line end gives "Tea", while "A|B|" keeps its
// inner bar and gives "A|B".
std::string TextCut(std::string text) {
  while (!text.empty() && (text.back() == '|' || text.back() == '\r' || text.back() == '\n')) text.pop_back();
  return text;
}

}  // namespace

// With 4 rows and 5 columns, "L" gives "LIST4X5" and "F" gives "FUNC4X5". Any other location goes
// in as it stands, so the function bar's "F3" gives "F3$4X5".
std::string ListPanelName(const std::string& location, int rows, int cols) {
  if (location == "L") return brenlo::text::Format("LIST%dX%d", rows, cols);
  if (location == "F") return brenlo::text::Format("FUNC%dX%d", rows, cols);
  return brenlo::text::Format("%s$%dX%d", location.c_str(), rows, cols);
}

// The page counts from 0 here: the first page of list 12 on "LIST4X5" is "LIST4X5#12_0".
std::string ListPagePanelName(const std::string& base, int listNo, int page) {
  return brenlo::text::Format("%s#%d_%d", base.c_str(), listNo, page);
}

// Returns a copy made under the cache lock, so the caller can read it while a list load changes
// the original.
MessagesKey PublishedMessagesKey() {
  std::lock_guard<std::mutex> hold(Cache().lock);
  return Cache().messagesKey;
}

// Without panels of its own a list uses one "#V" panel for all its pages, and shares it with other
// lists of the same location and size. What that panel shows therefore can't be relied on, and
// Display draws it anew each time.
std::string CYQList2::PageName(int page) const {
  return ownPanels_ ? ListPagePanelName(basePanel_, listNo_, page) : basePanel_ + "#V";
}

// Finds the caption from the record that the key refers to. An unknown type or a missing record
// gives an empty text. The key's type and value must already be set, which is why LoadItem calls
// this last.
std::string CYQList2::DefaultText(const PItem_def& item) const {
  std::string out;
  switch (item.FuncType) {
    case 2:
      // The record's name may fill its whole array with no closing zero, so strnlen limits the
      // copy to the array's size.
      if (item.valueByte < 100)
        if (paymeth_def* method = PaymethGet(item.valueByte)) out = std::string(method->Name, strnlen(method->Name, sizeof method->Name));
      break;
    case 3:
      if (item.value >= 1 && item.value <= 9) out = PluModTable[item.value].Name;
      else if (item.value == -1) out = FullProductName;
      break;
    case 6: out = ControlKeyText(item.valueByte); break;
    case 10:
      if (preset2_def* preset = PresetGet(listNo_, item.valueByte)) {
        uint64_t plu = 0;
        // Copied byte by byte, because the number may lie at an unaligned address within the
        // record.
        std::memcpy(&plu, reinterpret_cast<const char*>(preset) + offsetof(preset2_def, PLU), sizeof plu);
        ProductDescription(out, plu);
      }
      break;
    case 12: ListDescription(static_cast<int>(item.value), out); break;
    case 13: {
      srvr_def server{};
      server.SrvNo = static_cast<uint16_t>(PresetSrvrGet(item.valueByte, 0));
      if (server.SrvNo && SrvrGet(&server) == 0) out = std::string(server.Name, strnlen(server.Name, sizeof server.Name));
      break;
    }
    case 21: ProductDescription(out, static_cast<uint64_t>(item.value)); break;
    default: break;
  }
  return out.substr(0, 100);
}

// Fills the list from its header and item records and returns 1, or 0 when the header is missing
// or has no pages, rows or columns. It takes the cache lock itself further down, so the caller
// must not hold that lock.
int CYQList2::ListLoad(int listNo) {
  CListHdr header;
  if (!header.OpenGet(brenlo::text::Format("SELECT * FROM ListHdrs WHERE ListNo=%d", listNo).c_str())) return 0;
  CKWOwnerLocker hold(lock_, 1);
  page_ = 0;
  pageDisplayed_ = -1;
  listNo_ = listNo;
  int pages = 0, rows = 0, cols = 0;
  header.GetField("Description", description_);
  description_ = brenlo::text::TrimRight(description_);
  header.GetField("Rows", rows);
  header.GetField("Cols", cols);
  header.GetField("NPages", pages);
  header.GetField("Staydown", staydown_);
  header.GetField("Link", link_);
  header.GetField("SelMin", selMin_);
  header.GetField("SelMax", selMax_);
  header.GetField("ListType", listType_);
  header.GetField("Location", location_);
  header.GetField("StackMode", stackMode_);
  location_ = brenlo::text::TrimRight(location_);
  functionBar_ = location_ == "F3";
  std::string font86;
  header.GetField("Foreground86", fore86_);
  header.GetField("Background86", back86_);
  header.GetField("Border86", border86_);
  header.GetField("Width86", width86_);
  header.GetField("Height86", height86_);
  header.GetField("FontSpecifier86", font86);
  // atof reads the leading number and stops at the first letter: "12.5B" gives size 12.5, and the
  // B is picked up on the next line. A text without a number gives 0.
  fontSize86_ = std::max(0.0f, static_cast<float>(std::atof(font86.c_str())));
  bold86_ = font86.find('B') != std::string::npos;
  basePanel_ = ListPanelName(location_, rows, cols);
  if (link_ == 99) link_ = 0;
  if (pages <= 0 || rows <= 0 || cols <= 0) return 0;
  rows_ = rows;
  cols_ = cols;
  // Pages above the maximum are cut off here, and the item loop below stops at the first row that
  // belongs to one of them.
  pages_ = std::min(pages, kListPagesMax);
  perPage_ = rows * cols;
  // All pages lie one after another in a single vector. With 20 cells a page, index 27 is page 1,
  // cell 7, both counted from 0; cellNo keeps only the 7.
  cells_.assign(static_cast<size_t>(pages_ * perPage_), PItem_def{});
  for (int i = 0; i < static_cast<int>(cells_.size()); ++i) cells_[static_cast<size_t>(i)].cellNo = static_cast<uint16_t>(i % perPage_);
  {
    std::lock_guard<std::mutex> cacheHold(Cache().lock);
    ownPanels_ = Cache().ownPanels.count(listNo) != 0;
  }
  CListItem row;
  if (row.MoveFirst(brenlo::text::Format("SELECT * FROM ListItems WHERE ListNo=%d ORDER BY ListNo, PageNo, ItemNo", listNo).c_str())) {
    while (!row.EndOfFile()) {
      int pageNo = 0;
      row.GetField("PageNo", pageNo);
      if (pageNo < 1 || pageNo > pages_) break;   // rows come sorted by page
      LoadItem(row);
      row.MoveNext();
    }
  }
  if (functionBar_) {
    std::lock_guard<std::mutex> cacheHold(Cache().lock);
    // If this list held the 0x15D key before and no cell has it after loading, the recorded place
    // is cleared, so that nobody goes on using a cell that now means something else.
    if (Cache().messagesKey.list == listNo) {
      bool has = false;
      for (const PItem_def& c : cells_) has = has || c.Code() == 0x15D;
      if (!has) Cache().messagesKey = MessagesKey{};
    }
  }
  // Types 1 and 2 get live keys for servers or tables, filled in after the stored items because
  // the cells have to exist first.
  if (listType_ == 1) FillActiveServers();
  if (listType_ == 2) {
    int area = 0, low = 0, high = 0;
    header.GetField("TableArea", area);
    header.GetField("TableNoLo", low);
    header.GetField("TableNoHi", high);
    FillActiveTables(area, low, high);
  }
  // StepPage draws only when loaded_ is set, so on a first load this just names the panel and sets
  // the paging keys; the drawing is left to Display.
  StepPage(0);
  loaded_ = true;
  KWTRect a{}, b{};
  // The comparisons are strict, so panels that merely touch do not overlap: one ending at 100 and
  // another starting at 100 count as apart.
  overlapsPad_ = TouchApi().KWTGetTrueRect(basePanel_.c_str(), &a) && TouchApi().KWTGetTrueRect(NumPad().panel.c_str(), &b) &&
                 a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
  NumPad().Clear();
  return 1;
}

// Shared by the full load and RefreshCell. It checks the item number but not the page, so the
// caller must make sure the page exists, and must hold the list's lock.
void CYQList2::LoadItem(CListItem& row) {
  int pageNo = 0, itemNo = 0, funcType = 0;
  row.GetField("PageNo", pageNo);
  row.GetField("ItemNo", itemNo);
  if (itemNo < 1 || itemNo > perPage_) return;
  // Page and item count from 1 in the records: with 20 cells a page, page 2 item 3 is index 20 + 2
  // = 22.
  PItem_def& c = cells_[static_cast<size_t>((pageNo - 1) * perPage_ + (itemNo - 1))];
  c.columnsSpanned = c.rowsSpanned = 0;
  row.GetField("FuncType", funcType);
  c.FuncType = static_cast<uint8_t>(funcType);
  uint64_t value = 0;
  row.GetField("FuncValue", value);
  // Types 3, 12, 20 and 21 need the full number. The others keep only its low byte, so 300 would
  // be stored as 44.
  if (funcType == 3 || funcType == 12 || funcType == 20 || funcType == 21) c.value = static_cast<int64_t>(value);
  else c.valueByte = static_cast<uint8_t>(value & 0xFF);
  // Marks a product key stored without a product. ResetForUse sets such a key back to 0, so a
  // product put on it during one use does not stay for the next.
  if (funcType == 21 && c.value == 0) c.keyFlags |= 1;
  // Lets InvalidateServerKeys find the lists that show server names.
  if (funcType == 13) presetServerKeys_ = true;
  if (functionBar_ && c.Code() == 0x15D) {
    page_ = pageNo - 1;
    std::lock_guard<std::mutex> cacheHold(Cache().lock);
    Cache().messagesKey = MessagesKey{listNo_, pageNo, itemNo - 1};
  }
  std::string font, image, text;
  if (row.GetField("FontSpecifier", font)) {
    c.fontSize = static_cast<float>(std::atof(font.c_str()));
    // A font text without a usable size falls back to 11.
    if (c.fontSize <= 0) c.fontSize = 11.0f;
    c.fontStyle = static_cast<uint16_t>((font.find('B') != std::string::npos ? 1 : 0) |
                                        (font.find('I') != std::string::npos ? 2 : 0));
  }
  int fore = 0, back = 3, size = 0, mx = 0, my = 0, alignV = 1, alignH = 1, scale = 90, defaultOnly = 0, hide = 0;
  row.GetField("Foreground", fore);
  row.GetField("Background", back);
  row.GetField("Size", size);
  row.GetField("mx", mx);
  row.GetField("my", my);
  row.GetField("AlignmentV", alignV);
  row.GetField("AlignmentH", alignH);
  row.GetField("Image", image);
  row.GetField("ImageScale", scale);
  row.GetField("TextDefaultOnly", defaultOnly);
  row.GetField("HideText", hide);
  row.GetField("ItemText", text);
  c.foreground = static_cast<uint8_t>(fore);
  c.background = static_cast<uint8_t>(back);
  c.size = static_cast<uint8_t>(size & 3);
  c.columnsSpanned = mx;
  // A key given a width but no height covers one row: mx 2 and my 0 make it two cells wide and one
  // high.
  c.rowsSpanned = (mx > 0 && my == 0) ? 1 : my;
  c.alignV = static_cast<uint16_t>(alignV);
  c.alignH = static_cast<uint16_t>(alignH);
  c.image = brenlo::text::TrimRight(image);
  // A scale outside 1 to 100 counts as full size.
  c.imageScale = (scale >= 1 && scale <= 100) ? scale : 100;
  c.text = TextCut(brenlo::text::TrimRight(text));
  // Hiding wins over everything. Otherwise the default caption is used when it is asked for, or
  // when the key has neither text nor image; a key with only an image stays without text.
  if (hide) c.text.clear();
  else if (defaultOnly || (c.text.empty() && c.image.empty())) c.text = DefaultText(c);
}

// Returns null outside the grid, so callers can pass a cell number from a touch or a span without
// checking it first.
PItem_def* CYQList2::CellAtPage(int page, int cell) {
  if (page < 0 || page >= pages_ || cell < 0 || cell >= perPage_) return nullptr;
  return &cells_[static_cast<size_t>(page * perPage_ + cell)];
}

PItem_def* CYQList2::CellAt(int cell) { return CellAtPage(page_, cell); }

// Draws one cell of the current page on pagePanel_, which must already be named. Zone 0 carries
// the background, zone 1 the image and zone 2 the text.
void CYQList2::DrawCell(int cell) {
  CKWOwnerLocker hold(lock_, 1);
  PItem_def* c = CellAt(cell);
  if (!c) return;
  auto& t = TouchApi();
  const std::string panel = pagePanel_ + ".K";
  const char* p = panel.c_str();
  // A selected or highlighted key is shown with its two colours swapped, and the cell's own
  // colours stay as loaded.
  const bool inverted = (c->selectionFlags & 1) || c->highlighted;
  const int fore = inverted ? c->background : c->foreground;
  const int back = inverted ? c->foreground : c->background;
  // Paging keys get a shape: 2 for values 0 and 2, 4 for values 1 and 3. Exit and Enter are set to
  // 0.
  if (c->FuncType == 6 && c->valueByte <= 5) {
    int prim = (c->valueByte == 0 || c->valueByte == 2) ? 2 : (c->valueByte == 1 || c->valueByte == 3) ? 4 : 0;
    t.KWTCellPrim(p, cell, prim, 0);
  }
  t.KWTZoneBackColor(p, cell, 0, back);
  t.KWTZoneBackColor(p, cell, 1, -1);
  t.KWTZoneForeColor(p, cell, 2, fore);
  t.KWTSetFont(p, cell, 2, c->fontSize, (c->fontStyle & 1) ? "B" : "N");
  t.KWTZoneAlignTextH(p, cell, 2, c->alignH);
  t.KWTZoneAlignTextV(p, cell, 2, c->alignV);
  if (!c->image.empty()) {
    const int s = c->imageScale;
    // Centres the image: a scale of 90 gives a rectangle from 5 to 95 both ways.
    KWTRect r{(100 - s) / 2, (100 - s) / 2, (100 + s) / 2, (100 + s) / 2};
    t.KWTZoneSize(p, cell, 1, &r);
    std::string file = brenlo::paths::Map("DATA\\Images\\" + c->image);
    t.KWTSetImage(p, cell, 1, file.c_str());
  } else {
    t.KWTSetImage(p, cell, 1, nullptr);
  }
  t.KWTCellWrt(p, cell, 1, "", 1, 1, 1);
  t.KWTCellWrt(p, cell, 2, c->text.c_str(), 1, 1, 1);
  // Equal foreground and background colours are how a key's record hides it; a cell covered by an
  // enlarged neighbour is hidden as well.
  t.KWTSetCellVisible(p, cell, (c->covered || c->foreground == c->background) ? 0 : 1);
}

// Stretches a key to the right and down, then marks and hides the cells beneath it. With 5
// columns, cell 6 spanning 2 by 2 covers cells 7, 11 and 12. Cells past the end of the page are
// skipped.
void CYQList2::EnlargeCell(int cell) {
  PItem_def* c = CellAt(cell);
  if (!c) return;
  const std::string panel = pagePanel_ + ".K";
  TouchApi().KWTCellSizeBig(panel.c_str(), cell, c->columnsSpanned, c->rowsSpanned);
  for (int r = 0; r < c->rowsSpanned; ++r)
    for (int col = 0; col < c->columnsSpanned; ++col) {
      if (r == 0 && col == 0) continue;
      int other = cell + r * cols_ + col;
      if (PItem_def* o = CellAt(other)) {
        o->covered = 1;
        TouchApi().KWTSetCellVisible(panel.c_str(), other, 0);
      }
    }
  c->enlarged = 1;
}

void CYQList2::DrawPage() {
  if (proxy_ || !loaded_) return;
  CKWOwnerLocker hold(lock_, 1);
  auto& t = TouchApi();
  pagePanel_ = PageName(page_);
  t.KWTPanDuplicate(pagePanel_.c_str());
  t.KWTouchAllowInvisibleButs(0);
  CellPrintf((pagePanel_ + ".TITLE").c_str(), 0, "%s", description_.c_str());
  const std::string panel = pagePanel_ + ".K";
  // All old spans are undone in a pass of their own. In the loop below, an earlier key covers
  // later cells, and resetting each cell there would uncover them again.
  for (int cell = 0; cell < perPage_; ++cell) {
    PItem_def* c = CellAt(cell);
    if (c->enlarged || c->covered) {
      t.KWTCellSizeNormal(panel.c_str(), cell);
      c->enlarged = c->covered = 0;
    }
  }
  // DrawCell hides any cell that an earlier key in this loop has covered, so going upwards through
  // the cells keeps spans intact.
  for (int cell = 0; cell < perPage_; ++cell) {
    t.KWTSetZones(panel.c_str(), cell, 4);
    KWTRect whole{0, 0, 100, 100}, none{0, 0, 0, 0};
    t.KWTZoneSize(panel.c_str(), cell, 0, &whole);
    t.KWTZoneSize(panel.c_str(), cell, 1, &whole);
    t.KWTZoneSize(panel.c_str(), cell, 2, &whole);
    t.KWTZoneSize(panel.c_str(), cell, 3, &none);
    DrawCell(cell);
    if (CellAt(cell)->columnsSpanned > 0) EnlargeCell(cell);
    CellAt(cell)->stockShown = 0;   // the zone was taken away above
    // Marks the stock figure as changed so that RefreshStock writes it again on the fresh cell.
    CellAt(cell)->stockChanged = 1;
  }
  CollectStockCells();
  RefreshStock();
}

// Cell 0 of ".PAGE" goes back, cell 1 forward and cell 2 shows the count, as "2", "/" and "3" on
// three lines for the second of three pages. TranslateNavTouch relies on the same cell numbers.
void CYQList2::SetNavigation() {
  auto& t = TouchApi();
  const std::string page = pagePanel_ + ".PAGE";
  t.KWTSetCellVisible(page.c_str(), 1, page_ < pages_ - 1 ? 1 : 0);
  t.KWTSetCellVisible(page.c_str(), 0, page_ > 0 ? 1 : 0);
  t.KWTSetCellVisible(page.c_str(), 2, pages_ > 1 ? 1 : 0);
  CellPrintf(page.c_str(), 2, "%d\n/\n%d", page_ + 1, pages_);
  t.KWTSetCellVisible((pagePanel_ + ".HOME").c_str(), 0, pages_ > 1 ? 1 : 0);
}

// A delta of 0 means the first page, not "stay". Steps wrap round: with 3 pages, forward from
// index 2 gives 0 and back from 0 gives 2.
void CYQList2::StepPage(int delta) {
  CKWOwnerLocker hold(lock_, 1);
  const int old = page_;
  if (delta == 0) page_ = 0;
  else {
    page_ += delta;
    if (page_ >= pages_) page_ = 0;
    if (page_ < 0) page_ = pages_ - 1;
  }
  if (page_ != old) fullRedraw_ = true;
  // Lists with live keys go through here even when the page is unchanged.
  if (page_ != old || listType_ != 0 || pagePanel_.empty()) {
    pagePanel_ = PageName(page_);
    SetNavigation();
    // The shared panel still shows the page just left, so it is redrawn at once; pages with their
    // own panels wait for Display.
    if (!ownPanels_ && loaded_) DrawPage();
  }
}

// Takes the page counted from 1, unlike page_. A number out of range leaves the list where it is.
// Nothing is drawn; Display does that.
void CYQList2::GoToPage(int page) {
  CKWOwnerLocker hold(lock_, 1);
  if (page < 1 || page > pages_) return;
  // The old page's panel has to go before pagePanel_ takes the new name, or its name would be lost
  // and it would stay on screen. A shared panel keeps its name and needs no removal.
  if (page - 1 != page_ && ownPanels_ && shown_) RemovePanel(pagePanel_);
  if (page - 1 != page_) fullRedraw_ = true;
  page_ = page - 1;
  pagePanel_ = PageName(page_);
  SetNavigation();
}

// A cell of 0 or more redraws just that key; a negative one shows the whole page.
void CYQList2::Display(int cell) {
  if (cell >= 0) {
    DrawCell(cell);
    return;
  }
  {
    CKWOwnerLocker hold(lock_, 1);
    pagePanel_ = PageName(page_);
    // A page on its own panel is drawn once and afterwards only shown, while a shared panel is
    // drawn every time.
    if (!drawn_[page_] || !ownPanels_) {
      DrawPage();
      fullRedraw_ = true;   // the live keys are set up again on the page drawn anew
    }
    drawn_[page_] = true;
    SetNavigation();
    Show();
    pageDisplayed_ = page_;
  }
  // The live keys fetch their figures without the list lock.
  if (listType_ == 1 || listType_ == 2) {
    // The first showing starts the worker; while it runs, showing the list again refreshes the
    // live keys directly.
    if (!WorkerRunning()) StartWorker();
    else if (listType_ == 1) ActiveServersDisplay();
    else ActiveTablesDisplay();
  }
}

void CYQList2::Show() {
  ShowPanel(pagePanel_);
  shown_ = true;
}

// With stopWorkers 0 the panel goes but the worker for the live keys is left running.
void CYQList2::Hide(int stopWorkers) {
  if (stopWorkers) StopWorker();
  RemovePanel(pagePanel_);
  shown_ = false;
}

// Recolours the two zones without a full redraw. The flag is stored too, so a later DrawCell keeps
// the swapped colours.
void CYQList2::HighlightCell(const char* panel, int cell, PItem_def* item, int on) {
  if (!item) return;
  item->highlighted = on ? 1 : 0;
  auto& t = TouchApi();
  t.KWTZoneBackColor(panel, cell, 0, on ? item->foreground : item->background);
  t.KWTZoneForeColor(panel, cell, 2, on ? item->background : item->foreground);
}

// Splits the code the way KeyEvent puts it together again: 0x15D becomes type 1 and value byte
// 0x5D. It always writes to the first page, whichever is showing.
void CYQList2::SetCellEvent(int cell, const InputEvent& event) {
  PItem_def* c = CellAtPage(0, cell);
  if (!c) return;
  c->valueByte = static_cast<uint8_t>(event.code & 0xFF);
  c->FuncType = static_cast<uint8_t>(event.code >> 8);
  c->value = EventNumber(event);
  c->extraValue = event.extra;
}

// Turns a touch on the paging cells into the control codes 0x602, 0x603 or 0x606. The event is
// emptied first, so a touch on the page count comes back with code 0 and the answer false.
bool CYQList2::TranslateNavTouch(InputEvent& event, const std::string& panel, const std::string& group, int cell) {
  if (panel != pagePanel_) return false;
  event = InputEvent{};
  if (group == "PAGE" && (cell == 0 || cell == 1)) event.code = static_cast<uint16_t>(cell == 0 ? 0x602 : 0x603);
  else if (group == "HOME" && cell == 0) event.code = 0x606;
  return event.code != 0;
}

// Covered cells and cells without a function give no event, and the caller's event is then left
// untouched.
bool CYQList2::KeyEvent(int cell, InputEvent& event) {
  PItem_def* c = CellAt(cell);
  if (!c || c->covered || c->Code() == 0) return false;
  event = InputEvent{};
  event.code = c->Code();
  EventSetNumber(event, c->value);
  event.extra = c->extraValue;
  return true;
}

// When the list lies over the number pad, the pad's input is mirrored in the list's own ".INPUT"
// cell so that the entry stays visible. Otherwise the mirror is taken off and, unless TradingState
// is 3, the pad itself is shown.
void CYQList2::MirrorNumPadInput() {
  overlapsPad_ = PanelsIntersect(basePanel_.c_str(), NumPad().panel.c_str());
  if (overlapsPad_) {
    MirrorCellSet((NumPad().panel + ".INPUT").c_str(), (pagePanel_ + ".INPUT").c_str());
    NumPad().UpdateDisplay();
  } else {
    if (TradingState != 3) NumPad().ShowPanel(true);
    MirrorCellSet(nullptr, nullptr);
  }
}

// A cached list keeps its cells from one use to the next, so selections, quantities and prices of
// the last use are cleared before it is handed out again.
void CYQList2::ResetForUse() {
  CKWOwnerLocker hold(lock_, 1);
  for (PItem_def& c : cells_) {
    c.selectionFlags = 0;
    c.selectedQuantity = 0;
    c.selectedPrice = 0;
    if (c.keyFlags & 1) c.value = 0;
  }
  selTotal_ = selPosted_ = 0;
  selNext_ = selStep_ = 0;
  selComplete_ = false;
  pageDisplayed_ = -1;
}

// Hands out the list from the cache, or loads it on first use or after an invalidation. The page
// counts from 1. The cache keeps ownership, so the caller must not delete the list; null means
// that it could not be loaded.
CYQList2* CYQList2::Get(int listNo, int* isNew, int page) {
  ListCache& cache = Cache();
  std::unique_lock<std::mutex> hold(cache.lock);
  if (isNew) *isNew = 0;
  auto it = cache.lists.find(listNo);
  // A list marked for reloading is replaced only here. Erasing destroys it, so a pointer kept from
  // an earlier call is no longer valid.
  if (it != cache.lists.end() && it->second->reload_) {
    cache.lists.erase(it);
    it = cache.lists.end();
  }
  if (it != cache.lists.end()) {
    CYQList2* list = it->second.get();
    list->ResetForUse();
    list->GoToPage(page);
    return list;
  }
  // ListLoad locks the cache itself, and a std::mutex can't be locked twice by one thread, so the
  // lock has to be let go first. It also keeps the cache free for others during the database
  // reads.
  hold.unlock();
  auto list = std::make_unique<CYQList2>();
  if (!list->ListLoad(listNo)) return nullptr;
  list->ResetForUse();
  list->GoToPage(page);
  hold.lock();
  CYQList2* raw = list.get();
  cache.lists[listNo] = std::move(list);
  if (isNew) *isNew = 1;
  return raw;
}

// Only looks: it neither loads nor resets, and it returns a list even if that is marked for
// reloading.
CYQList2* CYQList2::Cached(int listNo) {
  std::lock_guard<std::mutex> hold(Cache().lock);
  auto it = Cache().lists.find(listNo);
  return it == Cache().lists.end() ? nullptr : it->second.get();
}

// Rereads one key, with page and item counted from 1. A list not in the cache is loaded whole
// instead, which brings the changed key with it.
int CYQList2::RefreshCell(int listNo, int page, int item) {
  CYQList2* list = nullptr;
  {
    std::lock_guard<std::mutex> hold(Cache().lock);
    auto it = Cache().lists.find(listNo);
    if (it != Cache().lists.end()) list = it->second.get();
  }
  if (!list) return Get(listNo, nullptr, 1) ? 1 : 0;
  CListItem row;
  if (!row.OpenGet(brenlo::text::Format("SELECT * FROM ListItems WHERE ListNo=%d AND PageNo=%d AND ItemNo=%d", listNo,
                                        page, item).c_str()))
    return 0;
  CKWOwnerLocker hold(list->lock_, 1);
  // LoadItem does not check the page, so it must be checked here before the cell's index is worked
  // out.
  if (page < 1 || page > list->pages_) return 0;
  list->LoadItem(row);
  if (page - 1 == list->page_) list->DrawCell(item - 1);
  return 1;
}

// Only marks the lists. Destroying them here would pull them from under a screen that is showing
// one; the next Get replaces them.
void CYQList2::InvalidateAll() {
  std::lock_guard<std::mutex> hold(Cache().lock);
  for (auto& entry : Cache().lists) entry.second->reload_ = true;
}

void CYQList2::InvalidateServerKeys() {
  std::lock_guard<std::mutex> hold(Cache().lock);
  for (auto& entry : Cache().lists)
    if (entry.second->presetServerKeys_) entry.second->reload_ = true;
}

void CYQList2::InvalidateList(int listNo) {
  std::lock_guard<std::mutex> hold(Cache().lock);
  auto it = Cache().lists.find(listNo);
  if (it != Cache().lists.end()) it->second->reload_ = true;
}

// Unlike the invalidations this deletes the lists at once, so no pointer from Get or Cached may be
// used afterwards.
void CYQList2::DestroyAll() {
  std::lock_guard<std::mutex> hold(Cache().lock);
  Cache().lists.clear();
  Cache().ownPanels.clear();
  Cache().messagesKey = MessagesKey{};
}

void CYQList2::SetOwnPanels(int listNo, bool own) {
  std::lock_guard<std::mutex> hold(Cache().lock);
  if (own) Cache().ownPanels.insert(listNo);
  else Cache().ownPanels.erase(listNo);
}

bool CYQList2::HasOwnPanels(int listNo) {
  std::lock_guard<std::mutex> hold(Cache().lock);
  return Cache().ownPanels.count(listNo) != 0;
}

void CYQList2::EnableLastCells(int enable) {
  std::lock_guard<std::mutex> hold(Cache().lock);
  for (auto& entry : Cache().lists) {
    CYQList2& list = *entry.second;
    if (!list.functionBar_) continue;
    // Without own panels all pages share one name, so a single pass reaches the panel.
    const int pages = list.ownPanels_ ? list.pages_ : 1;
    for (int page = 0; page < pages; ++page) {
      std::string panel = list.PageName(page) + ".K";
      // The last cell of a page is perPage_ - 1, since cells count from 0.
      TouchApi().KWTCellEnable(panel.c_str(), list.perPage_ - 1, enable);
    }
  }
}

// Returns 0 when no list of type 2 is set up.
int FindActiveTablesList() {
  CListHdr header;
  if (!header.OpenGet(brenlo::text::Format("SELECT * FROM ListHdrs WHERE ListType=%d", 2).c_str())) return 0;
  int listNo = 0;
  header.GetField("ListNo", listNo);
  return listNo;
}

// Returns 0 when found and 1 when not, the reverse of ListLoad. On 1 the caller's text is left as
// it was.
int ListDescription(int listNo, std::string& out) {
  CListHdr header;
  if (!header.OpenGet(brenlo::text::Format("SELECT * FROM ListHdrs WHERE ListNo=%d", listNo).c_str())) return 1;
  std::string text;
  header.GetField("Description", text);
  out = brenlo::text::TrimRight(text).substr(0, 100);
  return 0;
}

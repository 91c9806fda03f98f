#include "till/tables/FloorView.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <ctime>

#include "db/KWDB8.h"
#include "db/records/SiteRecords.h"
#include "platform/file/FileMeta.h"
#include "platform/paths/Paths.h"
#include "platform/profile/Profile.h"
#include "platform/text/Text.h"
#include "till/base/BackgroundTick.h"
#include "till/base/Log.h"
#include "till/base/Settings.h"
#include "till/base/YQUtil.h"
#include "till/registry/RegistryTrx.h"
#include "till/screen/InputEvent.h"
#include "till/screen/KWTouch.h"
#include "till/screen/MsgBox.h"
#include "till/screen/NumPad.h"
#include "till/screen/Touch.h"
#include "till/tables/TablesHooks.h"

namespace {

constexpr const char* kFloor = "FloorView";
constexpr const char* kPick = "FLOORPICK";
constexpr const char* kPickTitle = "FLOORPICK.TITLE";
constexpr const char* kPickKeys = "FLOORPICK.K";
constexpr const char* kBar = "FUNCBOT.K";
constexpr const char* kZoom = "ZOOM";
constexpr const char* kPrompt = "PROMPTLITE";
constexpr int kBarCells = 6;
constexpr int kMenuKeys = 6;
constexpr int kStatusKeys = 10;
constexpr int kFetchBatch = 50;

std::string FloorFile(int floor) { return brenlo::text::Format("Floors\\Floor%d.yqp", floor); }

int Width(const KWTRect& r) { return r.right - r.left; }
int Height(const KWTRect& r) { return r.bottom - r.top; }
bool Inside(const KWTRect& r, const KWTRect& in) {
  return r.left >= in.left && r.top >= in.top && r.right <= in.right && r.bottom <= in.bottom;
}

std::string Clock(int32_t seconds) {
  if (seconds <= 0) return "";
  std::time_t t = seconds;
  std::tm parts{};
  if (!localtime_r(&t, &parts)) return "";
  char out[8];
  std::strftime(out, sizeof out, "%H:%M", &parts);
  return out;
}

std::string TableName(int table) {
  CTable rec;
  if (rec.Equ(table)) {
    std::string name;
    rec.GetField("Name", name);
    if (!name.empty()) return name;
  }
  return brenlo::text::Format("Table %d", table);
}

std::string ServerName(int server) {
  CServer rec;
  if (server <= 0 || !rec.Equ(server)) return "";
  return std::string(rec.m_Rec.Name, strnlen(rec.m_Rec.Name, sizeof rec.m_Rec.Name));
}

// Text of a cell's zone 0.
void Wrt(const char* address, int cell, const char* text) { TouchApi().KWTCellWrt(address, cell, 0, text, 0, 0, 0); }

struct KeptCell {
  std::string text, tag;
};

}  // namespace

CFloorView::CFloorView() : shared_(std::make_shared<Shared>()) {}

CFloorView::~CFloorView() {
  if (thread_.joinable()) thread_.detach();
}

CFloorView& FloorView() {
  static CFloorView* view = new CFloorView;   // lives to the end: its thread may outlast a close
  return *view;
}

std::vector<CFloorView::Floor> CFloorView::FloorList() {
  std::vector<Floor> out;
  const std::string folder = brenlo::paths::Map("Floors");
  std::vector<std::string> names;
  brenlo::file::FileList(folder, "*.YQP", [&](const std::string& name, uint32_t) { names.push_back(name); });
  for (const std::string& name : names) {
    const std::string title = name.substr(0, name.find_last_of('.'));
    if (title.size() <= 5) continue;
    char* end = nullptr;
    const long number = std::strtol(title.c_str() + 5, &end, 10);
    if (end == title.c_str() + 5 || *end != '\0' || number <= 0) continue;
    if (static_cast<int>(out.size()) >= kMaxFloors) break;
    std::string floorName;
    if (!brenlo::profile::ReadString(folder + "/" + name, "GENERAL", "FloorName", floorName) || floorName.empty())
      floorName = brenlo::text::Format("Floor %ld", number);
    if (floorName.size() > 100) floorName.resize(100);
    out.push_back({static_cast<int>(number), floorName});
  }
  std::sort(out.begin(), out.end(), [](const Floor& a, const Floor& b) { return a.number < b.number; });
  return out;
}

std::vector<std::string> CFloorView::LevelNames(int floor) {
  std::vector<std::string> names;
  const std::string path = brenlo::paths::Map(FloorFile(floor));
  brenlo::profile::Entries entries;
  bool cut = false;
  brenlo::profile::ReadSection(path, "STATUSDEFS", entries, 8000, &cut);
  for (int n = 0; n <= 10; ++n) {
    std::string name = brenlo::text::Format("Status %d", n);
    const std::string key = brenlo::text::Format("TEXT%d", n);
    for (const auto& [k, v] : entries)
      if (brenlo::text::EqualNoCase(k, key)) {
        name = v;
        break;
      }
    names.push_back(name);
  }
  return names;
}

void CFloorView::SetFloorButton(bool on) {
  ScreenTouch& t = TouchApi();
  if (on && !FloorList().empty()) {
    Wrt(kBar, 2, "Floor View");
    t.KWTSetTag(kBar, 2, "FloorView");
  } else {
    Wrt(kBar, 2, "");
    t.KWTSetTag(kBar, 2, "");
  }
}

KWTRect CFloorView::PlaceMenu(const KWTRect& cell, const KWTRect& floor, int w, int h, bool status) {
  KWTRect r;
  r.left = cell.right;
  if (r.left + w > floor.right) r.left = cell.left - w;
  r.top = cell.top - h / 3;
  if (r.top < floor.top) r.top = status ? cell.bottom - 2 * h / 3 : floor.top + 1;
  r.right = r.left + w;
  r.bottom = r.top + h;
  if (r.bottom > floor.bottom) {
    r.top = cell.top - 2 * h / 3;
    r.bottom = r.top + h;
    if (r.bottom > floor.bottom) {
      r.top = cell.top - h;
      r.bottom = r.top + h;
    }
  }
  if (!Inside(r, floor)) {
    r.left = floor.left + (Width(floor) - w) / 2;
    r.top = floor.top + (Height(floor) - h) / 2;
    r.right = r.left + w;
    r.bottom = r.top + h;
  }
  return r;
}

KWTRect CFloorView::PromptPlace(const KWTRect& floor, int position, int w, int h) {
  const int wf = Width(floor), hf = Height(floor);
  static const int kX[4][2] = {{2, 3}, {2, 3}, {1, 8}, {1, 8}};
  static const int kY[4][2] = {{1, 4}, {2, 3}, {2, 3}, {1, 4}};
  const int p = ((position % 4) + 4) % 4;
  const int left = floor.left + wf * kX[p][0] / kX[p][1];
  const int top = floor.top + hf * kY[p][0] / kY[p][1];
  return KWTRect{left, top, left + w, top + h};
}

void CFloorView::Wake() {
  std::lock_guard<std::mutex> hold(shared_->lock);
  shared_->wake = true;
  shared_->cv.notify_all();
}

bool CFloorView::LoadFloor(int floor) {
  ScreenTouch& t = TouchApi();
  {
    std::lock_guard<std::recursive_mutex> hold(lock_);
    if (!t.KWTFloorLoad(kFloor, FloorFile(floor).c_str())) {
      loaded_ = false;
    } else {
      levelNames_ = LevelNames(floor);
      floor_ = floor;
      lastFloor_ = floor;
      cells_ = t.KWTGetCells(kFloor);
      shown_.assign(static_cast<size_t>(std::max(cells_, 0)), CTableStates::tabstat{});
      cellOfTable_.clear();
      loaded_ = true;
      fullRefresh_ = true;
    }
  }
  if (!loaded_) {
    GlobalMsgBox().MessageOk("${N} Floor View", "Could not show Floor %d", floor);
    return false;
  }
  t.KWTShowPanel(kFloor, 1);
  if (awaiting_) t.KWTShowPanel(kPrompt, 1);
  // The floor's controls are filled at once; the thread keeps them current from here.
  RefreshPass();
  Wake();
  return true;
}

void CFloorView::Finish(int code, int table, int split) {
  result_ = code;
  table_ = table;
  split_ = split;
}

KWTRect CFloorView::CellRect(int index) {
  // The table's place in its floor file, over the floor panel's place on the screen.
  KWTRect floor{};
  TouchApi().KWTGetTrueRect(kFloor, &floor);
  const std::string path = brenlo::paths::Map(FloorFile(floor_));
  const std::string section = std::to_string(index + 1);
  const int left = static_cast<int>(brenlo::profile::ReadInt(path, section, "Left", 0));
  const int top = static_cast<int>(brenlo::profile::ReadInt(path, section, "Top", 0));
  const int w = static_cast<int>(brenlo::profile::ReadInt(path, section, "Width", 60));
  const int h = static_cast<int>(brenlo::profile::ReadInt(path, section, "Height", 60));
  return KWTRect{floor.left + left, floor.top + top, floor.left + left + w, floor.top + top + h};
}

void CFloorView::HideMenus() {
  ScreenTouch& t = TouchApi();
  if (menu_ != kNoMenu) t.KWTRemovePanel(kPick, 1);
  menu_ = kNoMenu;
}

void CFloorView::ShowFloorPick() {
  ScreenTouch& t = TouchApi();
  floors_ = FloorList();
  Wrt(kPickTitle, 0, "Choose floor");
  const int keys = t.KWTGetCells(kPickKeys);
  const int n = std::min(static_cast<int>(floors_.size()), keys);
  for (int k = 0; k < keys; ++k) {
    Wrt(kPickKeys, k, k < n ? floors_[static_cast<size_t>(k)].name.c_str() : "");
    t.KWTSetTag(kPickKeys, k, k < n ? brenlo::text::Format("FLOOR%d", k).c_str() : "");
    t.KWTSetCellVisible(kPickKeys, k, k < n ? 1 : 0);
  }
  KWTRect designed{}, cell{}, bar{};
  t.KWTGetRect(kPick, &designed);
  t.KWTGetTrueRect("FUNCBOT", &bar);
  const int rows = std::max(keys, 1);
  const int row = Height(designed) / (rows + 1);
  const int h = row * (n + 1);
  // Cell 1 of the bar: the bar's tenth from its left.
  cell = KWTRect{bar.left + Width(bar) / 10, bar.top, bar.left + 2 * Width(bar) / 10, bar.bottom};
  t.KWTResToExtents(kPick, cell.left, cell.top - h, cell.left + Width(designed), cell.top, 1);
  t.KWTShowPanel(kPick, 1);
  menu_ = kFloorPick;
}

void CFloorView::ShowActions() {
  ScreenTouch& t = TouchApi();
  uint32_t mask = 0;
  const int open = brenlo::registry::Registry().GetTableSplits(0, selTable_, mask);
  Wrt(kPickTitle, 0, brenlo::text::Format("Table %d", selTable_).c_str());
  static const char* const kTexts[kMenuKeys] = {"Open", "Split change...", "New split...", "Move...", "Merge...",
                                                "Status..."};
  static const int kTags[kMenuKeys] = {0, 1, 2, 3, 4, 6};
  const int keys = t.KWTGetCells(kPickKeys);
  for (int k = 0; k < keys; ++k) {
    const bool used = k < kMenuKeys;
    Wrt(kPickKeys, k, used ? kTexts[k] : "");
    t.KWTSetTag(kPickKeys, k, used ? brenlo::text::Format("TF%d", kTags[k]).c_str() : "");
    t.KWTSetCellVisible(kPickKeys, k, used ? 1 : 0);
    if (used) t.KWTCellForeColor(kPickKeys, k, (k == 0 || k == 5 || open > 0) ? 0 : 16);
  }
  KWTRect designed{}, floor{};
  t.KWTGetRect(kPick, &designed);
  t.KWTGetTrueRect(kFloor, &floor);
  const int row = Height(designed) / (std::max(keys, 1) + 1);
  const KWTRect r = PlaceMenu(CellRect(selCell_), floor, Width(designed), row * (kMenuKeys + 1), false);
  t.KWTResToExtents(kPick, r.left, r.top, r.right, r.bottom, 1);
  t.KWTShowPanel(kPick, 1);
  menu_ = kActions;
  Wake();
}

void CFloorView::ShowStatus() {
  ScreenTouch& t = TouchApi();
  Wrt(kPickTitle, 0, brenlo::text::Format("Table %d status", selTable_).c_str());
  CTableStates::tabstat current{};
  {
    std::lock_guard<std::recursive_mutex> hold(lock_);
    current = selected_;
  }
  const int keys = t.KWTGetCells(kPickKeys);
  for (int k = 0; k < keys; ++k) {
    const bool used = k < kStatusKeys;
    const std::string name = k < static_cast<int>(levelNames_.size()) ? levelNames_[static_cast<size_t>(k)]
                                                                       : brenlo::text::Format("Status %d", k);
    Wrt(kPickKeys, k, used ? brenlo::text::Format("%d:%.15s", k + 1, name.c_str()).c_str() : "");
    t.KWTSetTag(kPickKeys, k, used ? brenlo::text::Format("ST%d", k).c_str() : "");
    t.KWTSetCellVisible(kPickKeys, k, used ? 1 : 0);
    const bool onShow = current.TblNo == selTable_ && current.Split == selSplit_;
    if (used) t.KWTCellForeColor(kPickKeys, k, onShow && current.Status == k ? 3 : 0);
  }
  KWTRect designed{}, floor{};
  t.KWTGetRect(kPick, &designed);
  t.KWTGetTrueRect(kFloor, &floor);
  const int row = Height(designed) / (std::max(keys, 1) + 1);
  const KWTRect r = PlaceMenu(CellRect(selCell_), floor, Width(designed), row * (kStatusKeys + 1), true);
  t.KWTResToExtents(kPick, r.left, r.top, r.right, r.bottom, 1);
  t.KWTShowPanel(kPick, 1);
  menu_ = kStatus;
}

void CFloorView::ShowPrompt(bool merge) {
  ScreenTouch& t = TouchApi();
  merge_ = merge;
  awaiting_ = true;
  const std::string title = selSplit_ ? brenlo::text::Format(merge ? "Table %d.%d merge" : "Table %d.%d transfer",
                                                             selTable_, selSplit_)
                                      : brenlo::text::Format(merge ? "Table %d merge" : "Table %d transfer", selTable_);
  Wrt("PROMPTLITE.TITLE", 0, title.c_str());
  Wrt("PROMPTLITE.MSG", 0,
      merge ? "Locate and touch table to \nmerge with,\nor Cancel" : "Locate and touch table to \ntransfer to,\nor Cancel");
  Wrt("PROMPTLITE.BUTS", 0, "Move Me");
  t.KWTSetTag("PROMPTLITE.BUTS", 0, "BUT1");
  Wrt("PROMPTLITE.BUTS", 1, "");
  t.KWTSetTag("PROMPTLITE.BUTS", 1, "");
  Wrt("PROMPTLITE.BUTS", 2, "Cancel");
  t.KWTSetTag("PROMPTLITE.BUTS", 2, "BUT3");
  KWTRect designed{}, floor{};
  t.KWTGetRect(kPrompt, &designed);
  t.KWTGetTrueRect(kFloor, &floor);
  const KWTRect r = PromptPlace(floor, promptPosition_, Width(designed), Height(designed));
  t.KWTResToExtents(kPrompt, r.left, r.top, r.right, r.bottom, 1);
  t.KWTShowPanel(kPrompt, 1);
}

void CFloorView::OnFuncBot(int cell) {
  ScreenTouch& t = TouchApi();
  const brenlo::tables::TablesHooks& h = brenlo::tables::TabHooks();
  if (cell != 0 && zoomShown_) {
    t.KWTRemovePanel(kZoom, 1);
    zoomShown_ = false;
  }
  switch (cell) {
    case 0:
      if (!zoomShown_) {
        KWTRect bar{}, zoom{};
        t.KWTGetTrueRect("FUNCBOT", &bar);
        t.KWTGetRect(kZoom, &zoom);
        t.KWTResToExtents(kZoom, bar.left, bar.top - Height(zoom), bar.left + Width(zoom), bar.top, 1);
        t.KWTShowPanel(kZoom, 1);
        zoomShown_ = true;
      } else {
        t.KWTRemovePanel(kZoom, 1);
        zoomShown_ = false;
        if (zoomed_) {
          t.KWTSetFloorLoadZoom(kFloor, 0, 0, 0);
          zoomed_ = false;
          LoadFloor(floor_);
        }
      }
      break;
    case 1:
      HideMenus();
      ShowFloorPick();
      break;
    case 4:
      HideMenus();
      if (h.clearCurrentTran) h.clearCurrentTran();
      Wrt(kBar, 3, "");
      openOnTouch_ = !openOnTouch_;
      if (openOnTouch_ && blinkOn_) {
        blinkOn_ = false;
        TouchApi().KWTCellBackColor(kBar, 4, actionsColour_);
      }
      break;
    default:
      HideMenus();
      break;
  }
}

void CFloorView::OnTableTouch(int index) {
  ScreenTouch& t = TouchApi();
  const int table = t.KWTFloorGetTableNo(kFloor, index);
  const int split = t.KWTFloorGetSplit(kFloor, index);
  if (awaiting_) {
    OnTarget(table, split);
    return;
  }
  HideMenus();
  CTable rec;
  if (table <= 0 || !rec.Equ(table)) {
    GlobalMsgBox().MessageOk("${N} Floors Open Table", "Table %d is not configured", table);
    return;
  }
  selTable_ = table;
  selSplit_ = split;
  selCell_ = index;
  if (openOnTouch_) {
    Finish(kTableNo, table, split);
    return;
  }
  ShowActions();
}

void CFloorView::OnTarget(int table, int split) {
  ScreenTouch& t = TouchApi();
  const brenlo::tables::TablesHooks& h = brenlo::tables::TabHooks();
  awaiting_ = false;
  t.KWTRemovePanel(kPrompt, 1);
  const bool open = h.currentTranNumber && h.currentTranNumber() != 0;
  const char* title = merge_ ? "Table Merge" : "Table Transfer";
  if (!open) {
    GlobalMsgBox().MessageOk(title, "Error\nStart table %d not opened", selTable_);
  } else if (table <= 0) {
    GlobalMsgBox().MessageOk(title, "%s", "Invalid target table");
  } else if (merge_) {
    if (!h.mergeInto || !h.mergeInto(table, split))
      LogPrintf("Floor view: merge of table %d into %d.%d not done", selTable_, table, split);
    else if (selTable_ == openTable_)
      tranOpen_ = false;   // the bill open before the view went into the target: nothing to go back to
  } else if (h.tableOpenOrCreate) {
    h.tableOpenOrCreate(table, -1);
  }
  if (h.clearCurrentTran) h.clearCurrentTran();
}

void CFloorView::DoAction(int tag) {
  const brenlo::tables::TablesHooks& h = brenlo::tables::TabHooks();
  uint32_t mask = 0;
  const int open = brenlo::registry::Registry().GetTableSplits(0, selTable_, mask);
  HideMenus();
  auto opened = [&](int split) {
    return h.tableOpenOrCreate && h.tableOpenOrCreate(selTable_, split) && h.currentTranNumber &&
           h.currentTranNumber() != 0;
  };
  switch (tag) {
    case 0:
      Finish(kTableNo, selTable_, selSplit_);
      return;
    case 1:
      if (open > 0 && h.splitPick) {
        const int split = h.splitPick(selTable_);
        if (split >= 0) {
          std::lock_guard<std::recursive_mutex> hold(lock_);
          pendingTable_ = selTable_;
          pendingSplit_ = split;
          selSplit_ = split;
        }
        Wake();
      }
      break;
    case 2:
    case 3:
    case 4:
      if (open <= 0) {
        GlobalMsgBox().MessageOk("Table Transfer", "Table %d is not open", selTable_);
        break;
      }
      if (tag == 2) {
        if (opened(selSplit_)) {
          Finish(kSplit, selTable_, selSplit_);
          return;
        }
        GlobalMsgBox().MessageOk("Table Split", "Table %d.%d could not be opened", selTable_, selSplit_);
        break;
      }
      if (opened(selSplit_)) {
        ShowPrompt(tag == 4);
        return;
      }
      GlobalMsgBox().MessageOk(tag == 4 ? "Table Merge" : "Table Transfer", "Table %d could not be opened", selTable_);
      break;
    case 6:
      ShowStatus();
      return;
    default:
      break;
  }
  if (h.clearCurrentTran) h.clearCurrentTran();
}

void CFloorView::OnMenuKey(int key, const std::string& tag) {
  switch (menu_) {
    case kFloorPick:
      HideMenus();
      if (key >= 0 && key < static_cast<int>(floors_.size())) {
        const int previous = floor_;
        if (!LoadFloor(floors_[static_cast<size_t>(key)].number) && previous > 0) LoadFloor(previous);
      }
      break;
    case kActions:
      if (tag.size() > 2 && tag.compare(0, 2, "TF") == 0) DoAction(std::atoi(tag.c_str() + 2));
      break;
    case kStatus:
      HideMenus();
      if (key >= 0 && key < kStatusKeys) {
        const brenlo::tables::TablesHooks& h = brenlo::tables::TabHooks();
        if (!h.statusLevelSet || !h.statusLevelSet(selTable_, selSplit_, key)) TableStatesSetLevel(selTable_, selSplit_, key);
        Wake();
      }
      break;
    default:
      break;
  }
}

int CFloorView::Show(int floor) {
  ScreenTouch& t = TouchApi();
  CKWTouch& input = KWTouch();
  const brenlo::tables::TablesHooks& h = brenlo::tables::TabHooks();
  int showCust = 0;
  IniGetInt("KWNET", "FLOORVIEW_SHOWCUST", &showCust);
  showCust_ = showCust != 0;
  KWTRect pickRect{}, promptRect{};
  t.KWTGetTrueRect(kPick, &pickRect);
  t.KWTGetTrueRect(kPrompt, &promptRect);
  KeptCell kept[kBarCells];
  for (int c = 0; c < kBarCells; ++c) kept[c] = {t.CellGetText(kBar, c, 0), t.TagGet(kBar, c)};
  const bool padShown = NumPad().ShowPanel(false);
  int barColours[3] = {0, 0, 0};
  t.KWTCellGetCPams(kBar, 4, barColours);
  actionsColour_ = barColours[0];
  blinkOn_ = false;
  Wrt(kBar, 0, "ZOOM");
  t.KWTSetTag(kBar, 0, "");
  Wrt(kBar, 1, "Select\nFloor");
  t.KWTSetTag(kBar, 1, "");
  Wrt(kBar, 2, "");
  t.KWTSetTag(kBar, 2, "");
  Wrt(kBar, 4, "Table\nActions");
  t.KWTSetTag(kBar, 4, "");
  Finish(0, 0, 0);
  menu_ = kNoMenu;
  awaiting_ = merge_ = zoomShown_ = zoomed_ = false;
  openOnTouch_ = true;
  floor_ = -1;
  {
    std::lock_guard<std::recursive_mutex> hold(lock_);
    loaded_ = false;
    lastSeen_ = -1;
    pendingTable_ = 0;
  }
  if (h.curTranSave) h.curTranSave();
  tranOpen_ = h.currentTranNumber && h.currentTranNumber() != 0;
  openTable_ = tranOpen_ && h.currentTranTable ? h.currentTranTable() : 0;
  if (tranOpen_) {
    Wrt(kBar, 3, openTable_ ? brenlo::text::Format("Table %d\nopen", openTable_).c_str()
                   : ExpandTextTags("${bar1} transaction").c_str());
    t.KWTCellBackColor(kBar, 3, 8);
  }
  t.KWTSetFloorLoadZoom(kFloor, 0, 0, 0);
  shared_->stop = false;
  shared_->ended = false;
  if (!thread_.joinable()) thread_ = std::thread([this, shared = shared_] {
    RegThread("ThreadUpdateEntry");
    ThreadUpdateEntry();
    {
      std::lock_guard<std::mutex> hold(shared->lock);
      shared->ended = true;
    }
    shared->cv.notify_all();
    DBRemoveMyConnection();
    UnregThread();
  });
  bool running = LoadFloor(floor > 0 ? floor : lastFloor_);
  while (running && result_ == 0) {
    // Table-actions mode: the input waits 200 and 500 ms in turn, and each time-out blinks cell 4.
    TickSetWait(openOnTouch_ ? 0 : (blinkOn_ ? 500 : 200));
    const InputEvent e = GetInputEvent();
    TickSetWait(0);
    if (input.closing) break;
    if (EventClass(e.code) == kClassTimeout) {
      if (!openOnTouch_) {
        blinkOn_ = !blinkOn_;
        t.KWTCellBackColor(kBar, 4, blinkOn_ ? 2 : actionsColour_);
      }
      continue;
    }
    if (e.code == kCodeCancel) {
      if (tranOpen_) Finish(kTableNo, openTable_, 0);
      break;
    }
    if (EventClass(e.code) == 30) {
      Finish(kServerNo, 0, 0);
      break;
    }
    if (e.code >= kCodeFuncBot && e.code < kCodeFuncBot + 10) {
      OnFuncBot(e.code - kCodeFuncBot);
      continue;
    }
    if (e.code == kCodeBut1 && awaiting_) {
      promptPosition_ = (promptPosition_ + 1) % 4;
      ShowPrompt(merge_);
      continue;
    }
    if (e.code == kCodeBut3 && awaiting_) {
      awaiting_ = false;
      t.KWTRemovePanel(kPrompt, 1);
      if (h.clearCurrentTran) h.clearCurrentTran();
      continue;
    }
    if (e.code != 0 || input.source != kSrcCell) continue;
    const std::string panel = input.GetTouchedPanel();
    const int cell = input.TouchedCellNo();
    if (panel == kZoom && cell >= 0 && cell <= 3) {
      KWTRect floorRect{};
      t.KWTGetTrueRect(kFloor, &floorRect);
      const int dx = Width(floorRect) * 4 / 9, dy = Height(floorRect) * 4 / 9;
      static const int kQx[4] = {0, 1, 1, 0}, kQy[4] = {0, 0, 1, 1};
      t.KWTSetFloorLoadZoom(kFloor, dx * kQx[cell], dy * kQy[cell], 1.8);
      zoomed_ = true;
      LoadFloor(floor_);
    } else if (panel == kFloor) {
      OnTableTouch(cell);
    } else if (panel == kPick && input.GetTouchedCell() == "K") {
      OnMenuKey(cell, input.TouchedTag());
    } else {
      HideMenus();
    }
  }
  // Closing: the thread stops within its wait; the screen as it was.
  {
    std::unique_lock<std::mutex> hold(shared_->lock);
    shared_->stop = true;
    shared_->wake = true;
    shared_->cv.notify_all();
    shared_->cv.wait_for(hold, std::chrono::milliseconds(4000), [&] { return shared_->ended; });
  }
  if (thread_.joinable()) {
    if (shared_->ended) thread_.join();
    else thread_.detach();
  }
  HideMenus();
  t.KWTRemovePanel(kZoom, 1);
  t.KWTRemovePanel(kPrompt, 1);
  t.KWTRemovePanel(kFloor, 1);
  for (int c = 0; c < kBarCells; ++c) {
    Wrt(kBar, c, kept[c].text.c_str());
    t.KWTSetTag(kBar, c, kept[c].tag.c_str());
  }
  t.KWTCellBackColor(kBar, 4, actionsColour_);
  if (padShown) NumPad().ShowPanel(true);
  t.KWTResToExtents(kPick, pickRect.left, pickRect.top, pickRect.right, pickRect.bottom, 0);
  t.KWTResToExtents(kPrompt, promptRect.left, promptRect.top, promptRect.right, promptRect.bottom, 0);
  {
    std::lock_guard<std::recursive_mutex> hold(lock_);
    loaded_ = false;
  }
  return result_ != 0 ? 1 : 0;
}

void CFloorView::ThreadUpdateEntry() {
  std::shared_ptr<Shared> s = shared_;
  while (!s->stop) {
    {
      std::unique_lock<std::mutex> hold(s->lock);
      s->cv.wait_for(hold, std::chrono::milliseconds(1000), [&] { return s->wake || s->stop.load(); });
      s->wake = false;
    }
    if (s->stop) break;
    RefreshPass();
  }
}

void CFloorView::WriteRecord(int cell, const CTableStates::tabstat& r, const CTableStates::tabstat* before) {
  ScreenTouch& t = TouchApi();
  bool any = before == nullptr;
  auto number = [&](int property, int32_t now, int32_t was) {
    if (before && now == was) return;
    t.KWTFloorTable(kFloor, cell, property, static_cast<int>(now));
    any = true;
  };
  auto text = [&](int property, const std::string& now, bool changed) {
    if (before && !changed) return;
    t.KWTFloorTableText(kFloor, cell, property, now.c_str());
    any = true;
  };
  if (!before) t.KWTFloorTable(kFloor, cell, 9, r.Split);
  number(2, r.Covers, before ? before->Covers : 0);
  text(3, Clock(r.OpenTime), !before || before->OpenTime != r.OpenTime);
  text(4, Clock(r.AccessTime), !before || before->AccessTime != r.AccessTime);
  number(5, r.SrvNo, before ? before->SrvNo : 0);
  if (showCust_) {
    std::string name;
    if (r.CustNo) {
      const brenlo::tables::TablesHooks& h = brenlo::tables::TabHooks();
      if (!h.customerDisplayName || !h.customerDisplayName(r.CustNo, name))
        name = brenlo::text::Format("Cust %d (?)", r.CustNo);
    }
    text(6, name, !before || before->CustNo != r.CustNo);
  } else {
    text(6, ServerName(r.SrvNo), !before || before->SrvNo != r.SrvNo);
  }
  number(7, r.Status, before ? before->Status : 0);
  if (any) t.KWTFloorRefreshText(kFloor, cell);
}

void CFloorView::RefreshPass() {
  std::lock_guard<std::recursive_mutex> hold(lock_);
  if (!loaded_) return;
  ScreenTouch& t = TouchApi();
  CTableStates::tabstat records[kFetchBatch];
  if (fullRefresh_) {
    fullRefresh_ = false;
    cellOfTable_.clear();
    for (int c = 0; c < cells_; ++c) {
      shown_[static_cast<size_t>(c)] = CTableStates::tabstat{};
      const int table = t.KWTFloorGetTableNo(kFloor, c);
      shown_[static_cast<size_t>(c)].TblNo = table;
      if (table <= 0) continue;
      t.KWTFloorTableText(kFloor, c, 1, TableName(table).c_str());
      t.KWTFloorTable(kFloor, c, 9, 0);
      t.KWTFloorRefreshText(kFloor, c);
      cellOfTable_[table] = c;
    }
    int32_t since = -1;
    bool more = true;
    while (more) {
      const int n = FetchStates(since, records, sizeof records, &more);
      if (n <= 0) break;
      for (int i = 0; i < n; ++i) {
        const CTableStates::tabstat& r = records[i];
        since = std::max(since, r.UpdateID);
        auto found = cellOfTable_.find(r.TblNo);
        if (found == cellOfTable_.end()) continue;
        CTableStates::tabstat& s = shown_[static_cast<size_t>(found->second)];
        const bool inUse = r.Status != 0;
        const bool take = r.Split == s.Split || (r.Split < s.Split && inUse) || (r.Split > s.Split && inUse && s.Status == 0);
        if (!take) continue;
        if (r.Split == s.Split && s.Status != 0 && r.Status == 0) TableStates::Resend(r.TblNo, true);
        s = r;
        WriteRecord(found->second, r, nullptr);
      }
      if (n < kFetchBatch) break;
    }
    lastSeen_ = since;
  }
  if (pendingTable_) {
    CTableStates::tabstat r{};
    r.TblNo = pendingTable_;
    r.Split = pendingSplit_;
    auto found = cellOfTable_.find(pendingTable_);
    if (found != cellOfTable_.end()) {
      if (!TableStatesGet(r)) {
        r = CTableStates::tabstat{};
        r.TblNo = pendingTable_;
        r.Split = pendingSplit_;
      }
      shown_[static_cast<size_t>(found->second)] = r;
      WriteRecord(found->second, r, nullptr);
    }
    pendingTable_ = 0;
  }
  bool more = false;
  const int n = FetchStates(lastSeen_, records, sizeof records, &more);
  for (int i = 0; i < n; ++i) {
    const CTableStates::tabstat& r = records[i];
    lastSeen_ = std::max(lastSeen_, r.UpdateID);
    auto found = cellOfTable_.find(r.TblNo);
    if (found == cellOfTable_.end()) continue;
    CTableStates::tabstat& s = shown_[static_cast<size_t>(found->second)];
    if (r.Split != s.Split) continue;
    const CTableStates::tabstat before = s;
    s = r;
    WriteRecord(found->second, r, &before);
  }
  auto sel = cellOfTable_.find(selTable_);
  if (sel != cellOfTable_.end() && shown_[static_cast<size_t>(sel->second)].Split == selSplit_)
    selected_ = shown_[static_cast<size_t>(sel->second)];
}

// The floor view: one floor of the restaurant drawn by the touch engine from its floor file, one
// table control per table showing the master's table states (kept current by a refresh thread), from
// which the server opens a table, changes or makes a split, moves or merges a bill, and sets a level.
// Drawn only through the touch binding.
#pragma once
#include <atomic>
#include <condition_variable>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "till/tables/TableStates.h"
#include "touch/KWTouchPlus.h"

class CFloorView {
 public:
  struct Floor {
    int number;
    std::string name;
  };
  // Codes the view hands to trading.
  enum : int { kServerNo = 257, kTableNo = 258, kSplit = 294 };
  static constexpr int kMaxFloors = 20;

  CFloorView();
  ~CFloorView();

  // Runs the view from a floor (0: the one shown last, floor 1 the first time) until the server leaves:
  // 1 with Result(), Table() and Split() when trading must act, 0 when not.
  int Show(int floor = 0);
  int Result() const { return result_; }
  int Table() const { return table_; }
  int Split() const { return split_; }
  int CurrentFloor() const { return floor_; }

  // "Floor View" in cell 2 of the trading function bar while a floor file exists.
  static void SetFloorButton(bool on);
  // The floors of "Floors\*.YQP": at most 20, in floor order, each with its name.
  static std::vector<Floor> FloorList();
  // Where a menu of w x h goes beside a table cell inside the floor (the status menu's own rule when
  // status); where the prompt box stands at position 0 to 3.
  static KWTRect PlaceMenu(const KWTRect& cell, const KWTRect& floor, int w, int h, bool status);
  static KWTRect PromptPlace(const KWTRect& floor, int position, int w, int h);
  // Level names 0 to 10 of a floor file ("STATUSDEFS" TEXT0..TEXT10).
  static std::vector<std::string> LevelNames(int floor);

  // The refresh of the controls, one pass (the thread's step; tests and the driver call it too).
  void RefreshPass();

 private:
  enum Menu { kNoMenu, kFloorPick, kActions, kStatus };
  bool LoadFloor(int floor);
  void Finish(int code, int table, int split);
  void OnFuncBot(int cell);
  void OnTableTouch(int index);
  void OnMenuKey(int key, const std::string& tag);
  void ShowFloorPick();
  void ShowActions();
  void ShowStatus();
  void ShowPrompt(bool merge);
  void HideMenus();
  void DoAction(int tag);
  void OnTarget(int table, int split);
  KWTRect CellRect(int index);
  void WriteRecord(int cell, const CTableStates::tabstat& r, const CTableStates::tabstat* before);
  void ThreadUpdateEntry();
  void Wake();

  // The view's own state (trading thread).
  int result_ = 0, table_ = 0, split_ = 0;
  int floor_ = -1;
  int lastFloor_ = 1;
  bool openOnTouch_ = true;
  // Cell 4 of the bar blinks in table-actions mode: its own back colour and the phase shown.
  int actionsColour_ = 0;
  bool blinkOn_ = false;
  Menu menu_ = kNoMenu;
  bool awaiting_ = false, merge_ = false;
  int promptPosition_ = 0;
  int openTable_ = 0;
  bool tranOpen_ = false;
  bool showCust_ = false;
  bool zoomShown_ = false, zoomed_ = false;
  int selTable_ = 0, selSplit_ = 0, selCell_ = -1;
  std::vector<Floor> floors_;
  std::vector<std::string> levelNames_;

  // Shared with the refresh thread under lock_.
  std::recursive_mutex lock_;
  bool loaded_ = false;
  bool fullRefresh_ = false;
  int cells_ = 0;
  std::vector<CTableStates::tabstat> shown_;
  std::map<int, int> cellOfTable_;
  int32_t lastSeen_ = -1;
  int pendingTable_ = 0, pendingSplit_ = -1;
  CTableStates::tabstat selected_{};

  struct Shared {
    std::mutex lock;
    std::condition_variable cv;
    bool wake = false;
    bool ended = false;
    std::atomic<bool> stop{false};
  };
  std::shared_ptr<Shared> shared_;
  std::thread thread_;
};

CFloorView& FloorView();

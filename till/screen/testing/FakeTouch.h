// An in-memory touch engine for headless tests and the tillscript driver: panels with named cell
// groups, cell texts, tags, colours and visibility, placed and designed rectangles, a touch and key
// queue, and a record of every write. Installed into the screen's touch table in place of the engine.
#pragma once
#include <deque>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "till/screen/InputEvent.h"
#include "touch/KWTouchPlus.h"

namespace brenlo::screen::testing {

// Zones of a cell: the background, the picture, the text and the corner zones of live keys.
constexpr int kFakeZones = 6;

struct FakeCell {
  std::string text[kFakeZones];
  KWTRect zone[kFakeZones]{};   // as KWTZoneSize set them, in percent of the cell
  int border[kFakeZones]{};
  std::string tag;
  bool visible = true;
  bool enabled = true;
  bool pushed = false;   // as KWTCellPush left it
  int fore = 0, back = 0;
  int mode = 0;
  float fontSize = 0;
  std::string image;
  bool big = false;
};

struct FakePanel {
  std::string name;
  KWTRect designed{};
  KWTRect placed{};
  bool visible = false;
  int side = 0;
  // Cell groups by name ("" the panel's own cells), in order of definition.
  std::vector<std::pair<std::string, std::vector<FakeCell>>> groups;
};

// An item-list panel as the list calls left it: rows (0 the total row) of four texts with their
// colours and void marks, the line count, the column parameters and the list parameters.
struct FakeItemRow {
  std::string text[kFakeZones];
  int32_t fore = -1, back = -1;
  bool isVoid = false;
  bool selected = false;
};
struct FakeItemList {
  std::map<int, FakeItemRow> rows;
  int count = 0;
  bool withTotal = true;
  int selectionMode = 0;
  int hold = 0;
  int writes = 0;
  float widths[5] = {5.0f, 11.0f, 52.5f, 11.0f, 20.5f};
  int32_t colours[5] = {};
  int32_t orientations[5] = {};
  std::map<int, std::string> params;   // as KWTIListSetParam, SetParam2 ("a,b") and SetParams set them
};

// A table control of a floor panel: its table and split from the floor file, its place there, and the
// attributes the till wrote (numbers and texts by property) with its text refreshes.
struct FakeFloorTable {
  int table = 0, split = 0;
  KWTRect rect{};
  std::map<int, std::string> attributes;
  int refreshes = 0;
};

struct FakeEvent {
  std::string name;
  int cell = 0;
  int type = 0;      // 1 touch, 3 key; kFakeAnswer an answer by caption (in name); kFakeInput `input`
  int param = 0;
  InputEvent input{};
};
constexpr int kFakeAnswer = -1;
constexpr int kFakeInput = -2;

class FakeTouch {
 public:
  // Installs the fake into the screen's touch table (and empties it).
  void Install();
  void Clear();
  // A panel at a rectangle with its groups: {"NUM", 12}, {"INPUT", 1} ...
  void AddPanel(const std::string& name, KWTRect rect, const std::vector<std::pair<std::string, int>>& groups);
  // The panels of the till's trading screen, as the demo site lays them out.
  void AddTradingScreen();
  // A group of an added panel laid out as a grid of rows and columns (its cells row by row).
  void AddGrid(const std::string& address, int rows, int columns);

  // Input.
  void Touch(const std::string& address, int cell);
  void Key(int keyWord, int extra = 0);
  void Keys(const std::string& text);           // one key per character
  void FunctionKey(int n);                       // F1..F24
  // An input event of the till's own (a product, function or payment key, a card on the reader) in
  // its turn: posted to the multiplexer when it comes to be polled, held back while input is held.
  void Input(const InputEvent& e);
  // A touch of the box button or picker choice that shows the caption, found when it comes to be
  // polled; until a shown box or the picker shows it, the queue waits behind it.
  void Answer(const std::string& caption);
  size_t Pending();
  // Whether the queue's next input can be taken now: a touch or key, an event not held back, an
  // answer that a shown box or the picker shows.
  bool InputToTake();

  // Reads.
  FakePanel* Panel(const std::string& name);
  FakeCell* Cell(const std::string& address, int cell);
  std::string Text(const std::string& address, int cell, int zone = 0);
  bool Visible(const std::string& panel);
  std::vector<std::string> TakeWrites();        // "PANEL.GROUP[cell] text" of every cell write
  // The messages of "MSGBOX" among the writes taken (the other writes are dropped with them).
  std::vector<std::string> TakeBoxTexts();
  // Forgets the input still queued (answers no box took).
  void DropEvents();
  // A row of an item-list panel (an empty row when never written).
  FakeItemRow ListRow(const std::string& panel, int row);
  FakeItemList ItemList(const std::string& panel);
  bool recordWrites = true;
  // Cell groups of a program's own screens whose shown captions an answer may touch too (beside the
  // boxes' buttons and the picker's choices).
  std::vector<std::string> answerGroups;

  // The engine's side (called through the function table).
  std::mutex lock;
  std::map<std::string, FakePanel> panels;
  std::vector<std::string> order;
  std::deque<FakeEvent> events;
  std::vector<std::string> writes;
  std::map<std::string, FakeItemList> itemLists;
  // Floor panels as KWTFloorLoad left them (their cells follow the tables), and each load's file.
  std::map<std::string, std::vector<FakeFloorTable>> floors;
  std::vector<std::string> floorLoads;
  std::map<std::string, std::pair<int, int>> grids;   // "PANEL.GROUP": rows, columns
  FakeFloorTable FloorTable(const std::string& panel, int index);
};

FakeTouch& Fake();

// The real part of a script driver's pause in the screens' waits (its own clock moves by the pause):
// a short sleep, so that a wait on the driver's clock never spins. A question (see ScreenQuestionWaiting)
// that waits while the fake holds no input to take for half a second of real time is printed, on
// standard output and error as "PROGRAM: no answer queued for the box "TITLE": TEXT" (the picker, or the
// number pad, as the question names itself), and the program ends at once with status 1: nobody will
// answer it.
void ScriptPause(const char* program);
// The screens' clock of a driver that answers them from a queue filled before they run: it moves by
// each pause (ScriptPause the real part of it); once ten minutes of it have passed, the screens close
// instead of waiting.
void DriverClockInstall(const char* program);

}  // namespace brenlo::screen::testing

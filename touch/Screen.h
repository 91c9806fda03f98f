// The one screen object of the touch engine: the touch window with its panels, the event queue,
// and the argument fields through which every exported call hands its command to the library
// thread.
#pragma once
#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "touch/KWTouchPlus.h"
#include "touch/PanelOverrides.h"
#include "touch/TouchEvent.h"

class CKWPanelEx;
class CKWPanelButtonPlus;
class CKWPanelGrid;
class QWidget;

namespace brenlo::touch {
class CKWKeyboardHook;
}

// Command messages sent to the screen window.
enum KWCommand {
  kCmdShowPanel = 1125,
  kCmdHidePanel = 1126,
  kCmdCellWrite = 1128,
  kCmdMovePanel = 1129,
  kCmdCellMode = 1132,
  kCmdZoneFore = 1133,
  kCmdZoneBack = 1134,
  kCmdZoneColours = 1135,
  kCmdFont = 1136,
  kCmdCellPrim = 1137,
  kCmdCellOp = 1138,
  kCmdItemList = 1139,
  kCmdPanelOp = 1140,
  kCmdPicture = 1141,
  kCmdZoneGeometry = 1142,
  kCmdExtents = 1144,
  kCmdKeyboardCreate = 1145,
  kCmdKeyboardClose = 1146,
  kCmdKeyboardLock = 1147,
  kCmdFloor = 1149,
  kCmdReadFont = 1150,
  kCmdGrid = 1151,
  kCmdScreenOp = 1152,
};

// The argument fields of the command being handed over. A command posted to the library thread
// carries a copy of them, which the thread puts back before the command runs.
struct CommandArguments {
  std::string argPanel;
  int argCell = 0;
  int argCellWriteZone = 0;
  int16_t argZone = 0;
  std::string argText;
  std::string argFace;
  KWTRect argExtents{};
  int argPositionMode = 0;
  int argRow = 0, argColumn = 0;
  int argValue = 0, argValue2 = 0, argValue3 = 0;
  std::array<float, 4> argZoneRect{};
  double argSize = 0;
  std::array<std::string, 4> argTexts;        // item-list line: the four column texts
  std::array<bool, 4> argTextGiven{};
  std::array<void*, 3> argPointers{};         // item-list column parameters and item area
  KWTModule argModule = nullptr;
};

class KWTOUCHPLUS_API CKWScreen : public CommandArguments {
 public:
  CKWScreen();
  ~CKWScreen();
  CKWScreen(const CKWScreen&) = delete;
  CKWScreen& operator=(const CKWScreen&) = delete;

  // ---- screen state ----
  std::string pictureFile;
  int pictureJustPainted = 0;
  int logoFlag = 0;
  int lastExtra = 0;
  int screenMode = 0;
  float verticalScaleBase = 1024.0f;
  std::string definitionFile;
  std::string openError;   // why the last LoadDefinition failed, "" after one that succeeded
  volatile int touched = 0;
  int designHeight = 480, designWidth = 640;
  int screenHeight = 600, screenWidth = 800;
  int originX = 0, originY = 0;
  std::string screenName;
  int screenNumber = 0;
  std::array<int16_t, 3> screenValues{};   // [1] is the background colour index
  std::array<uint32_t, 100> palette{};
  KWTRect loadingBoxRect{};
  std::map<std::string, std::string> fontMap{{"Default", "Courier New"}};
  KWTRect screenRect{};
  int singlePanel = 0;
  std::string singlePanelName;
  int openedSingle = 0;   // opened inside another window (KWTouchOpenSingle)
  int platformCode = 0;
  int keyboardInputMode = 0;
  int colourBaseOne = 0;
  QWidget* parentWindow = nullptr;
  CPanelOverrides overrides;
  std::map<std::string, double> numericVariables;       // named values of the definition file
  std::map<std::string, std::string> textVariables;     // and the options, each "1"
  // Conditional sections of the definition file, innermost last: whether its lines are read, and
  // whether the lines around it were.
  struct Condition {
    bool read;
    bool outer;
  };
  std::vector<Condition> conditionStack;
  int traceFlag = 0;

  std::recursive_mutex screenLock;
  brenlo::touch::CKWEventQueue queue;

  int commandResult = 0;
  int listResult = 0;

  // ---- current fields left by the last lookup ----
  CKWPanelEx* currentPanel = nullptr;
  CKWPanelEx* currentButtonPanel = nullptr;
  CKWPanelButtonPlus* currentCell = nullptr;
  CKWPanelGrid* currentControl = nullptr;
  std::string currentCellName;
  int currentCellIndex = 0;

  // ---- panels ----
  const std::vector<std::unique_ptr<CKWPanelEx>>& Panels() const { return panels_; }
  int AddPanel(std::unique_ptr<CKWPanelEx> panel, int showProgress);
  CKWPanelEx* FindPanel(const std::string& name);   // sets the current panel fields
  int RemovePanel(const std::string& name);
  // Keeps the always-on-top panels above the others after a panel was raised.
  void RaiseTopmostPanels();

  // ---- lookups ----
  bool ResolveCell(const std::string& address, int number);
  int FindCellIndex(const std::string& address, int number);
  // A grid of a button panel named by the address (panel name, full stop, grid name), or null.
  CKWPanelGrid* ResolveGrid(const std::string& address);
  int SelectCell(const std::string& address, int number);
  static std::string FormatCellText(const std::string& text, int raw);

  uint32_t Colour(int index) const;
  std::string FontFace(const std::string& fontKey) const;

  // ---- definition file (see DefinitionSyntax.cpp, DefinitionBlocks.cpp, DefinitionLoad.cpp) ----
  // Steps of the open from reading the definition file to the redraw (library thread): the
  // settings pass, the window, the loading box, the panels pass. 0 when the file cannot be read.
  int LoadDefinition();
  std::string SubstituteVars(const std::string& line);
  void SetNumericVar(const std::string& rest);
  void SetStringVar(const std::string& rest);
  double EvalExpr(const std::string& text) const;
  // Conditional directives: true when the line is to be read, with `line` replaced by the rest of
  // a one-line condition; false for a directive or a line in a section that is not read.
  bool EvalDirective(std::string& line);
  int EvalCoord(const std::string& word, int extent) const;
  int EvalColour(const std::string& word) const;
  // "GUISettings.txt" beside the definition file: variables and colour base one.
  void ReadSettingsFile();
  // The font alias sections ("[FONTS]") of the lines of a definition or settings file.
  void ReadFontsSection(const std::vector<std::string>& lines);
  // What the loading display shows while the panels are built: its text (empty without a loading
  // box) and the ring's fraction (-1 without a ring); progressProbe runs after each update.
  std::string LoadingText() const;
  double LoadingFraction() const;
  std::function<void()> progressProbe;
  // On-disk path of a file the definition file names: a bare name lies beside the definition file.
  std::string BesideDefinition(const std::string& name) const;

  // ---- window ----
  QWidget* Window() const { return window_; }
  // Creates the screen window (library thread): top-level, or a child of the parent window.
  void CreateWindow();
  void InstallKeyboardHook();

  // ---- commands ----
  // Steps 3 and 4 of the hand-over (the caller holds the screen lock): the command runs on the
  // library thread with these arguments in the argument fields, and the caller waits for it. Only
  // the library thread writes the argument fields.
  void Send(int message, intptr_t p1, intptr_t p2, CommandArguments arguments);
  // A command that returns nothing and writes nothing back: from another thread it is posted with a
  // copy of its arguments and the caller goes on at once; commands keep their order.
  void Post(int message, intptr_t p1, intptr_t p2, CommandArguments arguments);
  // Waits until the commands posted so far have run (a direct reading of the panels first lets them
  // take effect); at once on the library thread or when none is pending.
  void Drain();
  void OnCommand(int message, intptr_t p1, intptr_t p2);

  // Queues a touch event of a panel; sounds the panel's buzzer after it when asked and set.
  void QueueEvent(const CKWTouchEvent& event, const CKWPanelEx& from, bool buzz);

 private:
  void CellOperation(int sub, intptr_t value);
  void PanelOperation(int sub, intptr_t value);
  void PictureOperation(int sub, intptr_t value);
  void ZoneGeometry(int sub, intptr_t value);
  void FontOperation(int sub);
  void ScreenOperation(int sub, intptr_t value);
  void ShowOrHide(bool show, int topmost);
  void ItemListOperation(int sub, intptr_t value);
  void FloorTableOperation(int sub, intptr_t value);
  void FloorOperation(int sub, intptr_t value);
  void GridOperation(int sub, intptr_t value);
  void KeyboardCommand(int message, intptr_t p1);

  // Definition reader.
  bool NextDefinitionLine(std::string& line);
  // A line outside the blocks, trimmed and substituted; false for empty and comment lines and
  // for "SETTINGS", which reads the settings file.
  bool TopLevelLine(const std::string& raw, std::string& line);
  void ReadSettingsPass();
  void ReadPanelsPass();
  void ReadColourSection();
  bool ReadColourFile(const std::string& name);
  void ReadPaletteLine(const std::string& rest);
  void ReadScreenRecord(const std::string& rest);
  void ReadPanelBlock(const std::string& header, int show);
  void ReadItemsBlock(const std::string& header);
  void ReadFloorBlock(const std::string& header);
  void RepeatPanelBlock(const std::string& rest);
  // The next body line of a block, substituted, trimmed and past the directives; false at the
  // end of the file. Empty and comment lines are skipped.
  bool NextBodyLine(std::string& line);
  void ShowProgress();
  void EndLoadingDisplay();
  void WriteCell();
  void ZoneColour(bool fore, int colour);

  std::vector<std::unique_ptr<CKWPanelEx>> panels_;
  std::map<std::string, CKWPanelEx*> panelMap_;
  QWidget* window_ = nullptr;
  std::unique_ptr<brenlo::touch::CKWKeyboardHook> hook_;
  std::atomic<int> pendingPosts_{0};
  std::vector<std::string> definitionLines_;
  size_t definitionPos_ = 0;
  bool lineCapLogged_ = false;
  QWidget* loadingBox_ = nullptr;   // the loading box, or the progress ring of edition 2019
};

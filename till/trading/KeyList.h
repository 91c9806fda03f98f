// Key lists: a paged grid of touch keys on one panel, built from a ListHdrs row and its ListItems rows,
// drawn through the touch engine, turning a touched key into its input event, and kept in a
// process-wide cache by list number so that a list is read from the database once.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/lock/KWOwnerLock.h"
#include "till/screen/InputEvent.h"

// A list shows at most this many pages.
inline constexpr int kListPagesMax = 10;

// One key of a list; its first fields are an image of an input event.
struct PItem_def {
  uint8_t valueByte = 0;
  uint8_t FuncType = 0;
  int64_t value = 0;
  int32_t extraValue = 0;
  uint8_t foreground = 0;
  uint8_t background = 3;
  uint8_t size = 0;
  uint16_t selectionFlags = 0;
  uint16_t keyFlags = 0;        // bit 0: open product key
  double selectedQuantity = 0;
  int32_t selectedPrice = 0;
  int32_t columnsSpanned = 0;
  int32_t rowsSpanned = 0;
  int32_t enlarged = 0;
  int32_t covered = 0;
  uint16_t stockShown = 0;
  uint16_t alignH = 1;
  uint16_t alignV = 1;
  float fontSize = 11.0f;
  int32_t imageScale = 90;
  uint16_t fontStyle = 0;       // bit 0 bold, bit 1 italic
  std::string text;
  std::string image;
  float stockQuantity = -999999.0f;
  uint16_t cellNo = 0;
  int32_t highlighted = 0;
  uint16_t stockChanged = 1;

  uint16_t Code() const { return static_cast<uint16_t>(FuncType << 8 | valueByte); }
};

class CYQList2 {
 public:
  CYQList2();
  virtual ~CYQList2();

  // The list of that number, loaded on first use; null when it cannot be loaded. page is 1-based.
  static CYQList2* Get(int listNo, int* isNew, int page);
  int ListLoad(int listNo);
  void Display(int cell);
  void Show();
  void Hide(int stopWorkers);
  void StepPage(int delta);
  void GoToPage(int page);
  PItem_def* CellAt(int cell);
  PItem_def* CellAtPage(int page, int cell);
  void HighlightCell(const char* panel, int cell, PItem_def* item, int on);
  void SetCellEvent(int cell, const InputEvent& event);
  // A touch on ".PAGE" cell 0 or 1 or ".HOME" cell 0 of the list's panel: true with the event.
  bool TranslateNavTouch(InputEvent& event, const std::string& panel, const std::string& group, int cell);
  // A touch on a ".K" cell: the cell's event image; false for an empty or covered cell.
  bool KeyEvent(int cell, InputEvent& event);
  void MirrorNumPadInput();
  void ResetForUse();

  // Product selection (till/trading/sale/Selection.cpp): marking cells, completing the selection
  // and posting the marked products into the sale; the proxy list carries single product keys.
  int TouchCell(int cell);
  int TouchSelectionCell(int cell, int32_t price);
  int CompleteSelection(int* next);
  int doPostPlu(int cell, int* next);
  void ResetSelection();
  void PrepareForUse() { ResetForUse(); }
  static CYQList2* BuildProxyList();
  void SelectionDone() { selComplete_ = true; }
  bool SelectionPending() const { return selComplete_ || selTotal_ > 0.0005; }
  bool IsProxy() const { return proxy_; }

  // The cached list of that number as it stands (no reset, no load); null when not cached.
  static CYQList2* Cached(int listNo);
  static int RefreshCell(int listNo, int page, int item);
  static void InvalidateAll();
  static void InvalidateServerKeys();
  static void InvalidateList(int listNo);
  // Every list gone, with the lists that had page panels of their own and the messages key (the
  // close-down: the panels belong to the screen engine of the run).
  static void DestroyAll();
  static void EnableLastCells(int enable);
  // Lists that show each page on a panel copy of their own ("%s#%d_%d").
  static void SetOwnPanels(int listNo, bool own);
  static bool HasOwnPanels(int listNo);

  // Live keys: an active-servers list (ListType 1) and an active-tables list (ListType 2), redrawn by a
  // worker of the list every 2 seconds while it is on screen (started by the first display, stopped by
  // Hide with stopWorkers).
  struct CCellSrvr {
    int32_t server = 0;
    int32_t till = -1;      // where he was shown logged on (-1: not drawn yet)
    int32_t balance = 0;
    int32_t filled = 0;
    std::string name;
    bool external = false;  // the till is a hand-held device
  };
  struct CCellTable {
    int32_t table = 0, split = 0, server = 0, word = 0, filled = 0, status = 0, state = 0, changed = 0,
            customer = 0;
    std::string name;
    int64_t value = 0;
    int32_t balance = 0;
  };
  void ActiveServersDisplay();
  // Fetches the table states changed since the highest change number seen (the list lock released
  // meanwhile), then redraws the cells of the current page whose table changed (every cell on a full
  // redraw). A cell shows the lowest split in use of its table.
  void ActiveTablesDisplay();
  const CCellSrvr* ServerCell(int page, int cell) const;
  const CCellTable* TableCell(int page, int cell) const;
  bool WorkerRunning() const;

  // Stock figures of product keys (the stock limits): CollectStockCells lists the cells of the current
  // page whose product has a limit (every product key in the set-stock mode, and those whose figure
  // shows); RefreshStock looks their figures up again and redraws the corner zone (zone 3) of those
  // that changed; DrawStockZone sets up, fills or hides that zone.
  void CollectStockCells();
  void RefreshStock();
  void DrawStockZone(int cell);
  std::vector<int> StockCells() const;
  bool IsShown() const { return shown_; }

  // The list's panel name begins with "F": the function bar ("F3") and the function lists ("FUNC...").
  bool IsFunctionList() const { return !basePanel_.empty() && basePanel_[0] == 'F'; }
  int ListNo() const { return listNo_; }
  int Page() const { return page_; }
  int Pages() const { return pages_; }
  int Rows() const { return rows_; }
  int Cols() const { return cols_; }
  const std::string& Description() const { return description_; }
  const std::string& BasePanel() const { return basePanel_; }
  const std::string& PagePanel() const { return pagePanel_; }
  int Staydown() const { return staydown_; }
  int Link() const { return link_; }
  int SelMin() const { return selMin_; }
  int SelMax() const { return selMax_; }
  int ListType() const { return listType_; }
  bool OwnPanels() const { return ownPanels_; }
  bool OverlapsNumPad() const { return overlapsPad_; }
  int stackPosition = 0;

 private:
  void LoadItem(class CListItem& row);
  void DrawPage();
  void DrawCell(int cell);
  void EnlargeCell(int cell);
  void SetNavigation();
  std::string PageName(int page) const;
  std::string DefaultText(const PItem_def& item) const;
  void FillActiveServers();
  void FillActiveTables(int area, int low, int high);
  void FetchTableStates();
  void DrawTableCell(const char* panel, int cell, CCellTable& c, bool full);
  void StartWorker();
  void StopWorker();

  mutable CKWOwnerLock lock_{41};
  int listNo_ = 0;
  std::string description_;
  int rows_ = 0, cols_ = 0, pages_ = 0, perPage_ = 0;
  std::string location_;
  int staydown_ = 0, link_ = 0, selMin_ = 0, selMax_ = 0, listType_ = 0, stackMode_ = 0;
  std::string basePanel_, pagePanel_;
  int page_ = 0, pageDisplayed_ = -1;
  std::vector<PItem_def> cells_;
  bool drawn_[10] = {};
  bool loaded_ = false, shown_ = false, reload_ = false, proxy_ = false, functionBar_ = false;
  bool presetServerKeys_ = false, overlapsPad_ = false, ownPanels_ = false;
  // Selection state: marked quantity, next cell to post (over all pages), follow-on step, items posted.
  double selTotal_ = 0;
  int selNext_ = 0, selStep_ = 0;
  double selPosted_ = 0;
  bool selComplete_ = false;
  struct Worker;
  std::unique_ptr<Worker> worker_;
  std::vector<CCellSrvr> srvrCells_;
  std::vector<CCellTable> tableCells_;
  int tableLo_ = 0, tableHi_ = 0;
  std::unordered_map<int, size_t> tableIndex_;   // table number to its cell
  int32_t tableMark_ = -1;                        // the highest change number seen
  // The options of the template cells: table names (cell 4 "TABLENAME"), customers in place of servers
  // (cell 0 "CUST" and the name format after it), balances (cell 3 "BALANCE").
  bool tableNames_ = false, tableCustomers_ = false, tableBalance_ = false;
  int customerFormat_ = 0;
  bool fullRedraw_ = true;
  // The stock cells of the current page and the stock zone's look from the list header.
  std::vector<int> stockCells_;
  int fore86_ = 0, back86_ = -1, border86_ = 1, width86_ = 40, height86_ = 25;
  float fontSize86_ = 0;   // 0: the engine's font
  bool bold86_ = false;
};

// The stock figures of the key list on top of the stack and of the trading function list, when on
// screen: the master poll calls it once a second.
void RefreshListStock();

// The table states an active-tables list asks for at a time: "MAXACTTABCHUNK" when it is 10 to 49,
// else 50. ActiveTablesChunkRead reads the setting (the key lists' start).
int ActiveTablesChunk();
void ActiveTablesChunkRead();

// The number of the first list with ListType 2, 0 when none.
int FindActiveTablesList();
// 0 when found.
int ListDescription(int listNo, std::string& out);
std::string ListPanelName(const std::string& location, int rows, int cols);
std::string ListPagePanelName(const std::string& base, int listNo, int page);
// The messages key of the function bar (list, 1-based page, 0-based cell); list 0 when none.
struct MessagesKey {
  int list = 0, page = 0, cell = 0;
};
MessagesKey PublishedMessagesKey();

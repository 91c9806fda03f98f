// The item display: the item lines of the bound transaction in an item-list control ("ITEMLIST1" on
// the trading screen), with markers, text, quantity and price per line, colours by the line's kind,
// void marks, and the total row. Only lines marked changed are redrawn, unless a full redraw is due.
#pragma once
#include <cstdint>
#include <string>

class CTransaction;

// One line as the display writes it.
struct ItemDisplayLine {
  std::string markers, text, quantity, price;
  int32_t textColour = 0;     // 0x00BBGGRR
  int32_t backColour = 0;
  bool isVoid = false;
};

class CItemDisplay {
 public:
  explicit CItemDisplay(const char* panel);
  virtual ~CItemDisplay();

  void SetTransaction(CTransaction* transaction);
  CTransaction* Transaction() const { return tran_; }
  void Refresh();
  void RefreshAll();
  void ClearList();
  void SelectLine(int index, bool on);
  // The list control's selection mode (0 none, 1 one line).
  void SetSelectionMode(int mode);
  // Redraws one line and the total row.
  void RefreshLine(int index);
  const std::string& Panel() const { return panel_; }

  // The line of item i (the settings of this display applied).
  ItemDisplayLine FormatLine(const CTransaction& t, int i);

 private:
  void SetUp();
  void DrawLine(int i);
  void DrawTotal();

  CTransaction* tran_ = nullptr;
  bool fullRedraw_ = true;
  bool setUpDone_ = false;
  bool voidInRed_ = false;
  std::string qualifierPrefix_;
  std::string panel_;
  bool billboard_ = false;   // the trading screen's list, which the billboard's receipt follows
  int linesDrawn_ = 0;
};

// A configured total line "%d,%d" (or ",%d"): its two values, each -1 when missing.
void TotalLineValues(const std::string& text, int* first, int* second);

// The trading screen's item display, bound to the current transaction.
CItemDisplay& TradingItemDisplay();

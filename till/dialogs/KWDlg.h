// The base of the till's form-like touch dialogs: a named panel whose cells show a table of input
// items (texts, whole numbers, money amounts), a cursor moved by touch or Enter, editing in place from
// the on-screen keyboard or the terminal keys, and an event loop that runs until a derived dialog or a
// cancel ends it.
#pragma once
#include <string>

#include "till/screen/InputEvent.h"
#include "touch/KWTouchPlus.h"

// One row of a dialog's item table; the table ends at the first row whose page is 0 or name null.
struct KWDlgItem {
  int page = 0;                  // from 1
  const char* name = nullptr;    // cells "<panel>.<name>", numbers 0 .. count - 1
  int count = 1;
  int maxLength = 0;
  int type = 'A';                // 'A' text, 'N' whole number, 'M' money amount
  int enabled = 1;
  int visible = 1;
  std::string* values = nullptr; // count strings
  int next = -1;                 // item after the last value on Enter; -1 the next enabled one
  KWTLogFont font{};             // of cell 0, read at open for measuring
  bool hasFont = false;
  int fresh = 0;                 // the first plain key replaces a fresh money amount
};

class CKWDlg {
 public:
  CKWDlg();
  // Dialogs are destroyed through the base.
  virtual ~CKWDlg();
  CKWDlg(const CKWDlg&) = delete;
  CKWDlg& operator=(const CKWDlg&) = delete;

  virtual int Result() { return result_; }
  // 0 ends the event loop.
  virtual int OnInput(const InputEvent* e);
  virtual int CardDigits(std::string& out);
  virtual int OnCellTouched(const std::string& cell, int number, int* item);
  virtual void OnValueChanged(int) {}
  virtual void OnEnterItem(int, int) {}
  virtual void OnLeaveItem(int, int) {}
  virtual void OnRefresh() {}
  virtual KWDlgItem* Items() = 0;
  virtual int InitialItem() { return 0; }

  int Open(const std::string& panel, int keyboard, int keepValues);
  int Run();
  void Select(int item, int value);

  void SetText(int item, const char* text, int value);
  void SetInt(int item, int n, int value);
  void SetAmount(int item, long pence, int value);
  const std::string& GetText(int item, int value);
  int GetInt(int item);
  long GetAmount(int item);
  int IsItemEnabled(int item);
  void EnableItem(int item, int flag);
  void ShowAll();
  void ShowValue(int item, int value);
  const std::string& CurrentCell() const { return lastTouched_; }
  static int EnabledColour() { return 14; }
  static int DisabledColour() { return 21; }

  int CurrentItem() const { return current_; }
  int CurrentValue() const { return currentValue_; }
  int Page() const { return page_; }
  int Caret() const { return caret_; }
  bool OwnsKeyboard() const { return keyboardOwned_ != 0; }

 protected:
  std::string CellName(int item) const;
  bool ValidValue(int item, int value) const;
  void PaintCell(int item, int value, int back);

  int keyboardOwned_ = 0;
  int keyboardY_ = -1;
  int result_ = 0;
  KWDlgItem* items_ = nullptr;
  int itemCount_ = 0;
  std::string panel_;
  int current_ = -1, previous_ = -1;
  int currentValue_ = -1, previousValue_ = -1;
  int page_ = 1, previousPage_ = -1;
  int caret_ = 0, previousCaret_ = -1;
  std::string lastTouched_;
  int forceEnter_ = 0;
  int redraw_ = 0;
  int padTextItem_ = -1;
  int cardItem_ = -1;
  int firstInput_ = 1;
  int enteredByEnter_ = 0;
  double caretX_ = 0;

 private:
  void Repaint();
  void CaretOff();
  void CaretOn();
  void MoveByEnter();
  int NextItemAfter(int item) const;
  void TakeText(int item, const std::string& text);
};

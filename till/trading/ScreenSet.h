// Screen style sets: the panels of the trading screen moved and resized by the styles of the screen
// mode for the logged-off, trading and payment states, and flipped to either side of the screen.
#pragma once
#include <memory>
#include <string>

#include "touch/KWTouchPlus.h"

class CScreenMode;

class CScreenSet {
 public:
  CScreenSet();
  virtual ~CScreenSet();

  int Apply(int screenMode, int force);
  int ApplyLoggedOnStyle(int style);
  int ApplyLoggedOffStyle(int style);
  int ApplyPaymentStyle();
  KWTRect GetItemListRect();
  void ResetNumPad();
  int LogonList();
  int TradingList();           // the screen mode's ListTop
  int TradingFunctionList();   // its FListTrading
  int PaymentList();           // its FListPayment
  void MovePanel(const char* panel, const KWTRect& rect);
  void Release();              // forgets the screen mode (leaving trading)
  // Back to the state of program start, the panels' designed places forgotten too (tests, whose
  // screen engines differ from one test to the next).
  void Reset();
  int side = 0;
  int ScreenNo() const { return screenNo_; }
  int LoggedOffStyle() const { return loggedOffStyle_; }
  int LoggedOnStyle() const { return loggedOnStyle_; }

 private:
  void ReadRects();
  std::string name_ = "Unknown";
  std::unique_ptr<CScreenMode> mode_;
  int screenNo_ = 0;
  int loggedOnStyle_ = 1, loggedOffStyle_ = 1;
  int lastState_ = -1;
  bool rectsRead_ = false;
  KWTRect itemList_{}, keyList_{}, function_{}, numPad_{}, customer_{};
};

CScreenSet& ScreenSet();
void TradingPanelsFlip(int side);

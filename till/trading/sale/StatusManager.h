// The information line ("INFOLINE"): up to 30 status messages shown in turn in "INFOLINE.MSG" and a
// row of 18 mode indicators in "INFOLINE.STATE" that explain themselves when touched. The clock
// thread drives it every 200 ms through the shell's top-bar hooks; messages are set from any thread.
#pragma once
#include <mutex>
#include <string>

class CStatusManager {
 public:
  static constexpr int kSlots = 30;
  static constexpr int kIndicators = 18;

  CStatusManager();
  virtual ~CStatusManager();

  void SetMessage(int slot, const char* text);   // slots 1 to 30
  void ClearMessage(int slot);
  // The text of a set slot; false for a slot not set.
  bool Message(int slot, std::string* text);
  void UpdateIndicators();
  void Rotate();
  void BlankMessage();
  void ShowMessageCell();
  // Shows the explanation of indicator n and waits for OK (another indicator's touch explains that one).
  void Explain(int n);
  // The explanation text of indicator n ("" from 18 up).
  std::string ExplainText(int n);
  // The text and colour an indicator shows now (empty when off).
  std::string IndicatorText(int n, int* colour);
  // Hides every indicator cell on the next pass (0) or shows them all (2).
  void SetOneOff(int state) { oneOff_ = state; }
  // This till's automatic receipt printing ("AutoRect", read once).
  bool AutoReceipt();
  void SetAutoReceipt(bool on) { autoReceipt_ = on ? 1 : 0; }

 private:
  int autoReceipt_ = -1;
  std::mutex lock_;
  std::string stored_[kIndicators];
  bool storedValid_[kIndicators] = {};
  std::string slots_[kSlots];
  bool set_[kSlots] = {};
  int oneOff_ = 1;
  int setCount_ = 0;
  int background_ = -1;
  int rotation_ = 0;
  int blinkPass_ = 0;
};

CStatusManager& StatusManager();

// What the open transaction carries that the information line shows: its table limit, price band
// (1 to 10, 0 none) and receipt mode (0 none, 1 to 6). The key dispatcher copies them before each
// input and clears them when the transaction is gone.
struct InfoLineValues {
  int tableLimit = 0;
  int priceBand = 0;
  int receiptMode = 0;
};
InfoLineValues& InfoLine();
// The seats explanation: the current seat first, then the other seats holding items.
std::string SeatsInUseText(int currentSeat, const bool used[100]);

// The till's numeric entry field on the "NUMERIC" panel. Passively the input multiplexer types every
// digit, point, sign, backspace and clear into it, so that a function key finds the number typed
// before it; actively a caller runs an entry loop on it (amounts, numbers, passwords).
#pragma once
#include <cstdint>
#include <string>

#include "till/screen/InputEvent.h"

class CNumPad {
 public:
  CNumPad() = default;
  virtual ~CNumPad() = default;

  void Clear();
  void AddChar(int c);
  void SetText(const char* text);
  void SetNumber(int n);
  void UpdateDisplay();
  bool IsVisible();
  bool ShowPanel(bool show);            // whether the panel was visible before
  int CountDecimalPoints() const;

  void Run(int maximumLength, int decimals);
  InputEvent InputNumber(int maximumLength, int decimals, bool keepFingerprint);
  int InputString(int maximumLength, bool password);
  int InputStringScannerOff(int maximumLength, bool password);

  // The pad's state, as its callers read and set it.
  int32_t value = 0;
  int64_t value64 = 0;
  double number = 0;
  std::string text;
  bool password = false;
  bool amountEntry = false;
  InputEvent terminating;
  bool cancelled = false;
  bool acceptButtons = false;
  bool acceptFingerprint = false;
  bool acceptSmartCard = false;
  std::string panel = "NUMERIC";
  bool severalPoints = false;
  bool clearOnNextKey = false;
  bool explicitZero = false;
  int maximumLength = 0;
  bool doNotShow = false;
  void (*changeCallback)() = nullptr;

  // Saves the pad's text, number and panel state and puts them back when it ends; Empty() makes the
  // pad end empty instead.
  class Saver {
   public:
    Saver();
    ~Saver();
    void Empty() { text_.clear(); }

   private:
    std::string text_;
    bool visible_;
  };

 private:
  void EntryStart();
  void EntryEnd();
  bool started_ = false;
  std::string typedDigits_;
};

CNumPad& NumPad();

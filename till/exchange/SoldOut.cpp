#include "till/exchange/SoldOut.h"

#include "till/exchange/DataMon.h"
#include "till/screen/MsgBox.h"

int SoldOutExec(uint64_t plu, int soldOut) {
  return brenlo::exchange::SoldOutExec(plu, soldOut, [](const char* title, const char* text) {
    return GlobalMsgBox().AskYesNo(title, "%s", text) != 0;
  });
}

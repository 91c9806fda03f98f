// A payment card swiped at a till with card-table assignment: the card opens the table it is bound to,
// or is bound to the current table or to one the operator enters. Card numbers are shown and logged
// with their last four digits only.
#include <algorithm>
#include <cctype>
#include <cstring>
#include <string>

#include "till/base/Log.h"
#include "till/payments/Payments.h"
#include "till/screen/CardReader.h"
#include "till/screen/MsgBox.h"
#include "till/screen/NumPad.h"
#include "till/trading/CurrentTran.h"
#include "till/trading/SettingReads.h"
#include "till/trading/TableKeys.h"
#include "till/trading/tables/TableService.h"

namespace {

constexpr char kCardSwipeTitle[] = "${N} Trading";
constexpr int kMinCardDigits = 12;

// The card number of track 2 (";" digits "=" ...), or of the digits that begin the card data.
std::string SwipedCardNumber() {
  const std::string data(g_CardBuffer, static_cast<size_t>(std::max(0, std::min(g_CardLength, 60))));
  size_t at = data.find(';');
  at = at == std::string::npos ? 0 : at + 1;
  std::string number;
  while (at < data.size() && std::isdigit(static_cast<unsigned char>(data[at]))) number += data[at++];
  return number;
}

// Up to three digits; 0 when cancelled.
int EnterTableForCard() {
  CNumPad& pad = NumPad();
  for (;;) {
    pad.Clear();
    PromptBox().Set(kCardSwipeTitle, nullptr, nullptr, "Cancel", "%s", "Enter table number for card");
    pad.acceptButtons = true;
    pad.InputString(3, false);
    PromptBox().Close();
    const bool cancelled = pad.cancelled;
    const int value = pad.value;
    pad.Clear();
    if (cancelled) return 0;
    if (value > 0 && value <= 999) return value;
  }
}

// The table a card not bound yet goes to when no table is open: 0 when cancelled.
int ChooseTableForCard() {
  CMsgBox& box = GlobalMsgBox();
  for (;;) {
    const int table = EnterTableForCard();
    if (table == 0) return 0;
    char other[32] = {};
    if (CardRefForTable(table, other) == 0) {
      const int choice = box.AskChoice("Assign table to card", "Accept", "Change", "Cancel",
                                       "Table %d is assigned to\ncard %s.\nCHOOSE:\naccept new card and proceed\n"
                                       "reenter table no\ncancel operation",
                                       table, CardRefShown(other).c_str());
      if (choice == 1) continue;
      if (choice != 0) return 0;
      CardRefRelease(other);
      return table;
    }
    if (box.AskYesNo(kCardSwipeTitle, "Assign card to table %d?", table)) return table;
  }
}

}  // namespace

int TableCardSwipe() {
  if (!CfgTillInt("CCTable")) return 0;
  CardRefCardClear();
  CardRefData& card = CardRefCard();
  const std::string number = SwipedCardNumber();
  if (number.size() >= sizeof card.number || LuhnCheck(kMinCardDigits, number.c_str()) != 0) {
    GlobalMsgBox().MessageOk("MCR Check", "%s", " Invalid card number");
    return 0;
  }
  std::memcpy(card.number, number.c_str(), number.size() + 1);
  int boundTable = 0;
  const bool bound = CardRefActive(card.number, &boundTable) == 0;
  const int current = CurrentTableNo();
  if (TranIsOpen() && current != 0) {
    char other[32] = {};
    // The table's card is this one when this card is bound to it (the master answers tokens, not numbers).
    if (CardRefForTable(current, other) == 0 && !(bound && boundTable == current)) {
      GlobalMsgBox().MessageOk(kCardSwipeTitle, "Table %d already assigned\nto card %s", current, CardRefShown(other).c_str());
      return 0;
    }
  }
  if (!bound) {
    if (current != 0) {
      if (!GlobalMsgBox().AskYesNo(kCardSwipeTitle, "Assign card to table %d?", current) || !TranIsOpen()) return 0;
      card.table = current;
      return CardRefBind() == 0 ? 1 : 0;
    }
    card.table = ChooseTableForCard();
    if (card.table == 0) return 0;
  } else {
    if (current != 0) {
      if (current != boundTable) GlobalMsgBox().MessageOk(kCardSwipeTitle, "This card already assigned\nto table %d", boundTable);
      return 0;
    }
    card.table = boundTable;
  }
  if (!TableOpenByNumber(card.table)) return 0;
  // A bill already open on the table takes the binding now; a new one when it begins (CreateTran).
  if (TranIsOpen() && !bound) CardRefBind();
  if (TranIsOpen()) CardRefCardClear();
  return 1;
}

void TableCardBindPending(int table) {
  CardRefData& card = CardRefCard();
  if (card.number[0] == '\0' || card.table != table || table == 0) return;
  int boundTable = 0;
  if (CardRefActive(card.number, &boundTable) != 0 || boundTable != table) CardRefBind();
  CardRefCardClear();
}

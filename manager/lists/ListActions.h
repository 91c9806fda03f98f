// The actions of key-list buttons (a kind and a value) and the text a button gets from its action.
#pragma once
#include <string>

#include "manager/lists/ListModel.h"

namespace brenlo::manager {

// Action kinds the manager knows.
enum ListActionKind : int {
  kActionEmpty = 0, kActionFunction = 1, kActionPayment = 2, kActionModifier = 3, kActionControl = 6,
  kActionObsolete = 10, kActionList = 12, kActionServerPreset = 13, kActionMacro = 20, kActionProduct = 21,
};

// The description of the button's action in display form (lines separated by carriage returns);
// may read one row of the configuration database (errors reach the caller).
std::string ActionDescription(int funcType, int64_t funcValue);
// Sets the button's text to the description of its action.
void DefaultItemText(ListButton& b);

}  // namespace brenlo::manager

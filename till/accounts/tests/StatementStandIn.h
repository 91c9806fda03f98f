// The room statement screen as a test leaves it, for AccountsHooks.roomStatement: the room's newest event
// chosen, or nothing while StatementChooses() is false.
#pragma once
#include <cstdint>

#include "till/accounts/AccountEvents.h"

namespace accountstest {

inline bool& StatementChooses() {
  static bool chooses = true;
  return chooses;
}

inline int32_t TestStatement(int32_t room, int) {
  CRoomEvents ev;
  return StatementChooses() && ev.FetchLast(room) ? ev.ID : 0;
}

}  // namespace accountstest

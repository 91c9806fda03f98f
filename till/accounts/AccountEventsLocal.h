// The account-event operations on the accounts master's own table, which the routed operations of
// CAccountEvents run there and the handler of command 104 runs for other tills.
#pragma once
#include <cstdint>

#include "till/accounts/AccountEvents.h"

namespace accountslocal {

bool Post(CAccountEvents& event);
int32_t Balance(int32_t type, int32_t id);
bool LastEvent(accountEvent_def& record);
bool RoomOpened(int32_t room, accountEvent_def& out);
bool Fetch(CAccountEvents& into, int32_t id);
int32_t RecentID(int32_t type, int32_t id);
int32_t PeriodIDBack(int32_t type, int32_t id, int32_t beforeID);
int32_t PeriodIDFore(int32_t type, int32_t id, int32_t afterID);
int EventsFore(int32_t type, int32_t id, accountEvent_def* rows, int count, int* more, int32_t afterID, int32_t uptoID);
int EventsBack(int32_t type, int32_t id, accountEvent_def* rows, int count, int* more, int32_t beforeID);
int PeriodFore(int32_t type, int32_t id, accountEvent_def* rows, int32_t belowID, int count, int* more, int32_t fromID);
int PeriodBack(int32_t type, int32_t id, accountEvent_def* rows, int32_t fromID, int count, int* more, int32_t belowID);
// The reservation table: true when granted; `holder` the till holding it when refused.
bool Reserve(int32_t type, int32_t id, int till, int* holder);
// `holder` the till that held it (0 none); `asker` is the till that asks (logged when not the holder).
bool Release(int32_t type, int32_t id, int asker, int* holder);

}  // namespace accountslocal

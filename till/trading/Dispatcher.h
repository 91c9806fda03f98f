// The key dispatcher of trading states 1 and 2: each input event passes the gates and the
// authorisation check and is carried out as the command its code names.
#pragma once
#include <cstdint>

// The slot the dispatcher takes before asking the input multiplexer.
uint16_t QueueInputEvent(uint16_t code);
void QueueInputEventValue(uint16_t code, int32_t value);
void QueuedInputEventClear();
// The PLU modifier selected for the next product (0 none), shown in "TDTopBar" cell 2.
void ModifierSelect(int modifier);
int ModifierSelected();
// The quantity for the next product (1 unless one was entered).
extern double g_TradingQuantity;
// The helpers the canteen screens call on the standard dispatcher.
bool MixMatchReloadPending();
void BackToTop();

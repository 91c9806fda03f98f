// The key lists on the trading screen as the input multiplexer reaches them: touched keys and paging
// keys of the current list (and of the function-key list) become their events, and the paging codes
// page the list that produced the last event.
#pragma once
#include <cstdint>

struct InputEvent;

// The cell (on its page) of the key that made the last list event; -1 for a paging touch.
int ListTouchedCell();
bool ListTouchToEvent(const char* panel, const char* group, int cell, InputEvent& event, int* list);
bool ListPageCommand(uint16_t code, int list);
// The function-key list of the trading screen that "FUNCIS" names (0: none).
void SetFunctionKeyList(int listNo);

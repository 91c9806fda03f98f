// The keys that open a table from a list or a card: the open-table and open-account lists (OPENTABL
// and OPENACC) and the card swipe, in trading and on the logon screen.
#pragma once

struct InputEvent;

// Opens a table for trading (a split of -1: any): the remembered bar transaction is forgotten and,
// when opened, TradingState follows the bill (3 with a payment taken, 2 with a server logged on, else
// 0). Non-zero when the table was opened.
int TableOpenOrCreate(int table, int split, int freeTab);
int TableOpenByNumber(int table);
// A free table of table area `area` (AutoTableNumber); 0 after "Invalid table area %d" (a
// missing or zero area) or "Could not get free tab" (every table of the area in use).
int FreeTabOfArea(int area);
// Trading's table keys (305, 306 and the card swipe 2400); true when the code was one of them.
bool TableKeyCommand(const InputEvent& event);
// The same keys on the logon screen: the lists are only looked at, a card logs its server on.
bool LogonTableKeyCommand(const InputEvent& event);

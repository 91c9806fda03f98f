// Clearing the totals of a session and of a day across the totals tables of this till's operational
// database.
#pragma once

// Zeroes (or deletes, as each table keeps them) a till's session totals, type 0: till, product,
// department, group, server, further and wastage totals. Run when the till's session opens.
void SessionTotalsZero(int till);

// Zeroes the day totals (type 1, day 0) of all tills in the till, product, department, group, server and
// wastage totals (the further totals are kept), once per started trading day: the start-of-day time of
// state row 0 is kept in till variable "NewDayCleared", and a second call within the same day clears
// nothing and logs it. 1 when cleared, 0 when already cleared this day or no day is started.
int DayTotalsNewDay();

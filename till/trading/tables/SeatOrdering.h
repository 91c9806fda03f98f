// Ordering seat by seat at a table: while a seat is selected the open bill in memory holds only that
// seat's lines and the table's file keeps them all; a change of seat folds the seat's lines back into
// the file and takes the next seat's out of it.
#pragma once

struct item5_def;

// Seats are numbered 1 to 99.
inline constexpr int kMaxSeatNumber = 99;

// The seat selected now: 1 to 99, 0 while seat ordering is off.
int CurrentSeat();
// Whether the seats overview (".1") is on: the panel reads "Seats".
bool SeatsOverview();

// Selects a seat (1 to 99), ends seat ordering (0) or selects the current seat again (-1, which reads
// its lines from the file anew). 1.
int SeatSelect(int seat);
// Folds the lines of the seat shown back into the table's file: a line that came from the file takes
// its place again, a new one goes to the end with its place as its link. 1 when the file was written;
// 0 with seat ordering off, no bill open, or a file that cannot be read (the lines stay in memory).
int SeatIntegrate();
// Keeps only the lines of the seat in the open bill, in their order.
void ItemsKeepSeat(int seat);
// Moves a touched line, and the modifier lines that follow it, to another seat.
void SeatMove();
// The Order by Seat key (382) on the entry: a seat number, "+" and "-" (next and previous seat), "."
// (move a line) and ".1" (the seats overview).
void OrderBySeatCommand();
// The seat keys of "TABLESHOW" ("SEATNEXT", "SEATPREV"): puts the next or previous seat into the
// entry; 1 when it did, so that the key goes on as Order by Seat.
int SeatStep(const char* tag);
// The seat a seat key steps to (direction 1 next, -1 previous), taking the overview flag; 0 when the
// key does nothing. The screen's hook for its seat keys.
int SeatStepTarget(int direction);

// Whether a line may move with the line before it to another seat: a modifier that follows on.
bool SeatMovesWith(const item5_def& first, const item5_def& next);

// Which table carries which booking of the reservation service: one till variable "RD_Booking" a table
// (index the table number, value the booking id) on the master, read and written there directly and
// from every other till by inter-till command 111.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

class CRD_BookingsTables {
 public:
  // The first table of the booking (0 when none); NextTable the next one, 0 at the end.
  int TablesOfBooking(int32_t booking);
  int NextTable();
  // Sets the table's booking unless it has one already (booking 0 always sets 0).
  bool SetIfFree(int32_t booking, int table);
  // Removes the table's booking: refused when it has none, or when booking is not 0 and another.
  bool Clear(int32_t booking, int table);
  // Sets the table's booking whatever it was.
  bool Assign(int32_t booking, int table);
  // The table's booking, 0 when none.
  int32_t BookingOfTable(int table);

  // The master's handler of command 111 (registered by the control's set-up on the master).
  static uint16_t Handler(uint16_t source, const uint8_t* request, uint8_t* reply, uint16_t* replyLength);
  // Runs a sub-operation on this till's variables as the master does: the status (0, 3000, 3010, 3005,
  // -1) and, for the list, the tables; for sub-operation 4 the table's booking in *booking.
  static int RunLocal(int operation, int32_t* booking, int table, std::vector<int>* tables);

 private:
  int Remote(int operation, int32_t booking, int table, int32_t* answer);
  std::vector<int> list_;
  size_t next_ = 0;
};

// The registry's calls into the areas above it: the table plan's table states, table bookings, the
// reservation service and the XML journal. Each owner fills its entries in its Install(), called from
// till/main/. An entry left empty is that service switched off: the call is logged once as not
// available, noted in RegistryServiceCalls() and answers what a switched-off service answers (level 0,
// status levels not in use).
#pragma once
#include <cstdint>
#include <string>
#include <vector>

class CTransaction;

namespace brenlo::registry {

struct RegistryHooks {
  // `TableStatesGetLevel`: status level of a table split, 0 when unknown.
  int (*tableStatesGetLevel)(int table, int split) = nullptr;
  // `TableStatesSet`: a field of a table split (0 level, 1 covers, 2 server, 5 customer-table value,
  // 6 total); the master's store, or a request to it.
  void (*tableStatesSet)(int table, int split, int operation, int32_t value) = nullptr;
  // Table status levels are in use (the table plan's option).
  bool (*tableStatusLevelsInUse)() = nullptr;
  // The master's store while the change hook applies several operations to one record: writes deferred
  // until the flush of that record.
  void (*tableStatesDeferWrites)(bool on) = nullptr;
  void (*tableStatesFlush)(int table, int split) = nullptr;
  // The table's automatic-status switches (StatusAutoEnable, StatusAutoPaidToUnused), false when unknown.
  bool (*tableAutoStatusEnabled)(int table) = nullptr;
  bool (*tableAutoPaidToUnused)(int table) = nullptr;
  // The configured level of a registry event (0 unused, 1 opened, 2 ordered, 3 bill printed, 4 paid).
  void (*tableStatesAutoEvent)(int table, int split, int event) = nullptr;
  // Empty: the booking of a finished table transaction is closed by `CBookingControl3::Finish`
  // (tests set it to see the call).
  void (*bookingFinish)(uint32_t bookingId, bool isVoid) = nullptr;
  // `CRD_Control::MealStatusSet`: the table's new status level for the reservation service.
  void (*mealStatusSet)(uint32_t bookingId, int level) = nullptr;
};

RegistryHooks& RegHooks();

// Calls of the services above and of the registry's own services not available (customer names,
// till status), each as "<name> <arguments>", for tests; ClearRegistryServiceCalls() empties it.
std::vector<std::string> RegistryServiceCalls();
void ClearRegistryServiceCalls();

// The calls the registry makes: through the hook when filled, else the switched-off answer.
int TableStatesGetLevel(int table, int split);
void TableStatesSet(int table, int split, int operation, int32_t value);
bool TableStatusLevelsInUse();
void BookingFinish(uint32_t bookingId, bool isVoid);
void MealStatusSet(uint32_t bookingId, int level);
void JournalReopen(const CTransaction& t);

// Notes a call of a service that is not available (logged once per name).
void ServiceMissing(const char* name, const std::string& arguments);

}  // namespace brenlo::registry

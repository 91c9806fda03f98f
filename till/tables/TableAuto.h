// Automatic table status: the per-table switches, the level of each registry event, the time-outs of
// the levels and the status-level products that carry a level onto a bill.
#pragma once
#include <cstdint>
#include <mutex>
#include <unordered_map>

// Registry events of the automatic status ("TableStatusAuto" FieldIndex).
enum TableAutoEvent : int { kAutoUnused = 0, kAutoOpened = 1, kAutoOrdered = 2, kAutoBillPrinted = 3, kAutoPaid = 4 };

// The switches of each table ("Tables": StatusAutoEnable, StatusAutoPaidToUnused), read on demand and
// kept until the configuration of tables changes.
class CTableInfo {
 public:
  enum : uint16_t { kAutoEnable = 1, kPaidToUnused = 2 };
  using tblinfo = uint16_t;
  // 1 with the switches of a configured table; 0 when there is none (nothing kept).
  int Get(int table, tblinfo& info);
  void Invalidate();
  static CTableInfo& Instance();

 private:
  std::mutex lock_;
  std::unordered_map<int, tblinfo> map_{97};
  bool stale_ = true;
};

void TableInfoInvalidate();
bool TableAutoStatusEnabled(int table);
bool TableAutoPaidToUnused(int table);
// Master only: the configured level of an event on (table, split); level 0 also clears the server.
void TableStatesAutoEvent(int table, int split, int event);
// Master only: the time-outs of the levels (the work thread's minute); 0 without a store.
int TableStatesPollTimeOuts();
// Writes one "Z" product per configured level (PLU 100000000000000 + level).
void TableStatusLevelsLoad();
constexpr uint64_t kStatusLevelPluBase = 100000000000000ull;
// Whether the site configures any status level.
bool TableStatusLevelsInUse();
// The data master's till: "DataMasterTill" when above 0, else the master; kept after the first call.
int DataMasterTillGet();

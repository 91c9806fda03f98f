// One user of the outside canteen system as its answer records describe him: identity, card, names,
// balances, limits, allergens and the per-department payer rights. A plain value: copied whole between
// the till's global records.
#pragma once
#include <array>
#include <cstdint>
#include <string>

class CCanteenUserRec {
 public:
  static constexpr int kDepts = 1000;
  static constexpr int kPayers = 4;   // 0 cash, 1 to 3 the purses

  // Every payer allowed for every department, both daily limits on, all else 0 or empty.
  CCanteenUserRec();
  // A placeholder for an identity that an answer did not return: "ID: %d" as surname, unnamed, valid.
  explicit CCanteenUserRec(uint32_t id);

  void CopyFrom(const CCanteenUserRec& other) { *this = other; }

  // Element n of AvailPurse for n 1 to 3, otherwise 0.
  int32_t GetAvailPurse(int n) const;
  // 1 when the payer may pay for the department; 1 for a department or payer out of range.
  int DeptPayAllowed(int dept, int payer) const;
  // Stores 1 or 0; an index out of range is ignored.
  void SetDeptPayFlag(int dept, int payer, bool allowed);
  // Departments 1 to 999 that cash may pay and none of the purses.
  bool IsCashOnlyDept(int dept) const;
  // The fingerprint class the user's templates are filed under: types 1 and 2 class 1, 3 and 4 class 2,
  // any other 0xFFFF.
  int BioClass() const;

  // Fills the record from one answer line ("KEY=value,..."); 1 for a valid user. A rejected line (error
  // 107, no identity) leaves its error and text as the exchange's last error.
  int ParseAnswer(const std::string& line);

  std::array<std::array<uint8_t, kPayers>, kDepts> DeptPayFlags;
  int Temporary = 0;
  uint32_t Id = 0;
  uint32_t CardId = 0;
  uint32_t RegisteredCard = 0;
  int Type = 0;
  int Error = 0;
  std::string Name1, Name2;
  std::string Info[4];
  std::string ErrorText;
  int32_t AvailSpend = 0;
  int32_t AvailPurse[4] = {};
  int32_t Overdraft = 0, Overdraft1 = 0, Overdraft3 = 0;
  int32_t PointsBalance = 0;
  int PriceLevel = 0;
  std::string AllergyText;
  std::string Image;
  std::string LastUseDate, LastUseTime;
  int Allergens[6] = {};
  int Group = 0;
  int32_t PointsToDate = 0;
  int32_t Purse1Balance = 0, Purse12Balance = 0, Purse2Balance = 0, Purse3Balance = 0;
  int32_t DailySpendLimit = 0, DailySpendLimit3 = 0;
  int SpendLimitOn = 1, SpendLimit3On = 1;
  int NoName = 0;
  int OfflineUser = 0;
  int Valid = 0;
  int ExcessAccepted = 0;
  int Overspend = 0;
  int AllergyWarned = 0;
  int AllergyAccepted = 0;
  int VS = 0;
  int OfflineDummy = 0;
};

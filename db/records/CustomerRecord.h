// The customer record and its record class, which works on Customers (identity key) or Customers2
// (key written by the program) according to the process-wide customer mode.
#pragma once
#include "db/KWDB8Api.h"
#include <cstdint>
#include <string>

#include "db/KWTable.h"
#include "db/SysTime.h"

struct KWDB8_API customer_def {
  int32_t ID = 0;
  std::string LastName;
  std::string FirstName;
  std::string Title;
  std::string Address1;
  std::string Address2;
  std::string Address3;
  std::string Postcode;
  std::string Tel1;
  std::string Tel2;
  std::string Tel3;
  std::string Email;
  std::string Info1;
  std::string Info2;
  std::string Info3;
  SYSTEMTIME CreationTime = {};
  SYSTEMTIME ModifiedTime = {};
  SYSTEMTIME LastUsedTime = {};
  int32_t CustomerGroupID = 0;
  int32_t CreditLimit = 0;   // hundredths
  int32_t Temporary = 0;
  int32_t Active = 0;
  int32_t Source = 0;
  int32_t IsVIP = 0;

  // Equal when the number, the texts (case counting) and the six integer fields are; the times are
  // not compared.
  int operator==(const customer_def& other) const;
  int operator!=(const customer_def& other) const { return !(*this == other); }
};

class KWDB8_API CCustomer : public CKWTable {
 public:
  enum mode_enum { MODE_CUSTOMERS = 0, MODE_CUSTOMERS2 = 1 };

  CCustomer();               // the table of the mode in force now, for the object's whole life
  ~CCustomer() override;

  int Equ(int id);
  void Assign(const customer_def& rec) { m_Rec = rec; }
  void SetLoad(int all) { m_LoadAll = all; }

  static mode_enum GetMode();
  static void SetMode(mode_enum mode);        // only the first call of the process counts
  static void SetModeForce(mode_enum mode);

  int StructureTo() override;
  int StructureFrom() override;

  customer_def m_Rec;
  int m_LoadAll = 1;         // 0: reading takes only ID
  int m_Found = 0;

 private:
  mode_enum m_TableMode;
};

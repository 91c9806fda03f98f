/*
 * Loads and saves a customer in a structure of strings and integers, in one of two tables chosen
 * by a process-wide mode. The constructor reads that mode once and derives from it the table name
 * and whether the database or the program supplies the ID. The mode must therefore be set before
 * the first CCustomer is built, as later changes do not reach existing objects. Reading and
 * writing share one column map, with ID and CreditLimit handled by hand around it.
 */
#include "db/records/CustomerRecord.h"

#include <atomic>
#include <cmath>
#include <ctime>
#include <sys/time.h>

#include "db/records/FieldMap.h"
#include "db/records/RecordUtil.h"

using brenlo::records::FieldMap;

namespace {

// The mode starts as Customers, so a process that never sets it works on that table. The second
// flag records that a choice has been made and is what makes later SetMode calls do nothing.
std::atomic<int> g_customerMode{CCustomer::MODE_CUSTOMERS};
std::atomic<bool> g_customerModeSet{false};

// Written and read in this order after the number (ID) and before the integer fields.
const FieldMap kCustomerMap[] = {
    REC_FIELD(customer_def, LastName, "LastName", String),
    REC_FIELD(customer_def, FirstName, "FirstName", String),
    REC_FIELD(customer_def, Title, "Title", String),
    REC_FIELD(customer_def, Address1, "Address1", String),
    REC_FIELD(customer_def, Address2, "Address2", String),
    REC_FIELD(customer_def, Address3, "Address3", String),
    REC_FIELD(customer_def, Postcode, "Postcode", String),
    REC_FIELD(customer_def, Tel1, "Tel1", String),
    REC_FIELD(customer_def, Tel2, "Tel2", String),
    REC_FIELD(customer_def, Tel3, "Tel3", String),
    REC_FIELD(customer_def, Email, "Email", String),
    REC_FIELD(customer_def, Info1, "Info1", String),
    REC_FIELD(customer_def, Info2, "Info2", String),
    REC_FIELD(customer_def, Info3, "Info3", String),
    REC_FIELD(customer_def, CreationTime, "CreationTime", Time),
    REC_FIELD(customer_def, ModifiedTime, "ModifiedTime", Time),
    REC_FIELD(customer_def, LastUsedTime, "LastUsedTime", Time),
    REC_FIELD(customer_def, CustomerGroupID, "CustomerGroupID", Signed),
    REC_FIELD(customer_def, Temporary, "Temporary", Signed),
    REC_FIELD(customer_def, Active, "Active", Signed),
    REC_FIELD(customer_def, Source, "Source", Signed),
    REC_FIELD(customer_def, IsVIP, "IsVIP", Signed),
};

// Gives local time, not UTC. tm counts years from 1900 and months from 0, so 124 and 2 become 2024
// and 3.
SYSTEMTIME CustomerNow() {
  timeval tv{};
  gettimeofday(&tv, nullptr);
  tm local{};
  localtime_r(&tv.tv_sec, &local);
  SYSTEMTIME st{};
  st.wYear = uint16_t(local.tm_year + 1900);
  st.wMonth = uint16_t(local.tm_mon + 1);
  st.wDayOfWeek = uint16_t(local.tm_wday);
  st.wDay = uint16_t(local.tm_mday);
  st.wHour = uint16_t(local.tm_hour);
  st.wMinute = uint16_t(local.tm_min);
  st.wSecond = uint16_t(local.tm_sec);
  // Cut to whole seconds.
  st.wMilliseconds = 0;
  return st;
}

}  // namespace

// Compares field by field, so a field added to the structure takes no part until it is added here
// too.
int customer_def::operator==(const customer_def& o) const {
  return ID == o.ID && LastName == o.LastName && FirstName == o.FirstName && Title == o.Title &&
         Address1 == o.Address1 && Address2 == o.Address2 && Address3 == o.Address3 &&
         Postcode == o.Postcode && Tel1 == o.Tel1 && Tel2 == o.Tel2 && Tel3 == o.Tel3 && Email == o.Email &&
         Info1 == o.Info1 && Info2 == o.Info2 && Info3 == o.Info3 && CustomerGroupID == o.CustomerGroupID &&
         CreditLimit == o.CreditLimit && Temporary == o.Temporary && Active == o.Active &&
         Source == o.Source && IsVIP == o.IsVIP;
}

CCustomer::CCustomer() : m_TableMode(GetMode()) {
  brenlo::records::BindTable(m_TableName, m_Keys, m_Order,
                             m_TableMode == MODE_CUSTOMERS2 ? "Customers2" : "Customers", {"ID"}, "ID");
  // Must agree with StructureFrom: with an identity key the ID is left out of the write, without
  // one it is written from m_Rec.
  m_Identity = m_TableMode == MODE_CUSTOMERS ? 1 : 0;
  // One clock reading serves all three times, so they are equal in a new customer.
  const SYSTEMTIME now = CustomerNow();
  m_Rec.CreationTime = now;
  m_Rec.ModifiedTime = now;
  m_Rec.LastUsedTime = now;
  // customer_def itself defaults to inactive; only the record inside a new CCustomer starts
  // active. Assign replaces this value and the times.
  m_Rec.Active = 1;
}

CCustomer::~CCustomer() = default;

CCustomer::mode_enum CCustomer::GetMode() { return mode_enum(g_customerMode.load()); }

void CCustomer::SetMode(mode_enum mode) {
  bool expected = false;
  // The exchange succeeds for exactly one caller, even when threads call at once; the others leave
  // the mode alone.
  if (g_customerModeSet.compare_exchange_strong(expected, true)) g_customerMode = mode;
}

// Also marks the mode as chosen, so a SetMode that follows is ignored.
void CCustomer::SetModeForce(mode_enum mode) {
  g_customerMode = mode;
  g_customerModeSet = true;
}

int CCustomer::Equ(int id) {
  m_Found = brenlo::records::OpenGetf(*this, "SELECT * FROM %s WHERE ID=%d", m_TableName.c_str(), id);
  return m_Found;
}

int CCustomer::StructureTo() {
  int id = 0;
  if (GetField("ID", id)) m_Rec.ID = id;
  // In the ID-only load the other fields keep what they held before and do not belong to this row.
  // StructureFrom writes them all, so an update needs a full load or an Assign first.
  if (!m_LoadAll) return 1;
  brenlo::records::ReadRecord(*this, &m_Rec, kCustomerMap);
  // 0.29 * 100 comes out as 28.999999999999996 and would be cut to 28; with the addend it gives
  // 29. Further decimals are dropped, not rounded: 0.296 is also 29.
  double limit = 0;
  // The small addend keeps amounts such as 12.34, held inexactly, from reading one hundredth short;
  // it goes away from zero so that a negative amount is not cut short either.
  if (GetField("CreditLimit", limit))
    m_Rec.CreditLimit = int32_t(std::trunc((limit + (limit < 0 ? -0.00000001 : 0.00000001)) * 100.0));
  m_Found = 1;
  return 1;
}

int CCustomer::StructureFrom() {
  if (m_TableMode == MODE_CUSTOMERS2) SetField("ID", int(m_Rec.ID));
  brenlo::records::WriteRecord(*this, &m_Rec, kCustomerMap);
  // Dividing by 100.0 rather than 100 keeps the hundredths: 1234 is written as 12.34.
  SetField("CreditLimit", m_Rec.CreditLimit / 100.0);
  return 1;
}

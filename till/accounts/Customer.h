// The till's customers: the record class over the customer table of the configuration database, the
// numbering mode, display names, the current customer, the search list on the screen panel
// "CUSTOMERLIST" and the purge of one-off customers at the start of the day.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "db/records/CustomerRecord.h"

// The till's customer record: every CCustomer operation, on the table of the process's mode.
class CCustomer1 : public CCustomer {
 public:
  CCustomer1();
  ~CCustomer1() override;
  // The loaded record's name: style 1 "Last, First" (Last alone without a first name), style 2
  // "First Last", any other style title and first name before the last name, these giving way first
  // when maxLength (0: no limit) is short; the result is never longer than maxLength.
  std::string GetDisplayName(int maxLength, int style);
};

// Chooses the customer table once for the process from the system's CustomersMode (1: numbers typed
// by the operator, table "Customers2"; else automatic numbers, table "Customers"); the reservation
// link needs typed numbers, so mode 1 is taken while it is on.
void CustomerModeInit(int customersMode, bool reservationLink);
CCustomer::mode_enum CustomerModeFor(int customersMode, bool reservationLink);
// True when customer numbers are given by the table (mode 0).
bool CustomerNumbersAutomatic();
// The display name of a record given by value (as CCustomer1::GetDisplayName).
std::string CustomerDisplayName(const customer_def& record, int maxLength, int style);

// The till's current customer: the one customer number (0 none) the next sale or charge is
// attributed to. Every copy of CurrentCustomerValue names that same number.
uint32_t CurrentCustomerGet();
void CurrentCustomerSet(uint32_t customer);
class CurrentCustomerValue {
 public:
  CurrentCustomerValue() = default;
  CurrentCustomerValue(const CurrentCustomerValue&) = default;
  CurrentCustomerValue& operator=(const CurrentCustomerValue&) { return *this; }   // the same number
  CurrentCustomerValue& operator=(uint32_t customer) {
    CurrentCustomerSet(customer);
    return *this;
  }
  operator uint32_t() const { return CurrentCustomerGet(); }
};

// Shows the current customer of a table's sale ("Current customer is\n<text>" or "No current customer");
// nothing at the bar (table 0). `customerText` is the sale's customer text as the receipt prints it.
void ShowCurrentCustomer(int table, uint32_t customer, const std::string& customerText);

// One entry of the per-table list of customer names the network builds: the bill's two keys, the
// customer number and its display name ("????" when the customer is not found).
struct CustomerNameEntry {
  uint16_t key1 = 0, key2 = 0;
  int32_t customer = 0;
  std::string name;
};
// Order of that list: by name (case counting), then the first key, then the second; <0, 0, >0.
int CustomerNameListCompare(const CustomerNameEntry& a, const CustomerNameEntry& b);

// Deletes the one-off customers of the customer table except those attached to a table in use (from the
// table states). The delete's result (DBExec); -1 without deleting when the table states could not be
// read.
int PurgeTemporaryCustomers();
// The statement PurgeTemporaryCustomers runs for the customers to keep.
std::string PurgeTemporaryStatement(const std::vector<int32_t>& keep);

// The customer search list on the panel "CUSTOMERLIST": a page of customers in the order of a search
// kind, paged and re-ordered by touches, a row touched choosing its customer.
class CCustomerSearchList {
 public:
  enum Kind : int { kByName = 0, kByNumber = 1, kByTel = 2 };

  CCustomerSearchList();
  ~CCustomerSearchList();
  // Finds from the search record's key (kind 0 LastName and FirstName, 1 ID, 2 Tel1): a name or
  // telephone search that matches exactly one customer chooses it at once; otherwise the list is shown
  // from the key onward and waits for a touch. The customer chosen, or 0.
  int Run(const customer_def& search, int kind);

  // The steps of the list (also for tests and tools). `rows` is the number of rows a page shows.
  void SetPageRows(int rows);
  int PageRows() const { return pageRows_; }
  // The first load; the customer chosen without showing the list, or 0.
  int FirstLoad(const customer_def& search, int kind);
  void Top();
  void Bottom();
  void PageUp();
  void PageDown();
  // A heading touched: column 1 by number, 2 by name, 3 by telephone (only with telTouch); then the top.
  void Heading(int column, bool telTouch);
  int Kind() const { return kind_; }
  int Filled() const { return filled_; }
  // The shown rows (number 0: empty).
  const std::vector<customer_def>& Rows() const { return rows_; }

 private:
  std::string OrderBy() const;
  std::string Table();
  // Copies up to a page of rows from the current row onward.
  void LoadFrom(CCustomer1& rs);
  bool Open(CCustomer1& rs, const std::string& sql);
  void BackTo(CCustomer1& rs, int n);
  void Draw();

  std::vector<customer_def> rows_;
  int pageRows_ = 0;
  int filled_ = 0;
  int kind_ = kByName;
};

// A fresh search list run for the search record; the customer chosen, or 0.
int CustomerSearch(const customer_def& search, int kind);
// The bookings manager's search by the name in the record (its last and first name).
inline int CustomerSearchByName(const customer_def& search) { return CustomerSearch(search, CCustomerSearchList::kByName); }

// The text of a LIKE pattern for the texts that begin with `prefix`, its '%', '_' and '\' taken as
// they stand: "'O''Br%' ESCAPE '\'".
std::string CustomerLikePrefix(const std::string& prefix);

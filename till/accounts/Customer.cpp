/*
 * Formats customer names, holds the current customer number and clears out one-off customers. A
 * record given by value is formatted through a temporary CCustomer1, so both ways in share one
 * routine. The purge gathers the customer numbers of tables in use through the fetchStates hook,
 * then runs a single DELETE that leaves them out; a negative result from the hook ends it before
 * the delete. The current customer is one atomic number behind CurrentCustomerGet and
 * CurrentCustomerSet.
 */
#include "till/accounts/Customer.h"

#include <atomic>
#include <cstring>

#include "db/KWDB8.h"
#include "platform/sql/Connection.h"
#include "platform/text/Text.h"
#include "till/accounts/AccountsHooks.h"
#include "till/base/SaleStamp.h"
#include "till/base/Log.h"
#include "till/screen/MsgBox.h"

using brenlo::text::Format;

namespace brenlo::accounts {
// Built on the first call, so hooks can be set during another file's static initialisation
// whatever the order.
AccountsHooks& AccountsHooksGet() {
  static AccountsHooks hooks;
  return hooks;
}
}  // namespace brenlo::accounts

namespace {

StampedAtomic<uint32_t> g_currentCustomer{0};   // the customer panel reads it

std::string Trimmed(const std::string& s) { return std::string(brenlo::text::TrimBlanks(s)); }

// Offsets of the table-state record that the purge reads.
constexpr int kStateBytes = 52;
constexpr int kStateStatus = 12;
constexpr int kStateCustNo = 32;
constexpr int kStateUpdateId = 28;
constexpr int kStatesMax = 1000;

// Copied bytewise because a field in the byte buffer need not be aligned for an int32_t; the value
// is taken in the machine's own byte order.
int32_t ReadI32(const uint8_t* p) {
  int32_t v = 0;
  std::memcpy(&v, p, sizeof v);
  return v;
}

}  // namespace

CCustomer1::CCustomer1() = default;
CCustomer1::~CCustomer1() = default;

std::string CCustomer1::GetDisplayName(int maxLength, int style) {
  const customer_def& r = m_Rec;
  if (style == 1) return r.FirstName.empty() ? r.LastName : r.LastName + ", " + r.FirstName;
  if (style == 2) return r.FirstName + " " + r.LastName;
  std::string prefix;
  const std::string title = Trimmed(r.Title), first = Trimmed(r.FirstName), last = Trimmed(r.LastName);
  if (!title.empty()) prefix += title + " ";
  if (!first.empty()) prefix += first + " ";
  if (maxLength > 0) {
    const int room = maxLength - static_cast<int>(last.size());
    // The prefix is cut to leave one blank before the last name: "Mr John " (8) and "Smith" with
    // maxLength 10 leave room 5, so 4 characters and a blank are kept, giving "Mr J Smith". Room
    // below 2 cannot hold a letter and the blank, so the prefix goes.
    if (static_cast<int>(prefix.size()) > room) prefix = room < 2 ? std::string() : prefix.substr(0, static_cast<size_t>(room - 1)) + " ";
  }
  std::string name = prefix + last;
  // Reached only when the last name alone is longer than maxLength; the prefix is empty by then.
  // Lengths count bytes.
  if (maxLength > 0 && static_cast<int>(name.size()) > maxLength) name.resize(static_cast<size_t>(maxLength));
  return name;
}

CCustomer::mode_enum CustomerModeFor(int customersMode, bool reservationLink) {
  return customersMode == 1 || reservationLink ? CCustomer::MODE_CUSTOMERS2 : CCustomer::MODE_CUSTOMERS;
}

void CustomerModeInit(int customersMode, bool reservationLink) {
  CCustomer::SetMode(CustomerModeFor(customersMode, reservationLink));
}

// CCustomerControl1::Update depends on this: with automatic numbers it reads the new number back
// after the insert, with typed numbers it first refuses one already in use.
bool CustomerNumbersAutomatic() { return CCustomer::GetMode() == CCustomer::MODE_CUSTOMERS; }

std::string CustomerDisplayName(const customer_def& record, int maxLength, int style) {
  CCustomer1 c;
  c.Assign(record);
  return c.GetDisplayName(maxLength, style);
}

uint32_t CurrentCustomerGet() { return g_currentCustomer.load(); }
void CurrentCustomerSet(uint32_t customer) { g_currentCustomer = customer; }

void ShowCurrentCustomer(int table, uint32_t customer, const std::string& customerText) {
  if (table == 0) return;
  const std::string title = ExpandTitle("${N} Customer Names");
  if (customer)
    GlobalMsgBox().MessageOk(title.c_str(), "Current customer is\n%s", customerText.c_str());
  else
    GlobalMsgBox().MessageOk(title.c_str(), "%s", "No current customer");
}

int CustomerNameListCompare(const CustomerNameEntry& a, const CustomerNameEntry& b) {
  // Compares bytes, so "Zed" comes before "adam". The result is 0 only when name and both keys
  // agree; the customer number plays no part.
  if (const int c = std::strcmp(a.name.c_str(), b.name.c_str())) return c < 0 ? -1 : 1;
  if (a.key1 != b.key1) return a.key1 < b.key1 ? -1 : 1;
  if (a.key2 != b.key2) return a.key2 < b.key2 ? -1 : 1;
  return 0;
}

std::string PurgeTemporaryStatement(const std::vector<int32_t>& keep) {
  CCustomer1 c;
  std::string sql = Format("DELETE FROM [%s] WHERE [Temporary]<>0", c.get_Name().c_str());
  // Keeping 12 and 40 adds " AND [ID] NOT IN (12,40)". An empty list must leave the clause out,
  // because "IN ()" is not valid SQL; the statement then covers every one-off customer.
  if (!keep.empty()) {
    sql += " AND [ID] NOT IN (";
    for (size_t i = 0; i < keep.size(); ++i) sql += Format(i ? ",%d" : "%d", keep[i]);
    sql += ")";
  }
  return sql;
}

// The customers of the tables in use come from the table states; when they cannot be had nothing is
// deleted, so a one-off customer still at a table is never lost.
int PurgeTemporaryCustomers() {
  std::vector<int32_t> keep;
  auto fetch = brenlo::accounts::AccountsHooksGet().fetchStates;
  if (!fetch) {
    if (LogOnce("PurgeTemporaryCustomers.states"))
      LogPrintf("PurgeTemporaryCustomers: table states not available, no table holds a customer");
  } else {
    std::vector<uint8_t> buffer(static_cast<size_t>(kStateBytes) * kStatesMax);
    int since = -1, total = 0;
    for (bool more = true; more && total < kStatesMax;) {
      more = false;
      const int n = fetch(since, buffer.data(), kStateBytes * (kStatesMax - total), &more);
      if (n < 0) {
        LogPrintf("PurgeTemporaryCustomers: table states not read (%d), no customers purged", n);
        return -1;
      }
      for (int i = 0; i < n; ++i) {
        const uint8_t* rec = buffer.data() + static_cast<size_t>(i) * kStateBytes;
        const int32_t status = ReadI32(rec + kStateStatus), customer = ReadI32(rec + kStateCustNo);
        if (status != 0 && customer != 0) keep.push_back(customer);
        // The update id of the last record read is where the next fetch goes on from. The buffer
        // is refilled from its start each time, so a batch must be read out before the next call.
        since = ReadI32(rec + kStateUpdateId);
      }
      total += n;
      // Ends the loop even if `more` is still set; with no record read `since` would not move on
      // and the same request would repeat.
      if (n == 0) break;
    }
  }
  return DBExec(PurgeTemporaryStatement(keep).c_str());
}

std::string CustomerLikePrefix(const std::string& prefix) {
  std::string escaped;
  for (char ch : prefix) {
    // '[' is escaped too, as it opens a character set in a LIKE pattern. The closing '%' is added
    // after this loop and so stays a wildcard: "5%" becomes "5\%%". An empty prefix gives "%"
    // alone, which matches any text.
    if (ch == '%' || ch == '_' || ch == '\\' || ch == '[') escaped += '\\';
    escaped += ch;
  }
  return brenlo::sql::QuoteLiteral(escaped + "%") + " ESCAPE '\\'";
}

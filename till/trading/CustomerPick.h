// The two screens that find an open table by its customer: "CNPICK" over the customer-name list
// ("CUSTNAMES" 1) and "CTPICK" over the customer-table list (customers enabled). Each shows the
// open table splits sorted by name, 15 rows a page, a row touched choosing its table (a paid one is
// refused), SEARCH moving the page while a name is typed, CANCEL leaving.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

// One row of a screen: the customer's name, the table split, its server and state (0 open, +1 bill
// printed, +2 paid) and, on the customer-table screen, the customer number.
struct CustomerPickRow {
  std::string name;
  int table = 0, split = 0;
  uint32_t server = 0, state = 0, customer = 0;
};

inline constexpr int kCustomerPickRows = 15;

// The head line and a row's line: name, table, ".split" (blanks for split 0), server number and
// name ("Any server" for server 0), state.
const char* CustomerPickHead();
std::string CustomerPickLine(const CustomerPickRow& row, const std::string& serverName);
// The first row whose name does not sort before the typed text (letter case ignored); the last row
// when every name does, 0 for no rows.
int CustomerPickFind(const std::vector<CustomerPickRow>& rows, const std::string& typed);

// Runs the screen on its panel over the rows: the index of the row chosen, -1 when cancelled.
int CustomerPickRun(const char* panel, const std::vector<CustomerPickRow>& rows);

// The customer-name screen: true and the table and split when one was chosen.
bool CNSelect(int& table, int& split);
// The customer-table screen: the customer number of the table chosen (and its table and split), 0
// when cancelled.
uint32_t CustTableSelect(int& table, int& split);

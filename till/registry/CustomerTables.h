// The customer-table list: the customer (a customer number) attached to each table transaction, kept
// in the master's memory while customers are enabled or table status levels are in use. Other tills
// ask the master for the list of open tables with their customers by command 87, which this list
// serves when it is on (it registers after the customer-name list).
#pragma once
#include <cstdint>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

#include "till/registry/RegistryEntry.h"

namespace brenlo::network {
class CYQNet;
}

namespace brenlo::registry {

inline constexpr int kCTRecord = 24;   // a record of the list file

// One record of the list file: table, split, customer number, state (+1 bill printed, +2 paid), the
// till that has it in use, the server and the transaction number; the customer's display name is
// found when the list is read ("????" for none or an unknown customer).
struct CTRecord {
  int table = 0, split = 0;
  uint32_t customer = 0, state = 0, till = 0, server = 0, trnNo = 0;
  std::string name;
};

class CCustomerTableControl {
 public:
  struct Cctcix {
    uint32_t trnNo = 0;
    uint32_t customer = 0;
  };
  static CCustomerTableControl& Get();

  // Once: on when customers are enabled ("CustomersEnable") or table status levels are in use; reads
  // "TABLEUNUSEDRETAININFO"; on the master fills the map from every registered table transaction's
  // file; registers command 87. The network service and this till's number may be given (tests).
  void Init(network::CYQNet* net, int till);
  // Switches the list off and empties it (tests).
  void Reset();
  bool InUse() const { return on_; }
  // Master only, with the list on: the transaction's entry removed when the customer is 0, or when it
  // is closed and has no table or closed tables keep nothing; else its customer stored. The customer
  // goes to the table split's state as well. True when it acted.
  bool Set(const yqtrx_def& entry, uint32_t customer);
  // The customer kept for a transaction (0 none).
  uint32_t Customer(uint32_t trnNo);
  // Master: writes the list file of the open table splits that have a customer for a till and gives
  // its path (the system's name of it). False with the reason logged.
  bool BuildList(int till, std::string& path);
  // The list for this till, sorted by the customers' display names, table and split: built here on
  // the master, else asked of the master and fetched from it. False when it could not be had.
  bool GetSortedList(std::vector<CTRecord>& out);
  // Command 87 on the master (other tills answer 57).
  static uint16_t Handler(uint16_t source, const uint8_t* request, uint8_t* reply, uint16_t* replyLength);

 private:
  bool IsMaster() const;
  std::mutex lock_;   // the map, changed by the master's packet threads and the trading thread
  std::unordered_map<uint32_t, Cctcix> map_;
  bool on_ = false;
  bool retain_ = false;   // closed table transactions keep their customer ("TABLEUNUSEDRETAININFO")
  network::CYQNet* net_ = nullptr;
  int till_ = 0;
};

// The list's start (`CCustomerTableControl::Init` for the till's own network service).
void CustTableInit(network::CYQNet* net = nullptr, int till = 0);
// The customer of a transaction's entry (0 clears it): `CCustomerTableControl::Set`.
bool CustTableSet(const yqtrx_def& entry, uint32_t customer);

}  // namespace brenlo::registry

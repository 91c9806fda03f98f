// The customer-name list: a name of up to 20 characters per table split, kept by the master in
// "DATA\CUSTNAME.DAT" (one 21-byte slot per table and split), on when the setting "CUSTNAMES" is 1.
// Other tills store names and ask for the list of open tables with their names by command 87.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "till/registry/RegistryEntry.h"

namespace brenlo::network {
class CYQNet;
}

namespace brenlo::registry {

inline constexpr int kCNSplits = 32;
inline constexpr int kCNSlot = 21;        // a name of 20 characters and its zero
inline constexpr int kCNRecord = 41;      // a record of the list file
inline constexpr int kCNListMax = 1000;   // registry entries one list walks
inline constexpr int kCN87Length = 106;   // command 87's request and reply
inline constexpr int kCN87PathMax = 100;  // the list file's path in the reply

// One record of the list file "DATA\CNLIST%d.DAT": table, split, name, state (+1 bill printed, +2
// paid), the till that has it in use, the server and the transaction number.
struct CNRecord {
  int table = 0, split = 0;
  std::string name;
  uint32_t state = 0, till = 0, server = 0, trnNo = 0;
};

// Once: with "CUSTNAMES" 1 extends "DATA\CUSTNAME.DAT" to the tables of the system settings x 32
// slots and switches the list on (it stays off when the file cannot be opened). The network service
// the list's requests go through and this till's number may be given (tests; null and 0: the till's).
void CNInit(network::CYQNet* net = nullptr, int till = 0);
// Switches the list off (tests).
void CNReset();
bool CNInUse();
// Writes the name into the slot of the table's split (under a lock of its own): 0; 1 when the file
// cannot be opened for update, 2 for a split above 16 or a table outside the system's tables, 3 when
// the slot does not lie within the file.
int CNStore(int split, const char* name, int table);
// Empties the slot of a closed table split (nothing while the list is off or for table 0).
void CNClear(int table, int split);
// The name of a split kept on the master ("" none).
std::string CNName(int table, int split);
// The list file of a till, by the system's name: "C:\Tpro\DATA\CNLIST%d.DAT" (both lists write it).
std::string CNListPath(int till);
// The state a list record gives an entry: +1 bill printed, +2 paid.
uint32_t CNEntryState(const yqtrx_def& e);
// The last 16 bytes of a list record of either list: state, the till that has it in use, server and
// transaction number.
void CNPutEntryTail(uint8_t* at, const yqtrx_def& e);
// The entries a list takes, in their order: tables only; of several entries of one split the first,
// and a later one only while it is open.
std::vector<yqtrx_def> CNListEntries(const std::vector<yqtrx_def>& entries);
// Master: writes the list file of the open table splits for a till ("%s\DATA\CNLIST%d.DAT") and gives
// its path (the system's name of it): 0, or -1 with the reason logged.
int CNBuildList(std::string& path, int till);
// The list file for this till: on the master built here, else asked of the master (command 87
// sub-operation 2). 0, or non-zero when there is none.
int CNGetList(std::string& path);
// Command 87 sub-operation 2 to the master: the path of the list file it wrote for this till. 0; 1
// when the master gave no list; else the request's error (also in `error`, 0 when it was answered).
int CN87AskList(network::CYQNet& net, std::string& path, int* error);
// The records of a list file sorted by name (letter case ignored), table and split; a slave first
// fetches the file from the master. Empty when there is none, or when the file is not a whole number
// of records (logged).
std::vector<CNRecord> CNGetSorted(const std::string& path);
// The name of a table split handed over (a split sale, its file's name field): stored on the master,
// sent to it from another till (command 87 sub-operation 1); nothing off-line or while the list is off.
// 0, or the store's result or the request's error.
int CNSave(int table, int split, const char* name);
// Command 87 on the master (other tills answer 57).
uint16_t CNHandler(uint16_t source, const uint8_t* request, uint8_t* reply, uint16_t* replyLength);

}  // namespace brenlo::registry

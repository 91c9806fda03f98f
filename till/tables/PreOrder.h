// Pre-ordering: items rung up in pre-order mode are collected later on a floor. At settlement each floor
// of the order hands out its next collection ("tray") number, kept in "DATA\PREORD%d.TXT" on the floor's
// till (the other tills ask that till by inter-till command 85), the numbers are written on the items
// and a slip per floor prints on the floor's kitchen printer and its copy printer; receipts show the
// pre-ordered items between two heading lines and end with the collection references.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

class CTransaction;
struct item5_def;

namespace brenlo::network {
class CYQNet;
}
namespace brenlo::spooler {
struct SpoolJob;
}

namespace brenlo::tables {

// The floor table holds at most this many floors; a longer "PREORDERTILLS" list is cut (logged once).
constexpr int kPreOrderFloorsMax = 11;
// Item flags of pre-ordering: sold in pre-order mode, and changed (moved to another floor by "Whole":
// the item list shows it again).
constexpr uint16_t kItemPreOrdered = 0x08, kItemPreOrderMoved = 0x80;
// Errors of taking a number: the counter file could not be written; the floor's till answered
// something else than command 85 (or the floor has no till).
constexpr int kPreOrderFileError = 1, kPreOrderBadReply = 43;

struct PreOrderFloorDef {
  int till = 0;           // the till that keeps the floor's counter
  int printer = 0;        // kitchen printer 1 to 9 of the slip
  int copyPrinter = 0;    // kitchen printer of the copy slip, 0 none
  std::string name;       // at most 19 characters
};

// The settings of section KWNET read once per run.
struct PreOrderSettings {
  bool enabled = false;   // "PREORDERFLOOR", "PREORDERTILLS" and "PREORDERKP" all given
  int defaultFloor = 0;   // "PREORDERFLOOR"
  bool autoPrint = false; // "PREORDERAUTO": slips print at once instead of being held
  int maxTrays = 70;      // "PREORDERTRAYS"
  std::vector<PreOrderFloorDef> floors;   // floor n at index n - 1
  std::string heading = "PRE-ORDERED ITEMS";       // "PREORDERRCT1"
  std::string trailer = "END PRE-ORDERED ITEMS";   // "PREORDERRCT2"
  std::string trayText = "tray";                   // "TRAYTEXT" of the text table, at most 9 characters
  std::string TrayTitle() const;                   // the tray text with a capital first letter
  const PreOrderFloorDef* Floor(int floor) const;  // null outside 1 to the number of floors
};

// The item's floor and collection number (the two 16-bit words of its pre-ordering field).
uint16_t ItemPreOrderFloor(const item5_def& it);
uint16_t ItemPreOrderTray(const item5_def& it);
void ItemSetPreOrderFloor(item5_def& it, uint16_t floor);
void ItemSetPreOrderTray(item5_def& it, uint16_t tray);

// Reads the settings (once per run) and registers the handler of command 85.
void PreOrderInit();
const PreOrderSettings& PreOrderConfig();
// Forgets the settings so that the next call reads them again (tests, tools that change the file).
void PreOrderForget();
// The service that command 85 goes out on and is registered with (the process-wide one by default).
void PreOrderUseNet(network::CYQNet* net);

// Takes the next number of a floor: on the floor's till from its file under the process lock, from
// any other till by command 85. 0 with the number, else the error (kPreOrderFileError,
// kPreOrderBadReply or the network's error) with number 0.
int PreOrderTake(int floor, int& number);
// The next number without taking it; 0 or the error as PreOrderTake.
int PreOrderNext(int floor, int& number);
// Resets one floor's counter to 1, or every floor's with 0, each on its own till.
void PreOrderReset(int floor);
// The handler of command 85 on the floor's till (12-byte request and reply).
uint16_t PreOrderNetHandler(uint16_t source, const uint8_t* request, uint8_t* reply, uint16_t* replyLength);

// Trading's "Extended" entries 1 to 5 ("1", "1.2" ...): 1 when done, 0 refused or cancelled.
int PreOrderFunction(const std::string& text);

// True when the transaction is started and has a live pre-ordered item.
bool TranHasPreOrderedItems(const CTransaction& tran);
// At settlement: the numbers of the order's floors written on its items and the slips printed.
// 0, or the error of the floor whose number could not be taken (nothing printed then).
int POFinal(CTransaction& tran);
// The receipt's pre-order lines: step 0 at the start of the item list, 1 before item `item`, 2 after
// the totals. The number of lines printed.
int PreOrderPrintSection(CTransaction& tran, int step, spooler::SpoolJob* job, int item);

}  // namespace brenlo::tables

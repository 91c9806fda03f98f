// `CYQExtProcess`: the hand-held request processor. The transport hands it one request at a time
// (header and plain payload) with the device's record, whose packet buffer is the reply to fill.
// Payload offsets below are those of the request (byte 0 the request code), little-endian; table 0 is
// a server's bar transaction, named by the server number in the split field. Replies are a result
// (code, 16-bit result, NUL-ended text), a data reply the handler lays out, or empty.
#pragma once
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "till/tables/TableGrouping.h"
#include "till/tables/handheld/ExtTransport.h"

class CTransaction;

class CYQExtProcess {
 public:
  using Partner = CYQExtTransport::Cxynetpartner;

  // The group poll's listener of the group monitor: a changed mark for each of its tables, every one
  // marked at the start.
  class CGrouper : public CTableGroupingMonitor::EventHandler {
   public:
    explicit CGrouper(int tables);
    // Tables with bit 15 set or beyond the count are ignored; an entry unlike the old one marks its table.
    void OnGroupChange(int table, const CTableGroupingMonitor::Entry& now,
                       const CTableGroupingMonitor::Entry& before) override;
    void MarkAll();
    // The marked tables from table 1 up, at most `most`, their marks cleared.
    std::vector<int> TakeChanged(int most);

   private:
    std::mutex lock_;
    std::vector<bool> changed_;
  };

  // One request as the handlers see it: its payload and the reply being written.
  struct Request {
    const uint8_t* p = nullptr;   // payload
    int n = 0;                    // its length
    int code = 0;
    Partner* partner = nullptr;
    uint8_t* reply = nullptr;     // the reply's payload area
    // The largest reply payload: 2036, less what the cipher adds on an enciphered link.
    int Room() const { return partner && partner->enciphered ? CYQExtTransport::kMaxPayload - 5 : CYQExtTransport::kMaxPayload; }
    int U16(int at) const;        // 0 beyond the payload
    int32_t S32(int at) const;
    bool Has(int bytes) const { return n >= bytes; }
    void SetLength(int length);
  };

  CYQExtProcess() = default;
  ~CYQExtProcess();
  CYQExtProcess(const CYQExtProcess&) = delete;
  CYQExtProcess& operator=(const CYQExtProcess&) = delete;

  // The settings: "TableGroupingEnable" of the system, and with it "HHFORCEDRAWER0" and
  // "HHPLUFREETEXTCHECK" of the settings file; "HHNOPASSWORDLESS" always. With grouping on, the group
  // poll's listener is registered with the group monitor (and the one of a former start dropped).
  void Init();
  // Always 1; the outcome is in the partner's packet buffer.
  int ProcessIn(const uint8_t* request, Partner& partner);

  // A result reply.
  static void SetError(Request& r, int result, const char* format, ...) __attribute__((format(printf, 3, 4)));
  // A field of the request that is not there: 1110 with reason 4 and the field's offset.
  static bool Short(Request& r, int bytes);
  std::string TableName(int table, int split) const;
  bool CheckDevice(CTransaction& t, Request& r);
  // Bit 0 of flag: "AutoRelease" of the console proxy clears the server; then holding device and till
  // field cleared, saved and written back to the registry.
  bool ReleaseAndDispatch(CTransaction& t, int flag, int consoleProxy);
  bool GroupLock(int group, Request& r);

  int ThisTill() const;
  static bool TillInRange(int till);
  bool Grouping() const { return grouping_; }
  bool ForceDrawer0() const { return forceDrawer0_; }
  bool PluFreeTextCheck() const { return pluFreeTextCheck_; }
  bool NoPasswordless() const { return noPasswordless_; }
  // The recent-events line of a request ("CYQExtProcess::ProcessIn %d %d" and bytes 1 to 11; the
  // password bytes of codes 2, 3 and 22 masked).
  static std::string EventLine(const uint8_t* payload, int length);

  // Handlers (ExtLogon.cpp, ExtTables.cpp, ExtSale.cpp, ExtPoll.cpp, ExtHotel.cpp, ExtSplit.cpp).
  void Logoff(Request& r);
  void Logon(Request& r);
  void ServerCheck(Request& r);
  void FunctionStates(Request& r);
  void TimePlanQuery(Request& r);
  void SetPrintProxy(Request& r);
  void SystemInfo(Request& r);
  void ShortName(Request& r);
  void TableOpen(Request& r);
  void TableOpenX(Request& r);
  void SetCovers(Request& r);
  void TableFetch(Request& r);
  void TableFetchX(Request& r);
  void TableRelease(Request& r);
  void MoveTable(Request& r);
  void PrintBill(Request& r);
  void GroupBill(Request& r, CTransaction& member, int groupFlag);
  void Pay(Request& r);
  void SplitList(Request& r);
  void ReceiptReprint(Request& r);
  void SeatChecklist(Request& r);
  void Sell(Request& r);
  void SellX2(Request& r);
  void VoidItems(Request& r);
  void SellLines(Request& r);
  void NSplit(Request& r);
  void MergeSplits(Request& r);
  void SeatSplit(Request& r);
  void MoveItems(Request& r);
  void StatusPoll(Request& r);
  void PrintTextRequest(Request& r);
  void GroupPoll(Request& r);
  void GroupLead(Request& r);
  void Hotel(Request& r);
  void Loyalty(Request& r);

 private:
  bool grouping_ = false, forceDrawer0_ = false, pluFreeTextCheck_ = false, noPasswordless_ = false;
  std::unique_ptr<CGrouper> grouper_;
};

CYQExtProcess& ExtProcess();

// The number a device shows for an item line (fetches of codes 8 and 108) and its flags.
uint32_t HandHeldItemNumber(uint64_t plu, int lineKind, int promotion);

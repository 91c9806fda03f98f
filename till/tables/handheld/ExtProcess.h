// `CYQExtProcess`: the hand-held request processor. The transport hands it one request at a time
// (header and plain payload) with the device's record, whose packet buffer is the reply to fill.
// Payload offsets below are those of the request (byte 0 the request code), little-endian; table 0 is
// a server's bar transaction, named by the server number in the split field. Replies are a result
// (code, 16-bit result, NUL-ended text), a data reply the handler lays out, or empty.
#pragma once
#include <cstdint>
#include <string>

#include "till/tables/handheld/ExtTransport.h"

class CTransaction;

class CYQExtProcess {
 public:
  using Partner = CYQExtTransport::Cxynetpartner;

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

  // The settings: "TableGroupingEnable" of the system, and with it "HHFORCEDRAWER0" and
  // "HHPLUFREETEXTCHECK" of the settings file; "HHNOPASSWORDLESS" always.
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

  // Handlers (ExtLogon.cpp, ExtTables.cpp, ExtSale.cpp).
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

 private:
  bool grouping_ = false, forceDrawer0_ = false, pluFreeTextCheck_ = false, noPasswordless_ = false;
};

CYQExtProcess& ExtProcess();

// The number a device shows for an item line (fetches of codes 8 and 108) and its flags.
uint32_t HandHeldItemNumber(uint64_t plu, int lineKind, int promotion);

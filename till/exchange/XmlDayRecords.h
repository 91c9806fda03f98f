// The records of the XML transfer file that the session, day and drawer code write (everything but
// the transaction's own "Txn" record). Each writes one record and closes it into the current file; 1
// written, 0 when the file could not be opened (the record is kept for the next one). Callers write
// them only while the back-office switch is on.
#pragma once
#include <cstdint>
#include <ctime>
#include <vector>

// What every record of a till's day carries.
struct XmlDayStamp {
  int server = 0;
  int till = 0;
  std::time_t dateTime = 0;
  std::time_t tradingDate = 0;   // local midnight of the trading date
  int session = 0;
  int shift = 0;                 // 0: no shift set
};

int XmlNoSale(const XmlDayStamp& s, uint32_t txnId, int drawer);

struct XmlDrawerFloat {
  int drawer = 0;
  int32_t floatValue = 0;
};
int XmlSession(const XmlDayStamp& s, bool open, const std::vector<XmlDrawerFloat>& drawers);

struct XmlDeclaredDrawer {
  int drawer = 0;
  int32_t floatValue = 0;
  struct Cash {
    int denomination = 0, count = 0;
  };
  struct Payment {
    int method = 0, count = 0;
    int32_t amount = 0;
  };
  struct Currency {
    int currency = 0;
    double amount = 0;
  };
  std::vector<Cash> cash;
  std::vector<Payment> payments;
  std::vector<Currency> currencies;
};
int XmlDeclaration(const XmlDayStamp& s, uint32_t txnId, const std::vector<XmlDeclaredDrawer>& drawers);

int XmlWastage(const XmlDayStamp& s, uint64_t plu, double quantity);
int XmlStartDay(const XmlDayStamp& s);
int XmlEndDay(const XmlDayStamp& s, int32_t salesTotal, int32_t receivedOnAccount, int32_t receivedRoomAccount);
int XmlServerLogOnOff(const XmlDayStamp& s);

// A day record by name for tools: "NoSale", "Session", "Declaration", "Wastage", "StartDay", "EndDay",
// "ServerLogOnOff" with small fixed contents on the stamp; -1 for another name.
int XmlDayRecordByName(const char* name, const XmlDayStamp& s);

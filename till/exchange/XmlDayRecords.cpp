#include "till/exchange/XmlDayRecords.h"

#include <string>

#include "till/exchange/XmlTransfer.h"

namespace {

// Open, the record's start line, its children, the end line and Close.
template <class Fill>
int Record(const char* name, Fill fill) {
  CXmlRoot& root = CXmlRoot::Get();
  root.Open();
  root.Begin(name);
  fill(root);
  root.End();
  return root.Close(0);
}

void Ids(CXml& x, const XmlDayStamp& s) {
  x.AddFixed("ServerID", s.server, 0);
  x.AddFixed("TillID", s.till, 0);
  x.AddDateTime("DateTime", s.dateTime);
}

}  // namespace

int XmlNoSale(const XmlDayStamp& s, uint32_t txnId, int drawer) {
  return Record("NoSale", [&](CXml& x) {
    x.AddUInt("TxnID", txnId);
    Ids(x, s);
    x.AddDateTime("TradingDate", s.tradingDate);
    x.AddFixed("SessionID", s.session, 0);
    x.AddFixed("DrawerID", drawer, 0);
    if (s.shift) x.AddFixed("ShiftID", s.shift, 0);
  });
}

int XmlSession(const XmlDayStamp& s, bool open, const std::vector<XmlDrawerFloat>& drawers) {
  return Record("Session", [&](CXml& x) {
    Ids(x, s);
    x.AddDateTime("TradingDate", s.tradingDate);
    x.AddFixed("SessionID", s.session, 0);
    x.AddBool("Open", open);
    if (!open) return;
    for (const XmlDrawerFloat& d : drawers) {
      CXml drawer(&x, "Drawer");
      drawer.AddFixed("DrawerID", d.drawer, 0);
      drawer.AddFixed("Float", d.floatValue, 2);
    }
  });
}

int XmlDeclaration(const XmlDayStamp& s, uint32_t txnId, const std::vector<XmlDeclaredDrawer>& drawers) {
  return Record("Declaration", [&](CXml& x) {
    x.AddUInt("TxnID", txnId);
    Ids(x, s);
    if (s.shift) x.AddFixed("ShiftID", s.shift, 0);
    x.AddDateTime("TradingDate", s.tradingDate);
    x.AddFixed("SessionID", s.session, 0);
    for (const XmlDeclaredDrawer& d : drawers) {
      CXml drawer(&x, "Drawer");
      drawer.AddFixed("DrawerID", d.drawer, 0);
      drawer.AddFixed("Float", d.floatValue, 2);
      for (const XmlDeclaredDrawer::Cash& c : d.cash) {
        CXml cash(&drawer, "Cash");
        cash.AddFixed("DenominationID", c.denomination, 0);
        cash.AddFixed("Count", c.count, 0);
      }
      for (const XmlDeclaredDrawer::Payment& p : d.payments) {
        CXml pay(&drawer, "Payment");
        pay.AddFixed("PayMethID", p.method, 0);
        pay.AddFixed("Count", p.count, 0);
        pay.AddFixed("Amount", p.amount, 2);
      }
      for (const XmlDeclaredDrawer::Currency& c : d.currencies) {
        CXml cur(&drawer, "Currency");
        cur.AddFixed("CurrencyID", c.currency, 0);
        cur.AddDouble("Amount", c.amount);
      }
    }
  });
}

int XmlWastage(const XmlDayStamp& s, uint64_t plu, double quantity) {
  return Record("Wastage", [&](CXml& x) {
    x.AddDateTime("TradingDate", s.tradingDate);
    x.AddFixed("SessionID", s.session, 0);
    x.AddDateTime("DateTime", s.dateTime);
    x.AddFixed("TillID", s.till, 0);
    x.AddFixed("ServerID", s.server, 0);
    x.AddFixed("ShiftID", s.shift, 0);
    x.AddUInt64("PluID", plu);
    x.AddDouble("Quantity", quantity);
  });
}

int XmlStartDay(const XmlDayStamp& s) {
  return Record("StartDay", [&](CXml& x) {
    Ids(x, s);
    x.AddDateTime("TradingDate", s.tradingDate);
  });
}

int XmlEndDay(const XmlDayStamp& s, int32_t salesTotal, int32_t receivedOnAccount, int32_t receivedRoomAccount) {
  return Record("EndDay", [&](CXml& x) {
    Ids(x, s);
    x.AddDateTime("TradingDate", s.tradingDate);
    x.AddFixed("SalesTotal", salesTotal, 2);
    x.AddFixed("ReceivedOnAccountTotal", receivedOnAccount, 2);
    x.AddFixed("ReceivedRoomAccountTotal", receivedRoomAccount, 2);
  });
}

int XmlServerLogOnOff(const XmlDayStamp& s) { return Record("ServerLogOnOff", [&](CXml& x) { Ids(x, s); }); }

int XmlDayRecordByName(const char* name, const XmlDayStamp& s) {
  const std::string n = name ? name : "";
  if (n == "NoSale") return XmlNoSale(s, (static_cast<uint32_t>(s.till) << 24) | 1, 1);
  if (n == "Session") return XmlSession(s, true, {{1, 5000}});
  if (n == "Declaration") {
    XmlDeclaredDrawer d;
    d.drawer = 1, d.floatValue = 5000;
    d.cash = {{1, 10}};
    d.payments = {{1, 3, 2500}};
    return XmlDeclaration(s, (static_cast<uint32_t>(s.till) << 24) | 2, {d});
  }
  if (n == "Wastage") return XmlWastage(s, 123, 1);
  if (n == "StartDay") return XmlStartDay(s);
  if (n == "EndDay") return XmlEndDay(s, 0, 0, 0);
  if (n == "ServerLogOnOff") return XmlServerLogOnOff(s);
  return -1;
}

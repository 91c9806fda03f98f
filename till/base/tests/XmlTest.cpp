// The nested element writer: lines and indentation, nested elements left out when empty, value forms.
#include <gtest/gtest.h>

#include <string>

#include "till/base/Xml.h"

namespace {

TEST(Xml, RecordWithNestedElementsAndAnEmptyOneLeftOut) {
  CXml rec("\r\n");
  rec.Begin("Txn");
  rec.AddUInt("TxnID", 17);
  {
    CXml item(&rec, "Item kind=\"a\"");
    item.AddInt("TxnItemID", 2);
    {
      CXml reason(&item, "ReasonVoid");
      reason.AddShort("ReasonCode", 70000);   // low 16 bits, signed
      reason.AddText("ReasonText", "Tom & <Jerry>");
    }
    CXml empty(&item, "ReasonVIP");
  }
  {
    CXml nothing(&rec, "Payment");
  }
  rec.End();
  EXPECT_EQ(rec.Text(),
            "  <Txn>\r\n"
            "    <TxnID>17</TxnID>\r\n"
            "    <Item kind=\"a\">\r\n"
            "      <TxnItemID>2</TxnItemID>\r\n"
            "      <ReasonVoid>\r\n"
            "        <ReasonCode>4464</ReasonCode>\r\n"
            "        <ReasonText>Tom &amp; &lt;Jerry&gt;</ReasonText>\r\n"
            "      </ReasonVoid>\r\n"
            "    </Item>\r\n"
            "  </Txn>\r\n");
}

TEST(Xml, ValueForms) {
  const struct {
    void (*add)(CXml&);
    const char* value;
  } cases[] = {
      {[](CXml& x) { x.AddFixed("V", 0, 2); }, "0.00"},
      {[](CXml& x) { x.AddFixed("V", -5, 2); }, "-0.05"},
      {[](CXml& x) { x.AddFixed("V", 123, 2); }, "1.23"},
      {[](CXml& x) { x.AddFixed("V", -50, 2); }, "-0.50"},
      {[](CXml& x) { x.AddFixed("V", 12345, 2); }, "123.45"},
      {[](CXml& x) { x.AddFixed("V", 42, 0); }, "42"},
      {[](CXml& x) { x.AddUInt("V", 4294967295u); }, "4294967295"},
      {[](CXml& x) { x.AddUInt64("V", 100000000000123ull); }, "100000000000123"},
      {[](CXml& x) { x.AddUShort("V", 65537); }, "1"},
      {[](CXml& x) { x.AddBool("V", false); }, "false"},
      {[](CXml& x) { x.AddBool("V", true); }, "true"},
      {[](CXml& x) { x.AddDouble("V", -1.5); }, "-1.500000"},
      {[](CXml& x) { x.AddText("V", "O'Neil \"x\""); }, "O&apos;Neil &quot;x&quot;"},
  };
  for (const auto& c : cases) {
    CXml x;
    c.add(x);
    EXPECT_EQ(x.Text(), std::string("    <V>") + c.value + "</V>\n") << c.value;
  }
}

TEST(Xml, DateTimeIsLocalTime) {
  struct tm parts {};
  parts.tm_year = 124;
  parts.tm_mon = 0;
  parts.tm_mday = 5;
  parts.tm_hour = 14;
  parts.tm_min = 30;
  parts.tm_isdst = -1;
  CXml x;
  x.AddDateTime("D", mktime(&parts));
  EXPECT_EQ(x.Text(), "    <D>2024-01-05T14:30:00</D>\n");
}

}  // namespace

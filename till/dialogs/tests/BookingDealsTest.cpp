// A booking's special deals: the pick lists paged to both ends (products by description then PLU, a
// quote in a description, the till's own and other product types left out), the deals added once, a
// ninth refused, one removed with the later ones moving up, and each deal's line.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/sql/Connection.h"
#include "platform/text/Text.h"
#include "till/dialogs/BookingDeals.h"
#include "till/dialogs/tests/SiteFixture.h"
#include "till/screen/testing/FakeTouch.h"

using brenlo::dialogs::DealsEntry;
using brenlo::dialogs::DealsList;
using brenlo::dialogs::DealsListRead;
using brenlo::screen::testing::Fake;
using brenlo::text::Format;

namespace {

class BookingDealsTest : public dialogstest::SiteTest {
 protected:
  void SetUp() override {
    SiteTest::SetUp();
    if (HasFatalFailure()) return;
    Sql("DELETE FROM Products");
    // A01..A23 (PLU 101..123), two of one description whose PLUs run against their order of entry, and
    // two that are never deals.
    for (int i = 1; i <= 23; ++i) Product(100 + i, Format("A%02d", i), 0);
    Product(7, "Chef's Special", 0);
    Product(4, "Chef's Special", 0);
    Product(900, "Crisps", 90);
    Product(100000000010000LL, "Received", 0);
  }
  static void Product(long long plu, const std::string& description, int type) {
    Sql(Format("INSERT INTO Products (PLU, Description, ProdType) VALUES (%lld, %s, %d)", plu,
               brenlo::sql::QuoteLiteral(description).c_str(), type));
  }
  static std::vector<long long> Ids(const DealsList& l) {
    std::vector<long long> ids;
    for (int i = 0; i < l.count; ++i) ids.push_back(static_cast<long long>(l.entries[i].id));
    return ids;
  }
  static std::vector<long long> Range(long long from, long long to) {
    std::vector<long long> ids;
    for (long long i = from; i <= to; ++i) ids.push_back(i);
    return ids;
  }
};

TEST_F(BookingDealsTest, TheProductListPagesToBothEndsAndStopsThere) {
  DealsList l;
  l.kind = brenlo::dialogs::kDealsProducts;
  struct Step {
    int direction;
    std::vector<long long> ids;
    bool atStart, atEnd;
  } steps[] = {
      {0, Range(101, 110), true, false},
      {1, Range(111, 120), false, false},
      {1, {121, 122, 123, 4, 7}, false, true},   // one description, in PLU order
      {1, {121, 122, 123, 4, 7}, false, true},   // nothing after the end
      {-1, Range(111, 120), false, false},
      {-1, Range(101, 110), true, false},
      {-1, Range(101, 110), true, false},        // nothing before: the first page again
  };
  for (const Step& s : steps) {
    DealsListRead(l, s.direction, 10);
    EXPECT_EQ(Ids(l), s.ids) << "direction " << s.direction;
    EXPECT_EQ(l.atStart, s.atStart) << "direction " << s.direction;
    EXPECT_EQ(l.atEnd, s.atEnd) << "direction " << s.direction;
  }

  // A page after the first of the two: the quote in the description is a quote.
  l.count = 1;
  l.atEnd = false;
  l.entries[0] = DealsEntry{4, "Chef's Special"};
  DealsListRead(l, 1, 10);
  EXPECT_EQ(Ids(l), (std::vector<long long>{7}));
  EXPECT_EQ(l.entries[0].text, "Chef's Special");
  EXPECT_TRUE(l.atEnd);
  // Back from a page that starts at A03: the two before it and the rows after them make a full page.
  l.count = 1;
  l.entries[0] = DealsEntry{103, "A03"};
  DealsListRead(l, -1, 10);
  EXPECT_EQ(Ids(l), Range(101, 110));
  EXPECT_TRUE(l.atStart);
}

TEST_F(BookingDealsTest, TheOtherListsPageByNumber) {
  Sql("DELETE FROM PromoPackages");
  for (int i = 1; i <= 3; ++i) Sql(Format("INSERT INTO PromoPackages (PackageNo, Description) VALUES (%d, 'Pack %d')", i * 10, i));
  DealsList l;
  l.kind = brenlo::dialogs::kDealsPackages;
  DealsListRead(l, 0, 2);
  EXPECT_EQ(Ids(l), (std::vector<long long>{10, 20}));
  EXPECT_TRUE(l.atStart);
  EXPECT_FALSE(l.atEnd);
  DealsListRead(l, 1, 2);
  EXPECT_EQ(Ids(l), (std::vector<long long>{30}));
  EXPECT_FALSE(l.atStart);
  EXPECT_TRUE(l.atEnd);
  EXPECT_EQ(l.entries[0].text, "Pack 3");
  DealsListRead(l, -1, 2);
  EXPECT_EQ(Ids(l), (std::vector<long long>{10, 20}));
}

TEST_F(BookingDealsTest, EachDealIsDescribedOrSaidUnrecognised) {
  Sql("DELETE FROM PromoPackages");
  struct Case {
    int32_t type;
    long long id;
    const char *name, *text;
  } cases[] = {
      {kDealProduct, 101, "PLU", "101 A01"},
      {kDealProduct, 5, "PLU", "5 unrecognised PLU"},
      {kDealPromotion, 77, "Promo", "77 unrecognised Promotion"},
      {kDealMixMatch, 77, "MM", "77 unrecognised MixMatch offer"},
      {kDealPackage, 77, "Pack", ""},
      {0, 0, "", ""},
  };
  for (const Case& c : cases) {
    std::string name, text;
    brenlo::dialogs::DealsDescribe(c.type, c.id, name, text);
    EXPECT_EQ(name, c.name) << c.type << " " << c.id;
    EXPECT_EQ(text, c.text) << c.type << " " << c.id;
  }
}

TEST_F(BookingDealsTest, DealsAreAddedOnceAndRemovedWithTheLaterOnesMovingUp) {
  CBookingBase b;
  Fake().Touch("BOOKINGDEALS.BUTS", 0);      // PLUS: the product list
  Fake().Touch("BOOKINGDEALS.GRIDSRC", 1);   // A01
  Fake().Touch("BOOKINGDEALS.GRIDSRC", 0);   // A01 again: no change
  Fake().Touch("BOOKINGDEALS.PAGE", 1);      // DOWN
  Fake().Touch("BOOKINGDEALS.GRIDSRC", 3);   // A12
  Fake().Touch("BOOKINGDEALS.GRIDSRC", 5);   // A13
  Fake().Touch("BOOKINGDEALS.GRIDSEL", 1);   // remove the first
  Fake().Answer("Yes");
  Fake().Touch("BOOKINGDEALS.BUTS", 4);      // CLOSE
  Fake().TakeWrites();
  BookingDealsDialog(b, false);
  EXPECT_EQ(BookingDealCount(b), 2);
  EXPECT_EQ(b.DealType[0], kDealProduct);
  EXPECT_EQ(b.DealID[0], 112);
  EXPECT_EQ(b.DealID[1], 113);
  EXPECT_EQ(b.DealType[2], 0);
  EXPECT_EQ(Fake().Text("BOOKINGDEALS.GRIDSEL", 0), "PLU");
  EXPECT_EQ(Fake().Text("BOOKINGDEALS.GRIDSEL", 1), " 112 A12");
  EXPECT_EQ(Fake().Text("BOOKINGDEALS.GRIDSEL", 5), " ");
  EXPECT_EQ(Fake().Cell("BOOKINGDEALS.GRIDSEL", 4)->back, 15);
  EXPECT_EQ(Fake().Cell("BOOKINGDEALS.GRIDSEL", 2)->back, 40);
  EXPECT_EQ(Fake().Text("BOOKINGDEALS.GRIDSRC", 2), "112 ");
  EXPECT_EQ(Fake().Text("BOOKINGDEALS.LABSRCHDR", 0), "PLU list:");
  bool asked = false;
  for (const std::string& w : Fake().TakeWrites()) asked = asked || w == "MSGBOX.MSG[0] Remove PLU 101\nA01\n?";
  EXPECT_TRUE(asked);

  // Full: a ninth deal is refused and nothing changes; view only adds nothing either.
  for (int i = 0; i < kBookingDeals; ++i) {
    b.DealType[i] = kDealPromotion;
    b.DealID[i] = i + 1;
  }
  const CBookingBase full = b;
  Fake().Touch("BOOKINGDEALS.BUTS", 0);
  Fake().Touch("BOOKINGDEALS.GRIDSRC", 1);
  Fake().Touch("BOOKINGDEALS.BUTS", 4);
  BookingDealsDialog(b, false);
  for (int i = 0; i < kBookingDeals; ++i) EXPECT_EQ(b.DealID[i], full.DealID[i]);
  CBookingBase empty;
  Fake().Touch("BOOKINGDEALS.BUTS", 0);
  Fake().Touch("BOOKINGDEALS.GRIDSRC", 1);
  Fake().Touch("BOOKINGDEALS.BUTS", 4);
  BookingDealsDialog(empty, true);
  EXPECT_EQ(BookingDealCount(empty), 0);
  EXPECT_EQ(Fake().Text("BOOKINGDEALS.TITLE", 0), "Bookings Special Deals (view only)");
  EXPECT_EQ(Fake().Text("BOOKINGDEALS.PROMPT", 0), "");
}

}  // namespace

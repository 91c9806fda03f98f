// Alternative product texts: the file indexed into the products, a line printed as text, another
// product's line refused, and characters downloaded in mode 2.
#include "db/records/CatalogueRecords.h"
#include "till/printing/AltText.h"
#include "till/transaction/tests/SaleTestSupport.h"

using namespace saletest;
using namespace brenlo::printing;

namespace {

class AltTextTest : public SaleTest {
 protected:
  void SetUp() override {
    SaleTest::SetUp();
    // The row must exist first, because the update below would otherwise change nothing.
    Sql("IF NOT EXISTS (SELECT * FROM CfgTills WHERE TillNo=3) BEGIN INSERT INTO CfgTills (TillNo) VALUES (3) END");
    Sql("UPDATE CfgTills SET AltText=1 WHERE TillNo=3");
    Product(3001, "Fish", {1250}, 2);
    Product(3000000001ull, "Big PLU", {100}, 2);
  }
  void TearDown() override {
    // The loaded index outlives a single test, so it is dropped before the base class clears up.
    AltTextReset();
    SaleTest::TearDown();
  }
  // Gives -99 for a product that can't be read, so a missing product shows up as a wrong position.
  static int Position(uint64_t plu) {
    CProduct p;
    return p.Equ(plu) ? p.m_Rec.ATpos : -99;
  }
  std::string Printed(int position, uint64_t plu, int* rc) {
    brenlo::spooler::SpoolJob* job = brenlo::spooler::SpoolTextJob();
    *rc = AltTextPrint(job, position, plu);
    std::string text = brenlo::spooler::SpoolJobText(job);
    brenlo::spooler::spoolw_cancel(job);
    return text;
  }
};

TEST_F(AltTextTest, LinesAreIndexedAndPrintedAsText) {
  ASSERT_TRUE(root_->Write("DATA/PRDLANG.CSV", "# kitchen texts\r\n3001,Poisson\r\n3000000001, Grand\r\n3001,Poisson frit\r\n"));
  AltTextLoad();
  const int fish = Position(3001);
  // Positions count from 1. The three lines before the winning one take 17 + 14 + 19 = 50 bytes,
  // so it starts at 51.
  EXPECT_EQ(static_cast<int>(std::string("# kitchen texts\r\n3001,Poisson\r\n3000000001, Grand\r\n").size()) + 1, fish)
      << "the later line of a PLU wins";
  int rc = 0;
  EXPECT_EQ("Poisson frit\n", Printed(fish, 3001, &rc));
  EXPECT_EQ(0, rc);
  EXPECT_EQ("Grand\n", Printed(Position(3000000001ull), 3000000001ull, &rc)) << "a PLU above 2^31 - 1";
  // The position is that of the fish but the PLU is another product's: nothing is printed and the
  // result is -13.
  EXPECT_EQ("", Printed(fish, 3000000001ull, &rc));
  EXPECT_EQ(-13, rc);
  // Position 0 gives -1, one far past the end of the file -11, and a good position after the reset
  // -30.
  Printed(0, 3001, &rc);
  EXPECT_EQ(-1, rc);
  Printed(100000, 3001, &rc);
  EXPECT_EQ(-11, rc);
  AltTextReset();
  Printed(fish, 3001, &rc);
  EXPECT_EQ(-30, rc);
}

TEST_F(AltTextTest, ModeTwoDownloadsTheCharacters) {
  std::string source;
  for (int c = 0; c < 2; ++c) {
    // Each character is 32 bytes, numbered on from the last: character 0 holds 00 to 1F, character
    // 1 holds 20 to 3F. The bytes in the output therefore tell which character was sent.
    for (int b = 0; b < 32; ++b) source += brenlo::text::Format("%02x,", c * 32 + b);
    source += "\r\n";
  }
  ASSERT_TRUE(root_->Write("DATA/LANG.CSV", source));
  ASSERT_TRUE(root_->Write("DATA/PRDLANG.CSV", "MODE=2\r\nPSIZE 0\r\n3001,1 0\r\n"));
  AltTextLoad();
  int rc = 0;
  const std::string text = Printed(Position(3001), 3001, &rc);
  EXPECT_EQ(0, rc);
  // The product's text is "1 0", so character 1 comes first and the data starts with 20 21 22.
  EXPECT_EQ(0u, text.find("\x1b!hex 1B 5C 20 00\n\x1b!hex 1D 2A 04 02\n\x1b!hex 20 21 22")) << text;
  EXPECT_NE(std::string::npos, text.find("\x1b!hex 00 01 02 03"));
  EXPECT_NE(std::string::npos, text.find("\x1b!hex 1D 2F 00 1B 4A 10\n"));
  // Two characters at 98 bytes each make 196 bytes.
  EXPECT_EQ(98u * 2, root_->Read("DATA/ALTCHAR.DAT").size());
}

}  // namespace

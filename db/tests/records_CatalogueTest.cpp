// Catalogue record classes: keyed look-up, insert against update, the product's long description,
// price bands and volatile columns, text cut to its field, list headers and keys.
#include <cstring>
#include <memory>
#include <string>

#include "db/records/CatalogueRecords.h"
#include "db/records/ListRecords.h"
#include "db/tests/records_Support.h"

namespace {

using recordstest::AmtValue;
using recordstest::IntValue;
using recordstest::Rows;
using recordstest::Sql;
using recordstest::Value;

// This name is longer than the short text fields it is tried against. Cut to 17 characters it
// reads "Grilled-halloumi-", cut to 21 "Grilled-halloumi-wrap", so a wrong cut length shows in the
// comparison.
const char kLongName[] = "Grilled-halloumi-wrap-with-salad-and-dip";   // 40 characters

// Tests that touch tables use this fixture; the RecordsProduct and RecordsScreenMode tests run on
// bare objects. Row counts such as the two Products rows expected below hold only if a test starts
// with that table empty.
class RecordsCatalogue : public recordstest::RecordsDbTest {
 protected:
  // ASSERT_TRUE needs a void function and leaves just this helper when it fails. The calling test
  // goes on, and its own check on Equ(77) or MoveFirst() then stops it.
  void StoreProduct() {
    ASSERT_TRUE(Sql(std::string("INSERT INTO Products (PLU, Description, Price1, Price10, Dept, VAT) VALUES (77, '") +
                    kLongName + "', 1.25, 9.99, 4, 'C')"));
  }
};

TEST_F(RecordsCatalogue, ProductLongDescriptionFillsShortFieldAndSurvivesSave) {
  StoreProduct();
  CProduct p;
  ASSERT_EQ(p.Equ(77), 1);
  // The structure takes the first 17 characters, while the object holds all 40 beside it and
  // returns them through GetDescription.
  EXPECT_STREQ(p.m_Rec.Description, std::string(kLongName, 17).c_str());
  EXPECT_EQ(p.GetDescription(), kLongName);
  EXPECT_EQ(p.m_Rec.VAT, 2);   // "C"
  // Bands count from 0 and amounts are whole hundredths: band 0 is Price1, so 1.25 reads as 125,
  // and band 9 is Price10, so 9.99 reads as 999.
  EXPECT_EQ(p.getPrice(0), 125);
  EXPECT_EQ(p.getPrice(9), 999);

  prod_def rec = p.m_Rec;
  rec.Dept = 5;
  // Key 77 exists, so this updates the row. The record passed in carries only the cut description;
  // the full text must come from what the object kept when it loaded the same key.
  ASSERT_EQ(p.AddUpdate(rec, 0), 1);
  EXPECT_EQ(Value("SELECT * FROM Products WHERE PLU=77", "Description"), kLongName);
  EXPECT_EQ(Value("SELECT * FROM Products WHERE PLU=77", "VAT"), "C");
  EXPECT_EQ(IntValue("SELECT * FROM Products WHERE PLU=77", "Dept"), 5);
  // Prices lie outside the structure: an update keeps them.
  EXPECT_EQ(AmtValue("SELECT * FROM Products WHERE PLU=77", "Price10"), 999);
}

TEST_F(RecordsCatalogue, ProductWithEmptiedLongDescriptionStoresShortField) {
  StoreProduct();
  CProduct p;
  ASSERT_EQ(p.Equ(77), 1);
  // With the long text emptied, Update has to fall back on the structure's short field. Otherwise
  // the row would keep its 40 characters or end up blank.
  p.SetDescription("");
  std::strcpy(p.m_Rec.Description, "Short name");
  ASSERT_EQ(p.Update(0), 1);
  EXPECT_EQ(Value("SELECT * FROM Products WHERE PLU=77", "Description"), "Short name");
}

TEST_F(RecordsCatalogue, ProductAddedAfterAnotherWasLoadedGetsNoPricesOrLongDescription) {
  StoreProduct();
  CProduct p;
  ASSERT_EQ(p.Equ(77), 1);
  prod_def rec = p.m_Rec;
  rec.PLU = 78;
  // The object still holds the long text and prices of product 77 when it inserts 78. None of that
  // may reach the new row: its description is the 17 characters in the record and its prices are
  // 0, not 125 and 999.
  ASSERT_EQ(p.AddUpdate(rec, 0), 1);
  EXPECT_EQ(Value("SELECT * FROM Products WHERE PLU=78", "Description"), std::string(kLongName, 17));
  EXPECT_EQ(AmtValue("SELECT * FROM Products WHERE PLU=78", "Price1"), 0);
  EXPECT_EQ(AmtValue("SELECT * FROM Products WHERE PLU=78", "Price10"), 0);
  EXPECT_EQ(Rows("SELECT * FROM Products"), 2);
}

TEST_F(RecordsCatalogue, ProductSaveInVolatileModeWritesOnlyVolatileColumns) {
  StoreProduct();
  CProduct p;
  ASSERT_EQ(p.Equ(77), 1);
  prod_def rec = p.m_Rec;
  rec.Dept = 9;
  // Three flags are raised on top of those loaded. Two belong to V$ columns, but PROD_FREETEXT
  // belongs to the ordinary column FreeText, so in volatile mode it must stay out of the row
  // although it sits in the same flag word.
  rec.ProdFlags |= PROD_SOLDOUT | PROD_STKDIRTY | PROD_FREETEXT;
  rec.StockID = 12;
  rec.ATpos = 34;
  // Mode 1 limits an update to the V$ columns, so Dept stays 4 although the record says 9.
  ASSERT_EQ(p.AddUpdate(rec, 1), 1);
  const std::string row = "SELECT * FROM Products WHERE PLU=77";
  EXPECT_EQ(IntValue(row, "Dept"), 4);
  EXPECT_EQ(IntValue(row, "FreeText"), 0);
  EXPECT_NE(IntValue(row, "V$SoldOut"), 0);
  EXPECT_NE(IntValue(row, "V$StkDirty"), 0);
  EXPECT_EQ(IntValue(row, "V$StkDone"), 0);
  EXPECT_EQ(IntValue(row, "V$StockID"), 12);
  EXPECT_EQ(IntValue(row, "V$ATpos"), 34);

  // A product that does not exist yet is written whole, whatever the mode.
  rec.PLU = 79;
  // The same record, with Dept 9 and the free-text flag that the last save held back, now goes in
  // under a new key. Both must arrive, or the new row would lack its ordinary columns.
  ASSERT_EQ(p.AddUpdate(rec, 1), 1);
  EXPECT_EQ(IntValue("SELECT * FROM Products WHERE PLU=79", "Dept"), 9);
  EXPECT_NE(IntValue("SELECT * FROM Products WHERE PLU=79", "FreeText"), 0);
}

TEST_F(RecordsCatalogue, ProductUpdateCurrentSavesTheRowItStandsOn) {
  StoreProduct();
  CProduct p;
  ASSERT_EQ(p.MoveFirst(), 1);
  prod_def rec = p.m_Rec;
  rec.Dept = 8;
  rec.ProdFlags |= PROD_SOLDOUT;
  // UpdateCurrent needs no look-up by key: it writes to the row MoveFirst stopped at. Mode 1
  // stores the sold-out flag and leaves Dept at 4; the call with mode 0 below sends the same
  // record and brings Dept to 8.
  ASSERT_EQ(p.UpdateCurrent(rec, 1), 1);
  EXPECT_EQ(IntValue("SELECT * FROM Products WHERE PLU=77", "Dept"), 4);
  EXPECT_NE(IntValue("SELECT * FROM Products WHERE PLU=77", "V$SoldOut"), 0);
  ASSERT_EQ(p.UpdateCurrent(rec, 0), 1);
  EXPECT_EQ(IntValue("SELECT * FROM Products WHERE PLU=77", "Dept"), 8);
  EXPECT_EQ(Rows("SELECT * FROM Products"), 1);
}

TEST_F(RecordsCatalogue, ProductDisplayFlagsPackIntoBitsOneToNine) {
  ASSERT_TRUE(Sql("INSERT INTO Products (PLU, Dsp1, Dsp2, Dsp9) VALUES (5, 1, 1, 1)"));
  CProduct p;
  // This is set before the look-up because loading has to merge the display bits into DspFlags
  // instead of overwriting the whole word.
  p.m_Rec.DspFlags = 0x0001;   // a reserved bit the record carries unchanged
  ASSERT_EQ(p.Equ(5), 1);
  // Display n sits in bit n: Dsp1 gives 0x0002, Dsp2 0x0004 and Dsp9 0x0200, which with the
  // reserved bit makes 0x0207.
  EXPECT_EQ(p.m_Rec.DspFlags, 0x0001 | 0x0002 | 0x0004 | 0x0200);

  prod_def rec = p.m_Rec;
  rec.DspFlags = 0x0008 | 0x0400;   // display 3, and bit 10 which no column holds
  ASSERT_EQ(p.AddUpdate(rec, 0), 1);
  const std::string row = "SELECT * FROM Products WHERE PLU=5";
  // A cleared bit is written as 0, not skipped, so displays 1 and 9, which were on in the stored
  // row, are switched off.
  EXPECT_EQ(IntValue(row, "Dsp1"), 0);
  EXPECT_NE(IntValue(row, "Dsp3"), 0);
  EXPECT_EQ(IntValue(row, "Dsp9"), 0);
}

TEST(RecordsProduct, PriceBandsOutsideZeroToNineAreIgnored) {
  CProduct p;
  p.setPrice(9, 500);
  p.setPrice(10, 600);
  p.setPrice(-1, 700);
  // Band 9 still reads 500, so the writes to 10 and -1 were dropped without spilling into the
  // nearest valid band. Reading a band out of range gives 0.
  EXPECT_EQ(p.getPrice(9), 500);
  EXPECT_EQ(p.getPrice(10), 0);
  EXPECT_EQ(p.getPrice(-1), 0);
}

TEST(RecordsProduct, FieldFilterKeepsVolatileColumnsOutOfTheImport) {
  CProduct p;
  std::string value = "1";
  // The filter answers 0 for a column to leave out and 1 for one to keep. A name must begin with
  // V$ and have something after it to be left out.
  EXPECT_EQ(p.FieldFilter("V$SoldOut", value), 0);
  EXPECT_EQ(p.FieldFilter("V$", value), 1);   // three characters at least
  EXPECT_EQ(p.FieldFilter("V", value), 1);
  EXPECT_EQ(p.FieldFilter("Description", value), 1);
}

TEST_F(RecordsCatalogue, EquFindsByKeyAndAnswersZeroForMissingKey) {
  ASSERT_TRUE(Sql("INSERT INTO Presets (ScrnNo, PresetNo, PLU) VALUES (2, 3, 44)"));
  CPreset p;
  EXPECT_EQ(p.Equ(2, 3), 1);
  EXPECT_EQ(p.m_Rec.PLU, 44u);
  // The arguments are screen first, then preset. Swapping 2 and 3 must miss, which shows that both
  // parts of the key are compared in their own columns.
  EXPECT_EQ(p.Equ(3, 2), 0);
  EXPECT_EQ(p.Equ(2, 4), 0);
}

TEST_F(RecordsCatalogue, PresetHoldsPluAboveThirtyTwoBits) {
  preset2_def rec{};
  rec.ScrnNo = 1;
  rec.PresetNo = 1;
  rec.PLU = 100000000050000ULL;
  CPreset p;
  ASSERT_EQ(p.AddUpdate(rec), 1);
  // A second object does the reading, so the number comes from the table and not from memory. It
  // is above 4294967295, and a 32-bit step on either the way in or the way out would change it.
  CPreset q;
  ASSERT_EQ(q.Equ(1, 1), 1);
  EXPECT_EQ(q.m_Rec.PLU, 100000000050000ULL);
}

TEST_F(RecordsCatalogue, BarcodeHoldingAQuoteIsLookedUpExactly) {
  // Inside an SQL literal two quotes stand for one, so the stored barcode is AB'1.
  ASSERT_TRUE(Sql("INSERT INTO Barcodes (PLU, Barcode) VALUES (8, 'AB''1')"));
  ASSERT_TRUE(Sql("INSERT INTO Barcodes (PLU, Barcode) VALUES (9, 'AB')"));
  CBarc b;
  ASSERT_EQ(b.Equ("AB'1"), 1);
  // The braces hand EXPECT_EQ a temporary copy, as the macro takes its arguments by reference, and
  // they refuse a narrowing conversion.
  EXPECT_EQ(uint64_t{b.m_Rec.PLU}, 8u);
  // The whole argument is compared as one value. It finds nothing, although a row with barcode AB
  // exists.
  EXPECT_EQ(b.Equ("AB' OR ''='"), 0);
  EXPECT_EQ(Rows("SELECT * FROM Barcodes"), 2);
}

TEST_F(RecordsCatalogue, AddUpdateInsertsNewKeyAndUpdatesExistingInPlace) {
  dept_def rec{};
  rec.DptNo = 12;
  rec.GrpNo = 2;
  std::strcpy(rec.Name, "Drinks");
  CDept d;
  ASSERT_EQ(d.AddUpdate(rec), 1);
  const long count = Rows("SELECT * FROM Depts");
  // This changes the table behind the object's back. The next save must name just the columns
  // dept_def carries, or it would put an older value back here.
  ASSERT_TRUE(Sql("UPDATE Depts SET NonTurnover=1 WHERE DptNo=12"));

  std::strcpy(rec.Name, "Soft drinks");
  // Assigning replaces the whole flag word, so ValNeg is switched on and QtyDP is written as 0.
  rec.Flags = DEPT_VALNEG;
  ASSERT_EQ(d.AddUpdate(rec), 1);
  EXPECT_EQ(Rows("SELECT * FROM Depts"), count);
  const std::string row = "SELECT * FROM Depts WHERE DptNo=12";
  EXPECT_EQ(Value(row, "Name"), "Soft drinks");
  EXPECT_NE(IntValue(row, "ValNeg"), 0);
  EXPECT_EQ(IntValue(row, "QtyDP"), 0);
  // A column the structure does not carry keeps the row's value.
  EXPECT_EQ(IntValue(row, "NonTurnover"), 1);
}

TEST_F(RecordsCatalogue, TextLongerThanItsFieldIsCutToFieldSizeLessOne) {
  ASSERT_TRUE(Sql(std::string("INSERT INTO Depts (DptNo, Name) VALUES (3, '") + kLongName + "')"));
  CDept d;
  ASSERT_EQ(d.Equ(3), 1);
  // Name is turned into a string up to its terminator, so this also shows that the cut text was
  // terminated after 21 characters.
  EXPECT_EQ(std::string(d.m_Rec.Name), std::string(kLongName, 21));
}

TEST_F(RecordsCatalogue, UnterminatedTextFieldIsWrittenOnlyToItsSize) {
  group_def rec{};
  rec.GrpNo = 6;
  // A writer that looked for a terminator would run on into the x bytes. Stopping at the field's
  // size gives exactly 22 letters G.
  std::memset(rec.Name, 'G', sizeof rec.Name);   // no terminator: the reserved bytes follow
  std::memset(rec.Reserved26, 'x', sizeof rec.Reserved26);
  CGroup g;
  ASSERT_EQ(g.AddUpdate(rec), 1);
  EXPECT_EQ(Value("SELECT * FROM Groups WHERE GrpNo=6", "Name"), std::string(22, 'G'));
}

TEST_F(RecordsCatalogue, ModifierMultiplierKeepsHalf) {
  plumod2_def rec{};
  rec.ModNo = 4;
  rec.Mult = 0.5;
  std::strcpy(rec.Name, "Half");
  CPLUModifier m;
  ASSERT_EQ(m.AddUpdate(rec), 1);
  CPLUModifier n;
  ASSERT_EQ(n.Equ(4), 1);
  // Exact comparison works here because 0.5 has an exact binary form. A multiplier kept as a whole
  // number would come back as 0 or 1.
  EXPECT_EQ(double{n.m_Rec.Mult}, 0.5);
}

TEST_F(RecordsCatalogue, FunctionFlagsAreSetForAnyNonzeroColumn) {
  ASSERT_TRUE(Sql("INSERT INTO Functions (FuncNo, Name, Password, Audit, Log, Auditable) VALUES (40, 'NS', 1, 0, 0, 1)"));
  CFunction f;
  ASSERT_EQ(f.Equ(40), 1);
  // Equality with the two flags also proves that the zero columns, Audit and Log, set no bit.
  EXPECT_EQ(uint16_t{f.m_Rec.Flags}, FUNC_PASSWORD | FUNC_AUDITABLE);
}

TEST_F(RecordsCatalogue, ListHeaderSaveInVolatileModeChangesOnlyDirtyColumn) {
  ASSERT_TRUE(Sql("INSERT INTO ListHdrs (ListNo, Description, [V$Dirty]) VALUES (30, 'Mains', 0)"));
  CListHdr h;
  ASSERT_EQ(h.MoveFirst("SELECT * FROM ListHdrs WHERE ListNo=30"), 1);
  EXPECT_EQ(h.DirtyGet(), 0);
  std::strcpy(h.m_Rec.Description, "Changed");
  h.DirtySet(1);
  // The edited description is in the record at this point, yet mode 1 sends just the dirty mark,
  // so the row still says Mains.
  ASSERT_EQ(h.Update(1), 1);
  EXPECT_EQ(Value("SELECT * FROM ListHdrs WHERE ListNo=30", "Description"), "Mains");
  EXPECT_NE(IntValue("SELECT * FROM ListHdrs WHERE ListNo=30", "V$Dirty"), 0);

  // Loading again replaces the edited text in memory with the stored one, which is why the
  // description is set a second time before the full save. Mode 0 then writes both the text and
  // the cleared dirty mark.
  ASSERT_EQ(h.MoveFirst("SELECT * FROM ListHdrs WHERE ListNo=30"), 1);
  EXPECT_NE(h.DirtyGet(), 0);
  std::strcpy(h.m_Rec.Description, "Changed");
  h.DirtySet(0);
  ASSERT_EQ(h.Update(0), 1);
  EXPECT_EQ(Value("SELECT * FROM ListHdrs WHERE ListNo=30", "Description"), "Changed");
  EXPECT_EQ(IntValue("SELECT * FROM ListHdrs WHERE ListNo=30", "V$Dirty"), 0);
}

TEST_F(RecordsCatalogue, NewListHeaderIsLocationL) {
  CListHdr h;
  EXPECT_STREQ(h.m_Rec.Location, "L");
  plist_def rec = h.m_Rec;
  rec.ListNo = 31;
  // Add does not open the table itself: it answers 0 until OpenTable, or a MoveFirst as used
  // elsewhere, has given the object a recordset.
  EXPECT_EQ(h.Add(rec), 0);   // appending needs an open table
  ASSERT_EQ(h.OpenTable(), 1);
  ASSERT_EQ(h.Add(rec), 1);
  EXPECT_EQ(Value("SELECT * FROM ListHdrs WHERE ListNo=31", "Location"), "L");
}

TEST_F(RecordsCatalogue, ListItemAddWritesHeldMembersUnderTheGivenKey) {
  CListItem item;
  item.m_Rec.ItemText = "Chips";
  item.m_Rec.FuncValue = 100000000001003ULL;
  item.m_Rec.Size = 3;
  ASSERT_EQ(item.OpenTable(), 1);
  // The arguments are list, page and item number, in that order. The remaining columns come from
  // the members filled above.
  ASSERT_EQ(item.Add(40, 2, 5), 1);
  const std::string row = "SELECT * FROM ListItems WHERE ListNo=40 AND PageNo=2 AND ItemNo=5";
  EXPECT_EQ(Value(row, "ItemText"), "Chips");
  EXPECT_EQ(Value(row, "FuncValue"), "100000000001003");
  EXPECT_EQ(IntValue(row, "Size"), 3);
}

TEST_F(RecordsCatalogue, ListItemColoursTakeTheLowByteAndSizeTheLowTwoBits) {
  ASSERT_TRUE(Sql("INSERT INTO ListItems (ListNo, PageNo, ItemNo, Foreground, Background, Size) VALUES (1, 1, 1, 258, -1, 6)"));
  CListItem item;
  ASSERT_EQ(item.MoveFirst("SELECT * FROM ListItems"), 1);
  // Foreground 258 is 0x102, whose low byte is 2. Background -1 has all bits set, so its low byte
  // is 255. Size 6 is binary 110, and its low two bits give 2.
  EXPECT_EQ(item.m_Rec.Foreground, 2);
  EXPECT_EQ(item.m_Rec.Background, 255);
  EXPECT_EQ(item.m_Rec.Size, 2);
}

TEST_F(RecordsCatalogue, MacroAddUpdateKeepsStoredDescription) {
  ASSERT_TRUE(Sql("INSERT INTO Macros (MacNo, MacText, Description) VALUES (3, 'OLD', 'Keep me')"));
  CMacro m;
  ASSERT_EQ(m.AddUpdate(3, "NEW"), 1);
  // The same object that has just saved macro 3 now inserts 4, so the description "Keep me" must
  // not be carried over into the new row.
  ASSERT_EQ(m.AddUpdate(4, "FRESH"), 1);
  EXPECT_EQ(Value("SELECT * FROM Macros WHERE MacNo=3", "MacText"), "NEW");
  EXPECT_EQ(Value("SELECT * FROM Macros WHERE MacNo=3", "Description"), "Keep me");
  EXPECT_EQ(Value("SELECT * FROM Macros WHERE MacNo=4", "Description"), "");
}

TEST_F(RecordsCatalogue, PresetServerAddUpdateSetsServer) {
  CPresetSrvr p;
  ASSERT_EQ(p.AddUpdate(1, 2, 30), 1);
  // Till and preset form the key, so the second call replaces server 30 with 31 and leaves a
  // single row.
  ASSERT_EQ(p.AddUpdate(1, 2, 31), 1);
  EXPECT_EQ(Rows("SELECT * FROM PresetSrvrs"), 1);
  EXPECT_EQ(IntValue("SELECT * FROM PresetSrvrs WHERE TillNo=1 AND Preset=2", "SrvNo"), 31);
}

TEST(RecordsScreenMode, StartsWithStandardLists) {
  CScreenMode s;
  EXPECT_EQ(s.GetScrnNo(), 0);
  EXPECT_EQ(s.GetListTop(), 2000);
  EXPECT_EQ(s.GetFListLoggedOff(), 2001);
  EXPECT_EQ(s.GetFListTrading(), 2002);
  EXPECT_EQ(s.GetFListPayment(), 2003);
  EXPECT_EQ(s.GetListLoggedOff(), 0);
  EXPECT_EQ(s.GetListPayment(), 0);
  EXPECT_TRUE(s.GetDescription().empty());
}

TEST_F(RecordsCatalogue, WeighedProductLookupsUseOneTable) {
  // The test makes this table itself; the statement would fail if the fixture had already created
  // it.
  ASSERT_TRUE(Sql("CREATE TABLE WMPlu (WMPlu INTEGER NOT NULL, Plu INTEGER NOT NULL)"));
  ASSERT_TRUE(Sql("INSERT INTO WMPlu (WMPlu, Plu) VALUES (7, 2001)"));
  CWMPlu w;
  ASSERT_EQ(w.Equ(7), 1);
  EXPECT_EQ(w.m_Rec.Plu, 2001);
  // The L suffix picks the overload that searches by Plu. A plain 2001 would search the WMPlu
  // column, as the call with 7 does, and find nothing.
  ASSERT_EQ(w.Equ(2001L), 1);
  EXPECT_EQ(w.m_Rec.WMPlu, 7);
  EXPECT_EQ(w.Count(), 1);
}

// A copy walks the recordset of the object it was made from; the recordset lives as long as its last
// user, and a sharer that opens another selection leaves the others on theirs.
TEST_F(RecordsCatalogue, CopiedRecordWalksTheSharedRecordsetAfterTheOriginalIsGone) {
  ASSERT_TRUE(Sql("INSERT INTO Depts (DptNo, Name) VALUES (21, 'Starters')"));
  ASSERT_TRUE(Sql("INSERT INTO Depts (DptNo, Name) VALUES (22, 'Mains')"));
  ASSERT_TRUE(Sql("INSERT INTO Depts (DptNo, Name) VALUES (23, 'Desserts')"));
  auto original = std::make_unique<CDept>();
  // The condition and the sort order fix the walk at 21, 22, 23, which the positions checked below
  // rely on.
  ASSERT_EQ(original->MoveFirst("SELECT * FROM Depts WHERE DptNo>20 ORDER BY DptNo"), 1);

  CDept copy(*original);
  EXPECT_EQ(copy.m_Rec.DptNo, 21);
  EXPECT_STREQ(copy.m_Rec.Name, "Starters");
  EXPECT_EQ(copy.IsOpen(), 1);
  ASSERT_EQ(original->MoveNext(), 1);   // one recordset: the copy's current row moves with it
  int current = 0;
  // GetField reads the recordset's current row, unlike m_Rec, which keeps what was last loaded
  // into this object.
  ASSERT_EQ(copy.GetField("DptNo", current), 1);
  EXPECT_EQ(current, 22);
  EXPECT_EQ(copy.m_Rec.DptNo, 21);      // the record itself was copied by value

  CDept other;
  other = *original;
  ASSERT_EQ(other.Equ(99), 0);          // another selection for this one, none taken from the rest
  // Dropping the original must not close the recordset, because the copy still uses it.
  original.reset();

  // The shared position was 22, so the next row is 23. Had the look-up of 99 through the third
  // object disturbed it, this step would fail or land elsewhere.
  ASSERT_EQ(copy.MoveNext(), 1);
  EXPECT_EQ(copy.m_Rec.DptNo, 23);
  EXPECT_STREQ(copy.m_Rec.Name, "Desserts");
  copy.m_Rec.GrpNo = 7;                 // and saves through it
  ASSERT_EQ(copy.Update(0), 1);
  EXPECT_EQ(IntValue("SELECT * FROM Depts WHERE DptNo=23", "GrpNo"), 7);
  // Department 23 is the last row of the selection, so moving on answers 0 and sets the end mark.
  EXPECT_EQ(copy.MoveNext(), 0);
  EXPECT_NE(copy.EndOfFile(), 0);
}

}  // namespace

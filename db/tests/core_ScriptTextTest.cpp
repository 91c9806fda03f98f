// Change-script text of one row: the exact bytes of each statement form and literal.
#include <gtest/gtest.h>

#include "db/ScriptText.h"

using brenlo::sql::Variant;

namespace {

// Pass accepted as false for a column that the table's filter refuses.
ScriptColumn Col(const std::string& name, Variant value, bool accepted = true) {
  ScriptColumn c;
  c.name = name;
  c.value = std::move(value);
  c.accepted = accepted;
  return c;
}

// Expects the operation to be known, so a test of a refused one has to call AppendRecordScript
// itself. The defaults give a plain Items table keyed by ID, with the GO line written.
std::string Script(const std::vector<ScriptColumn>& cols, int op, bool go = true,
                   const std::vector<std::string>& keys = {"ID"}, bool identity = false,
                   const std::string& table = "Items") {
  std::string out;
  EXPECT_TRUE(AppendRecordScript(out, table, identity, keys, cols, op, go));
  return out;
}

std::string Literal(const Variant& v) {
  std::string out;
  AppendScriptLiteral(out, v);
  return out;
}

// The step of 7 wraps at 256 (index 36 gives 253, index 37 gives 4) and repeats no value within
// 256 bytes, so a lost or swapped byte changes the expected hex.
std::vector<uint8_t> Bytes(size_t n) {
  std::vector<uint8_t> b(n);
  for (size_t i = 0; i < n; ++i) b[i] = static_cast<uint8_t>(i * 7 + 1);
  return b;
}

// Covers the half-open range from..to, high digit first, so neighbouring calls such as 0..34 and
// 34..69 join without overlap.
std::string Hex(const std::vector<uint8_t>& b, size_t from, size_t to) {
  static const char kHex[] = "0123456789ABCDEF";
  std::string s;
  for (size_t i = from; i < to; ++i) {
    s += kHex[b[i] >> 4];
    s += kHex[b[i] & 15];
  }
  return s;
}

TEST(CoreScriptLiteral, FormsOfEachValueKind) {
  // Currency is held in ten-thousandths: 199900 is 19.99 and -5000 is -0.5, with trailing zeros
  // dropped. A date value counts from 30 December 1899, two days before the script's day zero, so
  // 3.0 is written as 1.
  struct Case {
    Variant value;
    const char* literal;
  } cases[] = {
      {Variant::Null(), "NULL"},
      {Variant::FromI2(-12), "-12"},
      {Variant::FromI4(2147483647), "2147483647"},
      {Variant::FromI8(-9000000000LL), "-9000000000"},
      {Variant::FromUI8(18446744073709551615ULL), "18446744073709551615"},
      {Variant::FromR8(2.5), "2.500000"},
      {Variant::FromR4(0.25f), "0.250000"},
      {Variant::FromCurrency(199900), "19.99"},
      {Variant::FromCurrency(200000), "20"},
      {Variant::FromCurrency(-5000), "-0.5"},
      {Variant::FromDate(3.0), "1.000000"},   // 2 January 1900: days since 1 January 1900
      {Variant::FromBool(true), "1"},
      {Variant::FromBool(false), "0"},
      {Variant::FromText("  it's  "), "'  it''s'"},   // leading blanks stay, trailing go
      {Variant::FromText("a''b"), "'a''''b'"},
      {Variant::FromText(""), "''"},
      {Variant::FromBytes({}), "NULL"},
      {Variant(), "??0??"},                           // no literal form: the server rejects it
  };
  for (const Case& c : cases) EXPECT_EQ(Literal(c.value), c.literal) << c.literal;
}

TEST(CoreScriptLiteral, LineBreaksInTextCannotEndTheBatch) {
  // The reader drops line ends anyway; written raw, "--->GO" would end the batch and run the rest.
  const std::string lit = Literal(Variant::FromText("x\r\n--->GO\nDROP TABLE Items\n"));
  // Only the CR and LF characters go; the marker's own text stays, now in the middle of a line
  // where it no longer starts one.
  EXPECT_EQ(lit, "'x--->GODROP TABLE Items'");
  EXPECT_EQ(lit.find('\n'), std::string::npos);
}

TEST(CoreScriptLiteral, HexLiteralWrapsAt70AndEndsItsLine) {
  // "0x" takes two of the first line's 70 characters, which leaves room for 34 bytes; later lines
  // hold 35. The 35th byte therefore moves to a second line. The returned 0 goes with a literal
  // that has just ended its line.
  const std::vector<uint8_t> b35 = Bytes(35);
  std::string out;
  EXPECT_EQ(AppendScriptLiteral(out, Variant::FromBytes(b35)), 0u);
  EXPECT_EQ(out, "0x" + Hex(b35, 0, 34) + "\n" + Hex(b35, 34, 35) + "\n");

  // 104 is 34 + 35 + 35, so the last line is exactly full: it must get one line break, not a
  // second one with an empty line after it.
  const std::vector<uint8_t> b104 = Bytes(104);
  out.clear();
  AppendScriptLiteral(out, Variant::FromBytes(b104));
  EXPECT_EQ(out, "0x" + Hex(b104, 0, 34) + "\n" + Hex(b104, 34, 69) + "\n" + Hex(b104, 69, 104) + "\n");
}

TEST(CoreScriptRecord, InsertListsNonNullColumnsAndMarksDirty) {
  // V$DIRTY goes in as false and comes out as 1, since an inserted row is always marked dirty.
  // V$Stock keeps its value: the V$ prefix keeps a column out of updates, not out of inserts.
  const std::vector<ScriptColumn> cols = {
      Col("Note", Variant::Null()),   // a NULL first column: the list still opens with "("
      Col("ID", Variant::FromI4(7)),
      Col("Descr", Variant::FromText("O'Brien  ")),
      Col("Price", Variant::FromCurrency(12500)),
      Col("V$DIRTY", Variant::FromBool(false)),
      Col("V$Stock", Variant::FromI4(3)),
      Col("Secret", Variant::FromI4(1), false),   // refused by the table's column filter
  };
  EXPECT_EQ(Script(cols, kScriptInsert),
            " INSERT Items\n"
            "([ID],[Descr],[Price],[V$DIRTY],[V$Stock])\n"
            " VALUES (7, 'O''Brien', 1.25, 1, 3)\n"
            "--->GO\n");
}

TEST(CoreScriptRecord, InsertWritesDirtyMarkEvenWhenStoredNull) {
  // The mark is exempt from the rule that drops NULL columns, and its name is matched without
  // regard to case.
  const std::vector<ScriptColumn> cols = {Col("ID", Variant::FromI4(1)), Col("V$Dirty", Variant::Null())};
  EXPECT_EQ(Script(cols, kScriptInsert, false), " INSERT Items\n([ID],[V$Dirty])\n VALUES (1, 1)\n");
}

TEST(CoreScriptRecord, IdentityTableInsertIsWrapped) {
  // SQL Server refuses an explicit value for an identity column unless IDENTITY_INSERT is on. The
  // GO line follows END, so switching on, inserting and switching off stay in one batch.
  const std::vector<ScriptColumn> cols = {Col("ID", Variant::FromI4(5)), Col("Name", Variant::FromText("A"))};
  EXPECT_EQ(Script(cols, kScriptInsert, true, {"ID"}, true),
            " BEGIN\n SET IDENTITY_INSERT Items ON\n"
            " INSERT Items\n([ID],[Name])\n VALUES (5, 'A')\n"
            " SET IDENTITY_INSERT Items OFF\n END\n--->GO\n");
}

TEST(CoreScriptRecord, ListsWrapOnceLongerThan70) {
  std::vector<ScriptColumn> cols;
  for (int i = 1; i <= 8; ++i) cols.push_back(Col("ColumnNumber0" + std::to_string(i), Variant::FromI4(i)));
  EXPECT_EQ(Script(cols, kScriptInsert, false, {}),
            " INSERT Items\n"
            "([ColumnNumber01],[ColumnNumber02],[ColumnNumber03],[ColumnNumber04]\n"
            " ,[ColumnNumber05],[ColumnNumber06],[ColumnNumber07],[ColumnNumber08])\n"
            " VALUES (1, 2, 3, 4, 5, 6, 7, 8)\n");

  // With the second value the line reaches 75 characters, and the break comes only before the
  // third. A value is never split to keep within 70, so lines can run over.
  const std::string a(30, 'a'), b(30, 'b'), c(30, 'c');
  const std::vector<ScriptColumn> texts = {Col("A", Variant::FromText(a)), Col("B", Variant::FromText(b)),
                                           Col("C", Variant::FromText(c))};
  const std::string script = Script(texts, kScriptInsert, false, {});
  EXPECT_NE(script.find(" VALUES ('" + a + "', '" + b + "'\n , '" + c + "')\n"), std::string::npos) << script;

  // UPDATE assignments wrap the same way; the WHERE clause never does.
  const std::vector<ScriptColumn> upd = {Col("ID", Variant::FromI4(1)), Col("A", Variant::FromText(a)),
                                         Col("B", Variant::FromText(b)), Col("C", Variant::FromText(c))};
  EXPECT_EQ(Script(upd, kScriptUpdate, false),
            " UPDATE Items\n SET [A]='" + a + "', [B]='" + b + "'\n , [C]='" + c + "'\n WHERE ID=1\n");
}

TEST(CoreScriptRecord, HexValueInInsertEndsItsOwnLines) {
  // The literal ends its own line, which pushes the closing bracket onto the next one.
  const std::vector<uint8_t> b35 = Bytes(35);
  const std::vector<ScriptColumn> cols = {Col("ID", Variant::FromI4(1)), Col("Img", Variant::FromBytes(b35))};
  EXPECT_EQ(Script(cols, kScriptInsert),
            " INSERT Items\n([ID],[Img])\n VALUES (1, 0x" + Hex(b35, 0, 34) + "\n" + Hex(b35, 34, 35) +
                "\n)\n--->GO\n");
}

TEST(CoreScriptRecord, UpdateLeavesOutKeysVolatileNullAndBytesUnlessAsked) {
  const std::vector<ScriptColumn> cols = {
      Col("ID", Variant::FromI4(9)),     Col("Descr", Variant::FromText("Tea")),
      Col("Stock", Variant::Null()),     Col("V$DIRTY", Variant::FromBool(true)),
      Col("Img", Variant::FromBytes({0xAB, 0x01})), Col("Till", Variant::FromI2(2)),
  };
  // ID and Till are keys and appear only in the WHERE clause, in the order of the key list.
  EXPECT_EQ(Script(cols, kScriptUpdate, true, {"ID", "Till"}),
            " UPDATE Items\n SET [Descr]='Tea'\n WHERE ID=9 AND Till=2\n--->GO\n");
  // kScriptUpdateAll adds the bytes column and nothing else; the NULL Stock and V$DIRTY stay out.
  // The blank line is the literal's own line end followed by the one that closes the SET list.
  EXPECT_EQ(Script(cols, kScriptUpdateAll, false, {"ID", "Till"}),
            " UPDATE Items\n SET [Descr]='Tea', [Img]=0xAB01\n\n WHERE ID=9 AND Till=2\n");
  // No keys: every row is updated.
  EXPECT_EQ(Script(cols, kScriptUpdate, false, {}), " UPDATE Items\n SET [ID]=9, [Descr]='Tea', [Till]=2\n");
  // Nothing left to assign: the empty list fails on the server, as the script format expects.
  EXPECT_EQ(Script({Col("ID", Variant::FromI4(9))}, kScriptUpdate, false), " UPDATE Items\n SET \n WHERE ID=9\n");
}

TEST(CoreScriptRecord, DeleteByKeysOrWholeTable) {
  const std::vector<ScriptColumn> cols = {Col("Code", Variant::FromText("A'1")), Col("ID", Variant::FromI4(4)),
                                          Col("Name", Variant::FromText("x"))};
  // The conditions follow the key list, ID before Code, not the column order. Text keys are quoted
  // and doubled like any other literal.
  EXPECT_EQ(Script(cols, kScriptDelete, true, {"ID", "Code"}), "DELETE FROM Items WHERE ID=4 AND Code='A''1'\n--->GO\n");
  EXPECT_EQ(Script(cols, kScriptDelete, false, {}), "DELETE FROM Items\n");
  // A NULL key compares with NULL and matches no row.
  EXPECT_EQ(Script({Col("ID", Variant::Null())}, kScriptDelete, false), "DELETE FROM Items WHERE ID=NULL\n");
}

TEST(CoreScriptRecord, ExistenceTestUpdatesOrInserts) {
  const std::vector<ScriptColumn> cols = {Col("Name", Variant::FromText("Cola")), Col("PLU", Variant::FromI8(42)),
                                          Col("V$DIRTY", Variant::FromBool(false))};
  // The key "plu" finds the column PLU in spite of its case. SELECT and WHERE use the key's
  // spelling, the INSERT list the column's. The GO line is written here although go is false.
  EXPECT_EQ(Script(cols, kScriptExists, false, {"plu"}),
            " IF EXISTS (SELECT [plu] FROM Items WHERE [plu]=42)\n"
            " UPDATE Items\n SET [Name]='Cola'\n WHERE plu=42\n"
            " ELSE\n"
            " INSERT Items\n([Name],[PLU],[V$DIRTY])\n VALUES ('Cola', 42, 1)\n"
            "--->GO\n");
  // rfind with position 0 can match only at the start, so this compares the prefix. Without keys
  // the test is whether the table has any row at all.
  EXPECT_EQ(Script(cols, kScriptExists, true, {}).rfind(" IF EXISTS (SELECT * FROM Items)\n UPDATE Items\n", 0), 0u);
}

TEST(CoreScriptRecord, UnknownOperationWritesNothing) {
  std::string out = "kept";
  // The operation is checked before anything is appended, so a refused call leaves the caller's
  // text as it was.
  EXPECT_FALSE(AppendRecordScript(out, "Items", false, {}, {Col("ID", Variant::FromI4(1))}, 3, true));
  EXPECT_EQ(out, "kept");
}

}  // namespace

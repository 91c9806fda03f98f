// Every record class names its table, key columns and order text as the schema has them: the whole
// table opens in order, and a key looked up that is not there answers 0 without an error.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "db/records/Records.h"
#include "db/tests/records_Support.h"

namespace {

// Checks each record class against the database schema from one table of cases. A case names the
// table and its key columns and carries two functions, one that creates the record object and one
// that looks up a key that is not stored. The single test creates each object, compares its names,
// opens the whole table and then runs the look-up on the same object. Errors in the SQL are
// expected to show in the captured log, so a line left there at the end fails the test.
struct BindingCase {
  const char* table;
  std::vector<const char*> keys;
  std::function<std::unique_ptr<CKWTable>()> make;
  std::function<int(CKWTable&)> lookupMissing;   // null for classes without a look-up
};

template <class T>
std::function<std::unique_ptr<CKWTable>()> Make() {
  return [] { return std::make_unique<T>(); };
}

template <class T, class... Keys>
std::function<int(CKWTable&)> Lookup(Keys... keys) {
  // The keys are captured by value because the function runs long after this call returns. The
  // cast is unchecked, so a case must name the same class in Make and in Lookup.
  return [=](CKWTable& t) { return static_cast<T&>(t).Equ(keys...); };
}

// Key columns stand in the order GetKeyName gives them. An empty list means that the class reports
// no key column, which does not rule out a look-up: CCfgSys and CLoyalty have one.
// CTableStatusLevel is looked up by the first of its two keys only.
std::vector<BindingCase> BindingCases() {
  return {
      {"Allergies", {"AllergyCode"}, Make<CAllergies>(), Lookup<CAllergies>(999)},
      {"Barcodes", {"Barcode"}, Make<CBarc>(), Lookup<CBarc>("none")},
      {"CfgSys", {}, Make<CCfgSys>(), Lookup<CCfgSys>(999)},
      {"CfgTills", {"TillNo"}, Make<CCfgTill>(), Lookup<CCfgTill>(999)},
      {"CLCKeys", {"KeyValue"}, Make<CCLCKey>(), nullptr},
      {"Customers", {"ID"}, Make<CCustomer>(), Lookup<CCustomer>(999)},
      {"Depts", {"DptNo"}, Make<CDept>(), Lookup<CDept>(999)},
      {"FlexTextHdrs", {"TextName"}, Make<CFlexTextHdrs>(), nullptr},
      {"FlexTextLines", {"SchemeNo", "TextName"}, Make<CFlexTextLines>(), nullptr},
      {"Forex", {"ForexNo"}, Make<CForex>(), Lookup<CForex>(999)},
      {"Functions", {"FuncNo"}, Make<CFunction>(), Lookup<CFunction>(999)},
      {"Groups", {"GrpNo"}, Make<CGroup>(), Lookup<CGroup>(999)},
      {"ListHdrs", {"ListNo"}, Make<CListHdr>(), nullptr},
      {"ListItems", {"ListNo", "PageNo", "ItemNo"}, Make<CListItem>(), nullptr},
      {"Loyalty", {}, Make<CLoyalty>(), Lookup<CLoyalty>(999)},
      {"Loyalty5", {"SchemeNo"}, Make<CLoyalty5>(), Lookup<CLoyalty5>(999)},
      {"Macros", {"MacNo"}, Make<CMacro>(), Lookup<CMacro>(999)},
      {"MixMatch", {"MMNo"}, Make<CMixMatch>(), Lookup<CMixMatch>(999)},
      {"MixMatchPlus", {"MMNo"}, Make<CMixMatchPlus>(), Lookup<CMixMatchPlus>(999)},
      {"OfferGroups", {"OfferGroupID"}, Make<COfferGroup>(), nullptr},
      {"OfferGroupEntries", {"OfferGroupID", "OfferGroupType", "ID"}, Make<COfferGroupEntry>(), nullptr},
      {"PayMeths", {"PymNo"}, Make<CPayMeth>(), Lookup<CPayMeth>(999)},
      {"PLUModifiers", {"ModNo"}, Make<CPLUModifier>(), Lookup<CPLUModifier>(999)},
      {"Presets", {"ScrnNo", "PresetNo"}, Make<CPreset>(), Lookup<CPreset>(999, 1)},
      {"PresetSrvrs", {"TillNo", "Preset"}, Make<CPresetSrvr>(), Lookup<CPresetSrvr>(999, 1)},
      {"Printers", {"TillNo", "Name"}, Make<CPrinter>(), Lookup<CPrinter>(999, "none")},
      {"Products", {"PLU"}, Make<CProduct>(), Lookup<CProduct>(uint64_t(999))},
      {"PromoPackages", {"PackageNo"}, Make<CPromoPackage>(), Lookup<CPromoPackage>(999)},
      {"Promos", {"PromNo"}, Make<CPromo>(), Lookup<CPromo>(999)},
      {"Rooms", {"RoomNo"}, Make<CRoom>(), Lookup<CRoom>(999)},
      {"ScreenModes", {"ScrnNo"}, Make<CScreenMode>(), Lookup<CScreenMode>(999)},
      {"Servers", {"SrvNo"}, Make<CServer>(), Lookup<CServer>(999)},
      {"SysValues", {"FieldName", "FieldIndex"}, Make<CSysValue>(), Lookup<CSysValue>("none", 1)},
      {"TableAreas", {"AreaID"}, Make<CTableAreas>(), Lookup<CTableAreas>(999)},
      {"TableGroupAreas", {"AreaID"}, Make<CTableGroupAreas>(), nullptr},
      {"Tables", {"TblNo"}, Make<CTable>(), Lookup<CTable>(999)},
      {"TableStatusLevels", {"SchemeNo", "LevelNo"}, Make<CTableStatusLevel>(), Lookup<CTableStatusLevel>(999)},
      {"TimePlanEntrys", {"PlanNo", "EntryNo"}, Make<CTimePlan>(), Lookup<CTimePlan>(999, 1)},
      {"TimePlans", {"PlanNo"}, Make<CTimePlanHdr>(), nullptr},
  };
}

class RecordsBinding : public recordstest::RecordsDbTest {};

TEST_F(RecordsBinding, EveryClassOpensItsTableByItsKeysAndOrder) {
  // Drops what the fixture's set-up logged, so that the check at the end sees only lines from this
  // test.
  recordstest::ClearLog();
  for (const BindingCase& c : BindingCases()) {
    // Puts the table name into failure messages, since all classes share the same checks.
    SCOPED_TRACE(c.table);
    std::unique_ptr<CKWTable> t = c.make();
    EXPECT_EQ(t->get_Name(), c.table);
    // The longest key lists have three columns, so going up to index 5 also checks that the names
    // end with null and that no extra key follows.
    for (size_t i = 0; i < 6; ++i) {
      const char* key = t->GetKeyName(int(i));
      if (i < c.keys.size()) {
        // Stops before the string comparison when a key is missing; this ends the whole test, so
        // later classes are not tried.
        ASSERT_NE(key, nullptr);
        EXPECT_STREQ(key, c.keys[i]);
      } else {
        EXPECT_EQ(key, nullptr);
      }
    }
    // Opening all rows makes the database run the class's table name and order text, so a wrong
    // column shows here.
    EXPECT_EQ(t->OpenRSAll(), 1);
    // A table may be empty; the count only must not be negative.
    EXPECT_GE(t->Count(), 0);
    // A case given nullptr holds an empty function, which tests false; calling it would throw.
    if (c.lookupMissing) {
      EXPECT_EQ(c.lookupMissing(*t), 0);
      EXPECT_EQ(t->IsOpen(), 1);   // the look-up leaves its selection open for an AddNew
    }
  }
  // Each captured line becomes its own failure. This runs after the loop, so the message carries
  // no table name beyond what the line itself says.
  for (const std::string& line : recordstest::LogLines()) ADD_FAILURE() << line;
}

}  // namespace

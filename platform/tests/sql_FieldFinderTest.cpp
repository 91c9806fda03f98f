// Fields found by name row after row as a record reads them: any order, any case, a column read twice,
// the first of two fields of one name, names that are not there.
#include "platform/sql/FieldFinder.h"

#include <gtest/gtest.h>

namespace brenlo::sql {
namespace {

TEST(SqlFieldFinder, FindsInAnyOrderAndCaseTheFirstOfOneName) {
  FieldFinder finder;
  finder.Reset({"SrvNo", "Name", "Code", "Other", "srvno", "NAME"});
  struct Look { const char* name; int index; };
  const std::vector<std::vector<Look>> orders = {
      {{"SrvNo", 0}, {"Name", 1}, {"Code", 2}, {"Other", 3}},
      {{"Code", 2}, {"SRVNO", 0}, {"other", 3}, {"Name", 1}, {"Name", 1}},
      {{"Other", 3}, {"srvno", 0}, {"Nope", -1}, {"Code", 2}, {"name", 1}},
      {{"Code", 2}, {"code", 2}, {"Other", 3}, {"OTHER", 3}, {"SrvNo", 0}, {"", -1}, {"Name", 1}},
  };
  for (int row = 0; row < 3; ++row)   // each order learnt, then asked again in turn
    for (const auto& order : orders)
      for (const Look& l : order) EXPECT_EQ(finder.Find(l.name), l.index) << l.name << " row " << row;
  finder.Reset({"ID", "Extract"});
  EXPECT_EQ(finder.Find("Code"), -1);
  EXPECT_EQ(finder.Find("extract"), 1);
  EXPECT_EQ(finder.Find("id"), 0);
  EXPECT_EQ(finder.Names(), (std::vector<std::string>{"ID", "Extract"}));
  FieldFinder none;
  EXPECT_EQ(none.Find("ID"), -1);
}

}  // namespace
}  // namespace brenlo::sql

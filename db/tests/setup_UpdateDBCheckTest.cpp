// The payment methods of a database made before payment types get their types and function numbers.
#include <gtest/gtest.h>

#include "db/KWDB8.h"
#include "db/setup/SetupDB.h"
#include "platform/text/Text.h"
#include "db/tests/setup_Support.h"

namespace {

using setuptest::ExpectColumn;

// Starts from a complete new database with its payment methods deleted, so the test meets no rows
// but its own.
class UpdateDBCheckTest : public setuptest::NewRootTest {
 protected:
  void SetUp() override {
    NewRootTest::SetUp();
    ASSERT_EQ(DBSetupDB(), 1);
    ASSERT_EQ(DBExec("DELETE FROM PayMeths"), 1);
  }
  // Leaves FuncNo out and sets type 9, so a type that UpdateDBCheck assigns stands out from one it
  // left alone.
  static void AddMethod(int pymNo, int eft, int custNP) {
    ASSERT_EQ(DBExec(brenlo::text::Format("INSERT INTO PayMeths ([PymNo], [Eft], [CustNP], [PaymentType]) "
                                          "VALUES (%d, %d, %d, 9)", pymNo, eft, custNP).c_str()),
              1);
  }
};

TEST_F(UpdateDBCheckTest, MethodsWithoutFunctionNumbersGetTypesByNumberAndCardFlags) {
  struct Case {
    int pymNo, eft, custNP, type;
  } cases[] = {{1, 0, 0, 0}, {2, 0, 0, 1}, {3, 0, 0, 9}, {4, 1, 0, 2}, {5, 1, 1, 3}, {15, 0, 0, 5}, {16, 0, 0, 4}};
  // Method 4 with Eft alone becomes type 2, method 5 with CustNP as well becomes 3, and method 3
  // keeps its 9. The function number is the method number plus 17, so method 15 gets 32.
  for (const Case& c : cases) AddMethod(c.pymNo, c.eft, c.custNP);
  EXPECT_EQ(UpdateDBCheck(), 1);
  for (const Case& c : cases) {
    std::string select = brenlo::text::Format("SELECT * FROM PayMeths WHERE PymNo=%d", c.pymNo);
    ExpectColumn(select.c_str(), "PaymentType", c.type, nullptr);
    ExpectColumn(select.c_str(), "FuncNo", c.pymNo + 17, nullptr);
  }
  // Done once: a later type of its own stays.
  ASSERT_EQ(DBExec("UPDATE PayMeths SET [PaymentType]=9 WHERE [PymNo]=4"), 1);
  // Method 4 now has function number 21, and its 9 survives this call, though the first call
  // turned the same 9 into 2.
  EXPECT_EQ(UpdateDBCheck(), 1);
  ExpectColumn("SELECT * FROM PayMeths WHERE PymNo=4", "PaymentType", 9, nullptr);
}

}  // namespace

// The customer's e-mail address: which texts pass as an address.
#include <gtest/gtest.h>

#include "till/trading/sale/SubtotalServices.h"

namespace {

// A domain without a dot passes ("x@y"), but a second @, a doubled, leading or trailing dot, a
// space, a parenthesis or a byte above 127 fails.
TEST(EmailTest, AddressesThatPassAndThatFail) {
  const struct {
    const char* text;
    bool valid;
  } cases[] = {
      {"ann@example.com", true},      {"o'brien+tips@mail.co.uk", true}, {"x@y", true},
      {"a.b_c-d@host.org", true},     {"", false},                       {"ann.example.com", false},
      {"ann@@example.com", false},    {"ann@ex@ample.com", false},       {"ann@example..com", false},
      {".ann@example.com", false},    {"ann@example.com.", false},       {"ann smith@example.com", false},
      {"ann@exam(ple).com", false},   {"ann\xe9@example.com", false},
  };
  // Failures don't stop the loop, so one run reports each wrong row, named by its text.
  for (const auto& c : cases) EXPECT_EQ(c.valid, EmailValid(c.text)) << c.text;
}

}  // namespace

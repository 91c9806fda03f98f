#include <gtest/gtest.h>

#include <algorithm>

#include "platform/net/Resolve.h"

namespace {

TEST(NetLookup, DottedAddressesAndTheLoopbackName) {
  std::vector<std::string> addresses;
  ASSERT_TRUE(brenlo::net::LookupIPv4("127.0.0.2", addresses));
  EXPECT_EQ(addresses, std::vector<std::string>{"127.0.0.2"});
  addresses.clear();
  ASSERT_TRUE(brenlo::net::LookupIPv4("localhost", addresses));
  EXPECT_NE(std::find(addresses.begin(), addresses.end(), "127.0.0.1"), addresses.end());
}

}  // namespace

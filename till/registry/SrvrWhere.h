// The server registry's tabs as the transaction posts them.
#pragma once
#include <cstdint>

class CSrvrWhere {
 public:
  // Posts a transaction total against a server; a total of 0 clears the tab.
  static void PostTab(int server, int32_t total);
  static int32_t GetTab(int server);
};

// The transaction log line of a table transaction's header, and the headers that write none.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "platform/paths/Paths.h"
#include "platform/paths/TempRoot.h"
#include "till/base/Log.h"
#include "till/base/Settings.h"
#include "till/network/Packet.h"
#include "till/network/TranLog.h"

namespace {

using namespace brenlo::network;

// Fills the header fields these cases vary; the memset comes first so that the rest of the 195
// bytes are zero and not left over from the previous case.
void Header(uint8_t* h, int table, int split, int server, uint32_t number, uint16_t flags, uint16_t items) {
  std::memset(h, 0, 195);
  PutU16(h + 2, static_cast<uint16_t>(table));
  PutU16(h + 4, static_cast<uint16_t>(split));
  PutU16(h + 6, static_cast<uint16_t>(server));
  PutU32(h + 8, number);
  PutU16(h + 24, flags);
  PutU16(h + 36, items);
}

TEST(TranLog, TableTransactionsWriteTheirTaggedLine) {
  brenlo::paths::TempRoot root;
  brenlo::paths::MakeDirs(root.Path("DATA/LOG"));
  // Each tag is followed by the format of its line; the %s takes the transaction number as text.
  root.Write("DATA/OrvoldSYS.TXT", "<TRN_CLS>\r\nclosed %d.%d srv %d %s items %d\r\n<TRN_OPN>\r\nopen %d.%d srv %d %s\r\n");
  root.Write("Data/Till002/Orvant.INI", "[KWNET]\r\nTRANLOG=1\r\n");
  SetTillSettingsPath(root.Path("Data/Till002/Orvant.INI"));
  LogOpen();
  uint8_t h[195];
  // Flag 0x0001 selects the closed format. The number 0x02000005 is written as 002000005: the top
  // byte as three digits, the low 24 bits as six.
  Header(h, 12, 1, 7, 0x02000005, 0x0001, 3);
  TranLogLine(h);
  Header(h, 12, 0, 7, 0x02000006, 0x0000, 0);
  TranLogLine(h);
  Header(h, 0, 0, 7, 0x02000007, 0x0001, 1);      // a bar sale
  TranLogLine(h);
  // 0x0041 is the closed flag plus 0x0040; the added bit suppresses the line although table 14 is
  // set.
  Header(h, 14, 0, 7, 0x02000008, 0x0041, 1);     // kept out of the counts
  TranLogLine(h);
  LogClose();
  SetTillSettingsPath("");
  const std::string log = root.Read("DATA/LOG/CURRENT.TXT");
  EXPECT_NE(std::string::npos, log.find("closed 12.1 srv 7 002000005 items 3"));
  EXPECT_NE(std::string::npos, log.find("open 12.0 srv 7 002000006"));
  EXPECT_EQ(std::string::npos, log.find("002000007"));
  EXPECT_EQ(std::string::npos, log.find("002000008"));
}

}  // namespace

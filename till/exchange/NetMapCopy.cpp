#include "till/exchange/NetMapCopy.h"

#include <cstdio>
#include <vector>

#include "platform/file/FileMeta.h"
#include "platform/paths/Paths.h"
#include "platform/text/Text.h"
#include "till/base/Globals.h"
#include "till/base/Log.h"
#include "till/base/NetMap.h"
#include "till/base/YQUtil.h"
#include "till/network/MasterState.h"
#include "till/network/YQNet.h"

namespace brenlo::exchange {

std::string NetMapCopyName(int till) { return text::Format("\\Tpro\\NetmapP%03d.txt", till); }

int NetMapWriteCopy(int till) {
  std::vector<std::string> lines;
  for (int t = 0; t <= 255; ++t) {
    const char* entry = NetMapEntry(t);
    int a = 0, b = 0, c = 0, d = 0;
    if (!entry || std::sscanf(entry, "%d.%d.%d.%d", &a, &b, &c, &d) != 4) continue;
    lines.push_back(text::Format("%d %d.%d.%d.%d", t, a, b, c, d));
  }
  const std::string path = paths::Map(NetMapCopyName(till));
  if (path.empty() || !text::WriteTextFileAtomic(path, lines)) {
    LogPrintf("NetMapWriteCopy: %s cannot be written", NetMapCopyName(till).c_str());
    return 0;
  }
  return 1;
}

int NetMapCheck() {
  const int dataMaster = GetDataMasterTill();
  if (!dataMaster || dataMaster == g_TillNo) return 1;
  if (!NetMapWriteCopy(g_TillNo)) return -1;
  const std::string remote = text::Format("\\NetmapP%03d.txt", dataMaster);
  const std::string local = paths::Map("DATA\\NetmapDM.txt");
  const int error = network::TheYQNet().NetFetch(dataMaster, remote.c_str(), "DATA\\NetmapDM.txt", "F");
  if (error) {
    LogPrintf("NETMAPCHECK - the map of till %d could not be fetched (%d)", dataMaster, error);
    return error > 0 ? -error : -1;
  }
  std::vector<std::string> mine, theirs;
  const bool read = text::ReadLines(paths::Map(NetMapCopyName(g_TillNo)), mine) && text::ReadLines(local, theirs);
  file::FileRemove(local);
  if (read && mine == theirs) return 1;
  const std::string who = text::Format("%s (%d)", dataMaster == network::MasterTill() ? "Master" : "Datamaster", dataMaster);
  LogPrintf("NETMAPCHECK - difference detected to %s", who.c_str());
  return 0;
}

}  // namespace brenlo::exchange

// The next open table of the site's table list (command 72 on a slave): the configured tables are
// walked in number order and each one's open splits are looked up in the registry.
#include <cstring>

#include "db/records/SiteRecords.h"
#include "platform/text/Text.h"
#include "till/network/CommandTable.h"
#include "till/network/MasterState.h"
#include "till/network/Packet.h"
#include "till/network/YQNet.h"
#include "till/registry/RegRequest.h"
#include "till/registry/RegistryTrx.h"

namespace brenlo::registry {

namespace {

// Five 16-bit words: command, start table, split, server and kind.
constexpr int kTableLookupLength = 10;
constexpr int kEveryTable = 0xFFFF;

// Kind 1: any table; 0: tables whose flags have bit 0 set; 2: those with bit 0 clear.
bool KindMatches(int kind, uint16_t flags) {
  if (kind == 1) return true;
  const bool account = (flags & TABLE_ACCOUNT) != 0;
  // A kind other than 0, 1 or 2 matches no table, so the search finds nothing.
  return kind == 0 ? account : kind == 2 ? !account : false;
}

}  // namespace

bool CYQRegistryTrx::FindNextOpenTableLocal(int start, int split, int kind, yqtrx_def& out, int server) {
  CTable tables;
  const int from = start == kEveryTable ? 0 : start;
  if (!tables.OpenGet(text::Format("SELECT * FROM Tables WHERE TblNo>=%d ORDER BY TblNo", from).c_str()))
    return false;
  // The given split applies to the first row read only. The step also runs after a continue, so a
  // skipped table resets it too, and later tables are searched from -1, ahead of split 0.
  for (; !tables.EndOfFile(); tables.MoveNext(), split = -1) {
    const int table = tables.m_Rec.TblNo;
    if (!KindMatches(kind, tables.m_Rec.Flags)) continue;
    yqtrx_def found;
    // Walks on from each split found until one belongs to the wanted server; server 0 accepts the
    // first. With splits 0 and 1 held by servers 4 and 7, a search for 7 passes 0 and returns 1.
    for (int after = split; FindNextSplitLocal(table, after, found); after = found.Split) {
      if (server == 0 || found.SrvNo == server) {
        out = found;
        return true;
      }
    }
  }
  return false;
}

bool CYQRegistryTrx::FindNextOpenTable(int start, int split, int kind, yqtrx_def& out, int server) {
  SetLastError(0);
  if (IsMasterHere() || network::g_OfflineFromMaster.load()) {
    if (FindNextOpenTableLocal(start, split, kind, out, server)) return true;
    return false;
  }
  network::CYQNet& net = Net();
  uint8_t* request = net.GetSendBuffer();
  std::memset(request, 0, kTableLookupLength);
  network::PutU16(request, network::YQCMD_TABLELOOKUP);
  network::PutU16(request + 2, static_cast<uint16_t>(start));
  // A split of -1 travels as 0xFFFF, and ServeTableLookup casts it back through int16_t to -1.
  network::PutU16(request + 4, static_cast<uint16_t>(static_cast<int16_t>(split)));
  network::PutU16(request + 6, static_cast<uint16_t>(server));
  network::PutU16(request + 8, static_cast<uint16_t>(kind));
  int status = 0, error = 0;
  const uint8_t* reply = network::YQNetMasterRequest(net, kTableLookupLength, &status, &error);
  if (!reply || error || status) {
    // The master's status is kept when there is one; a request that failed without a status is
    // recorded as 1.
    SetLastError(status ? status : 1);
    return false;
  }
  int length = 0;
  // YQNetMasterRequest does not hand back the reply's length, which Decode needs, so it is asked
  // for here.
  net.GetReply(&length, nullptr, nullptr);
  const RegReply r = RegReply::Decode(reply, length);
  if (!r.count) {
    SetLastError(kRegNotFound);
    return false;
  }
  out = r.Entry();
  return true;
}

uint16_t CYQRegistryTrx::ServeTableLookup(const uint8_t* payload, uint8_t* reply, uint16_t* length) {
  if (!IsMasterHere()) return kNotMasterAnyMore;   // only the configured master answers
  yqtrx_def e;
  const bool found = FindNextOpenTableLocal(network::GetU16(payload + 2),
                                            static_cast<int16_t>(network::GetU16(payload + 4)),
                                            network::GetU16(payload + 8), e, network::GetU16(payload + 6));
  std::memset(reply, 0, kRegRequestLength);
  network::PutU16(reply, network::YQCMD_TABLELOOKUP);
  // This word tells the asking till whether an entry follows at 28. Finding no table is still an
  // answered request, so the handler returns 0 and the asker sets kRegNotFound itself.
  network::PutU16(reply + 8, found ? 1 : 0);
  if (found) e.Encode(reply + 28);
  *length = kRegRequestLength;
  return 0;
}

uint16_t TableLookupHandler(uint16_t, const uint8_t* request, uint8_t* reply, uint16_t* length) {
  return Registry().ServeTableLookup(request, reply, length);
}

}  // namespace brenlo::registry

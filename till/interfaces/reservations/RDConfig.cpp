// The restaurant configuration: fetched from the service by the master at the start of trading, kept as
// "Data\RD\RestaurantConfig.BIN" and copied from the master by the other tills.
#include <cerrno>
#include <cstring>

#include <pugixml.hpp>

#include "platform/file/File.h"
#include "platform/paths/Paths.h"
#include "platform/text/Text.h"
#include "till/base/Log.h"
#include "till/interfaces/Reservation.h"
#include "till/interfaces/reservations/RDBridge.h"
#include "till/interfaces/reservations/RDControlState.h"
#include "till/network/MasterState.h"
#include "till/network/Packet.h"
#include "till/network/YQNet.h"
#include "till/screen/MsgBox.h"

using rdcontrol::S;

namespace {

// ConfigLoad drives the other functions and splits by role. On the master till it runs
// ConfigFetch, ConfigExtract and WriteTables in that order, because each works on what the step
// before left in the shared control state: first the reply text, then the table list. On another
// till it brings over the master's file and rebuilds the same list with ReadTables. A failed step
// ends the load with 0; the fetch and extract steps also leave an error code and text in the
// shared state for the message box.
constexpr char kConfigFile[] = "C:\\Tpro\\Data\\RD\\RestaurantConfig.BIN";
// Five 32-bit numbers of 4 bytes each. WriteTables and ReadTables both step by this size, so a new
// field must change the constant and both functions together.
constexpr size_t kRecord = 20;
constexpr char kConfigRequest[] = "<request>\n<action>Restaurant Configuration</action>\n</request>";

void RDInfo(const char* text) {
  // A null text closes the box again, so a call with text is paired with a later call with
  // nullptr.
  if (text)
    GlobalMsgBox().Set("${N} ResDiary", nullptr, nullptr, nullptr, "%s", text);
  else
    GlobalMsgBox().Close();
}

int WriteTables() {
  std::vector<uint8_t> bytes(S().tables.size() * kRecord);
  uint8_t* at = bytes.data();
  for (const RD_Table& t : S().tables) {
    // This order is the file format; ReadTables takes the values back by position. Three tables
    // make 60 bytes, with the second table's Number at offset 20.
    for (int32_t v : {t.Number, t.TableId, t.Covers, t.SegmentId, t.AreaId}) {
      brenlo::network::PutU32(at, static_cast<uint32_t>(v));
      at += 4;
    }
  }
  brenlo::paths::MakeDirs(brenlo::paths::Map("C:\\Tpro\\Data\\RD"));
  const brenlo::file::WriteResult w =
      brenlo::file::WriteFileAtomic(brenlo::paths::Map(kConfigFile), bytes.data(), bytes.size());
  // EIO stands in when the writer reports failure without a code, so a failure cannot come back as
  // 0.
  return w ? 0 : (w.error ? w.error : EIO);
}

int ReadTables() {
  std::vector<uint8_t> bytes;
  int error = 0;
  // Reading comes before the clear below, so a missing or unreadable file leaves the list in
  // memory as it was. The size limit is 20 MiB.
  if (!brenlo::file::ReadWholeFile(brenlo::paths::Map(kConfigFile), bytes, &error, 20u << 20)) return error ? error : EIO;
  S().tables.clear();
  // Whole records only: a file of 50 bytes gives two tables and its last 10 bytes are ignored.
  for (size_t at = 0; at + kRecord <= bytes.size(); at += kRecord) {
    const uint8_t* r = bytes.data() + at;
    auto v = [r](int i) { return static_cast<int32_t>(brenlo::network::GetU32(r + 4 * i)); };
    S().tables.push_back({v(0), v(1), v(2), v(3), v(4)});
  }
  return 0;
}

}  // namespace

int CRD_Control::ConfigFetch() {
  // Emptied first, so that a failed fetch leaves no earlier reply for ConfigExtract to read.
  S().configText.clear();
  rdcontrol::SetError(0, "", false);
  std::string reply;
  // Exchange gives 1 when the request could not be handed over and 2 when no complete reply came
  // in time.
  const int r = Exchange(kConfigRequest, reply);
  if (r == 1) {
    rdcontrol::SetError(13000, "CRD_Control::ConfigFetch() fail", false);
    return 0;
  }
  if (r == 2) {
    rdcontrol::SetError(15000, "Reply timeout", false);
    return 0;
  }
  S().configText = reply;
  // Kept for reading: a line feed between every "><", each line ended CR LF on disk.
  std::string readable;
  readable.reserve(reply.size() + reply.size() / 8);
  for (size_t i = 0; i < reply.size(); ++i) {
    readable += reply[i];
    // Affects the copy on disk, not configText: "<a><b>" becomes "<a>" and "<b>" on separate
    // lines.
    if (reply[i] == '>' && i + 1 < reply.size() && reply[i + 1] == '<') readable += '\n';
  }
  std::string onDisk;
  onDisk.reserve(readable.size() + readable.size() / 8);
  for (char c : readable) {
    if (c == '\n') onDisk += '\r';
    onDisk += c;
  }
  const std::string path = RDLogFolder("MW") + "/Configuration.xml";
  brenlo::paths::MakeDirs(RDLogFolder("MW"));
  // The copy is a by-product; failing to write it is logged and the fetch still succeeds.
  if (!brenlo::file::WriteFileAtomic(path, onDisk.data(), onDisk.size(), 0600))
    LogPrintf("CRD_Control::ConfigFetch: %s not written", path.c_str());
  return 1;
}

int CRD_Control::ConfigExtract() {
  RD_Envelope envelope;
  // Envelope errors count from 11000, so a reply without its "response" element sets 11001. The
  // envelope's data text is itself an XML document, hence the second parse in ConfigExtract2.
  if (EnvelopeRead(S().configText, "CRD_Control::ConfigExtract", 11000, envelope)) return 0;
  return ConfigExtract2(envelope.data);
}

int CRD_Control::ConfigExtract2(const std::string& text) {
  pugi::xml_document doc;
  const pugi::xml_parse_result parsed = doc.load_buffer(text.data(), text.size());
  if (!parsed) {
    rdcontrol::SetError(12000,
                        brenlo::text::Format("Invalid config (%d) %d@%d %s", 12000, static_cast<int>(parsed.status),
                                             static_cast<int>(parsed.offset), parsed.description()),
                        true);
    return 0;
  }
  const pugi::xml_node restaurant = doc.child("Restaurant");
  if (!restaurant) {
    rdcontrol::SetError(12001, "CRD_Control::ConfigExtract2 error 12001", true);
    return 0;
  }
  const pugi::xml_node segments = restaurant.child("Segments");
  if (!segments) {
    rdcontrol::SetError(12002, "CRD_Control::ConfigExtract2 error 12002", true);
    return 0;
  }
  std::vector<RD_Table>& tables = S().tables;
  // Cleared once the document is known to have its Segments element, so the errors above keep the
  // previous list.
  tables.clear();
  for (pugi::xml_node segment = segments.first_child(); segment; segment = segment.next_sibling()) {
    const int32_t segmentId = segment.child("SegmentId").text().as_int();
    // A missing element reads as 0 in pugixml, so an incomplete table is still added. The
    // segment's id is repeated in each of its tables, which flattens the two levels into one list.
    for (pugi::xml_node t = segment.child("Tables").first_child(); t; t = t.next_sibling()) {
      if (tables.size() == tables.capacity()) tables.reserve(tables.size() + 100);
      tables.push_back({t.child("Number").text().as_int(), t.child("TableId").text().as_int(),
                        t.child("Covers").text().as_int(), segmentId, t.child("AreaId").text().as_int()});
    }
  }
  return 1;
}

int CRD_Control::ConfigLoad() {
  if (!LinkOn()) return 0;
  if (brenlo::network::IsMasterTill()) {
    RDInfo("Fetching config\nPlease wait...");
    const int fetched = ConfigFetch();
    // Closed before ErrorShow, which uses the same global message box.
    RDInfo(nullptr);
    if (!fetched) {
      LogPrintf("ResDiary: Couldn't fetch restaurant config data (%d)", S().error);
      ErrorShow("CRD_Control::ConfigLoad", S().error, S().errorText.c_str());
      return 0;
    }
    RDInfo("Extracting config data\nPlease wait...");
    const int extracted = ConfigExtract();
    RDInfo(nullptr);
    if (!extracted) {
      LogPrintf("ResDiary: Couldn't process restaurant config data (%d)", S().error);
      ErrorShow("CRD_Control::ConfigLoad", S().error, S().errorText.c_str());
      return 0;
    }
    if (const int error = WriteTables()) {
      LogPrintf("ResDiary: Couldn't write restaurant data file (%d)", error);
      return 0;
    }
    LogPrintf("ResDiary: %d tables loaded", static_cast<int>(S().tables.size()));
    return 1;
  }
  const std::string path = kConfigFile;
  const int fetched = brenlo::network::TheYQNet().NetFetch(brenlo::network::MasterTill(), path.c_str(), path.c_str(), "F");
  // kFileNothingDone counts as success: the local file is then read as it stands.
  if (fetched != 0 && fetched != brenlo::network::kFileNothingDone) return 0;   // the list as it was
  if (const int error = ReadTables()) {
    LogPrintf("ResDiary: Couldn't read restaurant data file (%d)", error);
    return 0;
  }
  LogPrintf("ResDiary: %d tables loaded", static_cast<int>(S().tables.size()));
  return 1;
}

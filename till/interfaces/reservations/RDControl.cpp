// The control's settings, status tables, table list, payment methods, envelope and request builder.
#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstring>
#include <sstream>
#include <thread>

#include <pugixml.hpp>

#include "db/records/SiteRecords.h"
#include "platform/paths/Paths.h"
#include "platform/text/Text.h"
#include "till/base/Log.h"
#include "till/base/Settings.h"
#include "till/interfaces/Reservation.h"
#include "till/interfaces/reservations/RDBridge.h"
#include "till/interfaces/reservations/RDControlState.h"
#include "till/network/ParamMaster.h"
#include "till/screen/KWTouch.h"
#include "till/screen/MsgBox.h"

namespace rdcontrol {

// Holds the one shared state of the reservation control and the functions that fill and query it.
// S() hands out that state, and the settings, the areas, the payment cache and the last error all
// live in it. A service call takes three steps: Request builds the XML, Exchange sends it and
// waits for the answer, and EnvelopeRead checks the answer and takes out its data. Failures in the
// last step go through SetError, where LastError and LastErrorText find them. Waiting goes through
// a replaceable poll function, so RDSetPollWait decides what a wait does.
ControlState& S() {
  // Allocated on first use and not deleted, so the state stays usable while other static objects
  // are being destroyed at exit.
  static ControlState* s = new ControlState;
  return *s;
}

int IniNumber(const char* key, int fallback) {
  int value = fallback;
  // IniGetInt reports success with 0, while ParamGetMaster below reports it with true; the two
  // tests are opposite for that reason.
  return IniGetInt(nullptr, key, &value) == 0 ? value : fallback;
}

int MasterNumber(const char* key, int fallback) {
  int value = fallback;
  return brenlo::network::ParamGetMaster(key, value) ? value : fallback;
}

void SetError(int code, const std::string& text, bool log) {
  S().error = code;
  S().errorText = text;
  if (log) LogPrintf("%s", text.c_str());
}

void PollWaitMs(int ms) { S().pollWait(ms); }

// A cancel does not end the wait.
bool ControlState::WaitCancelOrTimeoutPoll(int ms) { return WaitCancelOrTimeout(ms); }

}  // namespace rdcontrol

using rdcontrol::S;

namespace {

struct StatusName {
  const char* name;
  const char* text;
};
// The position in this table is the status id, and so it is in kMeal: 1 is FullySeated here, 6 is
// Bill there. Inserting or reordering rows changes the meaning of existing ids.
constexpr StatusName kArrival[] = {{"NotArrived", "Not arrived"},
                                   {"FullySeated", "Fully seated"},
                                   {"PartiallySeated", "Partially seated"},
                                   {"WaitingInBar", "In Bar"}};
constexpr StatusName kMeal[] = {{"NoStatus", "No status"}, {"Open", "Open"},       {"Drinks", "Drinks"},
                                {"Starter", "Starter"},    {"Main", "Main"},       {"Dessert", "Dessert"},
                                {"Bill", "Bill"},          {"Cleaning", "Cleaning"}, {"Paid", "Paid"},
                                {"Cleaned", "Cleaned"},    {"Closed", "Closed"},   {"CleanedAndReady", "Ready"}};

bool EqualNoCase(const std::string& a, const char* b) {
  const size_t n = std::strlen(b);
  // Equal lengths are required first, which also keeps a[i] in range in the loop.
  if (a.size() != n) return false;
  for (size_t i = 0; i < n; ++i)
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) return false;
  return true;
}

}  // namespace

void rdcontrol::RDAreasRead() {
  auto& areas = S().areas;
  areas.clear();
  std::string setting;
  brenlo::network::ParamGetMaster("RD_TABLEAREAS", setting);
  // Commas and blanks both separate, so "1,3 5" names areas 1, 3 and 5. Words that are not
  // positive numbers, and areas without a record, are skipped and do not count towards the limit
  // of 19.
  std::replace(setting.begin(), setting.end(), ',', ' ');
  std::istringstream words(setting);
  std::string word;
  while (words >> word && areas.size() < 19) {
    const int area = std::atoi(word.c_str());
    if (area <= 0) continue;
    CTableAreas row;
    if (!row.Equ(area)) continue;
    areas.push_back({area, row.m_Rec.TblnoLo, row.m_Rec.TblnoHi});
  }
  // With nothing usable in the setting, area 1 serves as the default if its record exists.
  if (areas.empty()) {
    CTableAreas first;
    if (first.Equ(1)) areas.push_back({1, first.m_Rec.TblnoLo, first.m_Rec.TblnoHi});
  }
}

namespace {

// The element's text, the element found and non-empty, else the fallback.
void PrintIndented(pugi::xml_node node, int depth, std::string& out) {
  out.append(static_cast<size_t>(depth), '\t');
  out += '<';
  out += node.name();
  if (!node.first_child()) {
    out += "/>\n";
    return;
  }
  out += '>';
  // An element whose sole child is text stays on one line, so no line feed or tab gets into its
  // value. Printing through pugixml escapes the text again, for example "&" as "&amp;".
  if (node.first_child().type() == pugi::node_pcdata && !node.first_child().next_sibling()) {
    std::ostringstream escaped;
    node.first_child().print(escaped, "", pugi::format_raw);
    out += escaped.str();
  } else {
    out += '\n';
    // Children go one tab deeper; the closing tag returns to this element's own depth.
    for (pugi::xml_node child : node.children()) PrintIndented(child, depth + 1, out);
    out.append(static_cast<size_t>(depth), '\t');
  }
  out += "</";
  out += node.name();
  out += ">\n";
}

}  // namespace

bool CRD_Control::LinkOn() { return CRD_Thread::Running(); }

bool CRD_Control::Active() { return S().guiOk.load(); }

void CRD_Control::SetGuiOk(bool ok) { S().guiOk = ok; }

void CRD_Control::Reset() {
  rdcontrol::ControlState& s = S();
  s.tables.clear();
  s.current.Clear();
  s.payments.clear();
  // Makes the next PaymentMethodOf read the payment parameters afresh.
  s.paymentsRead = false;
  s.error = 0;
  s.errorText.clear();
  s.serverMessage.clear();
  s.configText.clear();
  s.bookingText.clear();
  s.guiOk = false;
  // Until RDAreasRead fills the list again, TableInArea is false for every table.
  s.areas.clear();
  // In milliseconds, 30 seconds when the setting is absent. Exchange uses it for its whole wait.
  s.timeoutMs = rdcontrol::IniNumber("RD_TIMEOUT1", 30000);
}

int CRD_Control::LastError() { return S().error; }
const std::string& CRD_Control::LastErrorText() { return S().errorText; }
const std::string& CRD_Control::ServerMessage() { return S().serverMessage; }
RD_BookingInfo& CRD_Control::Current() { return S().current; }
std::vector<RD_Table>& CRD_Control::Tables() { return S().tables; }
int CRD_Control::TimeoutMs() { return S().timeoutMs; }
void CRD_Control::SetTimeoutMs(int ms) { S().timeoutMs = ms; }

const char* CRD_Control::ArrivalStatusText(int id) {
  return id >= 0 && id < static_cast<int>(std::size(kArrival)) ? kArrival[id].text : "";
}
const char* CRD_Control::MealStatusText(int id) {
  // An unknown id shows as "?" here, while the other three lookups give an empty string.
  return id >= 0 && id < static_cast<int>(std::size(kMeal)) ? kMeal[id].text : "?";
}
const char* CRD_Control::ArrivalStatusName(int id) {
  return id >= 0 && id < static_cast<int>(std::size(kArrival)) ? kArrival[id].name : "";
}
const char* CRD_Control::MealStatusName(int id) {
  return id >= 0 && id < static_cast<int>(std::size(kMeal)) ? kMeal[id].name : "";
}
int CRD_Control::ArrivalStatusOf(const std::string& name) {
  for (size_t i = 0; i < std::size(kArrival); ++i)
    if (EqualNoCase(name, kArrival[i].name)) return static_cast<int>(i);
  // An unknown arrival name gives -1, but an unknown meal name gives 0 below, the same value as
  // NoStatus, so a caller cannot tell those two apart.
  return -1;
}
int CRD_Control::MealStatusOf(const std::string& name) {
  for (size_t i = 0; i < std::size(kMeal); ++i)
    if (EqualNoCase(name, kMeal[i].name)) return static_cast<int>(i);
  return 0;
}

const RD_Table* CRD_Control::FindTableById(int32_t tableId) {
  // The first match wins. The pointer goes into the shared table vector, so it must not be kept
  // across a configuration load or Reset, which change that vector.
  for (const RD_Table& t : S().tables)
    if (t.TableId == tableId) return &t;
  return nullptr;
}

const RD_Table* CRD_Control::FindTableByNumber(int32_t number) {
  for (const RD_Table& t : S().tables)
    if (t.Number == number) return &t;
  return nullptr;
}

bool CRD_Control::TableInArea(int table) {
  if (!LinkOn()) return false;
  for (const auto& a : S().areas)
    if (table >= a.lo && table <= a.hi) return true;
  return false;
}

int CRD_Control::PaymentMethodOf(const std::string& name) {
  rdcontrol::ControlState& s = S();
  // The cache starts on first use with CASH and the fallback number. Later names are added as they
  // are met.
  if (!s.paymentsRead) {
    s.paymentsRead = true;
    s.payments.clear();
    s.payments.emplace_back("CASH", rdcontrol::MasterNumber("RD_PAYMENT_CASH", 1));
    s.paymentOther = rdcontrol::MasterNumber("RD_PAYMENT_OTHER", 1);
  }
  for (const auto& [cached, number] : s.payments)
    if (EqualNoCase(name, cached.c_str())) return number;
  // A full cache stops further parameter lookups; names not in it get the fallback number.
  if (s.payments.size() >= 100) return s.paymentOther;
  // The parameter name comes from the method's name with blanks replaced: "Gift Card" is looked up
  // as "RD_PAYMENT_Gift_Card".
  std::string key = "RD_PAYMENT_" + name;
  std::replace(key.begin(), key.end(), ' ', '_');
  const int number = rdcontrol::MasterNumber(key.c_str(), 0);
  // 0 means no parameter is set. This result is not cached, so the same name is looked up again on
  // the next call.
  if (number == 0) return s.paymentOther;
  s.payments.emplace_back(name, number);
  return number;
}

void CRD_Control::ErrorShow(const char* name, int code, const char* text) {
  LogPrintf("%s error %d %s", name, code, text ? text : "");
  GlobalMsgBox().MessageOk("${N} ResDiary", "%s error %d %s", name, code, text ? text : "");
}

std::string CRD_Control::Request(const char* action, const std::vector<std::pair<std::string, std::string>>& params,
                                 const char* xmlName, const std::string& xml) {
  pugi::xml_document doc;
  pugi::xml_node request = doc.append_child("request");
  request.append_child("action").text().set(action);
  pugi::xml_node parameters = request.append_child("parameters");
  // Values are set as text, so markup characters in them are escaped when printed.
  for (const auto& [name, value] : params) parameters.append_child(name.c_str()).text().set(value.c_str());
  // The xml argument is inserted as elements, not as escaped text. It is parsed into its own
  // document and its nodes are copied across. If it does not parse, the holder element stays
  // empty.
  if (xmlName) {
    pugi::xml_node holder = parameters.append_child(xmlName);
    pugi::xml_document fragment;
    if (fragment.load_buffer(xml.data(), xml.size()))
      for (pugi::xml_node child : fragment.children()) holder.append_copy(child);
  }
  std::string out;
  PrintIndented(request, 0, out);
  return out;
}

int CRD_Control::EnvelopeRead(const std::string& reply, const char* prefix, int base, RD_Envelope& out) {
  out = RD_Envelope{};
  pugi::xml_document doc;
  const pugi::xml_parse_result parsed = doc.load_buffer(reply.data(), reply.size());
  // Structural errors are the caller's base plus an offset, so one number shows both the caller
  // and the check: base 11000 with no status element gives 11005.
  auto fail = [&](int offset) {
    rdcontrol::SetError(base + offset, brenlo::text::Format("%s error %d", prefix, base + offset), true);
    return base + offset;
  };
  if (!parsed) {
    LogPrintf("%s %d@%d %s", prefix, static_cast<int>(parsed.status), static_cast<int>(parsed.offset),
              parsed.description());
    return fail(0);
  }
  const pugi::xml_node response = doc.child("response");
  if (!response) return fail(1);
  const pugi::xml_node from = response.child("from_resdiary");
  if (!from) return fail(10);
  if (from.text().as_int() == 0) return fail(99);
  const pugi::xml_node status = response.child("status");
  if (!status) return fail(5);
  out.status = status.text().as_int();
  const pugi::xml_node data = response.child("data");
  // Reading a missing node is harmless in pugixml and gives an empty string; whether data must
  // exist is decided below, for status 200.
  out.data = data.text().get();
  if (out.status == 200) {
    if (!data) return fail(15);
    return 0;
  }
  if (out.status == 400) {
    static const char kMarker[] = "\"ErrorMessage\":\"";
    // Takes the message out of the JSON text without a JSON parser. In {"ErrorMessage":"No table"}
    // the marker is found at 1 and is 16 characters long, so the message runs from 17 up to the
    // closing quote and brace at 25. Without the marker the whole data text is the message.
    const size_t at = out.data.find(kMarker);
    if (at == std::string::npos) {
      out.serverMessage = out.data;
    } else {
      const size_t from = at + sizeof kMarker - 1;
      const size_t end = out.data.find("\"}", from);
      out.serverMessage = out.data.substr(from, end == std::string::npos ? std::string::npos : end - from);
    }
  }
  S().serverMessage = out.serverMessage;
  const char* text = out.status == 400   ? "Bad request"
                     : out.status == 403 ? "Forbidden, authentication failure"
                     : out.status == 404 ? "Resource not found"
                     : out.status == 500 ? "Server exception"
                                         : "RD Error";
  // Service errors return the service's own status, such as 403, not base plus offset. Callers
  // test for nonzero.
  rdcontrol::SetError(out.status, text, false);
  return out.status;
}

int CRD_Control::Exchange(const std::string& request, std::string& reply) {
  reply.clear();
  // One allowance covers both waits: with 30000, spending 2000 on the queue leaves 28000 for the
  // reply. It counts the requested poll times, not a clock.
  int left = S().timeoutMs;
  // A queued update under way ends first; then the queue waits until this reply is read.
  RDMwHold(true);
  while (RDMwBusy() && left > 0) {
    rdcontrol::PollWaitMs(20);
    left -= 20;
  }
  if (!theMWbridge_Request(request.data(), static_cast<int>(request.size()))) {
    // The hold must be released on this path too, or the queued updates would stay stopped.
    RDMwHold(false);
    return 1;
  }
  int state = RDMwState();
  // A failed or removed bridge ends the wait at once instead of using up the allowance.
  while (state != kRDComplete && state != kRDFailed && state != kRDNoBridge && left > 0) {
    rdcontrol::PollWaitMs(100);
    left -= 100;
    state = RDMwState();
  }
  // The reply is read before the hold is released, because the next queued request may replace the
  // bridge that carries it. Failure and timeout both end as 2.
  const bool answered = RDMwReply(reply);
  RDMwHold(false);
  return answered ? 0 : 2;
}

int CRD_Control::BarTableArea() { return S().barTableArea; }
int CRD_Control::WalkInDuration() { return S().walkinDuration; }
bool CRD_Control::WalkInOverride() { return S().walkinOverride; }

void RDSetPollWait(bool (*wait)(int ms)) {
  // Null restores a plain sleep. The returned false is not used by PollWaitMs.
  S().pollWait = wait ? wait : [](int ms) {
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
    return false;
  };
}

// The external interface settings editor.
#include "manager/reference/frmXInterface2015.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "manager/shell/ado/Ado.h"
#include "manager/shell/core/MainFrame.h"
#include "manager/shell/core/Module1.h"
#include "manager/shell/core/Services.h"
#include "manager/shell/core/clsDBTable.h"
#include "platform/sql/Connection.h"
#include "platform/text/Text.h"

namespace brenlo::manager {

using ado::Variant;

namespace {

// Edits the external interface settings of one CfgSys row on six tab pages. The constructor
// creates the controls by name and tags them with a page and often a frame; the type handlers then
// show or hide whole frames by comparing that tag. On loading, RowSource sets bInitOn,
// BindControls fills the lists and binds the columns, and AfterShow derives the remaining state
// before it clears the flag. The kitchen courses are not bound to the row: KitchenMonitorShow
// reads them into Courses, clicks change them there, and SavePrepare writes them back before the
// base form saves.
const char kEft[] = "EFT", kCashRsp[] = "CashRSP", kHotel[] = "Hotel", kKScreen[] = "Kitchen Monitor",
           kLoyalty[] = "Loyalty", kRemote[] = "Remote";
// These texts are the tags by which EftTypeChanged, LoyTypeChanged and RemoteProtocolClicked find
// their controls. Their blanks are part of the value, so use the constants and do not retype the
// texts.
const char kCommidea[] = " Commidea-specific", kOciusII[] = "framOciusII", kIngenico[] = " Ingenico specific ",
           kFtp[] = " FTP ", kRealtime[] = " Realtime specific  ", kLog[] = "framLoy1", kBlueRunner[] = " BlueRunner specific";
// Indexed by hotel type: slot 0 stands for "None", and 1 to 4 match the codes of cbHotelType.
const char* const kHotelFrames[5] = {"", "frmHotel1", "frmHotel2", "frmHotel3", "frmHotel4"};
// A letter's position is its course number: '0' is 0, 'S' 1, 'M' 2 and 'D' 3. KSAnalysisText
// writes by this table and KitchenMonitorShow reads by it, so a new order would change the meaning
// of stored rows.
const char kCourseCodes[] = "0SMD";

bool IsOneOf(int t, std::initializer_list<int> set) { return std::find(set.begin(), set.end(), t) != set.end(); }

}  // namespace

// In the order of kCourseCodes, since the same course number indexes both.
const char* const frmXInterface2015Form::kCourseNames[4] = {" None", " Starters", " Mains", " Desserts"};

// Works out the layout from the type alone. Type 20, for example, shows the Ingenico frame, hides
// the file exchange area and switches cashback off.
EftTypeRules EftTypeRulesFor(int t) {
  EftTypeRules r{};
  const bool known = IsOneOf(t, {0, 2, 3, 4, 5, 6, 7, 9, 10, 20, 30});
  // An unlisted type is treated as "None": 8 gives the same rules as 0.
  if (!known) t = 0;
  r.portVisible = t == 7;
  r.feaVisible = !IsOneOf(t, {7, 9, 10, 20, 30});
  r.commideaVisible = t == 6;
  // Wider than commideaVisible: types 4 and 5 enable these fields, but their frame is shown for
  // type 6 alone.
  r.commideaEnabled = IsOneOf(t, {4, 5, 6});
  r.billManagerVisible = t == 9 || t == 30;
  r.ingenicoVisible = t == 20;
  r.cashbackEnabled = !IsOneOf(t, {2, 6, 9, 10, 20, 30});
  r.defaultFolder = t == 2 ? "C:\\YESPAY\\DATA " : t == 3 ? "G:\\SOLVESE" : IsOneOf(t, {4, 5, 6}) ? "G:\\SOFTEFT\\DATA" : "";
  return r;
}

// Builds 99 characters, one for each category from 1 to 99, with category n at position n - 1;
// elements 0 and 100 of the array are not read. Courses 2, 0, 3 for the first three categories
// begin the text with "M0D". A course outside 0 to 3 is written as '0'.
std::string KSAnalysisText(const int16_t courses[101]) {
  std::string s;
  for (int n = 1; n <= 99; ++n) s += kCourseCodes[courses[n] >= 0 && courses[n] <= 3 ? courses[n] : 0];
  return s;
}

// Hands the same control back, so that creating, placing and setting a property fit in one
// statement.
BoundControl& frmXInterface2015Form::On(BoundControl& c, const char* page, const char* frame) {
  c.page = page;
  c.frame = frame;
  return c;
}

// The handler keeps the box's name as a pointer and looks the control up at each click, so the
// name must outlive the form's handlers; the callers pass literals.
void frmXInterface2015Form::UpDown(const char* name, const char* box, const char* page, int lo, int hi, const char* frame) {
  On(Add(ControlKind::UpDown, name, ""), page, frame).onArrow = [this, box, lo, hi](int delta) {
    BoundControl& t = C(box);
    // The arrows do nothing while their box is disabled.
    if (!t.enabled) return;
    long long v = lo;
    // Text that is no number counts from the lower limit.
    if (!brenlo::text::ParseInt(std::string(brenlo::text::TrimBlanks(t.text)), v)) v = lo;
    // Clamped after the step: with limits 1 and 4, "4" stepped up by 1 stays 4, while unreadable
    // text stepped up by 1 becomes 2.
    t.UserText(std::to_string(std::clamp<long long>(v + delta, lo, hi)));
  };
}

frmXInterface2015Form::frmXInterface2015Form() : DetailForm("frmXInterface2015", "External Interfaces") {
  width = 10800;
  height = 8400;
  tabsName = "sstab1";
  // PageOfKey returns positions in this list, so its key table must keep the same order.
  pages = {kEft, kCashRsp, kHotel, kKScreen, kLoyalty, kRemote};
  // EFT
  On(AddCombo("dcEftType", "Interface Type:"), kEft).onChange = [this] { EftTypeChanged(); };
  On(AddText("txtEftReq", "File exchange area:", 100), kEft);
  On(AddText("txtEftPort", "Port:", 1), kEft).digitsOnly = true;
  UpDown("udEftPort", "txtEftPort", kEft, 1, 4);
  On(AddCheck("chkEftCashbackEnable", "Cashback allowed:"), kEft);
  On(AddText("txtEftCashbackMax", "Max cashback (\xA3):", 5), kEft).digitsOnly = true;
  On(AddCheck("chkEftGratuity", "Gratuity line on store voucher"), kEft);
  BoundControl& grat = On(AddText("txtGratMax", "Maximum Gratuity (%):", 0), kEft);
  grat.writeThrough = true;
  // The percentage moves in tenths, so it has its own step routine in place of the whole-number
  // UpDown.
  On(Add(ControlKind::UpDown, "udGratMax", ""), kEft).onArrow = [this](int delta) { GratMaxStep(delta * 0.1); };
  On(AddText("txtEftAccount", "Eft Account:", 3), kEft, kCommidea);
  On(AddCheck("chkEftNoChk", "Manual entry of all supplementary data"), kEft, kCommidea);
  On(AddCombo("dcEftEOD", "EOD Handling:"), kEft, kCommidea);
  On(AddCheck("chkBillManagerEnable", "Allow bill lodging"), kEft, kOciusII);
  On(AddText("txtBillManagerTill", "Bill Manager Till No:", 3), kEft, kOciusII).digitsOnly = true;
  On(AddCombo("dcEftBillRefType", "Bill ref type:"), kEft, kOciusII);
  On(AddLabel("labHintIPA", ""), kEft, kOciusII).text =
      "For EFT terminals connected directly to a till, enter the terminal IP address for each till in Till Configuration";
  On(AddLabel("labOciusII", ""), kEft, kOciusII).text = "Commidea Ocius II specific ";
  // Without a main frame the click does nothing; void() gives the conditional's other branch the
  // matching type.
  On(AddButton("cmdTillConfig", "--> till config"), kEft, kIngenico).onClick = [] { Frame() ? Frame()->ToolDo("ID_CfgTill2") : void(); };
  On(AddLabel("labHintIngenico", ""), kEft, kIngenico).text = "Set the serial port in Till Configuration";
  // CashRSP
  On(AddCheck("chkCashRspEnable", "CASHRSP Enable:"), kCashRsp);
  On(AddCheck("chkCashRspUseFTP", "Use FTP:"), kCashRsp).onClick = [this] { CashRspUseFtpClicked(); };
  On(AddText("txtCashRspPath", "Path:", 100), kCashRsp);
  // The column holds 40 characters: the box takes no more.
  On(AddText("txtCashRspFtpDirectory", "FTP directory:", 40), kCashRsp);
  On(AddText("txtCashRspAltPath", "Secondary path:", 200), kCashRsp);
  On(AddCheck("chkCashRspExtendedFilenames", "Use extended filenames:"), kCashRsp);
  On(AddCheck("chkCashRspDescriptions", "Include descriptions (V20+):"), kCashRsp);
  On(AddCheck("chkCashRspEOD", "Process EOD:"), kCashRsp);
  BoundControl& vers = On(AddText("txtCashRspVers", "Use version:", 2), kCashRsp);
  vers.digitsOnly = true;
  vers.writeThrough = true;
  vers.onChange = [this] { CashRspVersChanged(); };
  UpDown("udCashRspVers", "txtCashRspVers", kCashRsp, 3, 10);
  // Hotel
  BoundControl& hotel = On(AddCombo("cbHotelType", "Selected interface type:"), kHotel);
  // The codes equal the list positions, and both are used: StateRefresh sets the code,
  // HotelTypeApply reads the position. The combo is bound to no column; its choice is kept in the
  // four enable flags.
  hotel.list = ValueList::Fixed("HotelType", "HotelTypeName", 20,
                                {{0, "None"}, {1, "Pexon POS Hotel"}, {2, "Hotel Standard"}, {3, "Innsite"}, {4, "Fidelio"}});
  hotel.onClick = [this] { HotelTypeApply(); };
  // The four hotel enable boxes are disabled for the user, because HotelTypeApply sets their flags
  // from the chosen type.
  On(AddCheck("chkHotelPexonPOSEnable", "Pexon POS Hotel enable:"), kHotel, kHotelFrames[1]).enabled = false;
  On(AddCheck("chkHtlEnable", "Standard Hotel enable:"), kHotel, kHotelFrames[2]).enabled = false;
  On(AddText("txtHtlReq", "Request path:", 100), kHotel, kHotelFrames[2]);
  On(AddText("txtHtlRsp", "Response path:", 100), kHotel, kHotelFrames[2]);
  On(AddText("txtHtlRspVers", "Use version:", 2), kHotel, kHotelFrames[2]).writeThrough = true;
  UpDown("udHtlRspVers", "txtHtlRspVers", kHotel, 4, 10, kHotelFrames[2]);
  On(AddCombo("dcHtlCardType", "Card Type:"), kHotel, kHotelFrames[2]);
  On(AddCheck("chkInnEnable", "Innsite enable:"), kHotel, kHotelFrames[3]).enabled = false;
  for (const char* box : {"txtInnTill", "txtInnPort"}) {
    BoundControl& b = On(AddText(box, box[4] == 'T' ? "Controlling Till No:" : "Connection Port No (1-4):", box[4] == 'T' ? 3 : 1),
                         kHotel, kHotelFrames[3]);
    b.digitsOnly = true;
    b.writeThrough = true;
  }
  UpDown("udInnTill", "txtInnTill", kHotel, 1, 999, kHotelFrames[3]);
  UpDown("udInnPort", "txtInnPort", kHotel, 1, 4, kHotelFrames[3]);
  On(AddCheck("chkMFEnable", "Fidelio enable:"), kHotel, kHotelFrames[4]).enabled = false;
  On(AddText("txtMFTill", "Controlling Till No:", 3), kHotel, kHotelFrames[4]);
  UpDown("udMFTill", "txtMFTill", kHotel, 1, 999, kHotelFrames[4]);
  On(AddText("txtMFPort", "Connection Port No (1-4):", 1), kHotel, kHotelFrames[4]);
  UpDown("udMFPort", "txtMFPort", kHotel, 1, 4, kHotelFrames[4]);
  On(AddText("txtMFID", "Source ID: (leave blank for default, the till number)", 29), kHotel, kHotelFrames[4]);
  On(AddCheck("chkMFTax", "Include tax:"), kHotel, kHotelFrames[4]);
  On(AddCombo("dcMFGCOn", "Guest check/Order number field:"), kHotel, kHotelFrames[4]);
  // Kitchen Monitor
  On(AddCheck("chkKScreenEnable", "Kitchen Monitor enable:"), kKScreen);
  On(AddText("txtKScreen", "Path:", 100), kKScreen);
  // The column holds 40 characters: the box takes no more.
  On(AddText("txtKScreenHdr", "Header:", 40), kKScreen);
  // One list of the monitors 1 to 9 serves the nine printer combos.
  std::vector<std::pair<int32_t, std::string>> monitors;
  for (int i = 1; i <= 9; ++i) monitors.emplace_back(i, std::to_string(i));
  for (int i = 0; i < 9; ++i) {
    // The index runs from 0 to 8 while the caption counts from 1, so "KP 1" is dcKPtoKS with index
    // 0.
    BoundControl& kp = On(Add(ControlKind::Combo, "dcKPtoKS", "KP " + std::to_string(i + 1), i), kKScreen, "KP to Monitor assignment");
    kp.list = ValueList::Fixed("KSn", "KSnText", 2, monitors);
  }
  On(AddLabel("labKM", ""), kKScreen, "Analysis Course assignment").text = "Click on row to change assignment";
  BoundControl& courses = On(Add(ControlKind::ReportList, "lvKMAnalysis", ""), kKScreen, "Analysis Course assignment");
  // The widths are shares of 80 units. The third column holds the course, and CourseClicked
  // rewrites it as columns[2].
  courses.headers = {{"No.", 9.0 / 80}, {"Analysis category", 40.0 / 80}, {"Course", 24.0 / 80}};
  courses.fontName = "Tahoma";
  courses.fontSize = 10;
  courses.onClick = [this] { CourseClicked(); };
  // Loyalty
  On(AddCombo("dcLoyType", "Loyalty Interface type:"), kLoyalty).onChange = [this] { LoyTypeChanged(); };
  On(AddCombo("dcLoyaltyBenefitsMode", "Loyalty Scheme Mode:"), kLoyalty, kRealtime);
  On(AddText("txtLoyReq", "Request path:", 100), kLoyalty, kRealtime);
  On(AddText("txtLoyTmo", "Response timeout (sec):", 4), kLoyalty, kRealtime).digitsOnly = true;
  On(AddCombo("dcLoyPMPoints", "Payment method for points:"), kLoyalty, kRealtime);
  On(AddCheck("chkSmartCardLoyaltyIndirect", "SmartCard by registration:"), kLoyalty, kRealtime);
  On(AddCombo("dcLoyLogType", "Loyalty log type:"), kLoyalty, kLog);
  On(AddText("txtLoyLogPath", "Logfile path:", 100), kLoyalty, kLog);
  On(AddCheck("chkLoyUseFtp", "Use FTP:"), kLoyalty, kLog);
  BoundControl& ip = On(AddText("txtBlueRunnerIp", "Bluerunner IP address:", 15), kLoyalty, kBlueRunner);
  ip.decimalOnly = true;
  // An address needs digits and points, but neither a minus nor a comma.
  ip.refusedKeys = "-,";
  // Remote
  On(AddCombo("dcRemoteProtocol", "Protocol:"), kRemote).onClick = [this] { RemoteProtocolClicked(); };
  On(AddText("txtRemoteURL", "IP Address/URL:", 40), kRemote, kFtp);
  On(AddText("txtRemoteUserName", "User name:", 20), kRemote, kFtp);
  // Shown masked: anyone passing the screen would read the FTP server's password.
  On(AddText("txtRemotePassword", "Password:", 20), kRemote, kFtp).password = true;
  On(AddText("txtRemoteFTPPort", "Port: (0 means use default)", 5), kRemote, kFtp).digitsOnly = true;
  AddCommandBar();
  // Comes after AddCommandBar, as the buttons must exist before they can be disabled.
  DisableNewAndDelete();
}

// Gives the page index of a key, such as 4 for "Loyalty", or -1 when none matches. Entries without
// text are passed over, so an empty key does not match them.
int frmXInterface2015Form::PageOfKey(const std::string& key) {
  static const char* const kKeys[] = {"Eft", "CashRsp", "", "KScreen", "Loyalty", ""};
  for (int i = 0; i < 6; ++i)
    if (*kKeys[i] && key == kKeys[i]) return i;
  return -1;
}

// Gives 0 for a missing row, a null, an empty value and a failed read alike, so a caller cannot
// tell these from a stored 0.
int32_t frmXInterface2015Form::RowI4(const char* column) const {
  ado::Recordset* rs = Row();
  if (!rs || rs->IsEOF() || rs->IsBOF()) return 0;
  try {
    const Variant v = rs->Get(column);
    return v.IsNull() || v.IsEmpty() ? 0 : v.AsI4();
  } catch (const std::exception&) {
    return 0;
  }
}

// Writes on a difference only, so that deriving the state of a loaded row does not mark it as
// changed without need. As RowI4 reads a null as 0, putting 0 leaves a null in place. A failed
// write is logged and the caller goes on.
void frmXInterface2015Form::PutIfChanged(const char* column, int32_t value) {
  ado::Recordset* rs = Row();
  if (!rs || rs->IsEOF() || rs->IsBOF() || RowI4(column) == value) return;
  try {
    rs->Put(column, Variant::FromI4(value));
  } catch (const std::exception& e) {
    LogPrintf("frmXInterface2015 %s: %s", column, e.what());
  }
}

std::string frmXInterface2015Form::RowSource(ado::Recordset& rs) {
  // From here until AfterShow ends, LoyTypeChanged must not replace the row's loyalty folders.
  bInitOn = true;
  return "SELECT * FROM CfgSys WHERE Numb=" + std::to_string(rs.Get("Numb").AsI4());
}

void frmXInterface2015Form::BindControls() {
  bInitOn = true;
  const std::pair<const char*, const char*> bound[] = {
      {"txtEftReq", "EftReq"}, {"txtGratMax", "GratMax"}, {"txtEftCashbackMax", "EftCashbackMax"},
      {"txtEftAccount", "EftAccountAN"}, {"txtEftPort", "EftPort"}, {"txtRemoteFTPPort", "RemoteFtpPort"},
      {"txtLoyTmo", "LoyTmo"}, {"txtRemoteURL", "RemoteURL"}, {"txtRemoteUserName", "RemoteUserName"},
      {"txtRemotePassword", "RemotePassword"}, {"txtBlueRunnerIp", "BlueRunnerIp"}, {"chkCashRspUseFTP", "CashRspUseFTP"},
      {"txtCashRspFtpDirectory", "CashRspFtpDirectory"}, {"chkEftGratuity", "EftGratuity"},
      {"chkEftCashbackEnable", "EftCashbackEnable"}, {"chkEftNoChk", "EftNoChk"}, {"chkBillManagerEnable", "EftBillManagerEnable"},
      {"txtBillManagerTill", "EftBillManagerTill"},
      // The cash response page
      {"txtCashRspPath", "CashRsp"}, {"chkCashRspEnable", "CashRspEnable"}, {"chkCashRspDescriptions", "CashRspDescriptions"},
      {"chkCashRspEOD", "CashRspEOD"}, {"txtCashRspVers", "CashRspVers"}, {"txtCashRspAltPath", "CashRspAltPath"},
      {"chkCashRspExtendedFilenames", "CashRspExtendedFilenames"},
      // The hotels
      {"txtHtlReq", "HtlReq"}, {"txtHtlRsp", "HtlRsp"}, {"chkHtlEnable", "HtlEnable"}, {"txtHtlRspVers", "HtlRspVers"},
      {"txtInnTill", "InnTill"}, {"chkInnEnable", "InnEnable"}, {"txtInnPort", "InnPort"}, {"txtMFTill", "MFTill"},
      {"chkMFEnable", "MFEnable"}, {"txtMFPort", "MFPort"}, {"txtMFID", "MFID"}, {"chkMFTax", "MFTax"},
      {"chkHotelPexonPOSEnable", "HotelPexonPOSEnable"},
      // The kitchen monitor and loyalty
      {"txtKScreenHdr", "KScreenHdr"}, {"txtKScreen", "KScreen"}, {"chkKScreenEnable", "KScreenEnable"},
      {"txtLoyLogPath", "LoyLogPath"}, {"txtLoyReq", "LoyReq"}, {"chkLoyUseFtp", "LoyUseFtp"},
      {"chkSmartCardLoyaltyIndirect", "SmartCardLoyaltyIndirect"}};
  // The lists are filled before their columns are bound further down. EftTypeRulesFor also knows
  // types 3, 4, 5 and 7, which are not offered here.
  C("dcEftType").list = ValueList::Fixed("EftType", "EftTypeName", 25,
                                         {{0, "None"}, {2, "Yes-Pay Chip&Pin"}, {6, "Commidea Ocius"}, {9, "Commidea Ocius II"},
                                          {10, "Commidea Ocius Sentinel"}, {20, "Ingenico I"}, {30, "Verifone Payment Manager"}});
  C("dcEftEOD").list = ValueList::Texts("EftEOD", 10, {"EOD"});
  C("dcRemoteProtocol").list = ValueList::Fixed("RemoteProtocol", "RPText", 20, {{0, "None"}, {1, "ftp (active)"}, {2, "ftp (passive)"}});
  C("dcEftBillRefType").list = ValueList::Fixed("EftBillRefType", "EftBillRefTypeText", 20,
                                                {{0, "Table / Server"}, {2, "Table / Server (T/S)"}, {1, "Till / Tran no."}});
  C("dcHtlCardType").list = ValueList::Fixed("HtlCardType", "HtlCardTypeText", 20, {{0, "Basic"}, {1, "Enhanced 1"}});
  C("dcMFGCOn").list = ValueList::Fixed("MFGCon", "MFGConName", 20, {{0, "Transaction no."}, {1, "Table no."}});
  C("dcLoyaltyBenefitsMode").list = ValueList::Fixed(
      "LoyaltyBenefitsMode", "LoyaltyBenefitsModeName", 40, {{0, "Loyalty scheme from swipe card"}, {1, "Loyalty scheme from external system"}});
  C("dcLoyType").list = ValueList::Fixed("LoyType", "LoyTypeName", 20,
                                         {{0, "Standard"}, {1, "Realtime"}, {2, "Realtime Plus"}, {3, "BlueRunner"}, {4, "Loyalty Stamps"}});
  C("dcLoyLogType").list = ValueList::Fixed("Type", "TypeName", 20,
                                            {{0, "None"}, {1, "Simple (summary)"}, {2, "Detailed"}, {3, "Enhanced"}, {4, "Enhanced+"}});
  // A failed read of the payment methods is logged, and the remaining controls are still bound.
  try {
    C("dcLoyPMPoints").list = ValueList::Query("SELECT PymNo, (CAST(PymNo AS CHAR(2)) + ' ' + Name) AS PM FROM PayMeths ORDER BY PymNo",
                                               "PymNo", "PM");
  } catch (const std::exception& e) {
    LogPrintf("frmXInterface2015 payment methods: %s", e.what());
  }
  // The first name of each pair must be spelled as in the constructor, since C looks the control
  // up by it.
  for (const auto& [control, column] : bound) binder.Bind(C(control), column);
  const std::pair<const char*, const char*> lists[] = {
      {"dcEftType", "EftType"}, {"dcEftEOD", "EftEOD"}, {"dcRemoteProtocol", "RemoteProtocol"},
      {"dcEftBillRefType", "EftBillRefType"}, {"dcHtlCardType", "HtlCardType"}, {"dcMFGCOn", "MFGCon"},
      {"dcLoyaltyBenefitsMode", "LoyaltyBenefitsMode"}, {"dcLoyType", "LoyType"}, {"dcLoyLogType", "LoyLogType"},
      {"dcLoyPMPoints", "LoyPMPoints"}};
  for (const auto& [control, column] : lists) binder.Bind(C(control), column);
  // Combo index 0 goes with column KScreenKP1, and index 8 with KScreenKP9.
  for (int i = 0; i < 9; ++i) binder.Bind(C("dcKPtoKS", i), ("KScreenKP" + std::to_string(i + 1)).c_str());
  // The course list has no binding, so it is filled from the row here.
  KitchenMonitorShow();
}

// StateRefresh runs while bInitOn is still set: the loyalty type is then noted as shown and the
// stored folders stay. Clearing the flag earlier could replace them on loading.
void frmXInterface2015Form::AfterShow() {
  StateRefresh();
  // Without a matching key the page is left as it is.
  if (const int page = PageOfKey(sInitialTab); page >= 0) ShowPage(page);
  bInitOn = false;
  DisableNewAndDelete();
  ShowAll();
}

// Covers the port, the file exchange area and the gratuity controls. EftTypeChanged sets the
// gratuity controls once more afterwards.
void frmXInterface2015Form::EftTypeLayout(int type) {
  const EftTypeRules r = EftTypeRulesFor(type);
  for (const char* c : {"txtEftPort", "udEftPort"}) C(c).visible = r.portVisible;
  C("txtEftReq").visible = r.feaVisible;
  for (const char* c : {"chkEftGratuity", "txtGratMax", "udGratMax"}) C(c).enabled = r.feaVisible;
}

// Switches the fields of the Commidea frame; whether they are visible is decided separately in
// EftTypeChanged.
void frmXInterface2015Form::EftCommideaEnable(bool enable) {
  for (const char* c : {"chkEftNoChk", "dcEftEOD", "txtEftAccount"}) C(c).enabled = enable;
}

void frmXInterface2015Form::EftTypeChanged() {
  const Variant code = C("dcEftType").code;
  // A type not yet chosen is handled as "None".
  const int t = code.IsNull() || code.IsEmpty() ? 0 : code.AsI4();
  const EftTypeRules r = EftTypeRulesFor(t);
  // A control belongs to one frame, so at most one of the three tests applies to it; controls with
  // other tags keep their state.
  for (const auto& c : Controls()) {
    if (c->frame == kOciusII) c->visible = r.billManagerVisible;
    if (c->frame == kIngenico) c->visible = r.ingenicoVisible;
    if (c->frame == kCommidea) c->visible = r.commideaVisible;
  }
  // The hint lies in the frame that types 9 and 30 share, so this must follow the loop, which
  // would otherwise show it for 30 too.
  C("labHintIPA").visible = t == 9;
  if (t == 9) C("labOciusII").SetText("Commidea Ocius II specific");
  if (t == 30) {
    C("labOciusII").SetText("Verifone Payment Manager specific");
    // The payment manager lodges every bill: lodging stays on.
    BoundControl& lodging = C("chkBillManagerEnable");
    // Enabled so that the tick can be set by a click, then disabled again below so that the user
    // cannot remove it.
    lodging.enabled = true;
    if (lodging.value != 1) lodging.UserClick(1);
    PutIfChanged("EftBillManagerEnable", 1);   // stored as the tills read a set flag
    lodging.enabled = false;
  }
  EftTypeLayout(t);
  // Suggests a folder for an empty box only. A text already there is kept, even one suggested for
  // a type chosen earlier.
  if (*r.defaultFolder && C("txtEftReq").text.empty()) C("txtEftReq").SetText(r.defaultFolder);
  EftCommideaEnable(r.commideaEnabled);
  // Must come after EftTypeLayout, as it has the last word on the gratuity controls: for type 2
  // the layout enables them and this loop disables them again.
  for (const char* c : {"chkEftCashbackEnable", "txtEftCashbackMax", "chkEftGratuity", "udGratMax", "txtGratMax"})
    C(c).enabled = r.cashbackEnabled;
  ShowAll();
}

// Moves the gratuity limit by one step within 0 to 100. An empty box, or text that does not start
// with a number, counts as 0.
void frmXInterface2015Form::GratMaxStep(double step) {
  BoundControl& box = C("txtGratMax");
  if (!box.enabled) return;
  double v = 0;
  try {
    v = std::stod(box.text.empty() ? std::string("0") : box.text);
  } catch (const std::exception&) {
    v = 0;
  }
  // Single precision, as the value is kept, rounded to the step shown.
  const float next = static_cast<float>(std::round((v + step) * 10) / 10);
  // A step out of range is dropped, not clamped: at 100 a step of 0.1 would give 100.1, so the box
  // stays at 100.
  if (next < 0 || next > 100) return;
  // The six digits of %g hide the single-precision remainder, so 12.3 plus 0.1 is shown as 12.4,
  // and a whole value such as 5 has no decimals.
  box.UserText(brenlo::text::Format("%g", static_cast<double>(next)));
}

// The FTP directory and the path with its extended names exclude each other on the page. Only the
// display changes here; SavePrepare sets the path for FTP.
void frmXInterface2015Form::CashRspUseFtpClicked() {
  const bool ftp = C("chkCashRspUseFTP").value != 0;
  C("txtCashRspFtpDirectory").visible = ftp;
  C("txtCashRspPath").visible = C("chkCashRspExtendedFilenames").visible = !ftp;
  ShowAll();
}

void frmXInterface2015Form::CashRspVersChanged() {
  long long v = 0;
  if (!brenlo::text::ParseInt(std::string(brenlo::text::TrimBlanks(C("txtCashRspVers").text)), v)) v = 0;
  // Descriptions need version 20: "20" enables the tick, "10" or unreadable text disables it.
  C("chkCashRspDescriptions").enabled = v >= 20;
}

void frmXInterface2015Form::RemoteProtocolClicked() {
  // Read from the row and not from the combo, so the choice must already be stored there when this
  // runs. Protocols 1 and 2 show the FTP fields, 0 hides them.
  const bool shown = RowI4("RemoteProtocol") > 0;
  for (const auto& c : Controls())
    if (c->frame == kFtp) c->visible = shown;
  ShowAll();
}

// Makes the chosen hotel type the one active interface: its frame is shown and its flag set, while
// the other three are hidden and cleared.
void frmXInterface2015Form::HotelTypeApply() {
  const int index = C("cbHotelType").ListIndex();
  for (const auto& c : Controls())
    for (int i = 1; i <= 4; ++i)
      if (c->frame == kHotelFrames[i]) c->visible = index == i;
  const char* const flags[5] = {"", "HotelPexonPOSEnable", "HtlEnable", "InnEnable", "MFEnable"};
  // Position 3, for example, puts InnEnable to 1 and the other three flags to 0; a position
  // outside 1 to 4 clears all four.
  for (int i = 1; i <= 4; ++i) PutIfChanged(flags[i], index == i ? 1 : 0);
  const char* const boxes[5] = {"", "chkHotelPexonPOSEnable", "chkHtlEnable", "chkInnEnable", "chkMFEnable"};
  // The flags were put straight into the row, so the tick boxes are shown again from it.
  for (int i = 1; i <= 4; ++i) binder.ShowControl(C(boxes[i]));
  ShowAll();
}

// Derives what the bindings alone do not show. AfterShow and CmdRestore call it with bInitOn set,
// which LoyTypeChanged at its end depends on.
void frmXInterface2015Form::StateRefresh() {
  RemoteProtocolClicked();
  CashRspUseFtpClicked();
  int index = 0;
  const char* const flags[] = {"HotelPexonPOSEnable", "HtlEnable", "InnEnable", "MFEnable"};
  // The first flag set wins. With HtlEnable and MFEnable both stored the index becomes 2, and
  // HotelTypeApply then clears MFEnable in the row.
  for (int i = 0; i < 4 && index == 0; ++i)
    if (RowI4(flags[i]) != 0) index = i + 1;
  C("cbHotelType").SetCode(Variant::FromI4(index));
  HotelTypeApply();
  LoyTypeChanged();
}

// Fills the course list from the row's letters and the category names in SysValues. If the
// categories cannot be read, the list is shown with the entries gathered so far.
void frmXInterface2015Form::KitchenMonitorShow() {
  std::string s;
  try {
    if (ado::Recordset* rs = Row(); rs && !rs->IsEOF()) {
      const Variant v = rs->Get("KSAnalysis");
      if (!v.IsNull() && !v.IsEmpty()) s = v.AsText();
    }
  } catch (const std::exception&) {
  }
  // Missing letters count as starters: a stored "MD" makes category 1 a main, 2 a dessert and the
  // rest starters. The padding also keeps the index n - 1 below within the text.
  if (s.size() < 99) s.append(99 - s.size(), 'S');
  BoundControl& list = C("lvKMAnalysis");
  list.entries.clear();
  list.selectedEntry = -1;
  try {
    ado::Recordset rs;
    // The limits 1 to 99 match the positions of the stored text; a number outside them would index
    // past its ends.
    rs.Open("SELECT * FROM SysValues WHERE FieldName='Category' AND [sValue]<>'' AND [FieldIndex]>0 AND [FieldIndex]<=99 "
            "ORDER BY [FieldIndex]",
            *Module1().SharedConnection, ado::adOpenStatic, ado::adLockReadOnly);
    for (; !rs.IsEOF(); rs.MoveNext()) {
      const int n = rs.Get("FieldIndex").AsI4();
      const Variant name = rs.Get("sValue");
      const char* code = std::strchr(kCourseCodes, s[static_cast<size_t>(n - 1)]);
      // strchr also finds the closing null character, hence the second test. A letter not in the
      // table leaves the course as it was.
      if (code && *code) Courses[n] = static_cast<int16_t>(code - kCourseCodes);
      // (Appended, not summed: GCC 12 warns of a false overlap in "A" + text.)
      const std::string number = std::to_string(n);
      // The key is a letter followed by the number, as in "A12"; CourseClicked drops the letter to
      // get 12 back.
      std::string key(1, 'A'), shown(1, ' ');
      key += number;
      shown += number;
      list.entries.push_back(
          {key, {shown, name.IsNull() ? std::string() : name.AsText().substr(0, 25), kCourseNames[Courses[n]]}, false});
    }
  } catch (const std::exception& e) {
    LogPrintf("frmXInterface2015 categories: %s", e.what());
  }
  list.Show();
}

// Moves the selected category on by one course. The change stays in Courses and the list until
// SavePrepare stores it.
void frmXInterface2015Form::CourseClicked() {
  BoundControl& list = C("lvKMAnalysis");
  // Nothing may be selected: the list is filled with selectedEntry at -1.
  if (list.selectedEntry < 0 || list.selectedEntry >= static_cast<int>(list.entries.size())) return;
  CheckListEntry& e = list.entries[static_cast<size_t>(list.selectedEntry)];
  long long n = 0;
  if (!brenlo::text::ParseInt(e.key.substr(1), n) || n < 1 || n > 99) return;
  // Goes round through none, starters, mains and desserts: from 3 the next is (3 + 1) % 4 = 0.
  Courses[n] = static_cast<int16_t>((Courses[n] + 1) % 4);
  e.columns[2] = kCourseNames[Courses[n]];
  list.Show();
}

// Fits the page to the loyalty type and, when the user has changed the type, replaces the folders.
// Types 1, 2 and 4 count as realtime.
void frmXInterface2015Form::LoyTypeChanged() {
  const Variant code = C("dcLoyType").code;
  const int t = code.IsNull() || code.IsEmpty() ? 0 : code.AsI4();
  const bool realtime = t == 1 || t == 2 || t == 4;
  for (const auto& c : Controls()) {
    if (c->frame == kRealtime) c->visible = realtime;
    if (c->frame == kBlueRunner) c->visible = t == 3;
    if (c->frame == kLog) c->visible = t != 3;
  }
  C("txtLoyReq").enabled = realtime;
  // This and the next line narrow what the loop has just shown by frame, so they must follow it.
  C("dcLoyaltyBenefitsMode").visible = realtime && t != 4;
  C("chkLoyUseFtp").visible = t != 4 && t != 3;
  // Type 4 hides the scheme mode and the FTP tick, so both are reset and no earlier choice stays
  // behind unseen.
  if (t == 4) {
    PutIfChanged("LoyaltyBenefitsMode", 0);
    binder.ShowControl(C("dcLoyaltyBenefitsMode"));
    if (C("chkLoyUseFtp").value != 0) C("chkLoyUseFtp").UserClick(0);
  }
  // The folders follow the type only when the user changes it: a loaded or restored row keeps its own.
  // (The list shows its value again after every command: only a new type is a change.)
  const bool changedType = t != loyTypeShown_;
  // Noted during loading too, so the first change by the user is compared with the loaded type.
  loyTypeShown_ = t;
  // Changing from type 0 to 1 puts G:\LOYREQ and G:\LOYLOG into the row, replacing paths typed
  // before. Changing to 3 moves the log to the DATA\LOG folder under DataRoot.
  if (!bInitOn && changedType) {
    const std::pair<const char*, std::string> paths[] = {
        {"LoyReq", realtime ? "G:\\LOYREQ" : ""},
        {"LoyLogPath", realtime ? std::string("G:\\LOYLOG") : Module1().DataRoot + "\\DATA\\LOG"}};
    ado::Recordset* rs = Row();
    for (const auto& [column, path] : paths) {
      // Tried separately for each column, so a failure on one still lets the other be written.
      try {
        if (rs && !rs->IsEOF()) rs->Put(column, Variant::FromText(path));
      } catch (const std::exception& e) {
        LogPrintf("frmXInterface2015 %s: %s", column, e.what());
      }
    }
    // The paths went into the row past their boxes, so both boxes are shown again from it.
    binder.ShowControl(C("txtLoyReq"));
    binder.ShowControl(C("txtLoyLogPath"));
  }
  // Lies in the realtime frame but belongs to type 1 alone, so it too is set after the loop.
  C("chkSmartCardLoyaltyIndirect").visible = t == 1;
  ShowAll();
}

// Brings into the row what no binding carries there. It has to run before the base form saves.
void frmXInterface2015Form::SavePrepare() {
  ado::Recordset* rs = Row();
  if (!rs || rs->IsEOF()) return;
  const std::string ks = KSAnalysisText(Courses);
  const Variant stored = rs->Get("KSAnalysis");
  // Trailing blanks of the stored text are ignored, so padding alone does not make the row count
  // as changed.
  if (stored.IsNull() || stored.IsEmpty() || brenlo::text::TrimRight(stored.AsText()) != ks) rs->Put("KSAnalysis", Variant::FromText(ks));
  if (C("chkCashRspUseFTP").value != 0) {
    // With FTP the path box is hidden and the path is a fixed work folder. It is set after
    // CmdUpdate's own flush, so a second flush takes it into the row.
    C("txtCashRspPath").SetText("C:\\Tpro\\Work\\CashRsp");
    binder.Flush();
  }
}

void frmXInterface2015Form::CmdUpdate() {
  // Text still waiting in the boxes goes into the row first, then the derived values, and only
  // then is the row saved.
  binder.Flush();
  SavePrepare();
  DetailForm::CmdUpdate();
}

void frmXInterface2015Form::CmdRestore() {
  // The restored row keeps its own folders: the loyalty rule runs as at loading.
  bInitOn = true;
  DetailForm::CmdRestore();
  // The boxes are shown from the restored row before StateRefresh, because LoyTypeChanged takes
  // the type from its combo.
  binder.ShowRow();
  StateRefresh();
  bInitOn = false;
}

void frmXInterface2015Form::CmdCancel() {
  // Showing the row again may run the type handlers; with the flag set, a loyalty type that goes
  // back to its old value does not replace the folders.
  bInitOn = true;
  DetailForm::CmdCancel();
  binder.ShowRow();
  bInitOn = false;
}

}  // namespace brenlo::manager

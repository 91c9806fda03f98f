// The first part of a till's settings editor.
#include "manager/tillconfig/frmCfgTill.h"

#include <stdexcept>
#include <string_view>

#include "manager/catalogue/CatalogueAdapter.h"
#include "manager/shell/core/MainFrame.h"
#include "manager/shell/core/Module1.h"
#include "manager/shell/core/RecordRoutines.h"
#include "manager/shell/core/Services.h"
#include "manager/tillconfig/TillRules.h"
#include "manager/tillconfig/clsCfgTill.h"
#include "manager/tillconfig/TillValueLists.h"
#include "platform/sql/Connection.h"
#include "platform/text/Text.h"

namespace brenlo::manager {

namespace {
using ado::Variant;

// The captions double as page keys: TillFields, kTillOptions and kTillPrinterBoxes name their page
// with these same spellings, doubled ampersand included. A caption changed here has to change in
// those tables and in the constructor's literals too.
const char* const kTillPages[] = {"General", "Options", "Options(2)", "Physical", "Printers", "Order printers",
                              "Audit&&Log", "Texts", "Screen Saver", "MCR Usage", "Reports", "Banner",
                              "Loyalty", "T&&A", "Bills && Receipts", "EFT"};

// The kind picks the branch of the constructor's loop: a text box with its length and flags, or a
// check box, for which maxLength and flags are not looked at.
enum TillKind : char { kTillText = 't', kTillCheck = 'c' };
// Bits that combine, so kTillDigits | kTillRight is 1 + 16 = 17. kTillAtOnce turns on the
// control's own writeThrough, while kTillAtOnceUnlessLoading installs a change handler that
// flushes the box to the row except while Loading is set.
enum TillFlag : int { kTillDigits = 1, kTillDecimal = 2, kTillAtOnce = 4, kTillAtOnceUnlessLoading = 8, kTillRight = 16 };

// One entry drives two steps that must agree: the constructor makes the control from it, and
// BindControls ties that control to the column. Adding an entry is therefore enough to get a new
// plain field on a tab.
struct TillField {
  const char* page;
  const char* inner;
  const char* control;
  int index;
  const char* caption;
  // Column of the till's CfgTills row that the control is bound to.
  const char* column;
  TillKind kind;
  int maxLength = 0;
  int flags = 0;
};

// The bound boxes and single check boxes in the order a till binds them.
const std::vector<TillField>& TillFields() {
  // Built on the first call and shared by reference afterwards. Control names must stay unique,
  // because Keep files controls by name and index: a second entry of the same name would take the
  // first one's place in byName_, and C would no longer reach the first.
  static const std::vector<TillField> fields = {
      {"General", "", "txtTblMin", -1, "Table numbers:", "TblMin", kTillText, 3},
      {"General", "", "txtTblMax", -1, "to", "TblMax", kTillText, 3},
      {"General", "", "txtQtyMax", -1, "Max quantity:", "QtyMax", kTillText, 4},
      {"General", "", "txtScrlTime", -1, "Scroll time:", "ScrlTime", kTillText, 2},
      {"General", "", "txtPrcDflt", -1, "Price Band Default:", "PrcDflt", kTillText, 2, kTillAtOnceUnlessLoading},
      {"General", "", "txtPrcVIP", -1, "Price Band VIP:", "PrcVip", kTillText, 2, kTillAtOnceUnlessLoading},
      {"Texts", "", "txtScrlText", -1, "Scroll text", "ScrlText", kTillText, 44},
      {"Texts", "", "txtMultibuy", -1, "Multibuy text", "MultiBuyText", kTillText, 25},
      {"Options", "", "txtPLUShift", -1, "PLU Shift:", "PLUShift", kTillText, 7},
      {"General", "", "txtServerTimeout", -1, "Server timeout (secs):", "ServerTimeout", kTillText, 4, kTillDigits | kTillAtOnce},
      {"General", "", "txtCashLimitDrawer", -1, "Cash limit (\xA3):", "CashLimitDrawer", kTillText, 5, kTillDigits | kTillRight},
      {"MCR Usage", "", "txtServerSwipe", -1, "Format:", "ServerSwipe", kTillText, 30},
      {"MCR Usage", "", "txtMacSwipe", -1, "Format:", "MacSwipe", kTillText, 30},
      {"MCR Usage", "", "txtCustomerSwipe", -1, "Format:", "CustomerSwipe", kTillText, 30},
      {"MCR Usage", "", "txtTableSwipe", -1, "Format:", "TableSwipe", kTillText, 30},
      {"MCR Usage", "", "txtSwipeCovers", -1, "Covers: ", "SwipeCovers", kTillText, 1, kTillDigits | kTillAtOnce},
      {"Screen Saver", "", "txtSSTimer", -1, "Screen Saver delay (seconds):", "SSTimer", kTillText, 4, kTillDigits | kTillAtOnce},
      {"Screen Saver", "", "txtSSText", -1, "Screen Saver text:", "SSText", kTillText, 40},
      {"Texts", "", "txtKPBarName", -1, "KP Bar Name", "KPBarName", kTillText, 39},
      {"Banner", "", "txtBannerText", -1, "Banner Message:", "BannerText", kTillText, 150},
      {"EFT", "", "txtEFTTermIPA", -1, "Terminal IP address\r\n(for direct connection)", "EFTTerminalIPA", kTillText, 20, kTillDecimal},
      {"Banner", "", "chkBannerUseSystem", -1, "Use System Banner Message", "BannerUseSystem", kTillCheck},
      {"Banner", "", "chkBannerEnable", -1, "Enable banner message display:", "BannerEnable", kTillCheck},
      {"Options(2)", "", "chkAltCurrency", -1, "Enable Dual Currency:", "AltCurrencyEnable", kTillCheck},
      {"Printers", "", "chkReceiptOnBillPrinter", -1, "Use bill printer for receipts", "ReceiptOnBillPrinter", kTillCheck},
      {"Loyalty", "", "chkLoyaltyShowAlways", -1, "Show Loyalty on every swipe", "LoyaltyShowAlways", kTillCheck},
      {"Bills && Receipts", "Bills", "chkDaySeqNoBill", -1, "Day seq no. on bill:", "DaySeqNoBill", kTillCheck},
      {"Bills && Receipts", "Receipts", "chkDaySeqNoReceipt", -1, "Day seq no. on receipt:", "DaySeqNoReceipt", kTillCheck},
      {"Order printers", "", "chkDaySeqNoKP", -1, "Day seq no. on KP:", "DaySeqNoKP", kTillCheck},
      {"Bills && Receipts", "Bills", "chkItemCountBill", -1, "Item count on bill:", "ItemCountBill", kTillCheck},
      {"Bills && Receipts", "Receipts", "chkItemCountRct", -1, "Item count on receipt:", "ItemCountRct", kTillCheck},
      {"General", "", "chkCoversCompulsory", -1, "compulsory:", "CoversCompulsory", kTillCheck},
      {"Options(2)", "", "chkDrawerExportAllow", -1, "Allow:", "DrawerExportAllow", kTillCheck},
      {"Options(2)", "", "chkDrawerExportPrint", -1, "Print Report:", "DrawerExportPrint", kTillCheck},
      {"Options(2)", "", "chkDrawerExportNoDrawer", -1, "No Drawer:", "DrawerExportNoDrawer", kTillCheck},
      {"Options(2)", "", "chkFloorButton", -1, "Show Floor button:", "FloorButton", kTillCheck},
      {"Bills && Receipts", "Bills", "chkBillAddr1", -1, "1", "BillAddr1", kTillCheck},
      {"Bills && Receipts", "Bills", "chkBillAddr2", -1, "2", "BillAddr2", kTillCheck},
      {"Bills && Receipts", "Bills", "chkBillAddr3", -1, "3", "BillAddr3", kTillCheck},
      {"Bills && Receipts", "Bills", "chkBillPostcode", -1, "Postcode:", "BillPostCode", kTillCheck},
      {"Bills && Receipts", "Bills", "chkBillSign", -1, "Signature line:", "BillSign", kTillCheck},
      {"Bills && Receipts", "Bills", "chkBillSubtot1", -1, "with Subtotal:", "BillSubtot1", kTillCheck},
      {"Bills && Receipts", "Receipts", "chkRctAddr1", -1, "1", "RctAddr1", kTillCheck},
      {"Bills && Receipts", "Receipts", "chkRctAddr2", -1, "2", "RctAddr2", kTillCheck},
      {"Bills && Receipts", "Receipts", "chkRctAddr3", -1, "3", "RctAddr3", kTillCheck},
      {"Bills && Receipts", "Receipts", "chkRctPostcode", -1, "Postcode:", "RctPostCode", kTillCheck},
      {"Bills && Receipts", "Receipts", "chkRctSign", -1, "Signature line:", "RctSign", kTillCheck},
      {"Order printers", "", "chkKPSuspendWarning", -1, "Warn on Held:", "KPSuspendWarning", kTillCheck},
      {"Order printers", "", "chkKPUseTableAreas", -1, "Use Table Areas:", "KPUseTableAreas", kTillCheck},
      {"Bills && Receipts", "Bills", "chkBillTel", -1, "Tel no.:", "BillTel", kTillCheck},
      {"Bills && Receipts", "Receipts", "chkRctTel", -1, "Tel no.:", "RctTel", kTillCheck},
      {"MCR Usage", "", "chkTableSwipeEnable", -1, "Enable", "TableSwipeEnable", kTillCheck},
      {"MCR Usage", "", "chkServerSwipeEnable", -1, "Enable", "ServerSwipeEnable", kTillCheck},
      {"MCR Usage", "", "chkLoyaltySwipeEnable", -1, "Allow direct loyalty swipe:", "LoyaltySwipeEnable", kTillCheck},
      {"MCR Usage", "", "chkMacSwipeEnable", -1, "Enable", "MacSwipeEnable", kTillCheck},
      {"MCR Usage", "", "chkCustomerSwipeEnable", -1, "Enable", "CustomerSwipeEnable", kTillCheck},
      {"MCR Usage", "", "chkCCTable", -1, "Allow Credit Card table assignment:", "CCTable", kTillCheck},
      {"Screen Saver", "", "chkSSEnable", -1, "Enable Screen Saver:", "SSEnable", kTillCheck},
      {"General", "", "chkUseFloat", -1, "Use float:", "UseFloat", kTillCheck},
      {"T&&A", "", "chkAttendanceEnable", -1, "Allow Time&&Attendance this till:", "AttendanceEnable", kTillCheck},
      {"Bills && Receipts", "Bills", "chkFullBillHeader", -1, "Full bill header:", "FullBillHeader", kTillCheck},
      {"Reports", "", "chkReportPaymentsByGroup", -1, "Payment by Group", "SessRepPaymentsByGroup", kTillCheck},
      {"Reports", "", "chkSessRepCash", -1, "Till Cash Report", "SessRepCash", kTillCheck},
      {"General", "", "chkOrderOnlyTill", -1, "Ordering only:", "OrderOnlyTill", kTillCheck},
      // The card-payment tab.
      {"EFT", "", "txtEftReq", -1, "File exchange area:", "EftReq", kTillText, 100},
      {"EFT", "", "txtEftPort", -1, "Port:", "EftPort", kTillText, 1},
      {"EFT", "", "chkEftGratuity", -1, "Gratuity line on store voucher", "EftGratuity", kTillCheck},
      {"EFT", "", "txtGratMax", -1, "Maximum Gratuity (%):", "GratMax", kTillText, 0, kTillAtOnce},
      {"EFT", "", "chkEftCashbackEnable", -1, "Cashback allowed:", "EftCashbackEnable", kTillCheck},
      {"EFT", "", "txtEftCashbackMax", -1, "Max cashback (\xA3):", "EftCashbackMax", kTillText, 5, kTillDigits},
      {"EFT", "", "txtEftAccount", -1, "Eft Account:", "EftAccountAN", kTillText, 3},
      {"EFT", "", "chkEftNoChk", -1, "Manual entry of all supplementary data", "EftNoChk", kTillCheck},
      {"EFT", "", "chkBillManagerEnable", -1, "Allow bill lodging", "EftBillManagerEnable", kTillCheck},
      {"EFT", "", "txtBillManagerTill", -1, "Bill ManagerTill:", "EftBillManagerTill", kTillText, 3, kTillDigits | kTillRight},
  };
  return fields;
}

// The numbered option boxes: index, caption, tab (sub-tab), column ("" none).
struct TillOptionBox {
  // Number of the box within chkOptions. OptionClicked tests these numbers directly (8, 9, 13, 15
  // and 30), and LockList names many of them, so renumbering means changing both.
  int index;
  const char* caption;
  const char* page;
  const char* inner;
  // An empty column keeps the box out of the binder. Boxes 8 and 9 are without one because they
  // share ConsolPrt as two bits, which OptionClicked writes and LoadExtraSettings reads.
  const char* column;
};
// The size must match the number of entries. A missing entry would be zero-initialised, and
// BindControls, which looks at the first character of each column, would then follow a null
// pointer.
const TillOptionBox kTillOptions[31] = {
    {0, "Auto table release:", "Options", "", "AutoRelease"},
    {1, "Auto receipt:", "Bills && Receipts", "Receipts", "AutoRect"},
    {2, "Server staydown:", "Options", "", "StayDown"},
    {3, "Void staydown:", "Options", "", "StayDownVoid"},
    {4, "Cash declaration:", "Options", "", "CashDecl"},
    {5, "Itemised receipt:", "Bills && Receipts", "Receipts", "ItmRct"},
    {6, "Auto loyalty:", "Options", "", "AutoLoyalty"},
    {7, "VAT receipt:", "Bills && Receipts", "Receipts", ""},
    {8, "Consolidated receipt:", "Bills && Receipts", "Receipts", ""},
    {9, "Consolidated bill:", "Bills && Receipts", "Bills", ""},
    {10, "Allow currency:", "Options", "", "ForexAllow"},
    {11, "Allow PLU text search:", "Options", "", "PLUText"},
    {12, "Autologon:", "Options", "", "AutoLogon"},
    {13, "Auto Active Tables:", "Options", "", "ActTabAuto"},
    {14, "Direct price entry:", "Options", "", "PriceAheadEnable"},
    {15, "Use Covers:", "General", "", "UseCovers"},
    {16, "Gratuity line on bill:", "Bills && Receipts", "Bills", "BillGratuity"},
    {17, "Auto bill on subtotal:", "Bills && Receipts", "Bills", "SubTotBill"},
    {18, "Receipt header at foot:", "Bills && Receipts", "Receipts", "RctHdrBottom"},
    {19, "Receipt on zero total:", "Bills && Receipts", "Receipts", "RctZero"},
    {20, "PLU report:", "Reports", "", "SessRepPlu"},
    {21, "PLU by Price Band report:", "Reports", "", "SessRepPluPBands"},
    {22, "Group report:", "Reports", "", "SessRepGroup"},
    {23, "Department report:", "Reports", "", "SessRepDept"},
    {24, "Covers report:", "Reports", "", "SessRepCovers"},
    {25, "Void Children:", "Options", "", "VoidChild"},
    {26, "Logoff on key out:", "Options", "", "KeyOutLogoff"},
    {27, "Item consolidate:", "Options", "", "AutoItemConsolidate"},
    {28, "Cash Payment big screen:", "Options", "", "PaymentBig"},
    {29, "Table compulsory w/food:", "Options", "", "FoodTableOnly"},
    {30, "Advanced:", "Options", "", "ActTabAuto2"},
};

// The printer box pairs: index, tab, caption of the enable box, column.
struct TillPrinterBox {
  // Number shared by the pair chkPr and txtPr. The numbers are not in display order and leave a
  // gap, so they are looked up through FindTillPrinterBox and not used as a position in the table.
  int index;
  const char* page;
  const char* caption;
  const char* column;
};
// The order printers do not count up with their index: box 14 is printer 3 (PrDsp3), box 20 is
// printer 4 (PrDsp4), and from there 11 down to 7 are printers 5 to 9. Take the column from this
// table and do not compute it from the index.
const TillPrinterBox kTillPrinterBoxes[] = {
    {0, "Printers", "Enable receipt", "PrRct"}, {1, "Printers", "Enable EFT", "PrEft"},
    {2, "Printers", "Enable bill", "PrBil"},    {3, "Printers", "Enable report", "PrRpt"},
    {4, "Printers", "Enable cheque", "PrChq"},  {5, "Printers", "Enable audit", "PrAud"},
    {6, "Printers", "Enable voucher", "PrVch"}, {12, "Order printers", "1", "PrDsp1"},
    {13, "Order printers", "2", "PrDsp2"},      {14, "Order printers", "3", "PrDsp3"},
    {20, "Order printers", "4", "PrDsp4"},      {11, "Order printers", "5", "PrDsp5"},
    {10, "Order printers", "6", "PrDsp6"},      {9, "Order printers", "7", "PrDsp7"},
    {8, "Order printers", "8", "PrDsp8"},       {7, "Order printers", "9", "PrDsp9"},
};
// Linear search by index, not by position. The result points into the constant table, so it stays
// valid and nobody frees it. Numbers without an entry, such as 15 to 19, give null, which the
// callers take as nothing to show or write.
const TillPrinterBox* FindTillPrinterBox(int i) {
  for (const TillPrinterBox& p : kTillPrinterBoxes)
    if (p.index == i) return &p;
  return nullptr;
}

// The audit and log buttons: caption and tag; the first index of each group.
const char* const kTillAudLog[16][2] = {
    {"off", "AuditTrn=0"}, {"bar && tables", "AuditTrn=1"}, {"tables only", "AuditTrn=2"},
    {"off", "LogitTrn=0"}, {"bar && tables", "LogitTrn=1"}, {"tables only", "LogitTrn=2"},
    {"off", "LogitItm=0"}, {"bar && tables", "LogitItm=1"}, {"tables only", "LogitItm=2"},
    {"off", "AuditItm=0"}, {"bar && tables", "AuditItm=1"}, {"tables only", "AuditItm=2"},
    {"off", "AuditFnc=0"}, {"on", "AuditFnc=1"},            {"off", "LogitFnc=0"},
    {"on", "LogitFnc=1"}};
// Ascending starts, which AudLogGroupStart relies on. The position of a start in this array also
// picks its frame title in the constructor.
const int kTillAudLogGroups[6] = {0, 3, 6, 9, 12, 14};
// Keeps the last start that is not above the index: for 10 the starts 0, 3, 6 and 9 pass and 12
// does not, so the result is 9.
int AudLogGroupStart(int index) {
  int start = 0;
  for (int g : kTillAudLogGroups)
    if (index >= g) start = g;
  return start;
}
// The groups starting at 12 and 14 are plain off/on pairs; those before them have the three levels
// off, bar and tables, tables only.
int AudLogGroupSize(int start) { return start >= 12 ? 2 : 3; }

// Joins name and index into the key of byName_, so ("chkPr", 12) becomes "chkPr#12". The separator
// keeps a numbered control apart from a name that merely ends in a digit, such as "chkBillAddr1".
// SetShown takes apart names written in the same form.
std::string TillKey(const std::string& name, int index) {
  std::string key = name;
  key += '#';
  key += std::to_string(index);
  return key;
}

// A column or key of a numbered family ("RMess" and 3: "RMess3").
std::string TillNumbered(const char* prefix, int n) {
  std::string name = prefix;
  name += std::to_string(n);
  return name;
}

// The boxes of the card-payment tab's areas.
const std::vector<std::string> kTillCommidea = {"framEftCommidea", "txtEftAccount", "chkEftNoChk", "dcEftEOD"};
// EftTypeChanged shows or hides these as one block, according to the ociusII answer of EftViewOf
// for the chosen type.
const std::vector<std::string> kTillOciusII = {"framOciusII", "txtEFTTermIPA", "chkBillManagerEnable",
                                           "txtBillManagerTill", "dcEftBillRefType"};
// The gratuity boxes and their two step buttons belong to this block, so its enabling touches the
// same controls as ShowEftPortOrFolder, and the later of the two calls decides. A "#0" or "#1"
// ending is the control's index, split off by SetShown.
const std::vector<std::string> kTillCashback = {"chkEftCashbackEnable", "txtEftCashbackMax", "chkEftGratuity",
                                            "txtGratMax", "udGratMax#0", "udGratMax#1"};
}  // namespace

// Worked through, the example reads: after the starting numbers 12345, "%3" takes the next three
// digits 008, which is table 8, and the remaining 76543 plays no part.
const char* const frmCfgTillForm::kFormatHint =
    "Format consists of starting card numbers\nfollowed by % \nfollowed by number of digits in table number.\n\n"
    "Starting numbers may include ? which\nwill match any digit.\n\ne.g. with format 12345%3 \n"
    "card 1234500876543 will open table 8";

// Files a new control under its tab and in byName_, then hands the same reference back so that a
// handler or text can be set in the same statement. C finds only controls that passed through
// here. The map stores the plain address, so the control must not move while the form lives.
BoundControl& frmCfgTillForm::Keep(BoundControl& c, const std::string& page, const std::string& inner) {
  c.page = page;
  c.innerPage = inner;
  byName_[TillKey(c.name, c.index)] = &c;
  return c;
}

// Creates the controls from the tables and connects their handlers. No row is read yet:
// BindControls ties the controls to the row and AfterShow fills what the binder does not cover.
// The order matters where C is used, since a control has to go through Keep before it can be
// looked up. The handlers hold this form's address.
frmCfgTillForm::frmCfgTillForm() : DetailForm("frmCfgTill", "Till Configuration") {
  width = 10800;
  height = 8400;
  pages.assign(std::begin(kTillPages), std::end(kTillPages));
  // The inner captions are what Keep receives as the inner page, so "Receipts", "Bills", "Layouts"
  // and the two message captions must be spelled alike in both places.
  innerTabs["Bills && Receipts"] = {"SSTab2", {"Receipts", "Bills", "Layouts"}};
  innerTabs["Texts"] = {"SSTab3", {"Receipt message", "Bill message"}};
  // Above the tabs.
  Keep(AddLabel("labTillNo", "Till No:"), "");
  Keep(AddText("txtName", "Name:", 40), "");
  Keep(AddCheck("chkProxyTill", "Proxy:"), "").onClick = [this] { ProxyRule(); };
  for (const TillField& f : TillFields()) {
    if (f.kind == kTillText) {
      BoundControl& c = Keep(AddText(f.control, f.caption, f.maxLength), f.page, f.inner);
      c.digitsOnly = (f.flags & kTillDigits) != 0;
      c.decimalOnly = (f.flags & kTillDecimal) != 0;
      c.rightAligned = (f.flags & kTillRight) != 0;
      c.writeThrough = (f.flags & kTillAtOnce) != 0;
      if (f.flags & kTillAtOnceUnlessLoading) {
        // Capturing the reference c by reference reaches the control itself and not the local
        // name, so the handler remains valid after the loop has moved on.
        c.onChange = [this, &c] {
          // While a row is being loaded the text comes from that row, so there is nothing to write
          // back.
          if (Loading) return;
          try {
            binder.FlushControl(c);
          } catch (const std::exception& e) {
            // Half-typed text may not convert to the column's type. The failure is logged and the
            // user can go on typing.
            LogPrintf("frmCfgTill %s: %s", c.name.c_str(), e.what());
          }
        };
      }
    } else {
      // The customer's address lines go by number after a caption of their own.
      if (std::string_view(f.control).ends_with("Addr1"))
        Keep(AddLabel("lab" + std::string(f.control).substr(3, std::string_view(f.control).size() - 4), ""), f.page, f.inner)
            .text = "Address lines:";
      // The address label added just before takes its name from this control: "chkRctAddr1" loses
      // "chk" and its last digit and becomes "labRctAddr". The frame list at the end of the
      // constructor looks up the labels by these derived names.
      Keep(AddCheck(f.control, f.caption), f.page, f.inner);
    }
  }
  for (const TillOptionBox& o : kTillOptions) {
    BoundControl& c = Keep(Add(ControlKind::Check, "chkOptions", o.caption, o.index), o.page, o.inner);
    // Copied so that the handler keeps its own number.
    const int i = o.index;
    c.onClick = [this, i] { OptionClicked(i); };
  }
  // Box 7 has no column; it exists but is not offered to the user.
  C("chkOptions", 7).visible = false;
  // The reasons of part 2, kept hidden here and bound to nothing.
  const char* const reasons[5] = {"All item voids", "Refunds", "VIPs", "Voids after", "Txn voids"};
  // They still have to exist, because LockList fetches chkReason 0 to 4 through C, which throws
  // for an unknown control.
  for (int i = 0; i < 5; ++i) Keep(Add(ControlKind::Check, "chkReason", reasons[i], i), "Options").visible = false;
  // Printers and kitchen printers.
  for (const TillPrinterBox& p : kTillPrinterBoxes) {
    const int i = p.index;
    // The column is written before the number box is switched on or off. If WritePrinterColumn
    // refuses the number, the column keeps its value, but the number box is still enabled, so the
    // user can type a valid one.
    Keep(Add(ControlKind::Check, "chkPr", p.caption, i), p.page).onClick = [this, i] {
      WritePrinterColumn(i);
      C("txtPr", i).enabled = C("chkPr", i).value != 0;
      C("txtPr", i).Show();
    };
    BoundControl& till = Keep(Add(ControlKind::Text, "txtPr", "Till:", i), p.page);
    till.maxLength = 3;
    // ShowPrinterColumn and the user both change this text; the Loading test keeps a row load from
    // being taken as typing.
    till.onChange = [this, i] {
      if (!Loading) WritePrinterColumn(i);
    };
  }
  Keep(AddLabel("Text1", ""), "Order printers").text = "Table";
  Keep(AddLabel("Text2", ""), "Order printers").text = "only";
  // The numbers 1 to 9 correspond to the columns KPTableOnly1 to 9 and KPCopies1 to 9, which
  // BindControls attaches.
  for (int n = 1; n <= 9; ++n) {
    Keep(Add(ControlKind::Check, "chkKPTableOnly", "Table only", n), "Order printers");
    BoundControl& copies = Keep(Add(ControlKind::Text, "txtKPCopies", "Copies", n), "Order printers");
    copies.maxLength = 1;
    copies.digitsOnly = true;
    // With one digit allowed and 0 refused, the number of copies that can be typed is 1 to 9.
    copies.refusedKeys = "0";
  }
  // The pair is made exclusive by BillModeClicked, which sets both values itself.
  Keep(AddOption("optBill", "Bill normal", 0), "Printers").onClick = [this] { BillModeClicked(0); };
  Keep(AddOption("optBill", "Bill progressive", 1), "Printers").onClick = [this] { BillModeClicked(1); };
  // The index serves twice: it is the button's number and the row of kTillAudLog whose tag says
  // which column and level to write.
  for (int i = 0; i < 16; ++i) Keep(AddOption("optAudLog", kTillAudLog[i][0], i), "Audit&&Log").onClick = [this, i] { AudLogClicked(i); };
  // Messages.
  BoundControl& rmess = Keep(AddText("txtRMess", "", 250), "Texts", "Receipt message");
  BoundControl& bmess = Keep(AddText("txtBMess", "", 250), "Texts", "Bill message");
  rmess.multiLine = bmess.multiLine = true;
  rmess.onChange = [this] { MessageChanged(false); };
  bmess.onChange = [this] { MessageChanged(true); };
  // The value lists.
  for (const TillListDef& d : TillListDefs()) {
    BoundControl& c = Keep(Add(ControlKind::Combo, d.control, d.caption, d.index), d.page, d.innerPage);
    const std::string column = d.column;
    // The definition decides who writes the column. Guarded and Always lists go through
    // ListPicked, Layout lists through LayoutChosen, and Binding lists get no handler here because
    // BindControls gives them to the binder.
    if (d.write == TillListWrite::Guarded || d.write == TillListWrite::Always) {
      const bool guarded = d.write == TillListWrite::Guarded;
      c.onClick = [this, &c, column, guarded] { ListPicked(c, column, guarded); };
    } else if (d.write == TillListWrite::Layout) {
      const bool bill = column == "BillType";
      c.onClick = [this, bill] { LayoutChosen(bill); };
    }
  }
  // Layouts: the consolidation boxes and the samples.
  const char* const categories[3] = {"Food:", "Drink:", "Other:"};
  // Pass 0 makes the receipt's boxes, pass 1 the bill's. The box number 0 to 2 is also the bit
  // number in the consolidation column, so the order of the categories is part of the stored data.
  for (int bill = 0; bill < 2; ++bill) {
    for (int i = 0; i < 3; ++i) {
      BoundControl& box = Keep(Add(ControlKind::Check, bill ? "chkBillConsolidation" : "chkReceiptConsolidation",
                                   categories[i], i),
                               "Bills && Receipts", "Layouts");
      box.onChange = [this, bill, i] { ConsolidationChanged(bill != 0, i); };
    }
    Keep(AddLabel(bill ? "labBill" : "labRct", "Sample:"), "Bills && Receipts", "Layouts");
  }
  // Physical: moved to part 2.
  Keep(AddLabel("labNoPhys", ""), "Physical");
  Keep(AddButton("cmdSwitch", "Switch to Config Part 2"), "Physical").onClick = [this] { SwitchToPart2("Physical"); };
  Keep(AddLabel("labFormatHint", ""), "MCR Usage").text = "Format hint...";
  Keep(AddLabel("labLoy", ""), "Loyalty").text = "Select loyalty schemes permitted at this till (max 10)";
  BoundControl& loy = Keep(AddCheckList("lvLoy", ""), "Loyalty");
  loy.headers = {{"No.", 1.0 / 8}, {"Description", 6.9 / 8}};
  // Ticking changes just the list and its limit of ten; the LoySchemeUse columns are written
  // later, by PrepareSave.
  loy.onChange = [this] { LoyaltyTicked(); };
  // The card-payment tab.
  BoundControl& eftType = Keep(AddCombo("dcEftType", "Interface Type:"), "EFT");
  eftType.onChange = [this] { EftTypeChanged(); };
  Keep(AddLabel("framEftCommidea", ""), "EFT").text = " Commidea-specific";
  Keep(AddLabel("framOciusII", ""), "EFT").text = "Commidea Ocius II specific ";
  BoundControl& eod = Keep(AddCombo("dcEftEOD", "EOD Handling:"), "EFT");
  eod.editable = true;
  // The box is editable, so it can hold text that matches no list entry. EftTypedText writes that
  // case; picks from the list are left to the binding.
  eod.onChange = [this, &eod] { EftTypedText(eod, "EftEOD", false); };
  BoundControl& ref = Keep(AddCombo("dcEftBillRefType", "Bill ref type:"), "EFT");
  ref.editable = true;
  ref.onChange = [this, &ref] { EftTypedText(ref, "EftBillRefType", true); };
  Keep(Add(ControlKind::Button, "udGratMax", "+", 0), "EFT").onClick = [this] { StepGratuityMax(0.1f); };
  Keep(Add(ControlKind::Button, "udGratMax", "-", 1), "EFT").onClick = [this] { StepGratuityMax(-0.1f); };
  // Spinners.
  for (const char* band : {"txtPrcDflt", "txtPrcVIP"}) {
    // Price bands step from 1 to 10.
    C(band).stepMin = 1;
    C(band).stepMax = 10;
  }
  C("txtServerTimeout").stepMax = 9999;
  C("txtServerTimeout").stepMin = 0;
  C("txtServerTimeout").stepBy = 10;
  C("txtSSTimer").stepMin = 0;
  C("txtSSTimer").stepMax = 9999;
  C("txtSSTimer").stepBy = 60;
  C("txtSwipeCovers").stepMin = 0;
  C("txtSwipeCovers").stepMax = 9;
  C("txtEftPort").stepMin = 1;
  C("txtEftPort").stepMax = 4;
  C("labFormatHint").tip = kFormatHint;
  C("labNoPhys").text = "Physical configuration has been moved to  Till Configuration Part 2";
  C("chkDrawerExportAllow").onClick = [this] { DrawerExportAllowClicked(); };
  // Whether this box is available depends on the row's DrawerExportAllow, not on its own tick.
  C("chkDrawerExportNoDrawer").onClick = [this] {
    C("chkDrawerExportNoDrawer").enabled = RowNumber("DrawerExportAllow") != 0;
    C("chkDrawerExportNoDrawer").Show();
  };
  Keep(AddButton("btnGoto2", "2 >>"), "").onClick = [this] { SwitchToPart2(""); };
  C("btnGoto2").tip = "Till Configuration (2)";
  AddCommandBar();
  // The titled frames that group the swipes, the audit and log levels and the customer information.
  const struct { const char* frame; std::vector<std::string> controls; } frames[] = {
      {" Table Swipe ", {"chkTableSwipeEnable", "txtTableSwipe", "txtSwipeCovers"}},
      {" Server Swipe ", {"chkServerSwipeEnable", "txtServerSwipe"}},
      {" Macro Swipe ", {"chkMacSwipeEnable", "txtMacSwipe"}},
      {" Customer Swipe ", {"chkCustomerSwipeEnable", "txtCustomerSwipe"}},
      {" print customer info ", {"labRctAddr", "chkRctAddr1", "chkRctAddr2", "chkRctAddr3", "chkRctPostcode", "chkRctTel",
                                 "chkRctSign", "labBillAddr", "chkBillAddr1", "chkBillAddr2", "chkBillAddr3",
                                 "chkBillPostcode", "chkBillTel", "chkBillSign"}}};
  // C throws for an unknown name, so a misspelt name in the frame list stops the form from being
  // built.
  for (const auto& f : frames)
    for (const std::string& name : f.controls) C(name).frame = f.frame;
  // In the order of kTillAudLogGroups, where the item log (6) comes before the item audit (9).
  // Swapping two titles here would mislabel the buttons without any error.
  const char* const audLogFrames[6] = {" Transactions: Audit ", " Transactions: Log ", " Items: Log ",
                                       " Items: Audit ",        " Functions: Audit ",  " Functions: Log "};
  for (int g = 0; g < 6; ++g)
    for (int k = 0; k < AudLogGroupSize(kTillAudLogGroups[g]); ++k) C("optAudLog", kTillAudLogGroups[g] + k).frame = audLogFrames[g];
}

// An unknown control is a programming mistake and throws at once, naming the control. The method
// is const but hands out a changeable control, because the map holds pointers.
BoundControl& frmCfgTillForm::C(const std::string& name, int index) const {
  auto it = byName_.find(TillKey(name, index));
  if (it == byName_.end()) throw std::out_of_range("frmCfgTill has no control " + name);
  return *it->second;
}

// Takes the key from the row the editor was opened on, remembers it in tillNo and selects that
// single till. The number is converted to an integer before it enters the SQL text, so it needs no
// quoting.
std::string frmCfgTillForm::RowSource(ado::Recordset& rs) {
  tillNo = static_cast<int16_t>(rs.Get("TillNo").AsI4());
  return "SELECT * FROM CfgTills WHERE TillNo=" + std::to_string(tillNo);
}

// Throws when there is no recordset or it stands outside its rows, so callers either catch this or
// must run with a current row, as the list part of BindControls does.
Variant frmCfgTillForm::RowValue(const std::string& column) const {
  ado::Recordset* rs = Row();
  if (!rs || rs->IsEOF() || rs->IsBOF()) throw std::runtime_error("no current row");
  return rs->Get(column);
}

// Null, empty, unreadable and no current row all come back as 0. That suits flags and codes, but a
// caller that must tell a stored 0 from a missing value needs RowValue.
int32_t frmCfgTillForm::RowNumber(const std::string& column) const {
  try {
    const Variant v = RowValue(column);
    return v.IsNull() || v.IsEmpty() ? 0 : v.AsI4();
  } catch (const std::exception&) {
    return 0;
  }
}

// Compares both values as text without trailing blanks, null counting as empty, and puts the new
// one only when they differ: "Bar  " against "Bar" writes nothing, and so does null against an
// empty text. This keeps the many handlers from marking an unchanged row as edited. Returns true
// only after a put; a failure is logged and gives false.
bool frmCfgTillForm::PutIfChanged(const std::string& column, const Variant& value) {
  try {
    ado::Recordset* rs = Row();
    if (!rs || rs->IsEOF() || rs->IsBOF()) return false;
    const Variant now = rs->Get(column);
    const std::string a = now.IsNull() || now.IsEmpty() ? std::string() : brenlo::text::TrimRight(now.AsText());
    const std::string b = value.IsNull() || value.IsEmpty() ? std::string() : brenlo::text::TrimRight(value.AsText());
    if (a == b) return false;
    rs->Put(column, value);
    return true;
  } catch (const std::exception& e) {
    LogPrintf("frmCfgTill %s: %s", column.c_str(), e.what());
    return false;
  }
}

// Connects the controls to the current row. What no single column covers, such as printer pairs,
// messages, loyalty ticks and the audit levels, is left to LoadExtraSettings.
void frmCfgTillForm::BindControls() {
  // Bound boxes, then the rules that follow them.
  binder.Bind(C("labTillNo"), "TillNo");
  binder.Bind(C("txtName"), "Name");
  for (const TillField& f : TillFields()) binder.Bind(C(f.control), f.column);
  binder.Bind(C("chkProxyTill"), "ProxyTill");
  C("labFormatHint").tip = kFormatHint;
  C("chkDrawerExportPrint").enabled = C("chkDrawerExportNoDrawer").enabled = RowNumber("DrawerExportAllow") != 0;
  // Stays 0 when the value is null or the query fails, which leaves the loyalty box below
  // disabled.
  int32_t loyalty = 0;
  try {
    const Variant v = SharedSql().QueryValue("SELECT LoyType FROM CfgSys WHERE Numb=1");
    if (!v.IsEmpty() && !v.IsNull()) loyalty = v.AsI4();
  } catch (const std::exception& e) {
    LogPrintf("frmCfgTill loyalty type: %s", e.what());
  }
  C("chkLoyaltyShowAlways").enabled = loyalty == 1 || loyalty == 2;
  // The value lists, built afresh; the layout lists' handling once after each.
  lists_ = BuildTillValueLists();
  for (const TillListDef& d : TillListDefs()) {
    BoundControl& c = C(d.control, d.index);
    // Looked up by control name without the index, so numbered controls of one name share a list.
    // The list goes in before the code is set, so that the code has entries to match.
    c.SetList(lists_[d.control]);
    // Lists the binder does not handle get their code straight from the row. RowValue throws
    // without a current row, so this method must not run before the row is there.
    if (d.write == TillListWrite::Binding) binder.Bind(c, d.column);
    else c.SetCode(RowValue(d.column));
    if (d.write == TillListWrite::Layout) LayoutChosen(std::string(d.column) == "BillType");
  }
  // Skips boxes 7, 8 and 9, which have no column.
  for (const TillOptionBox& o : kTillOptions)
    if (*o.column) binder.Bind(C("chkOptions", o.index), o.column);
  // Static, so the names outlive this call however the binder keeps them.
  static const std::string kTableOnly[] = {"KPTableOnly1", "KPTableOnly2", "KPTableOnly3", "KPTableOnly4", "KPTableOnly5",
                                           "KPTableOnly6", "KPTableOnly7", "KPTableOnly8", "KPTableOnly9"};
  static const std::string kCopies[] = {"KPCopies1", "KPCopies2", "KPCopies3", "KPCopies4", "KPCopies5",
                                        "KPCopies6", "KPCopies7", "KPCopies8", "KPCopies9"};
  for (int n = 1; n <= 9; ++n) binder.Bind(C("chkKPTableOnly", n), kTableOnly[n - 1]);
  for (int n = 1; n <= 9; ++n) binder.Bind(C("txtKPCopies", n), kCopies[n - 1]);
  // The system-wide setting has to be on before the till's own attendance box can be used.
  C("chkAttendanceEnable").enabled = SystemAttendanceEnabled();
  // The card-payment tab.
  C("dcEftType").SetList(EftTypeList());
  binder.Bind(C("dcEftType"), "EftType");
  C("dcEftEOD").SetList(EftEodList());
  binder.Bind(C("dcEftEOD"), "EftEOD");
}

// The order decides which rule wins. ProxyRule enables or disables the whole lock list, which
// includes chkCoversCompulsory, so UseCoversRule has to follow it. EftTypeChanged ends by setting
// the gratuity boxes from the cashback answer, and the later ShowEftPortOrFolder sets them again
// from gratuityAfterShow. BuildEftBillRefList binds its box here, after the other bindings.
void frmCfgTillForm::AfterShow() {
  EftTypeChanged();
  BuildEftBillRefList();
  LoadExtraSettings();
  ProxyRule();
  UseCoversRule();
  ShowEftPortOrFolder(RowNumber("EftType"));
  Activated();
  ShowAll();
}

void frmCfgTillForm::Activated() {
  C("txtEFTTermIPA").caption = "Terminal IP address\r\n(for direct connection)";
}

void frmCfgTillForm::ShowExtras() { ShowOwnLists(); }

// Brings the lists the binder does not handle back in line with the row. A column that cannot be
// read leaves its list as it was, and the loop goes on with the next one.
void frmCfgTillForm::ShowOwnLists() {
  for (const TillListDef& d : TillListDefs()) {
    if (d.write == TillListWrite::Binding) continue;
    try {
      C(d.control, d.index).SetCode(RowValue(d.column));
    } catch (const std::exception&) {
    }
  }
}

// -- printer assignments

std::string frmCfgTillForm::PrinterColumn(int i) {
  const TillPrinterBox* p = FindTillPrinterBox(i);
  return p ? p->column : "";
}

// Splits a printer column into the tick and the till number. Till 255 (the digits "FF") means no
// printer: the box is cleared and the number emptied and disabled. Digits "0C" give till 12: the
// box is ticked and shows 12. A reference PrinterTill cannot read, or a missing row, leaves both
// controls as they were.
void frmCfgTillForm::ShowPrinterColumn(int i) {
  const TillPrinterBox* p = FindTillPrinterBox(i);
  if (!p) return;
  try {
    int till = 0;
    if (!PrinterTill(RowValue(p->column).AsText(), till)) return;
    BoundControl& box = C("chkPr", i);
    BoundControl& number = C("txtPr", i);
    box.SetValue(till == 255 ? 0 : 1);
    number.enabled = till != 255;
    number.SetText(till == 255 ? std::string() : std::to_string(till));
  } catch (const std::exception&) {
  }
}

void frmCfgTillForm::ShowPrinterColumns() {
  // The range covers the whole table, whose highest index is 20; numbers without an entry return
  // at once.
  for (int i = 0; i <= 25; ++i) ShowPrinterColumn(i);
}

// Reverse of ShowPrinterColumn: an unticked box writes till 255, a ticked one the typed number.
// The present reference is read first because PrinterReference needs it along with the new till
// number.
void frmCfgTillForm::WritePrinterColumn(int i) {
  const TillPrinterBox* p = FindTillPrinterBox(i);
  if (!p) return;
  const std::string now = RowValue(p->column).AsText();
  int till = 255;
  if (C("chkPr", i).value) {
    const long typed = TypedNumber(C("txtPr", i).text);
    if (typed < 0 || typed > kHighestPrinterTill) {
      // Two hexadecimal digits hold no other till; 255 is "no printer".
      Prompt().Box(brenlo::text::Format("%s: the till number must be 0 to %d", p->caption, kHighestPrinterTill),
                   MB_OK | MB_ICONEXCLAMATION);
      // The column keeps its old value and the typed text stays in the box for correction.
      return;
    }
    till = static_cast<int>(typed);
  }
  PutIfChanged(p->column, Variant::FromText(PrinterReference(till, now)));
}

// -- option boxes

void frmCfgTillForm::OptionClicked(int i) {
  // Setting the boxes from a row must not write to that row or trigger the exclusion below.
  if (Loading) return;
  if (i == 8 || i == 9) {
    // Receipt counts 1 and bill counts 2, so both ticked store 3 in ConsolPrt. LoadExtraSettings
    // takes the same two bits apart.
    const int sum = (C("chkOptions", 8).value ? 1 : 0) + (C("chkOptions", 9).value ? 2 : 0);
    PutIfChanged("ConsolPrt", Variant::FromI2(static_cast<int16_t>(sum)));
    return;
  }
  if (i == 15) return UseCoversRule();
  // Boxes 13 and 30 exclude each other. Unticking one does nothing to the other, so both may be
  // off.
  if (i == 13 || i == 30) {
    BoundControl& other = C("chkOptions", i == 13 ? 30 : 13);
    if (C("chkOptions", i).value && other.value) {
      // The one ticked last wins.
      other.value = 0;
      // The other box's column is written here as well, so that the row agrees with the screen:
      // ticking 13 clears ActTabAuto2, ticking 30 clears ActTabAuto.
      PutIfChanged(i == 13 ? "ActTabAuto2" : "ActTabAuto", Variant::FromI2(0));
      other.Show();
    }
  }
}

// Covers can be made compulsory only while box 15 is ticked. Just the availability changes; an
// existing tick in the compulsory box stays.
void frmCfgTillForm::UseCoversRule() {
  C("chkCoversCompulsory").enabled = C("chkOptions", 15).value != 0;
  C("chkCoversCompulsory").Show();
}

// Reads the permission from the row and not from the box, so the tick has to be in the row before
// this runs for it to count.
void frmCfgTillForm::DrawerExportAllowClicked() {
  const bool allow = RowNumber("DrawerExportAllow") != 0;
  C("chkDrawerExportPrint").enabled = C("chkDrawerExportNoDrawer").enabled = allow;
  ShowAll();
}

// Changes one bit and keeps the others. With 5 stored (bits 0 and 2), ticking box 1 gives 5 | 2 =
// 7, and unticking box 0 gives 5 & ~1 = 4.
void frmCfgTillForm::ConsolidationChanged(bool bill, int i) {
  if (Loading) return;
  const std::string column = bill ? "BillConsolidation" : "ReceiptConsolidation";
  const int32_t bit = 1 << i;
  const int32_t now = RowNumber(column);
  const int32_t next = C(bill ? "chkBillConsolidation" : "chkReceiptConsolidation", i).value ? (now | bit) : (now & ~bit);
  PutIfChanged(column, Variant::FromI4(next));
  if (bill) DrawBillSample();
  else DrawReceiptSample();
}

// -- layouts and samples

void frmCfgTillForm::LayoutChosen(bool bill) {
  if (Loading) return;
  const std::string column = bill ? "BillType" : "ReceiptType";
  // Has to come before the next step, which reads the layout number back from the row.
  PutIfChanged(column, C(bill ? "dcBillType" : "dcReceiptType").code);
  // Layouts above 2 can consolidate: 3 enables the three boxes, while 2, or a missing value read
  // as 0, disables them. Their ticks are left alone.
  const bool consolidate = RowNumber(column) > 2;
  for (int i = 0; i < 3; ++i) {
    BoundControl& box = C(bill ? "chkBillConsolidation" : "chkReceiptConsolidation", i);
    box.enabled = consolidate;
    box.Show();
  }
  if (bill) DrawBillSample();
  else DrawReceiptSample();
}

// The layout number comes from the row but the consolidation from the boxes, so the boxes must be
// filled before this is called. The sample depends on the first two categories; the third has no
// influence on it.
void frmCfgTillForm::DrawReceiptSample() {
  C("labRct").SetText(LayoutSample(RowNumber("ReceiptType"), C("chkReceiptConsolidation", 0).value != 0,
                                   C("chkReceiptConsolidation", 1).value != 0, false));
}

void frmCfgTillForm::DrawBillSample() {
  C("labBill").SetText(LayoutSample(RowNumber("BillType"), C("chkBillConsolidation", 0).value != 0,
                                    C("chkBillConsolidation", 1).value != 0, true));
}

// -- value lists

void frmCfgTillForm::ListPicked(BoundControl& box, const std::string& column, bool guarded) {
  if (guarded && Loading) {
    // The box shows the row again: the pick wrote nothing.
    box.SetCode(RowValue(column));
    return;
  }
  // A list that is not guarded gets here even during a load; PutIfChanged then finds the row's own
  // value and writes nothing.
  PutIfChanged(column, box.code);
}

// -- messages

void frmCfgTillForm::MessageChanged(bool bill) {
  if (Loading) return;
  std::array<std::string, 6>& lines = bill ? BillLines : RctLines;
  // Comes before the columns are written, since it may replace an unacceptable text by the last
  // accepted one and splits whatever remains into lines.
  CheckMessageLines(lines, bill ? BillLastText : RctLastText, C(bill ? "txtBMess" : "txtRMess"));
  // The six lines go to columns numbered from 1, so lines[0] belongs to RMess1 or BMess1.
  // Unchanged lines are not put.
  for (int i = 0; i < 6; ++i)
    PutIfChanged(TillNumbered(bill ? "BMess" : "RMess", i + 1), Variant::FromText(lines[static_cast<size_t>(i)]));
}

// Accepts or takes back an edit. A valid text becomes the new lastText; otherwise lastText is put
// back, with the caret where it was. Setting the text can raise the change handler again, and
// messageBusy_ stops this check from running inside itself.
void frmCfgTillForm::CheckMessageLines(std::array<std::string, 6>& lines, std::string& lastText, BoundControl& box) {
  if (Loading || messageBusy_) return;
  const std::string content = box.text;
  const int caret = box.caret;
  messageBusy_ = true;
  if (MessageValid(content)) {
    lastText = content;
  } else {
    // The restored text may be shorter than the refused one, so the caret is held within it:
    // position 40 in a text of 30 characters becomes 30. A negative caret also goes to the end.
    box.caret = caret < 0 || caret > static_cast<int>(lastText.size()) ? static_cast<int>(lastText.size()) : caret;
    box.SetText(lastText);
  }
  messageBusy_ = false;
  // Split from the box and not from content, so the lines match what is on the screen after a
  // refusal.
  lines = SplitMessage(box.text);
}

// -- audit, log and bill mode

int frmCfgTillForm::AudLogLevel(const std::string& column) const {
  // Anything other than 1 or 2, including null, counts as level 0, off.
  const int32_t v = static_cast<int16_t>(RowNumber(column));
  return v == 1 || v == 2 ? v : 0;
}

void frmCfgTillForm::ShowAudLogOptions() {
  const std::pair<const char*, int> groups[6] = {{"AuditTrn", 0}, {"LogitTrn", 3}, {"AuditItm", 9},
                                                  {"LogitItm", 6}, {"AuditFnc", 12}, {"LogitFnc", 14}};
  for (const auto& [column, first] : groups) {
    int v = AudLogLevel(column);
    // Function groups have no third button. Without this, a stored 2 would leave both of their
    // buttons unticked.
    if (first >= 12 && v != 1) v = 0;
    for (int k = 0; k < AudLogGroupSize(first); ++k) C("optAudLog", first + k).SetValue(k == v ? 1 : 0);
  }
}

// Acts as the radio group for its buttons: index 7 lies in the group starting at 6, so 7 is set
// and 6 and 8 are cleared, and the tag "LogitItm=1" then puts 1 into LogitItm. The buttons follow
// even during a load; the column is written only outside one.
void frmCfgTillForm::AudLogClicked(int index) {
  const int start = AudLogGroupStart(index);
  for (int k = 0; k < AudLogGroupSize(start); ++k) {
    C("optAudLog", start + k).value = start + k == index ? 1 : 0;
    C("optAudLog", start + k).Show();
  }
  if (Loading) return;
  std::string column;
  int value = 0;
  if (AudLogTag(kTillAudLog[index][1], column, value)) PutIfChanged(column, Variant::FromI2(static_cast<int16_t>(value)));
}

void frmCfgTillForm::BillModeClicked(int index) {
  C("optBill", 0).value = index == 0 ? 1 : 0;
  C("optBill", 1).value = index == 1 ? 1 : 0;
  C("optBill", 0).Show();
  C("optBill", 1).Show();
  if (Loading) return;
  // Progressive is stored as -1; on loading, any value other than 0 counts as progressive.
  PutIfChanged("BillProg", Variant::FromI2(C("optBill", 1).value ? -1 : 0));
}

// -- the extra load and save steps

void frmCfgTillForm::LoadExtraSettings() {
  // Set while the option, audit and bill mode controls are filled, so that their handlers write
  // nothing back to the row being read. The method leaves the flag clear on return, whatever the
  // caller had set.
  Loading = true;
  const int32_t consol = RowNumber("ConsolPrt");
  C("chkOptions", 8).SetValue((consol & 1) ? 1 : 0);
  C("chkOptions", 9).SetValue((consol & 2) ? 1 : 0);
  ShowAudLogOptions();
  Loading = false;
  ShowPrinterColumns();
  const int16_t billProg = static_cast<int16_t>(RowNumber("BillProg"));
  Loading = true;
  C("optBill", 0).SetValue(billProg == 0 ? 1 : 0);
  C("optBill", 1).SetValue(billProg == 0 ? 0 : 1);
  Loading = false;
  for (int bill = 0; bill < 2; ++bill) {
    std::array<std::string, 6>& lines = bill ? BillLines : RctLines;
    for (int i = 0; i < 6; ++i) {
      try {
        const Variant v = RowValue(TillNumbered(bill ? "BMess" : "RMess", i + 1));
        lines[static_cast<size_t>(i)] = v.IsNull() || v.IsEmpty() ? std::string() : brenlo::text::TrimRight(v.AsText());
      } catch (const std::exception&) {
        lines[static_cast<size_t>(i)].clear();
      }
    }
    BoundControl& box = C(bill ? "txtBMess" : "txtRMess");
    // No caret position: if the text has to be replaced, CheckMessageLines then places the caret
    // at the end.
    box.caret = -1;
    // Loading is clear here, so a change raised by this call goes through MessageChanged, which
    // remembers an accepted text as the one to fall back to. Lines equal to the row's are not
    // written.
    box.SetText(JoinMessage(lines));
  }
  // The loyalty schemes, ticked from the ten columns.
  BoundControl& loy = C("lvLoy");
  loy.entries.clear();
  try {
    ado::Recordset rs;
    rs.Open("SELECT SchemeNo, Name FROM Loyalty5 ORDER BY SchemeNo", *Module1().SharedConnection, ado::adOpenStatic,
            ado::adLockReadOnly);
    for (; !rs.IsEOF(); rs.MoveNext()) {
      const std::string no = brenlo::text::TrimRight(rs.Get(0).AsText());
      // Converting the number first drops leading zeros, so a scheme stored as "007" gets the key
      // "L7", the same key the loop below builds from the numeric column. A scheme number that is
      // not a number ends the list and is logged.
      loy.entries.push_back({TillNumbered("L", std::stoi(no)), {no, brenlo::text::TrimRight(rs.Get(1).AsText())}, false});
    }
  } catch (const std::exception& e) {
    LogPrintf("frmCfgTill loyalty schemes: %s", e.what());
  }
  for (int n = 1; n <= 10; ++n) {
    const int16_t scheme = static_cast<int16_t>(RowNumber(TillNumbered("LoySchemeUse", n)));
    // Zero and negative values mark an unused place.
    if (scheme <= 0) continue;
    const int e = loy.FindEntry(TillNumbered("L", scheme));
    // A stored scheme that is no longer in the list is passed over. Since PrepareSave rewrites the
    // places from the ticks, its number does not survive the next save.
    if (e >= 0) loy.entries[static_cast<size_t>(e)].ticked = true;
  }
  // Snapshot that lets LoyaltyTicked work out which entry was clicked.
  loyTicks_.clear();
  for (const CheckListEntry& e : loy.entries) loyTicks_.push_back(e.ticked);
  loy.Show();
  // The consolidation boxes last, the flag clear: each change redraws its sample.
  for (int bill = 0; bill < 2; ++bill) {
    // Bit 0 is the first box, so a stored 5 ticks the first and third.
    const int32_t bits = RowNumber(bill ? "BillConsolidation" : "ReceiptConsolidation");
    for (int i = 0; i < 3; ++i) C(bill ? "chkBillConsolidation" : "chkReceiptConsolidation", i).SetValue((bits >> i) & 1);
  }
  // Drawn here in any case, so the samples match the row even when no box changed its value.
  DrawReceiptSample();
  DrawBillSample();
  Loading = false;
}

// The change event does not say which entry was ticked, so the present ticks are compared with the
// snapshot in loyTicks_. When the count reaches 11, the entry that changed is unticked again, so
// the earlier ten stay.
void frmCfgTillForm::LoyaltyTicked() {
  BoundControl& loy = C("lvLoy");
  int changed = -1;
  for (size_t i = 0; i < loy.entries.size(); ++i)
    if (i >= loyTicks_.size() || loyTicks_[i] != loy.entries[i].ticked) changed = static_cast<int>(i);
  int count = 0;
  for (const CheckListEntry& e : loy.entries) {
    if (e.ticked) ++count;
    if (count > 10) {
      if (changed >= 0) loy.entries[static_cast<size_t>(changed)].ticked = false;
      Prompt().Box("You may not select more than 10 schemes", MB_OK | MB_ICONEXCLAMATION);
      break;
    }
  }
  // Taken after a possible correction, so the next comparison starts from what the list really
  // shows.
  loyTicks_.clear();
  for (const CheckListEntry& e : loy.entries) loyTicks_.push_back(e.ticked);
}

// Puts into the row what no handler has written yet: the slip printer that follows the bill
// printer, and the loyalty places. It has to run before the row is saved or examined for changes.
void frmCfgTillForm::PrepareSave() {
  try {
    // The slip printer follows the bill printer's till when the bill printer was changed here: a save
    // of other fields leaves a slip printer set elsewhere (the grid) as it is.
    ado::Recordset* rs = Row();
    const ado::Field* bill = rs && rs->IsOpen() && !rs->IsEOF() ? &rs->Fields("PrBil") : nullptr;
    // OriginalValue is the value before the edits, so this detects a bill printer changed since
    // the row was last read or saved.
    if (bill && bill->Value.AsText() != bill->OriginalValue.AsText()) {
      const std::string slip = RowValue("PrSlp").AsText();
      // Only the two till digits are taken over and the rest of the slip printer's own reference
      // stays: bill "03AB" with slip "FFXY" gives "03XY".
      std::string next = bill->Value.AsText().substr(0, 2);
      if (slip.size() > 2) next += slip.substr(2);
      PutIfChanged("PrSlp", Variant::FromText(next));
    }
  } catch (const std::exception& e) {
    LogPrintf("frmCfgTill slip printer: %s", e.what());
  }
  // Ticked schemes are packed into the places from 1 upward in list order. With schemes 4 and 9
  // ticked, LoySchemeUse1 becomes 4, LoySchemeUse2 becomes 9, and places 3 to 10 are set to 0
  // below.
  int place = 1;
  for (const CheckListEntry& e : C("lvLoy").entries) {
    if (place > 10) break;
    if (!e.ticked) continue;
    // The key is "L" and the number, so dropping the first character leaves the scheme number.
    PutIfChanged(TillNumbered("LoySchemeUse", place), Variant::FromI2(static_cast<int16_t>(TypedNumber(e.key.substr(1)))));
    ++place;
  }
  for (; place <= 10; ++place) PutIfChanged(TillNumbered("LoySchemeUse", place), Variant::FromI2(0));
}

// A null setting or a failed query counts as not enabled.
bool frmCfgTillForm::SystemAttendanceEnabled() {
  try {
    const Variant v = SharedSql().QueryValue("SELECT AttendanceEnable FROM CfgSys");
    return !v.IsEmpty() && !v.IsNull() && v.AsBool();
  } catch (const std::exception&) {
    return false;
  }
}

// -- proxy till

std::vector<BoundControl*> frmCfgTillForm::LockList() const {
  // The controls a proxy till may not edit. The pointers refer to controls the form owns and are
  // fetched anew on each call. C throws for a missing name, so a control removed from the form
  // must be removed here as well.
  std::vector<BoundControl*> list;
  for (const char* name : {"dcMode", "dcScrnNo", "dcLogSize"}) list.push_back(&C(name));
  list.push_back(&C("chkOptions", 15));
  for (const char* name : {"txtQtyMax", "txtScrlTime", "txtServerTimeout"}) list.push_back(&C(name));
  for (int i : {0, 2, 3, 6, 10, 11, 12, 13, 30, 14, 25, 26, 27, 28, 29}) list.push_back(&C("chkOptions", i));
  for (const char* name : {"chkAltCurrency", "txtPLUShift", "dcXChange", "dcAltText"}) list.push_back(&C(name));
  for (int i = 0; i < 5; ++i) list.push_back(&C("chkReason", i));
  for (const char* name : {"txtScrlText", "txtKPBarName", "chkSSEnable", "txtSSTimer", "txtSSText", "chkTableSwipeEnable",
                           "txtTableSwipe", "txtSwipeCovers", "chkCoversCompulsory", "chkMacSwipeEnable", "txtMacSwipe",
                           "chkServerSwipeEnable", "txtServerSwipe", "chkCCTable", "chkCustomerSwipeEnable",
                           "txtCustomerSwipe", "chkLoyaltySwipeEnable", "chkBannerEnable", "chkBannerUseSystem",
                           "txtBannerText", "txtEFTTermIPA", "chkDrawerExportAllow", "chkDrawerExportPrint"})
    list.push_back(&C(name));
  return list;
}

// Applies the tick to the whole lock list in both directions: unticking enables controls that
// another rule may have disabled, chkCoversCompulsory and chkDrawerExportPrint among them. A rule
// with a narrower condition has to run after this one.
void frmCfgTillForm::ProxyRule() {
  const bool enabled = C("chkProxyTill").value == 0;
  for (BoundControl* c : LockList()) c->enabled = enabled;
  ShowAll();
}

// -- card payment

void frmCfgTillForm::SetShown(const std::vector<std::string>& names, bool visible, bool enabled) {
  for (const std::string& n : names) {
    const size_t hash = n.find('#');
    // A name such as "udGratMax#1" is split into the name "udGratMax" and index 1; a plain name is
    // looked up as it stands.
    BoundControl& c = hash == std::string::npos ? C(n) : C(n.substr(0, hash), std::stoi(n.substr(hash + 1)));
    c.visible = visible;
    c.enabled = enabled;
  }
}

// Rearranges the card payment tab for the type now chosen in the list, which need not be in the
// row yet. A null or unreadable code counts as type 0.
void frmCfgTillForm::EftTypeChanged() {
  const BoundControl& list = C("dcEftType");
  int type = 0;
  try {
    type = list.code.IsNull() || list.code.IsEmpty() ? 0 : list.code.AsI4();
  } catch (const std::exception&) {
  }
  const EftView v = EftViewOf(type);
  SetShown(kTillOciusII, v.ociusII, true);
  // Passes the present enabled state through, as this step is about visibility;
  // EnableEftAccountGroup decides the enabling a few steps later.
  SetShown(kTillCommidea, v.commidea, C("framEftCommidea").enabled);
  ShowEftPortOrFolder(type);
  BoundControl& folder = C("txtEftReq");
  const std::string defaultFolder = DefaultEftFolder(type);
  // The default fills an empty box only, so a folder the user entered survives a change of type.
  if (brenlo::text::TrimBlanks(folder.text).empty() && !defaultFolder.empty()) folder.SetText(defaultFolder);
  EnableEftAccountGroup(v.accountFields);
  // Comes after ShowEftPortOrFolder and overrides its enabling of the gratuity boxes.
  SetShown(kTillCashback, v.cashback, v.cashback);
  ShowAll();
}

void frmCfgTillForm::ShowEftPortOrFolder(int type) {
  const EftView v = EftViewOf(type);
  C("txtEftPort").visible = v.port;
  C("txtEftReq").visible = v.folder;
  // The gratuity controls get their own answer from the view, separate from the cashback one that
  // EftTypeChanged applies to the same controls.
  for (const char* name : {"chkEftGratuity", "txtGratMax"}) C(name).enabled = v.gratuityAfterShow;
  for (int i = 0; i < 2; ++i) C("udGratMax", i).enabled = v.gratuityAfterShow;
  ShowAll();
}

// Changes the enabling and leaves the visibility as SetShown left it.
void frmCfgTillForm::EnableEftAccountGroup(bool enable) {
  for (const std::string& n : kTillCommidea) C(n).enabled = enable;
}

void frmCfgTillForm::StepGratuityMax(float step) {
  std::string stepped;
  BoundControl& box = C("txtGratMax");
  // A text that StepGratuity cannot step leaves both the box and the row untouched.
  if (!StepGratuity(box.text, step, stepped)) return;
  box.SetText(stepped);
  try {
    // Written at once, so the row holds the stepped value without waiting for the user to leave
    // the box.
    binder.FlushControl(box);
  } catch (const std::exception& e) {
    LogPrintf("frmCfgTill GratMax: %s", e.what());
  }
}

void frmCfgTillForm::BuildEftBillRefList() {
  C("dcEftBillRefType").SetList(EftBillRefList());
  binder.Bind(C("dcEftBillRefType"), "EftBillRefType");
}

void frmCfgTillForm::EftTypedText(BoundControl& box, const std::string& column, bool numeric) {
  // Nothing is written before the box is bound, for a pick from the list, which the binding
  // handles, or for an empty text. Emptying the box therefore does not clear the column through
  // this path.
  if (box.dataField.empty() || box.ListIndex() >= 0 || box.text.empty()) return;
  if (numeric) {
    long long n = 0;
    // Text that is not a whole number is ignored and the column keeps its value.
    if (!brenlo::text::ParseInt(std::string(brenlo::text::TrimBlanks(box.text)), n)) return;
    PutIfChanged(column, Variant::FromI4(static_cast<int32_t>(n)));
  } else if (box.text.size() <= 100) {
    PutIfChanged(column, Variant::FromText(box.text));
  }
}

// -- commands

bool frmCfgTillForm::AskNewTillNumber() {
  NewTillNo = AskFreeNumber("Enter Till Number", 3, "SELECT [Name] FROM CfgTills WHERE TillNo=?", "Till");
  // Zero or less means no number was obtained, and CmdNew stops there.
  return NewTillNo > 0;
}

void frmCfgTillForm::CmdNew() {
  // Unsaved edits of the present till are settled first; if the question is not answered in favour
  // of going on, no number is asked for and the row stays.
  if (ado::Recordset* rs = Row(); rs && !rs->IsEOF() && !ConfirmSaveChanges(*rs)) return;
  if (!AskNewTillNumber()) return;
  // Keeps the handlers from writing while the new row is set up.
  Loading = true;
  try {
    StartNumberedRow(NewTillNo, "TillNo");
  } catch (...) {
    // Without this, a failed start would leave the flag set and later edits in the handlers would
    // be ignored.
    Loading = false;
    throw;
  }
  Loading = false;
  tillNo = NewTillNo;
  binder.ShowRow();
  // ShowRow refreshes the bound controls only; the printer pairs, messages, ticks and levels would
  // otherwise still show the previous till.
  LoadExtraSettings();
  if (clsDBTable* t = CurrentTable()) t->SetTabOp("new");
}

void frmCfgTillForm::CmdUpdate() {
  // Must come first, so that the slip printer and loyalty places are part of the row being saved.
  PrepareSave();
  DetailForm::CmdUpdate();
}

void frmCfgTillForm::CmdCancel() {
  DetailForm::CmdCancel();
  // The row has gone back to its earlier values, so both the bound controls and those filled by
  // LoadExtraSettings have to be read again.
  binder.ShowRow();
  LoadExtraSettings();
}

void frmCfgTillForm::CmdRestore() {
  DetailForm::CmdRestore();
  binder.ShowRow();
  // Replaces ticks and messages edited before the restore; the binder does not know them.
  LoadExtraSettings();
}

DetailForm::UnloadAnswer frmCfgTillForm::OwnUnloadQuestion() {
  // Loyalty ticks are not in the row until now. Putting them there first lets the question about
  // unsaved changes take them into account.
  PrepareSave();
  return kAskRow;
}

void frmCfgTillForm::SwitchToPart2(const std::string& tab) {
  MainFrame* f = Frame();
  // Without a main window there is nobody to hand the row to, and the button does nothing.
  if (!f) return;
  f->UseTab = tab;
  HandTillRowOver(*this, "ID_CfgTill2Switch");
}

}  // namespace brenlo::manager

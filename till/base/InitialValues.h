// Initial values of the till's process-wide objects that its subsystems keep as constants: the ids of
// the owner-tracked locks and the panel names, titles and texts. Each value belongs to the subsystem
// named beside it, which uses it.
#pragma once

// Ids of the owner-tracked locks (printed in their "Illegal unlock" lines).
enum TillLockId : int {
  // This name and the next share the value 0, so an "Illegal unlock" line that prints 0 can mean
  // either lock. Each value is written out, so adding a name does not renumber the others.
  kSystemLockId = 0,
  kRecentEventLockId = 0,
  kAuditLockId = 2,
  kAltTextLockId = 3,          // alternative product texts and printer character tables
  kCardTableLockId = 4,
  kSpoolerPrinterListLockId = 6,
  kSpoolerJobListLockId = 7,
  kSpoolerQueueLockId = 8,
  kSpoolerQueue2LockId = 9,
  kTillTotalsLockId = 17,
};

namespace tillinit {

// Shell.
inline constexpr const char kAccountViewPanel[] = "ACVIEW";
// Being inline, each constant here is one object for the whole program, however many sources
// include the header.
inline constexpr const char kPluLearnPanel[] = "PLULEARN";
// The "${N}" is part of the text and not a printf conversion, so it takes no argument.
inline constexpr const char kPluLearnTitle[] = "${N} PLU Learn Mode";
inline constexpr const char kPluEditTitle[] = "${N} PLU Edit Mode";
inline constexpr const char kPluLearnPromptPanel[] = "PROMPTX1";
inline constexpr const char kPluLearnListPanel[] = "ITEMLIST1";
// The size is fixed at 6: a seventh entry does not compile, while a removed one leaves a null
// pointer at the end.
inline constexpr const char* const kPluLearnColumns[6] = {"A", "B", "C", "D", "E", "F"};
inline constexpr const char* const kOposCardReaders[2] = {"MSR01", "MSR210D"};
// Operational database.
inline constexpr const char kTranHistoryTitle[] = "Transaction History";
inline constexpr const char kTranHistoryPanel[] = "TRANHIST";
// Transaction split screen.
inline constexpr const char kSplitPromptPanel[] = "PROMPT2";
inline constexpr const char kSplitTitle[] = "Transaction Split";
inline constexpr const char kSplitHeaderPanel[] = "SPLITHDR";
inline constexpr const char kSplitControlPanel[] = "SPLITCONTROL";
// With 1 this gives "ITEMLIST1", the same name as kPluLearnListPanel.
inline constexpr const char kSplitItemListFormat[] = "ITEMLIST%d";   // with 1
// Trading.
inline constexpr const char kLoyaltyCustomerPanel[] = "BRCUST";
// The name contains a space, which belongs to it.
inline constexpr const char kWebBrowserPanel[] = "WEB BROWSER";
// Network: customer names and list.
inline constexpr const char kCustPickPanel[] = "CUSTPICK";
// The part before the dot repeats kCustPickPanel, as in the next name; renaming the panel means
// changing all three.
inline constexpr const char kCustPickNavCell[] = "CUSTPICK.NAV";
inline constexpr const char kCustPickKeyCell[] = "CUSTPICK.K";
inline constexpr const char kCustomerListPanel[] = "CUSTOMERLIST";
inline constexpr const char kCustomerManagerTitle[] = "${N} Customer Manager";
// Peripherals and biometrics.
inline constexpr const char kBioAdminServersTitle[] = "Biometric Admin (Servers)";
inline constexpr const char kBioAdminUsersTitle[] = "Biometric Admin (Users)";
inline constexpr const char kFpEnrollPanel[] = "FP_ENROLL";
inline constexpr const char kBiometricsWindowTitle[] = "PexonPOS Biometrics";
// The folder put in for %s must come without a closing backslash, as the format brings its own:
// "C:\Till" gives "C:\Till\Data\Biometrics".
inline constexpr const char kBiometricsFolder[] = "%s\\Data\\Biometrics";
// Lies inside the folder of the format above, so that one has to exist first, and a change of one
// path needs the same change in the other.
inline constexpr const char kBiometricsFpFolder[] = "%s\\Data\\Biometrics\\FP";
// Begins with a backslash but names no drive; used as it stands, Windows takes it from the root of
// the current drive.
inline constexpr const char kNoticeBoardFile[] = "\\Tpro\\Data\\NoticeBoardMessages.txt";
// The browser's built-in empty page, which needs neither a file nor a network.
inline constexpr const char kNoticeBoardPage[] = "about:blank";
// Tables.
inline constexpr const char kTableGroupPanel[] = "TABLEGROUP";
// Repeats kTableGroupPanel before the dot, so the two change together.
inline constexpr const char kTableGroupButtons[] = "TABLEGROUP.BUTS";
inline constexpr const char kAreaPickPanel[] = "AREAPICK";
inline constexpr const char kTableGroupTitle[] = "${N} Grouping";
// Customers, bookings, deposits and attendance.
inline constexpr const char kAttendanceTitle[] = "${N} Time & Attendance";
inline constexpr const char kAttendancePanel[] = "ATTENDANCE";
inline constexpr const char kAttendanceManagerTitle[] = "${N} Time & Attendance Management";
inline constexpr const char kAttendanceEditPanel[] = "ATTENDEDIT";
inline constexpr const char kBookingsTitle[] = "${N} Customer Bookings";
// Positions run from 0, "BOOKING2", to 5, "BOOKINGSVIEW"; an entry put in the middle shifts the
// index of those after it.
inline constexpr const char* const kBookingPanels[6] = {"BOOKING2", "BOOKINGDEALS", "BOOKINGLIST2",
                                                        "BOOKINGDEPMAN", "GRIDDEPS", "BOOKINGSVIEW"};
inline constexpr const char kCustomerDetailPanel[] = "CUSTDET";
inline constexpr const char kDepositPanel[] = "DEPOSIT";
inline constexpr const char kDepositsTitle[] = "${N} Customer Deposits";
inline constexpr const char kDepositListPanel[] = "DEPOSITLIST";
inline constexpr const char kFloorPickPanel[] = "FLOORPICK";
// The script's name and the table's name below it are separate constants, and neither can be
// derived from the other: the deposits script goes with the table "CustomerDeposits".
inline constexpr const char kRtbuAccountEventsFile[] = "RTBU_AccountEvents.SQL";
inline constexpr const char kRtbuAccountEventsTable[] = "AccountEvents";
inline constexpr const char kRtbuDepositsFile[] = "RTBU_Deposits.SQL";
inline constexpr const char kRtbuDepositsTable[] = "CustomerDeposits";
// Outside-system interfaces.
inline constexpr const char kLoyaltyCardPanel[] = "BRCUSTMORE";
inline constexpr const char kLoyaltySource[] = "POS";
inline constexpr const char kHotelPanel[] = "HOTELACC";
inline constexpr const char kHotelTitle[] = "PMS Interface";
inline constexpr const char kHotelPrintingVoucher[] = "Printing voucher please wait...";
inline constexpr const char kHotelNoPartPayments[] = "Part payments not allowed for post to account payments";
// This format and the next two take one int.
inline constexpr const char kHotelCannotPrepare[] = "Could not prepare data (%d)";
inline constexpr const char kHotelCannotSend[] = "Could not send request (%d)";
inline constexpr const char kHotelNoResponse[] = "No response from PMS (%d)";
inline constexpr const char kHotelCreditDenied[] = "Credit denied";
// Takes an unsigned value and prints at least two hex digits: 5 appears as "05", 0x1F as "1f".
inline constexpr const char kHotelUnknownResponse[] = "Unknown response from PMS (%02x)";
// Takes two strings, the account first and then the name; swapping them would still compile and
// show a wrong question. The line break is part of the text.
inline constexpr const char kHotelChargeToAccountName[] = "Charge to account %s ?\nName %s";
inline constexpr const char kHotelSendingRequest[] = "Sending request to PMS...";
inline constexpr const char kHotelPosting[] = "Posting transaction to PMS...";
// The text above with an ending added, so a change of wording belongs in both.
inline constexpr const char kHotelPostingAwaiting[] = "Posting transaction to PMS...awaiting response";
inline constexpr const char kHotelTooManyNames[] = "Too many matching names";
inline constexpr const char kHotelNoData[] = "No data available";
inline constexpr const char kHotelCancelled[] = "Cancelled by user";
// Takes a string, unlike the numeric formats above; passing a number for %s is undefined
// behaviour.
inline constexpr const char kHotelInvalidResponse[] = "Invalid reponse from PMS (%s)";   // the system's spelling
inline constexpr const char kHotelInvalidAccount[] = "Invalid account number";
// The form without a name: one string, the account, on a line of its own.
inline constexpr const char kHotelChargeToAccount[] = "Charge to Account\n%s?";
inline constexpr const char kHotelNoAccount[] = "No account entered";
inline constexpr const char kHotelNotUnique[] = "Not unique. Could not post.";
inline constexpr const char kSportsPanel[] = "SL_MAIN";
// The three cells that follow carry kSportsPanel before the dot and have to follow it if it
// changes.
inline constexpr const char kSportsFamilyGrid[] = "SL_MAIN.GRIDFAM";
inline constexpr const char kSportsSelectGrid[] = "SL_MAIN.GRIDSEL";
inline constexpr const char kSportsPageCell[] = "SL_MAIN.PG";
// Canteen.
inline constexpr const char* const kCanteenMemberPanels[3] = {"MEMBERENTRY", "MEMBERPICK", "MEMBERCONFIRM"};
// Four names at positions 0 to 3; the order is part of the constant, as an array gives its reader
// nothing but the position.
inline constexpr const char* const kCanteenTradePanels[4] = {"CANTEENTRADE", "USERCLEAR", "CANTEENMANUALENTRY",
                                                             "CANTEENACCOUNT"};
// Mixed case, like the next name and unlike the upper-case panels above; an exact comparison with
// "GRABNGO" would fail.
inline constexpr const char kGrabAndGoPanel[] = "GrabNGo";
inline constexpr const char kBosStatusPanel[] = "BOSStatus";

// Card terminals: the XML declaration of their messages. Its attribute values stand between the byte
// 0x94 rather than straight quotes, as the terminals' messages have always carried it.
inline constexpr const char kCardTerminalXmlDeclaration[] =
    "<?xml version=\x94" "1.0\x94 encoding=\x94ISO-8859-1\x94?>\n";

// Column lists of the transaction history tables, in their stored order.
inline constexpr const char* const kHistoryHeaderColumns[34] = {
    "[DateTimeStart]", ", [DateTimeEnd]", ", [TradingDate]", ", [TrnNo]", ", [TotValue]", ", [TblNo]",
    ", [Split]", ", [SrvNo]", ", [StructVersion]", ", [BillPrinted]", ", [PaymentPending]", ", [voidd]",
    ", [Wastage]", ", [CashedOff]", ", [Receipted]", ", [Suspended]", ", [StaffCard]", ", [Reverse]",
    ", [NSplit]", ", [NSplitFirst]", ", [ExtPayDone]", ", [nitems]", ", [npayms]", ", [ncovers]",
    ", [TotalDiscS]", ", [TotalDiscL]", ", [loyaltyID]", ", [trnsplit]", ", [PreOrderFloor]",
    ", [PreOrderTray]", ", [CustName]", ", [Till]", ", [sessionID]", ", [Shift]"};
// Each entry after the first brings its own comma, so joining them in order gives a column list: "
// [TrnNo], [ItemIx], [plu]" and so on. The first starts with a blank instead, so another column
// cannot simply be put in front of it. A new column also needs the size 34 raised.
inline constexpr const char* const kHistoryItemColumns[34] = {
    " [TrnNo]", ", [ItemIx]", ", [plu]", ", [qty0]", ", [qtyr]", ", [splitbyd]", ", [splitbyn]", ", [cost]",
    ", [price]", ", [chrge]", ", [vat]", ", [voidd]", ", [subitem]", ", [subitem2]", ", [svipsd]",
    ", [splitd]", ", [refund]", ", [mmItem]", ", [DiscSub]", ", [DiscType]", ", [DiscDiff]", ", [override]",
    ", [PreOrder]", ", [PriceManual]", ", [disc_itm]", ", [DiscRate]", ", [FreeText]", ", [TimePlanNo]",
    ", [TimePlanEntry]", ", [grpno]", ", [dptno]", ", [Description]", ", [ProdType]", ", [ProdCat]"};
// Joined in the same way, but the first entry has no leading blank, so the text before it must end
// with one. The four columns from [ForexNo] at position 20 to [ForexToPound] at 23 have their
// counterparts for change six places later, at 26 to 29.
inline constexpr const char* const kHistoryPaymentColumns[30] = {
    "[TrnNo]", ", [PymIx]", ", [PymNo]", ", [amnt]", ", [tndr]", ", [grat]", ", [surp]", ", [chng]",
    ", [tndrAlt]", ", [chngAlt]", ", [Cashback]", ", [SrvNo]", ", [TillNo]", ", [ExtDevice]", ", [voidd]",
    ", [pymtype]", ", [fbasetndr]", ", [ForexUsed]", ", [ForexDue]", ", [ForexTndr]", ", [ForexNo]",
    ", [ForexSymbol]", ", [ForexDecimal]", ", [ForexToPound]", ", [ForexChangeUsed]", ", [ForexChange]",
    ", [ForexChangeNo]", ", [ForexChangeSymbol]", ", [ForexChangeDecimal]", ", [ForexChangeToPound]"};

// Numeric initial values.
inline constexpr int kRecentEventLimit = 50;
// The same value that g_Edition starts with in Globals.cpp, which does not include this header;
// the two have to be changed together.
inline constexpr int kInitialEdition = 2005;
// Matches the start value of g_LineDisplayOcd100, also written out separately there.
inline constexpr int kLineDisplayOcd100Unread = -1;   // "LINEDISPLAYOCD100" not yet read
// Negative, so it stays apart from 0, which CfgTillLogSizeKB returns while the till's cached row
// is not valid.
inline constexpr int kLogSizeLimitUndecided = -1;
// The device layer's state kept under its critical section: the first two values start at -1, the
// third at 6, every other at 0.
inline constexpr int kDeviceLayerStateCount = 8;
// The count sets the array's size: raising it alone adds zeros at the end without a message, while
// lowering it below the eight values listed does not compile.
inline constexpr int kDeviceLayerInitialState[kDeviceLayerStateCount] = {-1, -1, 6, 0, 0, 0, 0, 0};

}  // namespace tillinit

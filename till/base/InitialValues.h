// Initial values of the till's process-wide objects that its subsystems keep as constants: the ids of
// the owner-tracked locks and the panel names, titles and texts. Each value belongs to the subsystem
// named beside it, which uses it.
#pragma once

// Ids of the owner-tracked locks (printed in their "Illegal unlock" lines).
enum TillLockId : int {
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
inline constexpr const char kPluLearnPanel[] = "PLULEARN";
inline constexpr const char kPluLearnTitle[] = "${N} PLU Learn Mode";
inline constexpr const char kPluEditTitle[] = "${N} PLU Edit Mode";
inline constexpr const char kPluLearnPromptPanel[] = "PROMPTX1";
inline constexpr const char kPluLearnListPanel[] = "ITEMLIST1";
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
inline constexpr const char kSplitItemListFormat[] = "ITEMLIST%d";   // with 1
// Trading.
inline constexpr const char kLoyaltyCustomerPanel[] = "BRCUST";
inline constexpr const char kWebBrowserPanel[] = "WEB BROWSER";
// Network: customer names and list.
inline constexpr const char kCustPickPanel[] = "CUSTPICK";
inline constexpr const char kCustPickNavCell[] = "CUSTPICK.NAV";
inline constexpr const char kCustPickKeyCell[] = "CUSTPICK.K";
inline constexpr const char kCustomerListPanel[] = "CUSTOMERLIST";
inline constexpr const char kCustomerManagerTitle[] = "${N} Customer Manager";
// Peripherals and biometrics.
inline constexpr const char kBioAdminServersTitle[] = "Biometric Admin (Servers)";
inline constexpr const char kBioAdminUsersTitle[] = "Biometric Admin (Users)";
inline constexpr const char kFpEnrollPanel[] = "FP_ENROLL";
inline constexpr const char kBiometricsWindowTitle[] = "PexonPOS Biometrics";
inline constexpr const char kBiometricsFolder[] = "%s\\Data\\Biometrics";
inline constexpr const char kBiometricsFpFolder[] = "%s\\Data\\Biometrics\\FP";
inline constexpr const char kNoticeBoardFile[] = "\\Tpro\\Data\\NoticeBoardMessages.txt";
inline constexpr const char kNoticeBoardPage[] = "about:blank";
// Tables.
inline constexpr const char kTableGroupPanel[] = "TABLEGROUP";
inline constexpr const char kTableGroupButtons[] = "TABLEGROUP.BUTS";
inline constexpr const char kAreaPickPanel[] = "AREAPICK";
inline constexpr const char kTableGroupTitle[] = "${N} Grouping";
// Customers, bookings, deposits and attendance.
inline constexpr const char kAttendanceTitle[] = "${N} Time & Attendance";
inline constexpr const char kAttendancePanel[] = "ATTENDANCE";
inline constexpr const char kAttendanceManagerTitle[] = "${N} Time & Attendance Management";
inline constexpr const char kAttendanceEditPanel[] = "ATTENDEDIT";
inline constexpr const char kBookingsTitle[] = "${N} Customer Bookings";
inline constexpr const char* const kBookingPanels[6] = {"BOOKING2", "BOOKINGDEALS", "BOOKINGLIST2",
                                                        "BOOKINGDEPMAN", "GRIDDEPS", "BOOKINGSVIEW"};
inline constexpr const char kCustomerDetailPanel[] = "CUSTDET";
inline constexpr const char kDepositPanel[] = "DEPOSIT";
inline constexpr const char kDepositsTitle[] = "${N} Customer Deposits";
inline constexpr const char kDepositListPanel[] = "DEPOSITLIST";
inline constexpr const char kFloorPickPanel[] = "FLOORPICK";
inline constexpr const char kRtbuAccountEventsFile[] = "RTBU_AccountEvents.SQL";
inline constexpr const char kRtbuAccountEventsTable[] = "AccountEvents";
inline constexpr const char kRtbuDepositsFile[] = "RTBU_Deposits.SQL";
inline constexpr const char kRtbuDepositsTable[] = "CustomerDeposits";
// Outside-system interfaces.
inline constexpr const char kLoyaltyCardPanel[] = "BRCUSTMORE";
inline constexpr const char kLoyaltySource[] = "POS";
inline constexpr const char kHotelPanel[] = "HOTELACC";
inline constexpr const char kHotelTitle[] = "PMS Interface";
inline constexpr const char kSportsPanel[] = "SL_MAIN";
inline constexpr const char kSportsFamilyGrid[] = "SL_MAIN.GRIDFAM";
inline constexpr const char kSportsSelectGrid[] = "SL_MAIN.GRIDSEL";
inline constexpr const char kSportsPageCell[] = "SL_MAIN.PG";
// Canteen.
inline constexpr const char* const kCanteenMemberPanels[3] = {"MEMBERENTRY", "MEMBERPICK", "MEMBERCONFIRM"};
inline constexpr const char* const kCanteenTradePanels[4] = {"CANTEENTRADE", "USERCLEAR", "CANTEENMANUALENTRY",
                                                             "CANTEENACCOUNT"};
inline constexpr const char kGrabAndGoPanel[] = "GrabNGo";
inline constexpr const char kBosStatusPanel[] = "BOSStatus";

// Numeric initial values.
inline constexpr int kRecentEventLimit = 50;
inline constexpr int kInitialEdition = 2005;

}  // namespace tillinit

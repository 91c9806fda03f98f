// The reservation service as the till reaches it: one control object for the run, over the two bridge
// programs of this computer (reservations/RDBridge.h). The link is on while the worker thread runs (the
// per-till setting "RESDIARY"); every entry first checks it and does nothing, or answers that nothing
// is booked, while it is off.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// A booking of the reservation service that a sale is seated for: its guest's name, whether the booking
// is seated only in part, and whether the guest is a VIP.
struct ReservationBooking {
  std::string name;
  bool partial = false;
  bool vip = false;
};

// A table as the service knows it; kept 20 bytes a record (little-endian, this order) in
// "Data\RD\RestaurantConfig.BIN".
struct RD_Table {
  int32_t Number = 0;
  int32_t TableId = 0;
  int32_t Covers = 0;
  int32_t SegmentId = 0;
  int32_t AreaId = 0;
};

// A prepayment the service already took: the till's payment method number and the amount in pence.
struct RD_Payment {
  int method = 0;
  int32_t pence = 0;
};

struct RD_BookingInfo {
  int32_t bookingId = 0;
  int covers = 0;
  std::vector<RD_Table> tables;   // at most 100
  int duration = 0;
  int arrivalStatus = 0;
  int mealStatus = 0;
  std::string fullName, firstName, surname, title, customerId;
  int customerGroup = 0;
  bool vip = false;
  int visitYear = 0, visitMonth = 0, visitDay = 0, visitHour = 0, visitMinute = 0, visitSecond = 0;
  std::vector<RD_Payment> payments;   // at most 100
  void Clear() { *this = RD_BookingInfo{}; }
};

// The service's reply envelope as read: the status, the "data" text and the server's message.
struct RD_Envelope {
  int status = 0;
  std::string data;
  std::string serverMessage;
};

// The bills of one booking in the master's history.
struct RD_SplitInfo {
  int32_t bookingId = 0;
  int32_t count = 0;
  uint32_t trnNo[16] = {};
};

class CTransaction;
struct item5_def;

// Bits of a bill's booking flags.
constexpr uint16_t kRDVipFlag = 1u << 0, kRDBarTableFlag = 1u << 1;

class CRD_Control {
 public:
  // With the worker threads: when "RESDIARY" is on, the log folder, the worker thread and the set-up.
  static void Start();
  static void Stop();
  // Set-up at the till's start while the link is on: the folder, the reply time, the logs, the opening
  // product, the areas and the master's reserved tables. False when it could not be done.
  static bool Init();
  // The link is on (the worker thread runs).
  static bool LinkOn();
  // Whether the GUI program answered the hello.
  static bool Active();
  static void SetGuiOk(bool ok);

  // At the start of trading: the master fetches the restaurant configuration, the others copy its file.
  static int ConfigLoad();
  static int ConfigFetch();
  static int ConfigExtract();
  static int ConfigExtract2(const std::string& text);
  static int GUIHello();
  static int BookingListSelect(const char* message);
  static int BookingDetailsShow();
  static int BrowserStart();
  // The reservations key (function 405) with its action and options; nonzero when the sale changed.
  // The flows that open, sell and move bills are trading's (till/trading/Reservation*.cpp).
  static int FunctionKey(int action, int options);

  // The picked booking's checks before it is seated, seated from the bar, and the arrival question
  // (1 fully, 2 partially seated, -1 cancelled).
  static bool CheckSeatable();
  static bool CheckAtBar();
  static int ArrivalStatusAsk();
  // The booking's covers box; false when cancelled (trading).
  static bool CoversConfirm();
  // The booking seated on its tables with the covers shared out, the first table current (trading).
  static bool BookingStart(bool askArrival);
  // The booking started on a free bar table (trading).
  static bool BookingStartAtBartable();
  // The booking's bar bill moved to its first table (trading).
  static bool BookingMoveFromBartable(bool tranOpen);
  // The open bill's table status level and arrival status changed by the staff (trading).
  static bool MealStatusChange(int level);
  static bool ArrivalStatusChange(int status);
  // A walk-in on a table of a reservation area: the diary checked, the covers asked, a booking made
  // and the bill opened with it as the current bill (*opened). False: the opening is abandoned; true
  // with *opened clear: the caller opens the table as usual. `carried` is the file of a bar bill
  // moved onto the table, merged into the new bill (null: none) (trading).
  static bool WalkInEx(int table, int covers, bool* opened, const char* carried);
  // Whether the day's diary lets the table go to new guests now (a booking within
  // "RD_WALKIN_DURATION" minutes, or one under way, keeps it).
  static bool CheckTableAgainstDiary(int table);
  // Before a booked bill moves to the table: the diary and the table's seats allow it (trading).
  static bool MoveCoversCheck(int table);
  // After it moved: the service told the new table, which is recorded for the booking.
  static bool MoveTable2(int table);
  // The reply of a booking made or moved read into the current booking: 0, or the error code (a reply
  // that does not parse gives parseCode); with showErrors the error is shown under the prefix.
  static int BookingReplyRead(const char* prefix, int parseCode, const std::string& reply, bool showErrors);
  // A booked table's last bill closed: the service told the booking's spend and the items sold on all
  // its bills (trading: the other bills from the history). False when it could not be told.
  static bool BookingTableClose(CTransaction& t);
  // The receipt of a booking's close: the sold lines summed by product and unit price, in the order
  // first met (at most 1000; false when full), and its "Receipt" element.
  static void ReceiptLinesClear();
  static bool ReceiptInfoUpdate(const CTransaction& t);
  static std::string ReceiptXml();
  // A booking's customer kept among the till's customers (a new or changed one queued for the other
  // tills); the queue passed on, at most 10 a call (the data monitor's pass).
  static void CustomerDBPrepareFromBooking(const RD_BookingInfo& b);
  static void CustomerDistribute();
  static size_t CustomerQueued();
  // The booking's text kept as "Data\RD\RDBooking%010d.XML", on the master too.
  static int BookingXmlSave();

  // The opening line every booked bill carries; false when the opening product is missing.
  static bool OpeningItem(item5_def& item);
  // The booking's guest on a bill: the 40 bytes of the extension from offset 72 (a site runs the
  // reservation service or the sports booking program, whose order shares them).
  static std::string TranCustomerName(const CTransaction& t);
  static void SetTranCustomerName(CTransaction& t, const std::string& name);
  // The booking's fields on a bill: id, guest, VIP bit, customer in both fields.
  static void BookingToBill(CTransaction& t, const RD_BookingInfo& b);

  static int BookingExtract(const std::string& text, RD_BookingInfo& record);
  static int BookingExtractCurrent();
  static int BookingGet(int table, RD_BookingInfo& record);
  // Queued updates; 0 only when the request could not be handed over.
  static int MealStatusSet(int32_t booking, int status);
  static int ArrivalStatus(int32_t booking, int status);
  static int CoversUpdate(int32_t booking, int covers);

  static const RD_Table* FindTableById(int32_t tableId);
  static const RD_Table* FindTableByNumber(int32_t number);
  static bool TableInArea(int table);
  // The area of the bar tables ("RD_BARTABAREA"), the walk-in's look-ahead in minutes
  // ("RD_WALKIN_DURATION") and whether a walk-in may be given a table booked soon.
  static int BarTableArea();
  static int WalkInDuration();
  static bool WalkInOverride();
  static int PaymentMethodOf(const std::string& name);
  static void ErrorShow(const char* name, int code, const char* text);

  // The envelope's checks with an operation's first code (11000, 14000, 16000): 0 and the envelope, or
  // the error code (the error text set and logged).
  static int EnvelopeRead(const std::string& reply, const char* prefix, int base, RD_Envelope& out);
  // A request: one element per line, a tab per level, no declaration. A parameter named in
  // `xmlName` holds the elements of `xml` (the till's own text) instead of a text.
  static std::string Request(const char* action, const std::vector<std::pair<std::string, std::string>>& params,
                             const char* xmlName = nullptr, const std::string& xml = {});
  // Sends a request and waits for the reply (every 100 ms, at most the reply time). 0 and the reply; 1
  // when it could not be handed over; 2 on time-out.
  static int Exchange(const std::string& request, std::string& reply);

  static int LastError();
  static const std::string& LastErrorText();
  static const std::string& ServerMessage();
  static RD_BookingInfo& Current();
  static std::vector<RD_Table>& Tables();
  static int TimeoutMs();
  static void SetTimeoutMs(int ms);
  // The settings read again, the tables and caches dropped (tests, and a set-up of its own).
  static void Reset();

  static const char* ArrivalStatusText(int id);
  static const char* MealStatusText(int id);
  static int ArrivalStatusOf(const std::string& name);
  static int MealStatusOf(const std::string& name);
  static const char* MealStatusName(int id);
  static const char* ArrivalStatusName(int id);

  // The bills of the booking in the master's history (at most 16; command 112 from another till): the
  // count, -1 on failure.
  static int GetSplitInfo(RD_SplitInfo& info, int32_t booking);
  // The link on, the bill a sale, and its table in a reservation area with a booking id, or (bar
  // accepted) the booking's bar bill.
  static bool TranIsBooked(const CTransaction& t, bool barAccepted);

  // The booking the sale is seated for, from the bill's own booking fields (the guest's name, arrival
  // status and VIP flag); false when it has none or the link is down.
  static bool TranBooking(const CTransaction& t, ReservationBooking* booking);
};

// What waits between the polls of a reply: the trading screen's input wait, or in a program without a
// screen's input, a plain sleep.
void RDSetPollWait(bool (*wait)(int ms));

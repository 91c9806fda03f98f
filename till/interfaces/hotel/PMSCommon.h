// The base of the hotel interfaces: the account operations that the hand-held ordering server reaches
// through the active hotel interface, the reply record it sends on to the device, and the program-wide
// table of hotel requests still waiting for their answer.
#pragma once
#include <cstddef>
#include <cstdint>

class CTransaction;

#pragma pack(push, 1)
// One account of a hand-held account list.
struct hotelaccount_def {
  int32_t Balance;          // pence
  int32_t CreditLimit;      // pence
  char FileIndex[21];       // the room file's index as decimal text
  char Occupant[51];
  char BookingRef[9];
};
static_assert(sizeof(hotelaccount_def) == 89);
static_assert(offsetof(hotelaccount_def, FileIndex) == 8 && offsetof(hotelaccount_def, Occupant) == 29 &&
              offsetof(hotelaccount_def, BookingRef) == 80);

// The hand-held reply of a hotel operation.
struct hotelreply_def {
  static constexpr int kMaxAccounts = 8;
  int32_t Kind;             // 1: an account list
  uint8_t Rsv4[4];
  int32_t Code;             // 0 or the error code
  char Text[40];            // text of the code
  int32_t Count;            // accounts in the list
  int32_t Flags;            // bit 0: an error code; 0x1d: an account list
  int32_t Room;
  hotelaccount_def Accounts[kMaxAccounts];
};
static_assert(sizeof(hotelreply_def) == 776);
static_assert(offsetof(hotelreply_def, Code) == 8 && offsetof(hotelreply_def, Text) == 12 &&
              offsetof(hotelreply_def, Count) == 52 && offsetof(hotelreply_def, Flags) == 56 &&
              offsetof(hotelreply_def, Room) == 60 && offsetof(hotelreply_def, Accounts) == 64);
#pragma pack(pop)

// What a hand-held asks of the hotel interface: the room, the account chosen (its file index as
// decimal text), and for a voucher or a charge the payment method (number - 1) and amount.
struct HotelRequest {
  int32_t Room = 0;
  char Account[21] = {};
  int32_t PayMeth = 0;
  int32_t Amount = 0;       // pence
  int32_t Charged = 0;      // PrintVoucher: 1 the charged voucher, 0 the signature voucher
};

// Codes of the hand-held hotel operations.
enum : int32_t {
  kHotelNoAccount = 100,
  kHotelBadAccount = 1234,
  kHotelAccountMissing = 1236,
  kHotelCreditLimit = 1237,       // PostCharge; PrintVoucher: file index not a number
  kHotelVoucherNoAccount = 1238,
  kHotelNotInitialised = 1299,
  kHotelPostingFailed = 6000,
  kHotelNoInterface = 7100,
};

class CPMSCommon {
 public:
  struct hotelreqinfo_def {
    int32_t status = 0;     // 0 answered, else the failure the link reported
    int32_t request = 0;
    int32_t done = 0;       // 1 once an answer or a failure was reported
  };

  CPMSCommon() = default;
  virtual ~CPMSCommon();
  CPMSCommon(const CPMSCommon&) = delete;
  CPMSCommon& operator=(const CPMSCommon&) = delete;

  virtual void Tick(int elapsedMs);
  virtual void Poll();
  // The accounts that match a hand-held's request; 0 answered (the reply says how), else 1.
  virtual int Enquire(const HotelRequest& request, int server, CTransaction* tran, hotelreply_def& reply);
  // A signature or charged voucher for an account; 0 printed, else 1 with `error`.
  virtual int PrintVoucher(const HotelRequest& request, int copy, CTransaction* tran, int& error);
  // Checks and posts a charge; 1 posted or nothing to post, else 0 (the reply says why).
  virtual int PostCharge(const HotelRequest& request, int server, CTransaction* tran, hotelreply_def& reply);
  virtual int CheckResponse(const HotelRequest& request, hotelreply_def& reply);

  // The request table (each call takes and releases its lock).
  static void ReqAdd(int32_t request);
  static void ReqSet(const hotelreqinfo_def& info);
  static bool ReqFind(int32_t request, hotelreqinfo_def& info);
  static bool ReqRemove(int32_t request);
  static size_t ReqBuckets();

  // Clears the whole reply; a non-zero code sets bit 0 of the flags, the code and up to 40 characters.
  static void SetReply(hotelreply_def& reply, int32_t code, const char* text);
};

// The hotel interface that answers the hand-helds; null while none is switched on.
CPMSCommon* ActiveHotelInterface();
void SetActiveHotelInterface(CPMSCommon* pms);
// The hand-held server's way in: the active interface's operation, or "PMS Configuration error" (7100)
// while there is none. `op` 0 Enquire, 1 PostCharge.
int HotelHandHeld(int op, const HotelRequest& request, int server, CTransaction* tran, hotelreply_def& reply);

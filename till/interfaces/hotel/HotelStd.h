// The hotel interface that works through shared folders only: the hotel system writes one room file
// per account open on a room into the request folder; the till reads them, charges an account and
// appends the sale to that account's posting file in the response folder, which the hotel collects.
#pragma once
#include <cstdint>
#include <string>

#include "till/interfaces/hotel/PMSCommon.h"

class CTransaction;
struct payment3_def;

// One room file's line.
struct HotelRoomAccount {
  bool Occupied = false;
  bool Chosen = false;
  int32_t Account = 0;
  char Occupant[26] = {};
  int32_t GuestNo = 0;
  int32_t Balance = 0;      // pence already charged
  int32_t CreditLimit = 0;  // pence
  char BookingRef[9] = {};
  char ChargeCode[7] = {};
  char ChargeText[31] = {};
  int32_t Extra = 0;
  int32_t FileIndex = 0;    // 0 the main file, 1 to 9 the extra files
};

class CHotelStd : public CPMSCommon {
 public:
  static constexpr int kMaxAccounts = 10;

  CHotelStd() = default;
  ~CHotelStd() override;

  // The program's one object.
  static CHotelStd& Instance();

  // Reads the settings once: 0 enabled (and this the active hotel interface), 1 "HtlEnable" off,
  // 2 no request folder.
  int Enable();
  bool IsEnabled();
  // Forgets what Enable read (tools and tests that change the settings).
  void Reset();

  // The room's file name by the "ROOMFILE" pattern ("ROOM%04d"): "ROOM0105" for room 105.
  std::string RoomFileName(int room);
  // Reads file `index` (0 ".DAT", 1 to 9 ".N") of a room: 1 for an occupied account that matches the
  // card reference (any occupied account when `card` is null).
  int ReadRoomAccount(int room, int index, HotelRoomAccount& record, const char* card);
  // The accepted accounts of files 0 to 9, at most `limit`; the count.
  int ReadRoomAccounts(int room, int limit, HotelRoomAccount* records, const char* card);
  // -1 when the request folder could not be read at the last look-up.
  int AccessError() const { return accessError_; }

  // Reads the room (and for card type 1 the booking reference) from a card's track text: 1 read, 0
  // after "Invalid card 1/2/3" or "Invalid Hotel Card Type setting %d".
  int DecodeCard(const std::string& track);
  int DecodeCard();   // the card reader's last card
  int CardType() const { return cardType_; }
  const char* CardRef() const { return cardRef_; }

  // The posting file of an account: the response folder and "REF.POS" (main file) or "REF.N".
  std::string PostingPath(const HotelRoomAccount& account);
  // Appends the sale to the account's posting file; false with `error` 6000 when it cannot be opened.
  bool WritePosting(const HotelRoomAccount& account, CTransaction& tran, int& error);
  // The posting version in use ("HtlRspVers", at least 8 in "SAB_HOTELMODE").
  int PostingVersion();

  // Hand-held operations.
  int Enquire(const HotelRequest& request, int server, CTransaction* tran, hotelreply_def& reply) override;
  int PrintVoucher(const HotelRequest& request, int copy, CTransaction* tran, int& error) override;
  int PostCharge(const HotelRequest& request, int server, CTransaction* tran, hotelreply_def& reply) override;

  // The room-charge dialog of the payment screen and its steps (HotelCharge.cpp).
  int ChargeRoom(payment3_def& payment, CTransaction& tran);
  int SelectAccount();
  int PickAccount();
  void ShowAccount();
  // The selected account's details on "HOTELSHOW" until one input: true only for its "DONE".
  bool ConfirmAccount();
  int PostSelected(CTransaction& tran);
  void PrintRoomVoucher(const payment3_def& payment, int charged, int room, CTransaction& tran,
                        const HotelRoomAccount* account);

  int Room() const { return room_; }
  void SetRoom(int room) { room_ = room; }
  bool TypedEntry() const { return typedEntry_; }
  const HotelRoomAccount& Selected() const { return selected_; }
  int SelectedIndex() const { return selectedIndex_; }
  int Count() const { return count_; }
  const std::string& RequestFolder() const { return reqFolder_; }
  const std::string& ResponseFolder() const { return rspFolder_; }

 private:
  bool LookUpAccount(int room, const char* fileIndex, HotelRoomAccount& out, bool& numeric);
  // The request folder on disk, "" (and the access error set) when it cannot be read.
  std::string RequestFolderOnDisk();
  int ReadRoomFile(const std::string& folder, int room, int index, HotelRoomAccount& record, const char* card);

  bool read_ = false;
  int enableResult_ = 1;
  bool enabled_ = false;
  std::string reqFolder_, rspFolder_;
  int version_ = 0;
  int cardType_ = 0;
  int hotelMode_ = 0;
  int v5Old_ = 0;
  std::string roomPattern_;
  bool typedEntry_ = false;
  HotelRoomAccount accounts_[kMaxAccounts];
  HotelRoomAccount selected_;
  int count_ = 0;
  int selectedIndex_ = -1;
  int room_ = 0;
  char cardRef_[9] = {};
  bool cardRefUsed_ = false;
  int accessError_ = 0;
};

namespace hotelstd {
inline constexpr const char* kTitle = "PMS Interface";   // of every box of the hotel interfaces
// A whole number of this till's settings file; `fallback` when missing or not a number.
int IniSetting(const char* key, int fallback);
}  // namespace hotelstd

// A booking reference that may stand in a file name: no path separator, no "..", no control character.
bool HotelRefUsableAsName(const char* ref);
// A "ROOMFILE" pattern that may be formatted with the room: exactly one integer conversion, no other
// '%', at most 19 characters.
bool HotelRoomPatternUsable(const std::string& pattern);

// A room's room files of the standard hotel interface as any bytes (the input split at its NULs: the
// ".DAT" file, then ".1" to ".9"): read as the charge dialog and a hand-held's enquiry read them, looked
// up by a card's booking reference, and each account charged, its sale appended to its posting file.
// The site (both databases, the interface switched on with folders REQ and RSP) is made once per process.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "db/KWDB8.h"
#include "platform/file/FileMeta.h"
#include "platform/paths/Paths.h"
#include "platform/paths/TempRoot.h"
#include "platform/text/Text.h"
#include "till/base/Globals.h"
#include "till/interfaces/hotel/HotelStd.h"
#include "till/opdb/TillDBConn.h"
#include "till/transaction/Transaction.h"

namespace {

using brenlo::text::Format;

constexpr int kRoom = 105;

brenlo::paths::TempRoot& Root() {
  static brenlo::paths::TempRoot root;
  return root;
}

void QuietLog(const char*, ...) {}

std::string RoomFile(int index) { return index == 0 ? "REQ/ROOM0105.DAT" : Format("REQ/ROOM0105.%d", index); }

// A small sale of one priced product, never saved.
CTransaction& Sale() {
  static CTransaction* sale = [] {
    auto* t = new CTransaction(0);
    t->SetNoSave(1);
    t->SetTrnNo((1u << 24) | 1);
    t->Begin(0);
    item5_def it;
    it.PluID = 2002;
    it.Quantity = 2;
    it.Price = 350;
    it.Amount = 700;
    it.dptno = 4;
    t->AppendItem(it);
    return t;
  }();
  return *sale;
}

void SiteReady() {
  static const bool ready = [] {
    Root();
    DBSetLog(&QuietLog);
    const char* const connect = "Provider=SQLOLEDB;Server=\\BRENLOSQL";
    g_TillNo = 1;
    if (DBConnect(connect, "", "", "BRENLODB81") != 1 || DBSetupDB() != 1 || DBSetupDB2() != 1 ||
        DBSetDefaultDB("BRENLODB81") != 1 || !DBConnInit(connect)) {
      std::fprintf(stderr, "fuzz: the site's databases could not be set up\n");
      std::abort();
    }
    DBExec("INSERT INTO Products (PLU, Description, Price1, PriceType, Dept) VALUES (2002, 'Ale', 3.50, 2, 4)");
    DBExec("INSERT INTO Depts (DptNo, GrpNo, Name) VALUES (4, 9, 'Bar')");
    DBExec("IF NOT EXISTS (SELECT * FROM CfgSys WHERE Numb=1) BEGIN INSERT INTO CfgSys (Numb, Vatr) VALUES (1, '') END");
    DBExec("UPDATE CfgSys SET HtlEnable=1, HtlReq='REQ', HtlRsp='RSP', HtlRspVers=8 WHERE Numb=1");
    brenlo::paths::MakeDirs(Root().Path("REQ"));
    brenlo::paths::MakeDirs(Root().Path("RSP"));
    CHotelStd::Instance().Reset();
    if (CHotelStd::Instance().Enable() != 0) {
      std::fprintf(stderr, "fuzz: the hotel interface could not be switched on\n");
      std::abort();
    }
    Sale();
    // Closed before the root goes (registered after it was made).
    std::atexit([] {
      DBConnMapClear();
      DBClose();
    });
    return true;
  }();
  (void)ready;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  SiteReady();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  SiteReady();
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  size_t at = 0;
  for (int index = 0; index <= 9; ++index) {
    const std::string path = Root().Path(RoomFile(index));
    if (at > bytes.size()) {
      brenlo::file::FileRemove(path);
      continue;
    }
    const size_t end = bytes.find('\0', at);
    Root().Write(RoomFile(index), bytes.substr(at, end == std::string::npos ? std::string::npos : end - at));
    at = end == std::string::npos ? bytes.size() + 1 : end + 1;
  }

  CHotelStd& hotel = CHotelStd::Instance();
  HotelRoomAccount accounts[CHotelStd::kMaxAccounts];
  hotel.ReadRoomAccounts(kRoom, CHotelStd::kMaxAccounts, accounts, nullptr);
  hotel.ReadRoomAccounts(kRoom, CHotelStd::kMaxAccounts, accounts, "00000B77");
  HotelRequest request;
  request.Room = kRoom;
  request.Amount = 700;
  hotelreply_def reply;
  hotel.Enquire(request, 7, &Sale(), reply);
  for (int index = 0; index <= 9; ++index) {
    std::snprintf(request.Account, sizeof request.Account, "%d", index);
    hotel.PostCharge(request, 7, &Sale(), reply);
  }
  // Each input's postings go, so that the files stay small.
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator(Root().Path("RSP"), ec))
    std::filesystem::remove_all(entry.path(), ec);
  return 0;
}

// The transaction history store: one row per archived transaction in TranHistory and the archived file
// "%08lx.TRN" in the history folder "TRANHIST" below the installation root (its "SQL" subfolder for the
// posted scripts and receipts, its "Keeps" subfolder for what the clear-out keeps).
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "platform/file/FileCopy.h"
#include "till/opdb/TotTable.h"

// The columns of one history row, filled from a transaction's header by the caller.
struct tranhist_def {
  std::string DateTime;      // "%Y%m%d %H%M%S" of the close time
  std::string TradingDate;   // "%Y%m%d"
  int32_t TrnIndex = 0;
  uint32_t TrnNo = 0;
  int32_t TblNo = 0;
  int32_t Split = 0;
  int32_t SrvNo = 0;
  int32_t PymNo = 0;         // first payment's method number (PayMeth + 1), 0 without payments
  int32_t Vip = 0;
  int32_t Refund = 0;
  int32_t AccountTran = 0;
  int32_t TotValue = 0;      // minor units
  int64_t BookingId = 0;
  int32_t VoidTran = 0;
  int32_t Wastage = 0;
};

class CTranHistory : public CKWTotTable {
 public:
  CTranHistory();

  int GetFields() override;
  int PutFields() override;
  int BuildKey() override;
  void SetDefaultTill() override { m_Till = 0; }

  // 1 when a row of the number exists (the row read into Row).
  int FindTrnno(uint32_t number);
  // 1 when a row of the number exists, read by one bound query (Row left as it is); 0 also when the
  // query failed (logged).
  int HasTrnno(uint32_t number);
  // Archives a transaction: copies the queue file into the history folder under its "%08lx.TRN" name
  // (a name of another length is refused) and adds its row. 1 done (also while "THOFFTEST" turns
  // archiving off), 0 failed. Database errors are thrown to the caller's transaction after logging.
  // With `unsynced` the copy is made without its sync and its path added there, for the caller to
  // sync with others of its batch; `known`, the queue file's bytes as the caller read them, are
  // written while the file still has their stamp instead of reading it again.
  int PutAway(const tranhist_def& row, const std::string& queueFile, std::vector<std::string>* unsynced = nullptr,
              const brenlo::file::KnownBytes* known = nullptr);
  // The copy alone, made again (its row exists): 1 done or archiving off, 0 failed.
  int CopyToHistory(const std::string& queueFile, std::vector<std::string>* unsynced = nullptr,
                    const brenlo::file::KnownBytes* known = nullptr);
  // Clear-out of what is older than `days`: rows and files; files of transactions posted to an account
  // (isAccount says so for a file; a file it cannot read counts as not posted) move with their ".RCT" to
  // the keep folder. Returns 1.
  int ClearOut(int days, bool (*isAccount)(const std::string& path));

  // Deletes the archived file of the current row and the row itself; the result of the row delete.
  int DeleteArchived();
  // Deletes every file of the history folder and of its "SQL" subfolder and every row of the table;
  // the keep folder stays. Returns 1.
  int ClearAll();
  // Makes the archived file of a transaction available on this till and gives its disk path: from
  // `sourceTill` (0: the data master on a system without a master flag when it has one, else the
  // master) through the inter-till transfer with "TRANHISTUSEPPOSFETCH", else over its share, the
  // history folder first and the keep folder second. 1 available, 0 not. Defined by the consolidation,
  // which reaches the other tills.
  int Fetch(uint32_t trnNo, std::string& path, int sourceTill = 0);
  // The history screen of a day (defined by the consolidation, which draws it): 1, or 0 when the
  // master cannot be reached or a database error ended it.
  int Browse();

  tranhist_def Row;
  uint32_t m_TrnNo = 0;
  // The history screen offers "Reverse" in its viewer (the trading key that opens it turns it on).
  int32_t m_ReverseOption = 0;
};

// Creates the history folder, its keep folder and their "SQL" subfolders.
void TranHistCreateFolders();
// The disk path of an archived file: in the history folder when it exists, else in the keep folder.
std::string TranHistPath(uint32_t trnNo);

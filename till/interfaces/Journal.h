// The XML journal as the transaction save uses it. The journal stays off until its writer is started.
#pragma once

class CTransaction;

class CJournal {
 public:
  static bool IsEnabled();
  // Difference record between a transaction being saved and its stored copy; 1 when examined, 0
  // when the journal is off or nothing differs.
  static int DoTransaction(const CTransaction& now, const CTransaction& old);
};

// Work of the till areas above the network that its built-in commands call: filled by each owner's
// Install() from till/main/; an entry left empty gives the answer of a till without that area.
#pragma once
#include <cstdint>

namespace brenlo::network {

struct NetworkHooks {
  // Command 107: stores this till's next transaction number (the registry's `TrnnoSet`).
  bool (*trnnoSet)(uint32_t value) = nullptr;
  // This till's next transaction number without taking it (`TrnnoPeek`), for the status exchange.
  uint32_t (*trnnoPeek)() = nullptr;
  // Command 107 is refused while this till is trading.
  bool (*tradingActive)() = nullptr;
  // Command 11 on the master: status of a slave's transaction number (`CYQRegistryTrx::TrxStatus`).
  int (*trxStatus)(int till, uint32_t number) = nullptr;
  // Command 11 on the master: the payments' day fields of the reply (+6 state, +10 day number,
  // +12 trading date text).
  void (*fillStatusReply)(uint8_t* reply) = nullptr;
  // Command 11 on a slave: the payments take the master's reply (day fields, counters).
  void (*takeStatusReply)(const uint8_t* reply, int length) = nullptr;
  // The master's remote-command counter (+146 of the command 11 reply).
  uint16_t (*remoteCommandCounter)() = nullptr;
  // Command 11 and the per-product stock limits: a slave's position (the last change it took; -1 when
  // it wants none); the master's changes newer than a position as 16-byte records within size bytes,
  // the position advanced (the count); a slave takes the records of each reply (none, too) with the
  // master's start time, by which it sees that the master started again and numbers afresh.
  int32_t (*stockPosition)() = nullptr;
  int (*stockChangesTake)(int32_t* position, uint8_t* records, int size) = nullptr;
  void (*stockChangesApply)(uint32_t masterStart, int count, const uint8_t* records) = nullptr;

  // Command 11 on a slave: the number of the sale open on this till (0 none), whether this till's
  // registry holds a number in payment or lodged (0x04, 0x80: not reported), the age in days of the
  // transaction in a file (-1 when it does not load), and the server, table and tab amount of the open
  // sale (false when none, or when it changed between two reads).
  uint32_t (*openSaleTrnno)() = nullptr;
  bool (*trnHeldHere)(uint32_t number) = nullptr;
  int (*trnFileDays)(const char* path) = nullptr;
  bool (*openSaleTab)(int* server, int* table, int32_t* amount) = nullptr;
  // Command 11 on the master: the server tab a slave reports (`CSrvrWhere::SetValue`); the till whose
  // files the registry asks for a restore (0 none) and that till's word that they were sent; the user
  // messages waiting for a till.
  void (*serverTabSet)(int server, int32_t value) = nullptr;
  int (*restoreTill)() = nullptr;
  void (*restoreArrived)(int till) = nullptr;
  int (*messageCount)(int till) = nullptr;
  // The master's counter of manual mix-and-match activations (+148 of the command 11 reply; empty:
  // -1, none) and, on another till, that counter handed to the offers, which fetch the table when it
  // changed.
  int (*manualMMCounter)() = nullptr;
  void (*manualMMVersion)(int version) = nullptr;
  // A global price band from the other side: this till's current and override band
  // (`CScheduler::SetPriceBand`, `CScheduler::SetPriceBandOverride`).
  void (*setPriceBand)(int band) = nullptr;
  // The data monitor's number of a till (master) and this till's copy of it (slave); empty: 0.
  int32_t (*dataMonTillCounter)(int till) = nullptr;
  void (*dataMonSetMasterCounter)(int32_t value) = nullptr;

  // Command 89: `DBUpdateRequest(till, sub-operation)` of the data monitor; empty: -99 (none here).
  int (*dbUpdateRequest)(int till, int sub) = nullptr;
  // Command 106: the key lists marked for rebuilding; a till's grand-totals reset request; the area of
  // a table; the live report for a till (1 made); the automatic table number. Empty: nothing, 0.
  void (*keyListsInvalidate)() = nullptr;
  int (*grandTotalsResetRequest)(int till) = nullptr;
  int (*tableArea)(int table) = nullptr;
  int (*liveReport)(int till) = nullptr;
  int (*autoTableNumber)(int argument) = nullptr;

  // The status line's message slots (`CStatusManager::SetMessage`; null text clears the slot).
  void (*statusMessage)(int slot, const char* text) = nullptr;

  // The master's till status table (`CGlobalStatus::SetConnected`): a till heard from (1) or gone (0).
  void (*setConnected)(int till, int connected) = nullptr;

  // The user dialogue of `YQNetMasterRequest` (the screen's message box and input); without them the
  // question is logged and answered No.
  bool (*isMainThread)() = nullptr;
  bool (*askYesNo)(const char* title, const char* text) = nullptr;
  void (*flushInput)() = nullptr;
  // Trading's `GetAuthorisingServer` for a function number: non-zero when granted.
  int (*getAuthorisingServer)(int function) = nullptr;
  // The screen's box with OK (a refused authorisation); without it the text is logged.
  void (*messageOk)(const char* title, const char* text) = nullptr;
};

NetworkHooks& NetHooks();

}  // namespace brenlo::network

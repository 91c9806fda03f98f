// Work of higher floors that the input layer, the boxes and the pad call at their times: the key
// lists on the trading screen, the remote commands of the payments, the open transaction, the status
// line. Each owner fills its entries in its Install(), called from till/main/; an entry left empty
// is skipped, so the input layer runs with whatever floors the program links.
#pragma once
#include <cstdint>
#include <string>

struct InputEvent;

struct ScreenHooks {
  // Key lists (trading). A touched cell of a key list's panel ("FUNCIS" and "LISTIS" are the
  // function-key list's and the current list's cells as key macros name them): true when a list
  // made the event; *list receives the producing list's number.
  bool (*listTouchToEvent)(const char* panel, const char* group, int cell, InputEvent& event,
                           int* list) = nullptr;
  // Paging codes 1536..1543 on the list that produced the last event (0: the current list); true
  // when handled.
  bool (*listPageCommand)(uint16_t code, int list) = nullptr;
  void (*listEnableLastCells)(int enable) = nullptr;   // 1596 and 1597
  // The visible command-menu panel for a macro's "XM" item; empty when none.
  const char* (*commandMenuPanel)() = nullptr;

  // Information line (trading): explanation of indicator cell.
  void (*indicatorExplain)(int cell) = nullptr;
  // Seat keys (trading): the next (+1) or previous (-1) seat, 0 when no seat is current.
  int (*seatStep)(int direction) = nullptr;

  // Remote commands and the till status table (payments, exchange).
  bool (*remoteCommandGet)(InputEvent& event) = nullptr;
  bool (*remoteCommandWaiting)() = nullptr;
  bool (*commandPending)() = nullptr;                      // for this till in the status table
  void (*commandRefuse)(int status, const char* text) = nullptr;
  bool (*daySectionActive)() = nullptr;                    // a day-end section runs
  bool (*endOfDayLogWrite)() = nullptr;                    // stop at the idle logon
  int (*noLoginMarkWrite)() = nullptr;

  // Open transaction (transaction, payments): may the server time-out log off in payment state?
  bool (*serverTimeoutMayCancelPayment)() = nullptr;
  // Journal of handed-out events (interfaces) and the sports booking probe.
  void (*journalEvent)(const InputEvent& event, int source) = nullptr;
  // Journal of an answered message box: the button chosen, the title, the captions given (null for
  // none) and the message.
  void (*journalMsgBox)(int sel, const char* title, const char* but1, const char* but2, const char* but3,
                        const std::string& message) = nullptr;
  bool (*sportsOrderTaken)() = nullptr;
  // User-interface thread's cached state, refreshed at each wait pass (shell).
  void (*uiStateRefresh)() = nullptr;
  void (*mainWindowToFront)() = nullptr;
  // The banner window of the logged-off screen shown (1) or hidden (0), posted to the application
  // thread (shell).
  void (*bannerPost)(int on) = nullptr;
  // Clerk keys of the key-lock layer (payments): server of an 8-byte key id, 0 when none.
  int (*clerkKeyServer)(const uint8_t id[8]) = nullptr;
  // Key reading suspended while the clerk keys are administered (payments).
  bool (*keyReadingSuspended)() = nullptr;
  // Authorisation flag of the key lock: set while an authorising server's key is asked for.
  bool (*takeAuthorisationKeyFlag)() = nullptr;
  // Notice board window: hide while a box waits (true when it was shown), restore.
  bool (*noticeBoardHideTemp)() = nullptr;
  void (*noticeBoardRestore)() = nullptr;
  // Configured-text replacement of texts shown in boxes (exchange); null leaves the text.
  void (*configuredText)(std::string* text) = nullptr;
};

ScreenHooks& ScreenHooksGet();

// The till's side of the request and answer files of the outside canteen system: a request is written
// as "LOY<till><seq>.TMP" in the request folder and renamed ".REQ" when complete; the answer comes back
// as ".RSP" of the same name; after a payment the system writes the update answer "LOY<till>.RSP".
// Everything runs on the trading thread; the file exchange is the only synchronisation with the peer.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "till/canteen/CanteenUserRec.h"

namespace brenlo::text {
class TextFileWriter;
}

class CCanteenUser {
 public:
  // Request folder (Windows form, e.g. "G:\CANTEEN"; null keeps the folder) and time-out in seconds;
  // reads the logging and rename-delay settings.
  static void Setup(const char* folder, int timeoutSeconds);

  // One request: start (the open request file, or null), write its lines, go (false on failure).
  static brenlo::text::TextFileWriter* RequestStart();
  static bool RequestGo(brenlo::text::TextFileWriter* file);
  // One poll step: 1 when the wait is over (answer read or time-out), 0 while waiting. update waits for
  // the update answer, which never times out.
  static int RequestPoll(bool update);

  // kind 0 "ID=", 1 "MF=", 2 "MF2="; whether the request was sent.
  static bool RequestUser(uint32_t id, int kind);
  static bool RequestUsers(const uint32_t* ids, int count);   // 1 to 5
  static bool RequestCardRegister(uint32_t card, uint32_t systemId);
  // Only the items given; none at all sends nothing and fails. Typed texts lose ",", "=", CR and LF.
  static bool RequestByName(const std::string& surname, const std::string& firstName, int type, uint32_t moreId,
                            const std::string& info1 = "", const std::string& info2 = "",
                            const std::string& info3 = "", const std::string& info4 = "");

  // Reads base + ".RSP" (base in the system's form); false when it cannot be opened.
  static bool ReadAnswer(const std::string& base);
  static const CCanteenUserRec* GetAnswer(int index);
  static int AnswerCount();
  static bool More();
  static int State();            // 0 idle, 1 waiting, 2 answered, -1 timed out
  static bool AnswerReceived();
  static int LastError();
  static const std::string& LastErrorText();
  static void SetLastError(int code, const std::string& text);

  static void DeleteUpdateAnswer();
  static void FreeAnswers();
  static void ClearStatus();
  static void Reset();           // answers freed and status cleared

  // The outside system's protocol level ("VR="); above 1 the till marks enrolled users in its requests.
  static int ProtocolLevel();
  static void SetProtocolLevel(int level);
  // "PURSEMODE" of "CANTEEN", read by Setup: answers split the spend over the purses.
  static bool PurseMode();
  static void SetPurseMode(bool on);

  // The folder as set (Windows form), the current request's name ("LOY005000A") and base.
  static const std::string& Folder();
  static const std::string& RequestName();
  static std::string RequestBase();
  static std::string UpdateBase();

  // The built-in simulator of the outside system: answers the first request of the folder from
  // "C:\Tpro\Data\CanteenUsers.TXT".
  static void SimulatorPass();

  // Milliseconds of a steady clock for the time-out (tests move their own); null restores it.
  static void SetClock(int64_t (*clock)());
  // Back to the state of program start (tests).
  static void ResetAll();
};

// The background tick's job while the simulator is on.
void CanteenSimulatorPoll();

// Printer states between the tills: a state change of a printer goes back to the till that sent the job
// (command 40) and to the master (command 42), whose Printer Manager tells the staff; any till asks
// another for a printer's state (command 95) or holds and releases another till's printer (command 86).
#pragma once
#include <cstdint>
#include <string>

namespace brenlo::spooler {

enum : uint16_t { kCmdPrtNotify = 40, kCmdPrtStatus = 42, kCmdPrtHold = 86, kCmdPrtState = 95 };

// The 24-byte record of commands 40 and 42.
struct PrtNotifyRecord {
  std::string name;     // at most 10 characters
  int till = 0;         // the printer's owning till
  int job = 0;
  int linpp = 0;
  int state = 0;
  int error = 0;
};
void EncodePrtNotify(uint16_t command, const PrtNotifyRecord& record, uint8_t* out);
PrtNotifyRecord DecodePrtNotify(const uint8_t* in);

// Reports the state of printer (till, name) for job `job` sent by `sendingTill`.
void prt_notify(int till, const std::string& name, int sendingTill, int job, int state, int error, bool fromNetwork,
                int linpp = 0);
// The master's Printer Manager: tells the configured targets of a changed failure state once.
void PrinterManagerShow(const PrtNotifyRecord& record);

// A printer's state: this till's from its list; another till's by command 95 (11 when that failed; 0
// without asking on a slave trading off-line).
int PrinterStateGet(const std::string& name, int till);
// Hold (1) or release (0) a printer by reference: this till's directly (forced), another's by command 86.
void PrinterHoldRef(const std::string& reference, int hold);
// 1 when the printer of the reference is held (another till's by command 86; 0 when that failed).
int PrinterHeldGet(const std::string& reference);
void PrinterHold(const std::string& name);
void PrinterRelease(const std::string& name);

// Once a second: asks the state of the next printer whose last job is not confirmed yet.
void SpoolConfirmPoll();

// Registers the handlers of commands 40, 42, 86 and 95 (once).
void SpoolRegisterHandlers();
// Forgets the Printer Manager's shown states (tests).
void PrinterManagerReset();

}  // namespace brenlo::spooler

// The printers this till prints on: its active rows of the Printers table, then the pseudo printers,
// each with the attribute bytes of its model from "DATA\PRINTER.DEF" and the state of its print
// procedure. Used on the work thread by the spooler; loaded at start and after configuration changes.
#pragma once
#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "db/records/SettingsDefs.h"
#include "till/spooler/JobText.h"

namespace brenlo::spooler {

// Links (the Printers column Link).
enum : int {
  kLinkNone = 0, kLinkSerial = 1, kLinkFile = 4, kLinkNet = 5, kLinkNetC = 6, kLinkSink = 200, kLinkLoyalty = 201
};

// Printer states, as reported on every change.
enum : int {
  kStatePrinted = 0, kStateOffline = 1, kStatePaperOut = 2, kStateOff = 3, kStateError = 4, kStateFileTarget = 8,
  kStateCoverOpen = 10, kStateUnreachable = 11
};

// Flag bits of an entry.
enum : uint16_t {
  kPrtDeviceOpen = 1, kPrtFolderReady = 2, kPrtProbe = 4, kPrtDrain = 8, kPrtXon = 16, kPrtHeld = 32, kPrtAsIs = 64, kPrtPaperless = 128,
  kPrtHoldTimed = 256
};

struct PrinterEntry {
  cfgprt_def row{};
  std::string name;                         // row.Name as text
  std::string port;                         // the Port column whole (a network printer's address)
  int state = kStatePrinted;
  bool noticeDue = false;                   // the state changed since the screen last heard of it
  uint16_t flags = 0;
  std::string folder;                       // its jobs' folder on disk, made by its first scan (kPrtFolderReady)
  int timer = 0;                            // milliseconds, counted down by the spooler tick
  // The current job: its file, its bytes and where the next line to read starts in them.
  bool hasJob = false;
  std::string jobFile;                      // "%02x%04x.SP1"
  int sendingTill = 0;
  int jobNo = 0;
  JobText job;
  size_t next = 0;
  uint64_t freshJob = 0;                    // a job printed from memory before its file is durable (SpoolFresh.h)
  bool awaitsNumber = false;                // printed from memory before its writer had taken its number
  int stepResult = -1;                      // the job's step made on its closing thread ended it: the round acts on it
  int procState = 0;                        // the print procedure's own state
  int retries = 0;
  int conn = -1;                            // network connection index
  // Work area of the serial procedure: the bytes of the current line not sent yet, the line read again
  // after a failed piece, its failures, and the last flow-control byte.
  std::string pending;
  std::string lineBytes;
  int lineFailures = 0;
  bool xoff = false;
  bool waitedReady = false;
  // Work area of the slip procedures: the slip being printed, the lines on it, the status polls made
  // and whether the job's end (not a "next") ended the page.
  int slipPage = 0;
  int slipLines = 0;
  int slipTries = 0;
  bool slipJobEnd = false;
  bool slipWasOffline = false;
  int linkRequest = 0;                      // the loyalty link's request under way ("BLUER")
  const std::map<std::string, std::string>* attrs = nullptr;   // the model's attribute bytes
  // The alternate that takes the jobs of this printer when it fails.
  int alternateEnable = 0;
  int alternateTill = 0;                    // 0: this till
  std::string alternate;
  bool redirected = false;                  // its jobs are being moved to the alternate
};

// Guards the list: the spooler holds it over its rounds, other threads while they read a state.
std::recursive_mutex& PrinterListLock();

// Builds the list for this till (g_TillNo; on the master also the printers of the tills it prints
// for); 0 on success (also without PRINTER.DEF).
int PrinterListLoad(int till);
void PrinterListFree();
std::vector<PrinterEntry>& PrinterList();
// Whether the list was rebuilt since the spooler last looked (the spooler restarts its round then).
bool PrinterListTakeNew();

// Holds (1) or releases (0) this till's printer of that name; without force a timed hold stays.
void PrinterHoldSet(int hold, const std::string& name, bool force);
// The state of this till's printer of that name; 0 when it is not in the list.
int PrinterStateGet(const std::string& name);
// A printer state change for the screen: the printer's place in the list, its till, name and state.
struct PrinterNotice {
  int index = 0;
  int till = 0;
  std::string name;
  int state = 0;
};
// Takes the state changes of the first 30 printers not yet shown, clearing their marks.
std::vector<PrinterNotice> PrinterNoticesTake();

// Whether this till's printer of that name is held.
bool PrinterHeldLocal(const std::string& name);
// Drain marks for the day-end wait: 0 marks every printer with a job printing or waiting; 1 gives 1 when no printer is marked any
// more; 2 clears the mark of every printer whose state is not 0. The scan clears the mark of a printer
// without a job.
int SpoolDrainMark(int operation);

// Whether the model of a printer (till 0: this till) prints its "wide" text in the small font: the byte
// after ESC '!' in the model's "wide" value of PRINTER.DEF, bit 0, into out; 1 when found, else 0.
int PrinterWideSmall(int till, const std::string& name, int& out);
// The same for a printer reference ("00KITCHEN1"); 0 for a reference that names no printer.
int PrinterWideSmallRef(const std::string& reference, int& out);

// Reads the attribute tables of "DATA\PRINTER.DEF": per model the keyword and
// its bytes, both upper case; at most 499 bytes of keywords and values per model.
std::map<std::string, std::map<std::string, std::string>> ReadPrinterDef(const std::string& diskPath);

}  // namespace brenlo::spooler

// Work of the areas above the spooler that printing calls: filled by their owners' Install() from
// till/main/. An entry left empty gives what a till without that area does (noted per entry).
#pragma once
#include <string>

namespace brenlo::spooler {

struct SpoolerHooks {
  // The viewer: shows a closed job's text (ask: first asks whether to print or show it). 1 when it was
  // shown (nothing is printed), 0 to print it. Empty: the job is printed.
  int (*viewJob)(const std::string& text, bool ask) = nullptr;
  // The connection state of another till (positive when connected). Empty: every till counts as
  // connected, and a failed transfer tells the truth.
  int (*tillStatus)(int till) = nullptr;
  // On the main worker thread: the "BACKING" panel with the text and the buttons "Retry" and "Cancel";
  // true for Retry. Empty: no prompt, the failure is returned.
  bool (*askRetry)(const char* text) = nullptr;
  // Whether the caller is the till's main worker thread. Empty: never.
  bool (*isMainThread)() = nullptr;
  // A user message of the master's Printer Manager: target lines, source, expiry and text. Empty: logged.
  void (*userMessage)(const std::string& targets, const std::string& source, const std::string& expiry,
                      const std::string& text) = nullptr;
  // A printer state change for the XML journal ("prstate" with till, name and state). Empty: nothing.
  void (*journalPrinterState)(int till, const std::string& name, int state) = nullptr;
  // A printer of this till redirected to another (on) or printing again (off), for the XML journal.
  void (*journalPrinterRedirect)(bool on, int fromTill, const std::string& fromName, int toTill,
                                 const std::string& toName) = nullptr;

  // The loyalty server link through which the "BLUER" printer delivers its jobs (requests that must not
  // be lost). Empty: the link is not available (logged once) and the jobs wait in their folder.
  struct LoyaltyLink {
    bool (*enabled)() = nullptr;
    int (*timeoutMs)() = nullptr;
    int (*request)(const std::string& data) = nullptr;   // the request's id; 0 when it could not be queued
    int (*status)(int id) = nullptr;                     // 1, 2 and 10 are final (10 answered); -1 unknown
    void (*release)(int id) = nullptr;
  } loyaltyLink;
};

SpoolerHooks& SpoolHooks();

}  // namespace brenlo::spooler

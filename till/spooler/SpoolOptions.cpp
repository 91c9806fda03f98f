/*
 * Keeps option bits by thread id in one locked map, and uses the no-cut bit to run a batch of
 * reports. A batch must begin and end on the thread that writes its reports, or its bit is neither
 * seen nor cleared.
 */
#include "till/spooler/SpoolOptions.h"

#include <cstring>
#include <map>
#include <mutex>
#include <thread>

#include "till/base/Config.h"
#include "till/base/Settings.h"
#include "till/spooler/SpoolWriter.h"

namespace brenlo::spooler {

namespace {

std::mutex g_optionLock;
std::map<std::thread::id, int> g_options;

void SetBit(int bit, int on) {
  std::lock_guard<std::mutex> hold(g_optionLock);
  int& bits = g_options[std::this_thread::get_id()];
  bits = on ? (bits | bit) : (bits & ~bit);
  // An empty set is dropped, so the map holds only threads with an option on: 132 without bit 4
  // leaves 128 and stays.
  if (bits == 0) g_options.erase(std::this_thread::get_id());
}

}  // namespace

void SpoolAskDestination(int on) { SetBit(kSpoolAskDestination, on); }
void SpoolNoRetry(int on) { SetBit(kSpoolNoRetry, on); }
void SpoolToScreen(int on) { SetBit(kSpoolToScreen, on); }
void SpoolNoCut(int on) { SetBit(kSpoolNoCut, on); }

bool SpoolOptionGet(int bit) {
  std::lock_guard<std::mutex> hold(g_optionLock);
  auto it = g_options.find(std::this_thread::get_id());
  return it != g_options.end() && (it->second & bit) != 0;
}

CReportBatch::CReportBatch() {
  int setting = 0;
  IniGetInt(nullptr, "NOCUTBETWEENREPORTS", &setting);
  noCut_ = setting != 0;
  if (noCut_) SpoolNoCut(1);
}

CReportBatch::~CReportBatch() {
  // Cleared before the closing job is written, since spoolw_close reads this bit and would end
  // that job with "reset2", without the cut.
  SpoolNoCut(0);
  if (!noCut_) return;
  // One empty job: its "reset" cuts after the last report of the run.
  char printer[16] = {};
  if (!CfgTillGetText("PrRpt", printer, sizeof printer)) return;
  if (SpoolJob* job = spoolw_open(printer)) spoolw_close(job, 1);
}

}  // namespace brenlo::spooler

// The lists of open tables and open accounts (functions 305 and 306): the registry's open splits of
// the configured tables of the kind, shown a page at a time in the picker.
#include <algorithm>
#include <string>
#include <vector>

#include "platform/text/Text.h"
#include "till/base/Log.h"
#include "till/payments/Payments.h"
#include "till/payments/session/Session.h"
#include "till/registry/RegistryTrx.h"
#include "till/screen/MsgBox.h"

namespace {

using brenlo::registry::yqtrx_def;

// The picker of the trading screen has seven places: six entries and "More...".
constexpr size_t kPageSize = 6;
// A bound on the walk, so that a registry that answers in a circle cannot hold the till.
constexpr size_t kMostEntries = 2000;

std::vector<yqtrx_def> OpenEntries(int mode, int server, int start) {
  std::vector<yqtrx_def> list;
  auto& registry = brenlo::registry::Registry();
  yqtrx_def e;
  int table = start, split = -1;
  while (list.size() < kMostEntries && registry.FindNextOpenTable(table, split, mode, e, server)) {
    if (!list.empty() && (e.TblNo < list.back().TblNo || (e.TblNo == list.back().TblNo && e.Split <= list.back().Split)))
      break;
    list.push_back(e);
    table = e.TblNo;
    split = e.Split;
  }
  return list;
}

std::string Caption(int mode, const yqtrx_def& e) {
  const std::string place = e.Split ? brenlo::text::Format("%u/%u", e.TblNo, e.Split) : std::to_string(e.TblNo);
  return brenlo::text::Format("%s %s  %s", mode == 0 ? "Account" : "Table", place.c_str(),
                              brenlo::payments::ServerName(e.SrvNo).c_str());
}

// The picker over the list, a page at a time; the chosen entry's index, -1 when cancelled.
int PickEntry(int mode, const std::vector<yqtrx_def>& list) {
  const char* title = mode == 0 ? "${N} Open Accounts" : "${N} Open Tables";
  for (size_t first = 0;;) {
    const size_t count = std::min(kPageSize, list.size() - first);
    const bool more = list.size() > first + count || first > 0;
    std::vector<std::string> texts;
    for (size_t i = 0; i < count; ++i) texts.push_back(Caption(mode, list[first + i]));
    if (more) texts.push_back("More...");
    std::vector<const char*> captions;
    for (const std::string& t : texts) captions.push_back(t.c_str());
    captions.push_back(nullptr);
    PickerRequest request;
    request.captions = captions.data();
    request.title = title;
    const int choice = PickerChoose(request);
    if (choice < 1) return -1;
    if (static_cast<size_t>(choice) <= count) return static_cast<int>(first + static_cast<size_t>(choice) - 1);
    first = first + count < list.size() ? first + count : 0;   // "More..." on the last page starts again
  }
}

}  // namespace

int OpenTablePick(int mode, int& table, int& split, int server, int flag, int start) {
  const std::vector<yqtrx_def> list = OpenEntries(mode, flag ? server : 0, start);
  if (list.empty()) {
    GlobalMsgBox().MessageOk("${N} Trading", "%s", mode == 0 ? "No open accounts" : "No open tables");
    return 0;
  }
  const int chosen = PickEntry(mode, list);
  if (chosen < 0) return 0;
  table = list[static_cast<size_t>(chosen)].TblNo;
  split = list[static_cast<size_t>(chosen)].Split;
  LogPrintf("OpenTablePick: %d/%d chosen", table, split);
  return 1;
}

int OpenTableView(int mode) {
  int table = 0, split = 0;
  return OpenTablePick(mode, table, split, 0, 0, 0);
}

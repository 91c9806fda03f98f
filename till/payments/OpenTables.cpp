// The lists of open tables and open accounts (functions 305 and 306): the registry's open splits of
// the configured tables of the kind, shown a page at a time in the picker.
#include <string>
#include <vector>

#include "platform/text/Text.h"
#include "till/base/Log.h"
#include "till/payments/PagedPicker.h"
#include "till/payments/Payments.h"
#include "till/payments/session/Session.h"
#include "till/registry/RegistryTrx.h"
#include "till/screen/MsgBox.h"

namespace {

using brenlo::registry::yqtrx_def;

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

}  // namespace

int OpenTablePick(int mode, int& table, int& split, int server, int flag, int start) {
  const std::vector<yqtrx_def> list = OpenEntries(mode, flag ? server : 0, start);
  if (list.empty()) {
    GlobalMsgBox().MessageOk("${N} Trading", "%s", mode == 0 ? "No open accounts" : "No open tables");
    return 0;
  }
  std::vector<std::string> captions;
  for (const yqtrx_def& e : list) captions.push_back(Caption(mode, e));
  const int chosen = brenlo::payments::PickerChoosePaged(mode == 0 ? "${N} Open Accounts" : "${N} Open Tables", captions);
  if (chosen < 1) return 0;
  table = list[static_cast<size_t>(chosen - 1)].TblNo;
  split = list[static_cast<size_t>(chosen - 1)].Split;
  LogPrintf("OpenTablePick: %d/%d chosen", table, split);
  return 1;
}

int OpenTableView(int mode) {
  int table = 0, split = 0;
  return OpenTablePick(mode, table, split, 0, 0, 0);
}

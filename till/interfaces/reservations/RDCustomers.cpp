// A booking's customer among the till's customer records, and the queue of customers new or changed
// that the data monitor passes on to the other tills.
#include <cstdint>
#include <cstdlib>
#include <deque>
#include <mutex>
#include <string>

#include "db/records/CustomerRecord.h"
#include "till/base/Log.h"
#include "till/interfaces/InterfacesHooks.h"
#include "till/interfaces/Reservation.h"

namespace {

constexpr size_t kRDDistributeEach = 10;
// The service's texts cut to the widths of the customer table's columns.
constexpr size_t kRDNameLength = 50, kRDTitleLength = 10;

struct RDCustomerQueue {
  std::mutex lock;
  std::deque<int32_t> ids;
};

RDCustomerQueue& Queue() {
  static RDCustomerQueue* q = new RDCustomerQueue;
  return *q;
}

std::string RDCut(const std::string& text, size_t length) { return text.substr(0, length); }

}  // namespace

void CRD_Control::CustomerDBPrepareFromBooking(const RD_BookingInfo& b) {
  const long parsed = std::strtol(b.customerId.c_str(), nullptr, 10);
  if (parsed <= 0 || parsed > INT32_MAX) return;
  const auto id = static_cast<int32_t>(parsed);
  const brenlo::interfaces::InterfacesHooks& hooks = brenlo::interfaces::Hooks();
  if (!hooks.customerGet || !hooks.customerStore) return;
  customer_def record;
  const bool exists = hooks.customerGet(id, &record);
  const std::string first = RDCut(b.firstName, kRDNameLength), last = RDCut(b.surname, kRDNameLength),
                    title = RDCut(b.title, kRDTitleLength);
  if (exists && record.FirstName == first && record.LastName == last && record.Title == title &&
      record.CustomerGroupID == 0 && (record.IsVIP != 0) == b.vip)
    return;
  if (!exists) record = customer_def{};
  record.ID = id;
  record.FirstName = first;
  record.LastName = last;
  record.Title = title;
  record.CustomerGroupID = 0;
  record.IsVIP = b.vip ? 1 : 0;
  record.Active = 1;
  std::string text;
  if (const int error = hooks.customerStore(record, !exists, &text)) {
    LogPrintf("CRD_Control::CustomerDBPrepareFromBooking %d%c e%d %s", id, exists ? 'U' : 'N', error, text.c_str());
    return;
  }
  std::lock_guard<std::mutex> hold(Queue().lock);
  Queue().ids.push_back(id);
}

void CRD_Control::CustomerDistribute() {
  const brenlo::interfaces::InterfacesHooks& hooks = brenlo::interfaces::Hooks();
  for (size_t n = 0; n < kRDDistributeEach; ++n) {
    int32_t id = 0;
    {
      std::lock_guard<std::mutex> hold(Queue().lock);
      if (Queue().ids.empty()) return;
      id = Queue().ids.front();
      Queue().ids.pop_front();
    }
    customer_def record;
    if (!hooks.customerGet || !hooks.customerGet(id, &record)) {
      LogPrintf("CRD_Control::CustomerDistribute id=%d not found", id);
      continue;
    }
    if (!hooks.customerDistribute || !hooks.customerDistribute(id, "RDCUST"))
      LogPrintf("CRD_Control::CustomerDistribute id=%d DB1Distribute fail", id);
  }
}

size_t CRD_Control::CustomerQueued() {
  std::lock_guard<std::mutex> hold(Queue().lock);
  return Queue().ids.size();
}

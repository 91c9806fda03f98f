// A booking read from the service's text, fetched for a table, and the status updates queued for it.
#include <cmath>
#include <cstdio>
#include <ctime>

#include <pugixml.hpp>

#include "platform/text/Text.h"
#include "till/base/Log.h"
#include "till/interfaces/Reservation.h"
#include "till/interfaces/reservations/RDBookingsTables.h"
#include "till/interfaces/reservations/RDBridge.h"
#include "till/interfaces/reservations/RDControlState.h"

using rdcontrol::S;

namespace {

std::string RDTrimmed(std::string text) {
  const size_t from = text.find_first_not_of(' ');
  if (from == std::string::npos) return "";
  const size_t to = text.find_last_not_of(' ');
  return text.substr(from, to - from + 1);
}

int ContentError(int code) {
  rdcontrol::SetError(code, brenlo::text::Format("CRD_Control::BookingExtract error %d", code), true);
  return 0;
}

void VisitTime(pugi::xml_node node, RD_BookingInfo& r) {
  int y = 0, mo = 1, d = 1, h = 0, mi = 0, s = 0;
  if (node) {
    std::sscanf(node.text().get(), "%d-%d-%d%*c%d:%d:%d", &y, &mo, &d, &h, &mi, &s);
  } else {
    const time_t now = RDNow();
    struct tm local {};
    localtime_r(&now, &local);
    y = local.tm_year + 1900, mo = local.tm_mon + 1, d = local.tm_mday;
    h = local.tm_hour, mi = local.tm_min, s = local.tm_sec;
  }
  r.visitYear = y, r.visitMonth = mo, r.visitDay = d, r.visitHour = h, r.visitMinute = mi, r.visitSecond = s;
}

int QueueUpdate(const char* action, std::vector<std::pair<std::string, std::string>> params, int code,
                const char* failText) {
  const std::string request = CRD_Control::Request(action, params);
  if (CRD_Thread::RequestRDQ(request.data(), static_cast<int>(request.size()))) return 1;
  rdcontrol::SetError(code, failText, false);
  return 0;
}

}  // namespace

int CRD_Control::BookingExtract(const std::string& text, RD_BookingInfo& r) {
  r.Clear();
  pugi::xml_document doc;
  const pugi::xml_parse_result parsed = doc.load_buffer(text.data(), text.size());
  if (!parsed) {
    LogPrintf("%s %d@%d %s", "CRD_Control::BookingExtract", static_cast<int>(parsed.status),
              static_cast<int>(parsed.offset), parsed.description());
    return ContentError(10099);
  }
  const pugi::xml_node b = doc.child("Booking");
  if (!b) return ContentError(701);
  if (!b.child("BookingId")) return ContentError(702);
  r.bookingId = b.child("BookingId").text().as_int();
  r.covers = b.child("Covers").text().as_int();
  r.duration = b.child("Duration").text().as_int();
  r.arrivalStatus = b.child("ArrivalStatus") ? ArrivalStatusOf(b.child("ArrivalStatus").text().get()) : 0;
  r.mealStatus = b.child("MealStatus") ? MealStatusOf(b.child("MealStatus").text().get()) : 0;
  VisitTime(b.child("VisitDateTime"), r);
  const pugi::xml_node tables = b.child("Tables");
  if (!tables) return ContentError(705);
  for (pugi::xml_node t = tables.first_child(); t && r.tables.size() < 100; t = t.next_sibling()) {
    const RD_Table* found = FindTableById(t.text().as_int());
    if (!found) {
      LogPrintf("CRD_Control:: BookingExtract bookingid=%d: invalid tableid=%s", r.bookingId, t.text().get());
      continue;
    }
    r.tables.push_back(*found);
  }
  const pugi::xml_node payments = b.child("Payments");
  if (!payments) return ContentError(706);
  for (pugi::xml_node p = payments.first_child(); p && r.payments.size() < 100; p = p.next_sibling()) {
    const auto pence = static_cast<int32_t>(std::trunc(p.child("Amount").text().as_double() * 100.0 + 1e-7));
    if (p.child("IsProcessed") && !p.child("IsProcessed").text().as_bool()) {
      LogPrintf("CRD_Control::BookingExtract Booking %d Payment Amount %d not processed", r.bookingId, pence);
      continue;
    }
    r.payments.push_back({PaymentMethodOf(p.child("PaymentMethod").text().get()), pence});
  }
  const pugi::xml_node c = b.child("Customer");
  if (!c) return ContentError(707);
  r.title = RDTrimmed(c.child("Title").text().get());
  r.firstName = c.child("FirstName").text().get();
  r.surname = c.child("Surname").text().get();
  r.vip = c.child("IsVip").text().as_bool();
  r.customerId = c.child("CustomerId").text().get();
  r.fullName.clear();
  if (!r.title.empty()) r.fullName += r.title + " ";
  if (!r.firstName.empty()) r.fullName += r.firstName + " ";
  r.fullName += r.surname;
  CustomerDBPrepareFromBooking(r);
  return 1;
}

int CRD_Control::BookingExtractCurrent() { return BookingExtract(S().bookingText, S().current); }

int CRD_Control::BookingGet(int table, RD_BookingInfo& record) {
  const int32_t booking = CRD_BookingsTables().BookingOfTable(table);
  if (!booking) return 0;
  std::string reply;
  const int r = Exchange(Request("Get Booking", {{"booking_id", std::to_string(booking)}}), reply);
  if (r == 1) {
    rdcontrol::SetError(13003, "CRD_Control::BookingGet() fail", false);
    return 0;
  }
  if (r == 2) {
    rdcontrol::SetError(15004, "Reply timeout", false);
    return 0;
  }
  RD_Envelope envelope;
  if (EnvelopeRead(reply, "CRD_Control::BookingGet", 16000, envelope)) return 0;
  S().bookingText = envelope.data;
  return BookingExtract(envelope.data, record);
}

int CRD_Control::MealStatusSet(int32_t booking, int status) {
  if (!LinkOn() || booking == 0) return 1;
  return QueueUpdate("Update Meal Status", {{"booking_id", std::to_string(booking)}, {"meal_status_id", std::to_string(status)}},
                     13001, "CRD_Control::MealStatusSet() fail");
}

int CRD_Control::ArrivalStatus(int32_t booking, int status) {
  if (!LinkOn() || booking == 0) return 1;
  return QueueUpdate("Update Arrival Status",
                     {{"booking_id", std::to_string(booking)}, {"arrival_status_id", std::to_string(status)}}, 13002,
                     "CRD_Control::ArrivalStatus() fail");
}

int CRD_Control::CoversUpdate(int32_t booking, int covers) {
  if (!LinkOn() || booking == 0) return 1;
  return QueueUpdate("Update Covers",
                     {{"booking_id", std::to_string(booking)}, {"covers", std::to_string(covers)}, {"override_covers", "1"}},
                     17002, "CRD_Control::CoversUpdate() fail");
}

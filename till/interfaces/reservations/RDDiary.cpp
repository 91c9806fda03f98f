// The day's diary asked before a table is given to new guests, and a booked bill's new table told to
// the service.
#include <cstdio>
#include <ctime>
#include <string>

#include <pugixml.hpp>

#include "till/base/Log.h"
#include "till/interfaces/InterfacesHooks.h"
#include "till/interfaces/Reservation.h"
#include "till/interfaces/reservations/RDBookingsTables.h"
#include "till/interfaces/reservations/RDBridge.h"
#include "till/interfaces/reservations/RDControlState.h"
#include "till/screen/MsgBox.h"

using rdcontrol::S;

namespace {

constexpr char kRDDiaryTitle[] = "${N} ResDiary";

// "VisitDateTime" as local time; false when it does not read as a date and time.
bool RDVisitTime(const char* text, time_t& out, struct tm& parts) {
  parts = {};
  if (std::sscanf(text, "%d-%d-%dT%d:%d:%d", &parts.tm_year, &parts.tm_mon, &parts.tm_mday, &parts.tm_hour,
                  &parts.tm_min, &parts.tm_sec) < 5)
    return false;
  parts.tm_year -= 1900;
  parts.tm_mon -= 1;
  parts.tm_isdst = -1;
  out = mktime(&parts);
  return out != static_cast<time_t>(-1);
}

}  // namespace

bool CRD_Control::CheckTableAgainstDiary(int table) {
  std::string reply;
  const int sent = Exchange(Request("Get Diary", {}), reply);
  if (sent == 1) {
    rdcontrol::SetError(13004, "CRD_Control::CheckTableAgainstDiary() fail", false);
    return false;
  }
  if (sent == 2) {
    rdcontrol::SetError(15004, "Reply timeout", false);
    return false;
  }
  RD_Envelope envelope;
  if (EnvelopeRead(reply, "CRD_Control::CheckTableAgainstDiary", 14000, envelope)) return false;
  pugi::xml_document diary;
  const pugi::xml_node root = diary.load_buffer(envelope.data.data(), envelope.data.size())
                                  ? diary.child("ArrayOfDiaryBookingViewModel")
                                  : pugi::xml_node();
  if (!root) {
    rdcontrol::SetError(14020, "CRD_Control::CheckTableAgainstDiary error 14020", true);
    return false;
  }
  const time_t now = RDNow();
  bool next = false;
  int nextMinutes = 0;
  struct tm nextVisit {};
  for (pugi::xml_node booking = root.first_child(); booking; booking = booking.next_sibling()) {
    time_t visit = 0;
    struct tm parts {};
    if (!booking.child("VisitDateTime") || !RDVisitTime(booking.child("VisitDateTime").text().get(), visit, parts))
      continue;
    for (pugi::xml_node id : booking.child("Tables").children()) {
      const RD_Table* t = FindTableById(id.text().as_int());
      if (!t || t->Number != table) continue;
      const int minutes = static_cast<int>(difftime(visit, now) / 60.0);   // cut toward zero
      if (minutes >= 0) {
        if (!next || minutes < nextMinutes) {
          next = true;
          nextMinutes = minutes;
          nextVisit = parts;
        }
      } else if (minutes + booking.child("Duration").text().as_int() > 0) {
        const int meal = MealStatusOf(booking.child("MealStatus").text().get());
        if (meal < 9 || meal > 11) {
          GlobalMsgBox().MessageOk(kRDDiaryTitle, "Table %d is in use!\nMeal status is %s", table, MealStatusText(meal));
          return false;
        }
      }
    }
  }
  if (!next || nextMinutes > WalkInDuration()) return true;
  if (WalkInOverride())
    return GlobalMsgBox().AskYesNo(kRDDiaryTitle, "Table %d is booked at\n%02d:%02d (in %d minutes)\nAccept new walk-in anyway?",
                                   table, nextVisit.tm_hour, nextVisit.tm_min, nextMinutes);
  GlobalMsgBox().MessageOk(kRDDiaryTitle, "Table %d is not available", table);
  return false;
}

int CRD_Control::BookingReplyRead(const char* prefix, int parseCode, const std::string& reply, bool showErrors) {
  RD_Envelope envelope;
  const int code = EnvelopeRead(reply, prefix, 20000, envelope);
  if (code == 0) {
    S().bookingText = envelope.data;
    if (BookingExtractCurrent()) return 0;
    if (showErrors) ErrorShow(prefix, 20045, "");
    return 20045;
  }
  // The envelope's own faults by the codes of the bookings made and moved.
  const int mapped = code == 20000 ? parseCode : code == 20010 ? 20099 : code;
  rdcontrol::SetError(mapped, S().errorText, false);
  if (!showErrors || code == 20000) return mapped;
  if (envelope.status == 400 && !envelope.serverMessage.empty())
    GlobalMsgBox().MessageOk(kRDDiaryTitle, "%s", envelope.serverMessage.c_str());
  else
    ErrorShow(prefix, mapped, S().errorText.c_str());
  return mapped;
}

bool CRD_Control::MoveTable2(int table) {
  const brenlo::interfaces::InterfacesHooks& hooks = brenlo::interfaces::Hooks();
  const int32_t booking = hooks.tranBookingId ? hooks.tranBookingId() : 0;
  const RD_Table* t = FindTableByNumber(table);
  if (!t) {
    ErrorShow("MoveTable2", 20020, "invalid table number");
    return false;
  }
  std::string reply;
  const int sent = Exchange(
      Request("Move Booking", {{"booking_id", std::to_string(booking)}, {"table_id", std::to_string(t->TableId)}}), reply);
  if (sent == 1) {
    ErrorShow("MoveTable2", 21003, "fail");
    return false;
  }
  if (sent == 2) {
    ErrorShow("MoveTable2", 21004, "Reply timeout");
    return false;
  }
  if (BookingReplyRead("MoveTable2", 21000, reply, false)) return false;
  CRD_BookingsTables().Assign(booking, table);
  return true;
}

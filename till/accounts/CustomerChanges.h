// Customer changes: stored in the customer table, written as a change script and delivered to the data
// master's "UPDSQL\NOW" (whose data monitor runs it and sends it on to every till), and handed to the
// real-time customer export for back-office systems.
#pragma once
#include <string>

#include "db/records/CustomerRecord.h"

// The customer maintenance screen (its screen side is the dialogs'); the stored changes are these.
class CCustomerControl1 {
 public:
  // Stores a new (isNew) or changed customer and delivers its script. A new customer made at a till
  // that is not the data master is stored in the data master's table (its number comes from there) and
  // then in this till's own. The record receives the stored values. False with the reason in `error`
  // (which may be empty).
  static bool Update(customer_def& record, bool isNew, std::string& error);
  // Hands a delivered customer script to the back-office export (ExpoFixPath, RTCustomerExport);
  // true when the copy was placed or queued.
  static bool RTCustomerExport(int customer, const std::string& script);

  // The maintenance screen "CUSTDET" (the dialogs' floor defines it): modes, states and entries.
  enum ccui_enum : int { kNew1 = 1, kNew2 = 2, kEdit = 3, kPick = 4, kView = 5, kViewGiven = 6, kNewOneOff = 7 };
  class Dialog;
};

// Deletes a customer here and delivers the deletion to the data master; true when delivered.
bool CustomerDelete(int customer, std::string& error);

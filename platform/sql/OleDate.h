// OLE dates (days since 30 December 1899, the time as the fraction of a day) and their texts.
#pragma once
#include <string>

namespace brenlo::sql {

// Days since 30 December 1899 of a calendar date and time.
double OleDateFromParts(int year, int month, int day, int hour, int minute, double second);
// Calendar parts of an OLE date (time rounded to the millisecond). False outside years 100..9999.
bool OleDateToParts(double date, int& year, int& month, int& day, int& hour, int& minute, int& second,
                    int& millisecond);
// The local time now.
double OleDateNow();

// Date texts as the system writes them: "2024-03-01", "2024-03-01 12:30:00[.000]", "20240301",
// "01/03/2024 12:30" (day first), "12:30:00" (on 30 December 1899).
bool ParseDateText(const std::string& text, double& date);
// "dd/mm/yyyy" and, when the time is not midnight, " hh:mm:ss".
std::string FormatOleDate(double date);

}  // namespace brenlo::sql

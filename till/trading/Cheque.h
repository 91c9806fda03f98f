// Cheques printed at a cheque tender on the till's cheque printer (PrChq): the payee from
// "DATA\CHQNAME.TXT", the date, the amount in figures and in capital words.
#pragma once
#include <cstdint>
#include <ctime>
#include <string>

// The amount in words between asterisks ("*ONE HUNDRED & TWENTY THREE POUNDS 45*"); false (text
// untouched) for amounts above 999999 pence or below 0.
bool AmountInWords(std::string& text, int32_t pence);
// A text longer than 40 characters cut at index 39 when that is a space, else at the last space or
// tab before it from index 10: "*" takes the place of the blank and `rest` becomes "*" and what
// followed it. A shorter text (or one without such a blank) stays, `rest` empty.
void SplitWords40(std::string& text, std::string& rest);
// The cheque of the amount on the cheque printer, when the till has one and the operator wants it: 0
// when done or not wanted, -1 on a failure or when the signature is rejected (the tender then takes no
// payment). `now` gives the cheque's date.
int PrintCheque(int32_t pence, std::time_t now);

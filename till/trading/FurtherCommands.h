// The further trading commands that the key dispatcher and the payment screen hand over, each on the
// numeric entry: VAT shift (395), the extended functions (340), the age check (385), the gates (396),
// the preset authorisation (400), the preselected printer till (402) and the automatic receipt (290).
#pragma once
#include <ctime>
#include <string>

struct InputEvent;

// True when the code was one of them (carried out on the numeric entry, which it clears); atPayment for
// the payment screen, which takes 385, 395, 396, 400 and 402 only.
bool FurtherKeyCommand(const InputEvent& e, bool atPayment);

// Extended (function 84): 11 the customer list for the open sale, 12 its customer shown, 80 the e-mail
// address, 100 the browser; the numbers of features this till lacks say "Function not available", any
// other "Invalid extended function".
void ExtendedFunction();
// Age Verify (function 129): 1 to 99 the latest birth date of that age today (29 February as 28
// February); 100 and above "Invalid age request (%d)"; 0 the age verified on the open sale.
void AgeVerify(int age, std::time_t now);
// A gate 1 to 200 operated on the open sale's gates, else on the till's for the next sale: 1; others 0.
int GateOperate(int gate);
// The gate of the text's number; 0 for an empty text.
int GateCommand(const std::string& text);
// "0" clears the preset authorisation, any other text takes function 144's level; 0 when that record
// cannot be read. Nothing reads it to raise a right.
int AuthorisationPreset(const std::string& text);
int PresetAuthorisation();
// The till whose printer the open sale's receipt and bill take (0 none); without an open sale the next
// sale takes it (0 given back). 1 when the open sale's was set.
int PrinterTillPreselect(int till);
// The preselection waiting for the next sale, taken (0 none).
int PrinterTillPreselectTake();

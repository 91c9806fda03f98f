// The links to the Innsite and Micros hotel systems, which this till does not have: a room charge
// through either is refused.
#pragma once

class CTransaction;
struct payment3_def;

// The room charge through the Innsite link: logged once as not available, "Innsite link not
// available" shown; -1, no payment taken.
int InnsiteChargeRoom(payment3_def& payment, CTransaction& tran);
// The same for the Micros link ("Micros link not available").
int MicrosChargeRoom(payment3_def& payment, CTransaction& tran);

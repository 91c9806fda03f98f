// The link to the Micros hotel system, which this till does not have: a room charge through it is
// refused.
#pragma once

class CTransaction;
struct payment3_def;

// The room charge through the Micros link: logged once as not available, "Micros link not available"
// shown; -1, no payment taken.
int MicrosChargeRoom(payment3_def& payment, CTransaction& tran);

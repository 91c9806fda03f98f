// Switches of the card payments that trading sets and the card-terminal drivers read.
#pragma once

// Force on-line authorisation of card payments: the payment screen's key switches it over.
int EftForceOnline();
void EftForceOnlineSet(int on);

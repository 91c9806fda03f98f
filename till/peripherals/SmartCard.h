// The smart-card reader of the till. No reader library is on this machine: a simulator holds the
// card that tests present. A read gives the server of the card (0 none known) or nothing.
#pragma once

// True when the reader has something to report: a card removed or unknown (*server 0) or a card
// whose server is *server.
bool SmartCardPoll(int* server);
void SmartCardSimPresent(int server);   // -1 removes the pending report

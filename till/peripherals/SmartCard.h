// The smart-card reader's report to the input multiplexer: a new card read by CDevSCControl's thread.
#pragma once

// True once for each new card on the reader. *server is the server whose clerk key the card's UID is
// (looked up only with this till's "SmartCardLogon"), 0 for any other card and for every card while
// the card-event mode asks for "card presented".
bool SmartCardPoll(int* server);

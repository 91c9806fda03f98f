// Smart cards the loyalty host maps to its members ("LoyType" 1 with "SmartCardLoyaltyIndirect"): the
// card's identifier sent as "MF=<id>", the member number that comes back used as the card number; an
// unknown card assigned to a member the operator finds by name or post code (the requests are
// CYQLoyalty's, LoyaltyHost.h). All through this till's own request and response files, under the
// loyalty access lock.
#pragma once
#include <string>

// The member number of a smart card's identifier: 1 with it, 0 when the host does not name one.
int SmartCardMemberId(const char* identifier, std::string* member);

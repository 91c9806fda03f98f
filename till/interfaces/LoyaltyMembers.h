// Smart cards the loyalty host maps to its members ("LoyType" 1 with "SmartCardLoyaltyIndirect"): the
// card's identifier sent as "MF=<id>", the member number that comes back used as the card number; an
// unknown card assigned to a member the operator finds by name or post code. All through this till's
// own request and response files, under the loyalty access lock.
#pragma once
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

struct memberblk_def;

namespace loymembers {

// One matching member of a search.
struct CLoyUser {
  uint32_t id = 0;
  std::string lastName, firstName, postCode, name;
};

// What the operator typed into the member entry ("LOYUSERENTRY"), kept within one assignment.
struct SearchValues {
  std::string lastName, firstName, postCode;
};

// The member picked: its number (0 none) and display name.
struct Picked {
  uint32_t id = 0;
  std::string name;
};

// "MF=%s" answered: the status of the first line's second field (0, 4, 5, 6 known: the first field is the
// member number, into `Card`; 2 "Not found", 7 "Bad group", 8 "Database error"; an empty file 1 with
// "Error reading response 1", a line without a status 99 with "Error reading response 2"). The file is
// rewound after its first line.
int ReadCardResponse(std::FILE* file, memberblk_def* card, int* known, std::string* error);
// A search answered: 1 with a list (`count` members in Members()) or a single member (`single` set,
// the file to be read again as a card's response), 0 for no match or an error (its text).
int ReadSearchResponse(std::FILE* file, int* count, int* single, std::string* error);
// "N2=%s," "N1=%s," "PC=%s," (each only when typed) then "MAX=100".
std::string SearchRequest(const SearchValues& values);
// The search sent and answered: the member list filled, or the single member picked; false with the
// error text.
bool SearchMembers(const SearchValues& values, std::string* error);
// "MF=%s,ID=%u" sent, its answer read into the card, whose number becomes the member's ("%u"): whether
// the answer was read without error.
bool AssignCard(const char* identifier, uint32_t member, memberblk_def* card, std::string* error);
// "MF=%s" written under the access lock (taken here; held unless -100 or -99 is returned): 0, or -100 not the main
// worker thread, -99 access cancelled, -10 no request folder, -1 not written (error text).
int RequestMF(const char* identifier, std::string* error);
// The operator's assignment of an unknown card: the member entry, the search, the list, "Confirm\n%s",
// the assignment ("Assignment failed"); 1 when assigned.
int ManualAssign(const char* identifier, memberblk_def* card);
// The card's identifier asked of the host, an unknown card offered for assignment ("Card not
// recognised\nAssign to user?"): 1 when the card record holds the member.
int SmartCardCheck(const char* identifier, memberblk_def* card);
// The member number of a smart card's identifier: 1 with it, 0 when the host does not name one.
int SmartCardMemberId(const char* identifier, std::string* member);

const std::vector<CLoyUser>& Members();
Picked& PickedMember();

// The two panels of the assignment, filled by the dialogs: the entry of the search values (true for
// SEARCH, false for CANCEL) and the pick from the list (the member picked, or none). Empty: the
// assignment is not offered (logged once).
struct Panels {
  bool (*memberEntry)(SearchValues& values) = nullptr;
  bool (*memberSelect)(const std::vector<CLoyUser>& members, Picked& picked) = nullptr;
};
Panels& PanelsGet();

}  // namespace loymembers

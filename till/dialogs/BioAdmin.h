// The till's fingerprint functions above the library binding: the biometric administration (servers
// and canteen users: enrolment, removal, identification tests; backup and export of the templates),
// the identification of one server for logon and authorisation, and the removal of the templates of
// deleted canteen users. Roles: 0 servers (mask 1), 1 students and 2 staff (mask 6).
#pragma once
#include <cstdint>
#include <string>

// "Servers", "Students", "Staff", -1 "ANY", other "?".
const char* BioRoleText(int role);
// Up to five IDs joined by ",", then ".." when there are more.
std::string BioIdListText(const uint32_t* ids, int count);
// The IDs of a also in b, in a's order: their number, written to out (room for countA).
int BioIdsInBoth(const uint32_t* a, int countA, const uint32_t* b, int countB, uint32_t* out);

// Identifies the waiting scan among the roles of mask: 1 with at least one ID (count in: room; out:
// found); messages under "PexonPOS Biometrics" when show is set.
int BioIdentify(uint32_t* ids, int& count, int mask, bool show);
// The server laid on the reader: one match, or the one both of two scans matched; 0 when none.
int BioIdentifyUser();
// Removes the staff and student templates of every number in the file (first field of a line, when it
// begins with a digit), writing no change scripts: the number of template sets removed.
int BioApplyDeletions(const char* path);
// The session opening's part: the data master's deletions file fetched (another till) and applied.
void BioApplySessionDeletions();

void BioAdminMenu();

// The enrolment dialog on the panel "FP_ENROLL" (BioEnrol.cpp): 1 when it ran, 0 when the operator
// cancelled at the already-enrolled question.
int BioEnrolDialog(uint32_t id, const std::string& name, uint16_t role, const std::string& title);
// The already-enrolled question: 0 to abandon, 1 to go on (after "Replace" removed the fingers).
int BioEnrolCheckExisting(uint32_t id, uint16_t role);

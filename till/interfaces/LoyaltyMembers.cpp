/*
 * A smart card's identifier goes to the host, and the answer decides the path: a known card yields
 * its member number, while an unrecognised one can lead to a search by the operator and an
 * assignment. SmartCardCheck takes the access lock through RequestMF and keeps it over the nested
 * requests, because they all use this till's one response file. The search leaves its matches in a
 * shared list and a single match in PickedMember, which ManualAssign reads next.
 */
#include "till/interfaces/LoyaltyMembers.h"

#include <cstdlib>
#include <cstring>

#include "platform/text/Text.h"
#include "till/base/Globals.h"
#include "till/base/Log.h"
#include "till/interfaces/InterfacesHooks.h"
#include "till/interfaces/LoyaltyFiles.h"
#include "till/interfaces/LoyaltyHost.h"
#include "till/screen/MsgBox.h"
#include "till/transaction/TrnRecords.h"

using brenlo::text::Format;

using CLoyUser = CYQLoyalty::CLoyUser;

namespace {

const char* const kMemberTitle = "${N} Loyalty";
// Sent to the host as the MAX of a search and enforced again when the answer is read.
constexpr int kMaxMembers = 100;

// One list for the whole program: a reference obtained through Members() changes with the next
// search or card check.
std::vector<CLoyUser>& MemberList() {
  static std::vector<CLoyUser> list;
  return list;
}

// One line of at most `limit` characters without its line end; false at the end of the file.
bool MemberReadLimited(std::FILE* file, size_t limit, std::string& line) {
  line.clear();
  // An int, so that EOF stays distinct from a byte of value 255.
  int c = 0;
  bool any = false;
  while ((c = std::fgetc(file)) != EOF) {
    any = true;
    if (c == '\n') break;
    // Characters beyond the limit are read and dropped, so the next call starts at a real line
    // start and not in the middle of a long line.
    if (line.size() < limit) line.push_back(static_cast<char>(c));
  }
  while (!line.empty() && (line.back() == '\r' || line.back() == '\n')) line.pop_back();
  // True for an empty line too; only a read that met the end of the file at once gives false.
  return any;
}

bool MemberStartsNoCase(const std::string& s, const char* prefix) {
  const size_t n = std::strlen(prefix);
  return s.size() >= n && brenlo::text::EqualNoCase(std::string_view(s).substr(0, n), prefix);
}

// Empty fields are kept: "a,,b" gives three and an empty line gives one, so the result has at
// least one element.
std::vector<std::string> MemberFields(const std::string& line) {
  std::vector<std::string> out;
  size_t start = 0;
  for (;;) {
    const size_t comma = line.find(',', start);
    out.push_back(line.substr(start, comma == std::string::npos ? std::string::npos : comma - start));
    if (comma == std::string::npos) return out;
    start = comma + 1;
  }
}

// Text that does not begin with a number gives 0, which the callers take as no member.
int32_t MemberNumber(const std::string& text) { return static_cast<int32_t>(std::strtoul(text.c_str(), nullptr, 10)); }

// A member line: "ID=", "N=", "N1=", "N2=", "PC=" (exact case); others ignored.
CLoyUser MemberFromLine(const std::string& line) {
  CLoyUser u;
  for (const std::string& f : MemberFields(line)) {
    // rfind with position 0 matches only at the start of the field, so "ID=" further inside a
    // value is not mistaken for a key.
    if (f.rfind("ID=", 0) == 0) u.ID = MemberNumber(f.substr(3));
    else if (f.rfind("N1=", 0) == 0) u.LastName = f.substr(3);
    else if (f.rfind("N2=", 0) == 0) u.FirstName = f.substr(3);
    else if (f.rfind("PC=", 0) == 0) u.PostCode = f.substr(3);
    else if (f.rfind("N=", 0) == 0) u.Name = f.substr(2);
  }
  return u;
}

void MemberShow(const std::string& text) { GlobalMsgBox().MessageOk(kMemberTitle, "%s", text.c_str()); }

// This till's response file once the host has written it; null (error text set) otherwise.
std::FILE* MemberResponse(std::string* error) { return CYQLoyalty::WaitResponse(g_TillNo, error); }

}  // namespace

const std::vector<CLoyUser>& CYQLoyalty::Members() { return MemberList(); }

CLoyUser& CYQLoyalty::PickedMember() {
  static CLoyUser picked;
  return picked;
}

// Reads the card number and status from the first two fields: "12345,0" gives status 0 and card
// 12345. Returns the host's status, or its own 1 for a missing or empty first line and 99 for a
// missing second field. The card is changed only for 0, 4, 5 and 6, which also set known. The file
// is rewound for a further reader.
int CYQLoyalty::ReadCardResponse(std::FILE* file, memberblk_def* card, int* known, std::string* error) {
  if (known) *known = 0;
  std::string first;
  if (!file || !MemberReadLimited(file, 500, first) || first.empty()) {
    if (error) *error = "Error reading response 1";
    if (file) std::rewind(file);
    return 1;
  }
  CYQLoyalty::TraceLine(true, first.c_str());
  std::rewind(file);
  const std::vector<std::string> f = MemberFields(first);
  if (f.size() < 2 || brenlo::text::TrimBlanks(f[1]).empty()) {
    if (error) *error = "Error reading response 2";
    return 99;
  }
  const int status = std::atoi(f[1].c_str());
  switch (status) {
    case 0: case 4: case 5: case 6:
      FixedSet(card->Card, std::string(brenlo::text::TrimBlanks(f[0])).substr(0, 19));
      if (known) *known = 1;
      break;
    case 2: if (error) *error = "Not found"; break;
    case 7: if (error) *error = "Bad group"; break;
    case 8: if (error) *error = "Database error"; break;
    default: break;
  }
  return status;
}

// Tells three kinds of answer apart by the first line: "#NONE" for no match, "Found=<n>" followed
// by member lines, and anything else as the plain card response of a single match. Returns 1 for
// the last two.
int CYQLoyalty::ReadSearchResponse(std::FILE* file, int* count, int* single, std::string* error) {
  if (count) *count = 0;
  if (single) *single = 0;
  MemberList().clear();
  std::string line;
  if (!file || !MemberReadLimited(file, 499, line)) {
    if (error) *error = "No matches found!";
    return 0;
  }
  CYQLoyalty::TraceLine(true, line.c_str());
  if (line.rfind("#NONE", 0) == 0) {
    if (error) *error = "No matches found!";
    return 0;
  }
  if (!MemberStartsNoCase(line, "Found=")) {
    // Only flagged here: the line is not a member line, so SearchMembers rewinds the file and has
    // it parsed as a card response.
    if (single) *single = 1;
    return 1;
  }
  // Skips the six characters of "Found=". The number only has to be above 0; count comes from the
  // lines actually kept.
  if (std::atoi(line.c_str() + 6) <= 0) {
    if (error) *error = Format("Invalid response: %s", std::string(brenlo::text::TrimRight(line)).c_str());
    return 0;
  }
  while (MemberReadLimited(file, 499, line)) {
    CYQLoyalty::TraceLine(true, line.c_str());
    if (brenlo::text::TrimBlanks(line).empty()) continue;
    if (MemberStartsNoCase(line, "#MORE")) {
      // The members read so far are thrown away, so that the operator cannot choose from an
      // incomplete list.
      MemberList().clear();
      if (error) *error = "Too many matches\nRefine the search";
      return 0;
    }
    const CLoyUser u = MemberFromLine(line);
    // Lines without a usable ID are dropped, since 0 stands for nobody picked.
    if (u.ID != 0 && static_cast<int>(MemberList().size()) < kMaxMembers) MemberList().push_back(u);
  }
  if (count) *count = static_cast<int>(MemberList().size());
  return 1;
}

// Only filled fields are sent: last name "A" with post code "B" gives "N1=A,PC=B,MAX=100".
std::string CYQLoyalty::SearchRequest(const CLoyUser& v) {
  std::string line;
  if (!v.FirstName.empty()) line += "N2=" + v.FirstName + ",";
  if (!v.LastName.empty()) line += "N1=" + v.LastName + ",";
  if (!v.PostCode.empty()) line += "PC=" + v.PostCode + ",";
  return line + Format("MAX=%d", kMaxMembers);
}

// Sends one search and reads its answer. True with several matches leaves them in Members() and
// PickedMember empty; true with a single match fills PickedMember instead. The caller must hold
// the access lock.
bool CYQLoyalty::SearchMembers(const CLoyUser& values, std::string* error) {
  // Cleared before anything can fail, so a non-zero ID afterwards comes from this search and not
  // from an earlier one.
  PickedMember().Clear();
  std::string text;
  // A value may hold no comma: the host reads the line's fields by them.
  CLoyUser plain = values;
  for (std::string* s : {&plain.LastName, &plain.FirstName, &plain.PostCode})
    for (char& c : *s)
      if (c == ',' || c == '\r' || c == '\n') c = ' ';
  if (CYQLoyalty::WriteRequestLine(SearchRequest(plain).c_str(), &text) != 0) {
    if (error) *error = text;
    return false;
  }
  std::FILE* file = MemberResponse(&text);
  if (!file) {
    if (error) *error = text;
    return false;
  }
  int count = 0, single = 0;
  const bool found = ReadSearchResponse(file, &count, &single, &text) != 0;
  if (found && single) {
    std::rewind(file);
    // The parser fills a whole card block; a scratch one keeps the caller's card untouched until
    // the operator has confirmed the member.
    memberblk_def scratch{};
    std::string image;
    LoyaltyParseResponse(file, &scratch, &image, &text);
    PickedMember().ID = MemberNumber(FixedGet(scratch.Card));
    PickedMember().Name = FixedGet(scratch.CardName);
  }
  std::fclose(file);
  if (!found && error) *error = text;
  return found;
}

// Asks the host to tie the identifier to the member and reads the card response that comes back.
// The error text is set by whichever step failed.
bool CYQLoyalty::AssignCard(const char* identifier, unsigned member, memberblk_def* card, std::string* error) {
  if (CYQLoyalty::WriteRequestLine(Format("MF=%s,ID=%u", identifier ? identifier : "", member).c_str(), error) != 0)
    return false;
  std::FILE* file = MemberResponse(error);
  if (!file) return false;
  std::string image;
  const int result = LoyaltyParseResponse(file, card, &image, error);
  std::fclose(file);
  // The assigned member's number is the card number from here on, whatever number the parsed
  // response carried.
  FixedSet(card->Card, Format("%u", member));
  return result == 0;
}

// Loops until a member is assigned (1), or the operator leaves the entry panel or the assignment
// fails (0). An empty entry, a failed search, a closed selection and a refused confirmation all
// lead back to the entry panel.
int CYQLoyalty::ManualAssign(const char* identifier, memberblk_def* card) {
  const brenlo::interfaces::InterfacesHooks& panels = brenlo::interfaces::Hooks();
  if (!panels.loyaltyMemberEntry || !panels.loyaltyMemberSelect) {
    if (LogOnce("CYQLoyalty::ManualAssign")) LogPrintf("CYQLoyalty::ManualAssign: the member panels are not available");
    return 0;
  }
  // Declared outside the loop, so the panel is given the values of the previous round again.
  CLoyUser values;
  PickedMember().Clear();
  for (;;) {
    if (!panels.loyaltyMemberEntry(values)) return 0;
    if (values.LastName.empty() && values.FirstName.empty() && values.PostCode.empty()) {
      MemberShow("At least one field must be entered!");
      continue;
    }
    std::string error;
    if (!SearchMembers(values, &error)) {
      MemberShow(error);
      continue;
    }
    // A single match already has its ID here and skips the selection panel.
    if (PickedMember().ID == 0 && !panels.loyaltyMemberSelect(Members(), PickedMember())) continue;
    if (PickedMember().ID == 0) continue;
    if (!GlobalMsgBox().AskYesNo(kMemberTitle, "Confirm\n%s", PickedMember().Name.c_str())) continue;
    if (!AssignCard(identifier, static_cast<unsigned>(PickedMember().ID), card, &error)) {
      if (!error.empty()) MemberShow(error);
      MemberShow("Assignment failed");
      return 0;
    }
    return 1;
  }
}

// The lock is not held after -100 and -99, but it is after -10, -1 and 0. The caller has to
// release it in exactly those cases.
int CYQLoyalty::RequestMF(const char* identifier, std::string* error) {
  if (!loyfiles::OnMainWorker()) return -100;
  if (!CYQLoyalty::WaitForAccess()) return -99;
  if (!CYQLoyalty::RequestInit()) return -10;
  return CYQLoyalty::WriteRequestLine(Format("MF=%s", identifier ? identifier : "").c_str(), error) == 0 ? 0 : -1;
}

int CYQLoyalty::SmartCardCheck(const char* identifier, memberblk_def* card) {
  card->Flags = static_cast<uint16_t>(card->Flags & ~(loycardflags::kResponseRead | loycardflags::kLogAnswered |
                                                      loycardflags::kSpentAwarded));
  MemberList().clear();
  std::string error;
  const int code = RequestMF(identifier, &error);
  // These two codes come back without the lock, so they must return before the releasing object
  // below exists.
  if (code == -100 || code == -99) {
    MemberShow(error.empty() ? Format("Smartcard error %d", code) : error);
    return 0;
  }
  // The lock is held from here to the end, the nested requests of an assignment included.
  struct Release {
    ~Release() { CYQLoyalty::ReleaseAccess(); }
  } release;
  if (code != 0) {
    MemberShow(error.empty() ? Format("Smartcard error %d", code) : error);
    return 0;
  }
  std::FILE* file = MemberResponse(&error);
  if (!file) {
    if (!error.empty()) MemberShow(error);
    return 0;
  }
  int known = 0;
  error.clear();
  const int status = ReadCardResponse(file, card, &known, &error);
  std::fclose(file);
  if (known) return 1;
  // 1 is an unreadable first line or the host's own status 1, and 2 is "Not found"; both offer the
  // assignment. 7, 8 and 99 show a message instead, and any other status ends with 0 and no
  // message.
  if (status == 1 || status == 2) {
    if (!GlobalMsgBox().AskYesNo(kMemberTitle, "%s", "Card not recognised\nAssign to user?")) return 0;
    return ManualAssign(identifier, card);
  }
  if (status == 7 || status == 8 || status == 99) MemberShow(error.empty() ? Format("Response error %d", status) : error);
  return 0;
}

int SmartCardMemberId(const char* identifier, std::string* member) {
  // A block of its own, so looking up a member number changes no sale's card.
  memberblk_def scratch{};
  if (!CYQLoyalty::SmartCardCheck(identifier, &scratch)) return 0;
  if (member) *member = FixedGet(scratch.Card);
  return 1;
}


// The request files of the serial hotel links (Innsite and Micros): one owning till holds the line and
// a folder of request files below its installation root; the other tills put their requests there by
// file commands, or keep a posting in their own folder until the owning till takes it. A request is
// written under its name ending ".IN0" and renamed to ".IN1" (a request its till waits for) or ".IN2"
// (a posting) when complete.
#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace hotellink {

// Reads a request file's name "TTT" + decimal digits + hexadecimal digits + ".IN" + its kind: the till,
// the decimal field (0 when `decimals` is 0), the hexadecimal field and the kind character. False for
// any other name.
struct NameFields {
  int till = 0, decimal = 0, hex = 0;
  char kind = 0;
};
bool ReadNameFields(const std::string& name, int decimals, int hexes, NameFields& out);

// The till variable `name`'s value (within 0 and `modulus` - 1) and the next one stored.
int NextCounter(const char* name, int modulus);

// Waits with the system lock given up until `collect` returns something other than `notYet`: its
// result; 1 after `seconds`, 2 when the operator cancels.
int WaitCollect(int seconds, int notYet, const std::function<int()>& collect);

// Sends command 78's payload of `length` bytes (already in the send buffer, written by `fill`) to a
// till; a failure is logged with the prefix.
void SendNotify(int till, int length, const std::function<void(uint8_t* payload)>& fill, const char* prefix);

// A link's folder of request files, as a system path below the installation root ("DATA\INNSITE").
struct RequestFolder {
  std::string sys;
  std::string Disk() const;
  std::string Sys(const std::string& name) const;      // "DATA\INNSITE\NAME"
  std::string Rooted(const std::string& name) const;   // "\DATA\INNSITE\NAME", as a rename names it
};

// The names of a folder matching the pattern, in name order.
std::vector<std::string> Names(const std::string& folder, const char* pattern);
bool WriteText(const std::string& path, const std::string& text);

// Opens the owning till's line at 9600 baud with DTR and RTS raised and clears it, then deletes what a
// previous run left half written or waiting for its till (postings are sent again). False, logged with
// the prefix, when the port does not open.
bool OpenLine(int port, const RequestFolder& folder, const char* prefix);

// Reads a request file's name: false for a name that is not the link's; else its file number.
using NameReader = std::function<bool(const std::string& name, int& fileNo)>;

// The next request of the owning till: the first ".IN1" by name, else the ".IN2" with the lowest file
// number; a name that does not read is deleted. Empty when there is none.
std::string NextRequest(const RequestFolder& folder, const NameReader& read);

// On another till: hands the first ".IN1", else the last ".IN2" by name, to the owning till and
// deletes it here. True when one was handed over.
bool ForwardOne(const RequestFolder& folder, int owner, const NameReader& read);

// Stores a request `base` + ".IN1" (interactive) or ".IN2" (posting) with the text: in place on the
// owning till, else through "DATA\base.TMP" to the owning till's folder; a posting that the owning
// till cannot take now waits in this till's folder for the forwarder. 0, 123 when the local copy
// fails, or the error of the copy.
int StoreRequest(const RequestFolder& folder, int owner, bool owning, const std::string& base, bool interactive,
                 const std::string& text, const char* prefix);

}  // namespace hotellink

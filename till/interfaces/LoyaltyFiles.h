// What the loyalty host's exchanges share: the folders and settings, the file names, the test of a
// response file the host has finished writing.
#pragma once
#include <cstdint>
#include <string>

namespace loyfiles {

// The request and response folders (system paths): "LoyReq" for both, or with "LoyUseFtp" and the
// remote protocol "Work\Loyalty\Req" and "\Rsp" below the root with the transfers registered.
struct Folders {
  std::string request, response;
  bool useFtp = false;
  bool ready = false;   // the files reach the host
};
// 0 while "LoyReq" cannot be read (without FTP); 1 with the folders; with FTP but no remote protocol
// or no transfer library, 1 and not ready (logged once).
int ReadFolders(Folders& folders);
// The outbound transfer library asked to run its queue (FTP only).
void RunTransfers();

int LoyType();
int LoyLogType();
// "KWLOYIBSX": default 1, 0 on a till that trades as a canteen.
bool WaitsAfterLog();
// "LoyTMO" in seconds, default 10.
int TimeoutSeconds();
// The till's main worker thread (the spooler's notion of it, unless a driver names its own).
bool OnMainWorker();
void SetMainWorker(bool (*isMainWorker)());
// "${N} Loyalty".
extern const char* const kTitle;

// One round of a wait for the host, 100 ms of real time: on the main worker thread the input is
// watched for the cancel key (true when it came, or the till closes); elsewhere a sleep.
bool PauseForCancel(bool mainWorker);

// "%s\LOY%03d.<ext>" and "%s\LID%s.<ext>".
std::string TillFile(const std::string& folder, int till, const char* ext);
std::string CardFile(const std::string& folder, const std::string& card, const char* ext);
std::string Disk(const std::string& systemPath);
void Remove(const std::string& systemPath);
// Creates the request file with one line (CR LF); false when it cannot be made.
bool WriteRequest(const std::string& systemPath, const std::string& line);

// Polls a response file: true once it exists and its size is the one seen at the poll before (the
// host has finished writing it); `lastSize` is the caller's memory, -1 to begin.
bool ResponseComplete(const std::string& diskPath, int64_t& lastSize);

// The remote log's failing mark and retry countdown forgotten.
void LogsForget();

}  // namespace loyfiles

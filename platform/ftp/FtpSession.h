// One FTP session over libcurl, as the transfer library opens one per operation: a login, folder
// creation, file tests, listings, binary puts and gets and removals on one server, each reusing the
// session's control connection. Remote paths are the server's ("/in/Till004/a.csv" from the server's
// root, "in/x" from the login's folder); local paths are on-disk paths.
#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace brenlo::ftp {

// Starts libcurl for the process (once, before any session); false when it cannot start.
bool GlobalInit();

struct FtpSettings {
  std::string server;     // host name or address
  std::string user;
  std::string password;   // sent only in the login, never in a URL, a log line or an error text
  int port = 21;
  bool passive = false;   // passive (EPSV, then PASV); else active (EPRT, then PORT)
};

// One entry of a server folder's listing.
struct FtpEntry {
  std::string name;
  bool folder = false;
  uint64_t size = 0;
  std::string modified;   // the server's own text of the time ("" when it gave none)
};

class FtpSession {
 public:
  explicit FtpSession(const FtpSettings& settings);
  ~FtpSession();
  FtpSession(const FtpSession&) = delete;
  FtpSession& operator=(const FtpSession&) = delete;

  // Logs in and reads the server's current folder; false on an FTP error.
  bool Connect();
  // Asks the server to create the folder and each folder above it, ignoring the answers; false only
  // when the server cannot be reached.
  bool MakeFolder(const std::string& folder);
  // 1 when the file is on the server, 0 when it (or its folder) is not, -1 on an FTP error.
  int Exists(const std::string& file);
  // The folder's entries (MLSD, else LIST in its Unix or DOS form); a missing folder lists empty.
  // False on an FTP error.
  bool List(const std::string& folder, std::vector<FtpEntry>& entries);
  // Sends the local file under the remote name, replacing a file of that name; false when not sent.
  bool Put(const std::string& localPath, const std::string& remoteFile);
  // Fetches the remote file into the local path (made or replaced); false when not fetched, and the
  // local file is then removed.
  bool Get(const std::string& remoteFile, const std::string& localPath);
  // Removes the remote file; false when the server refused it or could not be reached.
  bool Remove(const std::string& remoteFile);

  // The text of the last failure, one line: the server's answer when it gave one, with libcurl's
  // words; never the password.
  const std::string& Error() const { return error_; }
  // Whether the last failure lost the server (connect, login, time-out, a broken connection) rather
  // than one refused request.
  bool Lost() const { return lost_; }
  // Polled while a transfer runs: true ends it as failed.
  void SetAbort(std::function<bool()> abort) { abort_ = std::move(abort); }

 private:
  struct Request;
  bool Perform(Request& request);
  std::string Url(const std::string& path, bool folder) const;

  FtpSettings settings_;
  void* curl_ = nullptr;
  std::string error_;
  bool lost_ = false;
  std::function<bool()> abort_;
};

// The URL path of a remote path: "%2F" for a leading "/" (the server's root, not the login's folder),
// each part percent-encoded.
std::string UrlPath(const std::string& remotePath);
// True when the path has no character that would end an FTP command (CR, LF, NUL).
bool SafeRemotePath(const std::string& remotePath);
// One line of an MLSD answer, or of a LIST answer in its Unix or DOS form; false for a line that is
// neither (a "total" line, a blank one).
bool ParseMlsdLine(const std::string& line, FtpEntry& entry);
bool ParseListLine(const std::string& line, FtpEntry& entry);

}  // namespace brenlo::ftp

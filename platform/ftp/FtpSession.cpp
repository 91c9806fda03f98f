/*
 * Runs FTP requests over one libcurl handle that lives as long as the session. Each public
 * operation fills a Request and hands it to Perform, which sets the options anew, runs the
 * transfer and records the outcome in error_ and lost_. lost_ separates a broken session from a
 * mere refusal by the server, and the operations build their results on that difference. Paths
 * travel either escaped inside the URL or raw inside quoted commands, and the raw ones are checked
 * for line breaks first. Listings come back as text and are split into entries by one of two line
 * parsers.
 */
#include "platform/ftp/FtpSession.h"

#include <curl/curl.h>

#include <cstdio>
#include <cstring>
#include <mutex>
#include <sstream>

namespace brenlo::ftp {

namespace {

constexpr const char* kAgent = "FerrowPexonPOS";
// libcurl's own defaults wait for ever; the library's stop waits 15 s for its worker.
constexpr long kConnectSecs = 30, kReplySecs = 60, kStallSecs = 60;

size_t WriteToString(char* data, size_t size, size_t count, void* user) {
  static_cast<std::string*>(user)->append(data, size * count);
  return size * count;
}

size_t WriteToFile(char* data, size_t size, size_t count, void* user) {
  // libcurl compares this with the bytes it handed over, so a short write, as on a full disk, ends
  // the transfer with an error.
  return std::fwrite(data, size, count, static_cast<FILE*>(user)) * size;
}

size_t ReadFromFile(char* data, size_t size, size_t count, void* user) {
  return std::fread(data, size, count, static_cast<FILE*>(user));
}

// Expects lower case, which the caller provides. Links are compared by prefix because their target
// may follow the type, and they count as folders.
bool IsFolderFact(const std::string& type) {
  return type == "dir" || type == "cdir" || type == "pdir" || type.rfind("os.unix=slink", 0) == 0;
}

std::string ToLower(std::string s) {
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

}  // namespace

// call_once lets several threads arrive together: one does the set-up and the others wait for its
// result. A failure is remembered, not tried again.
bool GlobalInit() {
  static std::once_flag once;
  static bool ok = false;
  std::call_once(once, [] { ok = curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK; });
  return ok;
}

// Escapes each part by itself so that the slashes between them survive. A leading slash becomes
// %2F, which makes the path start at the server's root and not at the login folder: "/in/a b.txt"
// gives "%2Fin/a%20b.txt".
std::string UrlPath(const std::string& remotePath) {
  std::string out;
  size_t i = 0;
  if (!remotePath.empty() && remotePath[0] == '/') {
    out = "%2F";
    i = 1;
  }
  while (i <= remotePath.size()) {
    size_t slash = remotePath.find('/', i);
    if (slash == std::string::npos) slash = remotePath.size();
    std::string part = remotePath.substr(i, slash - i);
    char* escaped = curl_easy_escape(nullptr, part.c_str(), static_cast<int>(part.size()));
    if (escaped) {
      out += escaped;
      curl_free(escaped);
    }
    if (slash < remotePath.size()) out += '/';
    i = slash + 1;
  }
  return out;
}

bool SafeRemotePath(const std::string& remotePath) {
  // In a raw command a CR or LF would end the line and the rest would be read as another command.
  // The length 3 is needed to get the NUL into the set, as a plain C string would stop before it.
  return remotePath.find_first_of(std::string("\r\n\0", 3)) == std::string::npos;
}

bool ParseMlsdLine(const std::string& line, FtpEntry& entry) {
  // The first blank ends the facts and all after it is the name, so "Type=file;Size=12; a b.txt"
  // gives size 12 and the name "a b.txt". A line without a type fact is turned down.
  size_t space = line.find(' ');
  if (space == std::string::npos || space + 1 >= line.size()) return false;
  entry = FtpEntry{};
  entry.name = line.substr(space + 1);
  std::stringstream facts(line.substr(0, space));
  std::string fact;
  bool typed = false;
  while (std::getline(facts, fact, ';')) {
    size_t eq = fact.find('=');
    if (eq == std::string::npos) continue;
    std::string key = ToLower(fact.substr(0, eq)), value = fact.substr(eq + 1);
    if (key == "type") {
      typed = true;
      entry.folder = IsFolderFact(ToLower(value));
    } else if (key == "size") {
      entry.size = std::strtoull(value.c_str(), nullptr, 10);
    } else if (key == "modify") {
      entry.modified = value;
    }
  }
  return typed;
}

// Tells the two common LIST layouts apart by their first field. A line that fits neither, such as
// "total 12", gives false.
bool ParseListLine(const std::string& line, FtpEntry& entry) {
  std::istringstream in(line);
  std::vector<std::string> fields;
  std::string field;
  while (fields.size() < 8 && in >> field) fields.push_back(field);
  entry = FtpEntry{};
  auto restAfter = [&](size_t count) {
    // The name is what follows the first `count` fields, blanks inside it kept.
    size_t pos = 0;
    // Each round skips blanks and then one field, so pos ends just behind the last field counted.
    // Running out of text on the way means there is no name.
    for (size_t k = 0; k < count; ++k) {
      pos = line.find_first_not_of(" \t", pos);
      pos = line.find_first_of(" \t", pos);
      if (pos == std::string::npos) return std::string();
    }
    pos = line.find_first_not_of(" \t", pos);
    return pos == std::string::npos ? std::string() : line.substr(pos);
  };
  if (fields.size() >= 4 && fields[0].size() == 8 && fields[0][2] == '-' && fields[0][5] == '-') {
    // DOS: "01-14-15  10:00AM  <DIR>  name" or "01-14-15  10:00AM  1234  name".
    entry.folder = fields[2] == "<DIR>";
    if (!entry.folder) entry.size = std::strtoull(fields[2].c_str(), nullptr, 10);
    entry.modified = fields[0] + " " + fields[1];
    entry.name = restAfter(3);
    return !entry.name.empty();
  }
  if (fields.size() == 8 && fields[0].size() >= 10 && std::strchr("-dlbcps", fields[0][0])) {
    // Unix: "-rw-r--r-- 1 owner group size Mon DD HH:MM name".
    entry.folder = fields[0][0] == 'd' || fields[0][0] == 'l';
    entry.size = std::strtoull(fields[4].c_str(), nullptr, 10);
    entry.modified = fields[5] + " " + fields[6] + " " + fields[7];
    entry.name = restAfter(8);
    // A link is listed as "name -> target" and only the part before the arrow is kept; without an
    // arrow find gives npos and the whole name stays.
    if (fields[0][0] == 'l') entry.name = entry.name.substr(0, entry.name.find(" -> "));
    return !entry.name.empty();
  }
  return false;
}

// What one perform of the session does beyond the settings every request carries.
struct FtpSession::Request {
  std::string url;
  bool nobody = false;
  // Null leaves libcurl's own LIST in place for a folder URL.
  const char* listCommand = nullptr;
  // Raw commands sent before any transfer; a leading '*' tells libcurl to carry on when the server
  // refuses that one.
  std::vector<std::string> quote;
  // Callers set at most one of body, download and upload. The targets stay theirs: Perform neither
  // opens nor closes them.
  std::string* body = nullptr;
  FILE* download = nullptr;
  FILE* upload = nullptr;
  curl_off_t uploadSize = 0;
  // Stays CURLE_OK when the session has no handle, so success is told by Perform's result and not
  // by this field.
  CURLcode code = CURLE_OK;
};

FtpSession::FtpSession(const FtpSettings& settings) : settings_(settings) { curl_ = curl_easy_init(); }

FtpSession::~FtpSession() {
  if (curl_) curl_easy_cleanup(static_cast<CURL*>(curl_));
}

std::string FtpSession::Url(const std::string& path, bool folder) const {
  std::string host = settings_.server;
  if (host.find(':') != std::string::npos && host.front() != '[') host = "[" + host + "]";
  std::string url = "ftp://" + host + ":" + std::to_string(settings_.port & 0xffff) + "/" + UrlPath(path);
  // The closing slash is what makes libcurl treat the path as a folder and not as a file to fetch.
  if (folder && !url.empty() && url.back() != '/') url += '/';
  return url;
}

// Since the reset clears every option, an upload, custom command or NOBODY of one request cannot
// carry over into the next, and the common settings must be made again each time.
bool FtpSession::Perform(Request& r) {
  CURL* c = static_cast<CURL*>(curl_);
  error_.clear();
  lost_ = false;
  if (!c) {
    error_ = "the FTP client could not start";
    lost_ = true;
    return false;
  }
  // A reset keeps the live connection, so a session logs in once for all its requests.
  curl_easy_reset(c);
  char curlError[CURL_ERROR_SIZE] = "";
  std::string lastFailure;
  // The plus turns the lambda into a plain function pointer, the form the variadic
  // curl_easy_setopt needs.
  auto header = +[](char* data, size_t size, size_t count, void* user) -> size_t {
    // FTP's answers arrive here line by line; a refusal (4xx, 5xx) is kept for the error text.
    std::string line(data, size * count);
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.pop_back();
    if (!line.empty() && (line[0] == '4' || line[0] == '5')) *static_cast<std::string*>(user) = line;
    return size * count;
  };
  auto progress = +[](void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) -> int {
    auto* self = static_cast<FtpSession*>(user);
    // A result other than 0 makes libcurl stop with CURLE_ABORTED_BY_CALLBACK, which counts as a
    // lost session below.
    return self->abort_ && self->abort_() ? 1 : 0;
  };
  curl_easy_setopt(c, CURLOPT_URL, r.url.c_str());
  curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "ftp,ftps");
  // Keeps libcurl from using signals for its timeouts, which would disturb a program with several
  // threads.
  curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(c, CURLOPT_USERNAME, settings_.user.c_str());
  curl_easy_setopt(c, CURLOPT_PASSWORD, settings_.password.c_str());
  curl_easy_setopt(c, CURLOPT_USERAGENT, kAgent);
  curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT, kConnectSecs);
  curl_easy_setopt(c, CURLOPT_SERVER_RESPONSE_TIMEOUT, kReplySecs);
  // Together with the next option: less than 1 byte per second for kStallSecs seconds ends the
  // transfer as timed out.
  curl_easy_setopt(c, CURLOPT_LOW_SPEED_LIMIT, 1L);
  curl_easy_setopt(c, CURLOPT_LOW_SPEED_TIME, kStallSecs);
  curl_easy_setopt(c, CURLOPT_ERRORBUFFER, curlError);
  curl_easy_setopt(c, CURLOPT_HEADERFUNCTION, header);
  curl_easy_setopt(c, CURLOPT_HEADERDATA, &lastFailure);
  // Progress must be switched on, or libcurl never calls the function that asks abort_.
  curl_easy_setopt(c, CURLOPT_NOPROGRESS, 0L);
  curl_easy_setopt(c, CURLOPT_XFERINFOFUNCTION, progress);
  curl_easy_setopt(c, CURLOPT_XFERINFODATA, this);
  if (settings_.passive) {
    curl_easy_setopt(c, CURLOPT_FTP_USE_EPSV, 1L);
  } else {
    // "-" lets libcurl pick this machine's own address for the server to connect back to.
    curl_easy_setopt(c, CURLOPT_FTPPORT, "-");
    curl_easy_setopt(c, CURLOPT_FTP_USE_EPRT, 1L);
  }
  curl_slist* quote = nullptr;
  // curl_slist_append copies the text, but the list itself is used during the transfer and can be
  // freed only after curl_easy_perform.
  for (const auto& q : r.quote) quote = curl_slist_append(quote, q.c_str());
  if (quote) curl_easy_setopt(c, CURLOPT_QUOTE, quote);
  if (r.nobody) curl_easy_setopt(c, CURLOPT_NOBODY, 1L);
  if (r.listCommand) curl_easy_setopt(c, CURLOPT_CUSTOMREQUEST, r.listCommand);
  if (r.body) {
    curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, WriteToString);
    curl_easy_setopt(c, CURLOPT_WRITEDATA, r.body);
  }
  if (r.download) {
    curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, WriteToFile);
    curl_easy_setopt(c, CURLOPT_WRITEDATA, r.download);
  }
  if (r.upload) {
    curl_easy_setopt(c, CURLOPT_UPLOAD, 1L);
    curl_easy_setopt(c, CURLOPT_READFUNCTION, ReadFromFile);
    curl_easy_setopt(c, CURLOPT_READDATA, r.upload);
    curl_easy_setopt(c, CURLOPT_INFILESIZE_LARGE, r.uploadSize);
  }
  r.code = curl_easy_perform(c);
  // curlError ends with this call while the handle lives on, so the handle must not keep pointing
  // at it.
  curl_easy_setopt(c, CURLOPT_ERRORBUFFER, nullptr);
  curl_slist_free_all(quote);
  if (r.code == CURLE_OK) return true;
  std::string words = curlError[0] ? curlError : curl_easy_strerror(r.code);
  error_ = lastFailure.empty() ? words : lastFailure + " (" + words + ")";
  for (char& ch : error_)
    if (ch == '\r' || ch == '\n') ch = ' ';
  // These codes mean that connecting, logging in or the exchange itself broke down. Others, such
  // as a missing file or a refused command, leave lost_ false and the session open to further
  // requests.
  switch (r.code) {
    case CURLE_COULDNT_RESOLVE_HOST: case CURLE_COULDNT_RESOLVE_PROXY: case CURLE_COULDNT_CONNECT:
    case CURLE_LOGIN_DENIED: case CURLE_OPERATION_TIMEDOUT: case CURLE_SEND_ERROR: case CURLE_RECV_ERROR:
    case CURLE_GOT_NOTHING: case CURLE_WEIRD_SERVER_REPLY: case CURLE_FTP_WEIRD_PASV_REPLY:
    case CURLE_FTP_WEIRD_227_FORMAT: case CURLE_FTP_CANT_GET_HOST: case CURLE_FTP_PORT_FAILED:
    case CURLE_FTP_ACCEPT_FAILED: case CURLE_FTP_ACCEPT_TIMEOUT: case CURLE_SSL_CONNECT_ERROR:
    case CURLE_PEER_FAILED_VERIFICATION: case CURLE_USE_SSL_FAILED: case CURLE_URL_MALFORMAT:
    case CURLE_UNSUPPORTED_PROTOCOL: case CURLE_ABORTED_BY_CALLBACK: case CURLE_PARTIAL_FILE:
      lost_ = true;
      break;
    default:
      break;
  }
  return false;
}

bool FtpSession::Connect() {
  Request r;
  r.url = Url("", true);
  // No body and no path: the request only connects and logs in.
  r.nobody = true;
  return Perform(r);
}

bool FtpSession::MakeFolder(const std::string& folder) {
  if (!SafeRemotePath(folder)) {
    error_ = "bad remote folder";
    lost_ = false;
    return false;
  }
  Request r;
  r.url = Url("", true);
  r.nobody = true;
  // Each folder from the top, so that a new branch of folders can be made in one go.
  for (size_t pos = folder.find('/', 1); ; pos = folder.find('/', pos + 1)) {
    // For "/in/new" the first round takes "/in" and the last, where pos is npos, the whole path,
    // so a parent is made before its child.
    std::string part = folder.substr(0, pos);
    if (!part.empty() && part != "/") r.quote.push_back("*MKD " + part);
    if (pos == std::string::npos) break;
  }
  // A refused MKD is no failure, since a folder already there is refused as well; false is left
  // for a bad name or a lost session.
  return Perform(r) || !lost_;
}

int FtpSession::Exists(const std::string& file) {
  Request r;
  r.url = Url(file, false);
  r.nobody = true;
  if (Perform(r)) return 1;
  if (r.code == CURLE_REMOTE_FILE_NOT_FOUND || r.code == CURLE_REMOTE_ACCESS_DENIED ||
      r.code == CURLE_FTP_COULDNT_RETR_FILE)
    return 0;
  // -1 means the session broke and the question stays open; a refusal on a live session counts as
  // not there.
  return lost_ ? -1 : 0;
}

// Asks for the machine-readable MLSD first and falls back to LIST when the server refuses it; the
// flag machine then picks the parser that fits the answer.
bool FtpSession::List(const std::string& folder, std::vector<FtpEntry>& entries) {
  entries.clear();
  std::string body;
  Request r;
  r.url = Url(folder, true);
  r.listCommand = "MLSD";
  r.body = &body;
  bool machine = Perform(r);
  if (!machine) {
    if (lost_) return false;
    // A folder the server cannot enter lists empty, as a search of it finds nothing.
    if (r.code == CURLE_REMOTE_ACCESS_DENIED) return true;
    body.clear();
    Request plain;
    plain.url = r.url;
    plain.body = &body;
    if (!Perform(plain)) return !lost_ && plain.code == CURLE_REMOTE_ACCESS_DENIED;
  }
  std::istringstream in(body);
  std::string line;
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    FtpEntry e;
    // Lines the parser turns down are dropped without failing the listing.
    if (machine ? ParseMlsdLine(line, e) : ParseListLine(line, e)) entries.push_back(std::move(e));
  }
  return true;
}

bool FtpSession::Put(const std::string& localPath, const std::string& remoteFile) {
  FILE* f = std::fopen(localPath.c_str(), "rb");
  if (!f) {
    error_ = "cannot open " + localPath + ": " + std::strerror(errno);
    lost_ = false;
    return false;
  }
  std::fseek(f, 0, SEEK_END);
  Request r;
  r.uploadSize = std::ftell(f);
  // Measuring left the position at the end; without going back the upload would read nothing.
  std::fseek(f, 0, SEEK_SET);
  r.url = Url(remoteFile, false);
  r.upload = f;
  bool ok = Perform(r);
  std::fclose(f);
  return ok;
}

// Opening for writing empties a local file of that name before the server is asked, and a failed
// transfer removes it, so no partial download is left behind.
bool FtpSession::Get(const std::string& remoteFile, const std::string& localPath) {
  FILE* f = std::fopen(localPath.c_str(), "wb");
  if (!f) {
    error_ = "cannot write " + localPath + ": " + std::strerror(errno);
    lost_ = false;
    return false;
  }
  Request r;
  r.url = Url(remoteFile, false);
  r.download = f;
  bool ok = Perform(r);
  // fclose writes out the last buffered bytes, so a full disk may show only here.
  if (std::fclose(f) != 0) ok = false;
  if (!ok) std::remove(localPath.c_str());
  return ok;
}

bool FtpSession::Remove(const std::string& remoteFile) {
  if (!SafeRemotePath(remoteFile)) {
    error_ = "bad remote file name";
    lost_ = false;
    return false;
  }
  Request r;
  r.url = Url("", true);
  r.nobody = true;
  // Without a leading '*', a refused DELE makes the whole request fail, unlike MKD in MakeFolder.
  r.quote.push_back("DELE " + remoteFile);
  return Perform(r);
}

}  // namespace brenlo::ftp

// Parser of the till's command-line options, tested in the order the till has always tested them.
#include "till/shell/CmdLine.h"

#include <cctype>
#include <cstdlib>
#include <cstring>

#include "platform/text/Text.h"

namespace {

bool CmdStartsNoCase(const char* text, const char* prefix) {
  size_t n = std::strlen(prefix);
  return std::strlen(text) >= n && brenlo::text::EqualNoCase(std::string_view(text, n), prefix);
}

// A whole number that follows an option; false when the text does not begin with a digit.
bool CmdNumber(const char* text, int& out) {
  if (!std::isdigit(static_cast<unsigned char>(text[0]))) return false;
  out = std::atoi(text);
  return true;
}

}  // namespace

void CMyCmdLine::ParseParam(const char* param, bool flag, bool last) {
  if (!param) return;
  int n = 0;
  if (CmdStartsNoCase(param, "localhost=")) {
    n = std::atoi(param + 10);
    if (n >= 1 && n <= 255) tillNo = n;
    return;
  }
  if (pending == 'b') {
    root = param;
    pending = 0;
    return;
  }
  if (flag && (brenlo::text::EqualNoCase(param, "-help") || brenlo::text::EqualNoCase(param, "help"))) {
    helpAsked = 1;
    return;
  }
  if (param[0] == '?') {
    versionAsked = 1;
    return;
  }
  if (flag && param[0] == 'b') {
    if (param[1] == '\0') pending = 'b';
    else root = param + 1;
    return;
  }
  if (param[0] == 'd' && CmdNumber(param + 1, n)) {
    if (n <= 599) startDelay = n;
    return;
  }
  if (param[0] == 'r' && param[1] != '\0') {
    settingsPath = param + 1;
    return;
  }
  if (brenlo::text::EqualNoCase(param, "SQL2000")) {
    sql2000 = 1;
    return;
  }
  if (param[0] == 'P' && param[1] == 'C') {
    drawersAbsent = 1;
    return;
  }
  if (param[0] == 'Z') {
    const char* name = param + 1;
    if (std::strcmp(name, "PC@Pexon") == 0) platform = 0, platformForced = 1;
    else if (std::strcmp(name, "PC@XN") == 0) platform = 2;
    else if (std::strcmp(name, "PC@NCR") == 0) platform = 3;
    else if (std::strcmp(name, "PC@TOSH") == 0) platform = 4;
    return;
  }
  if (param[0] == 'G' && param[1] == '\0') {
    started = 1;
    return;
  }
  if (param[0] == 'u' && param[1] == '\0') {
    updateCheck = 0;
    return;
  }
  if (brenlo::text::EqualNoCase(param, "NOBOS")) {
    noBos = 1;
    return;
  }
  if (CmdStartsNoCase(param, "xph") && CmdNumber(param + 3, n)) {
    handHeldPort = n;
    return;
  }
  if ((param[0] == 'x' || param[0] == 'y') && CmdNumber(param + 1, n)) {
    (param[0] == 'x' ? x : y) = n;
    return;
  }
  if (CmdStartsNoCase(param, "mx=") && CmdNumber(param + 3, n)) {
    if (n <= 16000) listObjectLimit = n;
    return;
  }
  if (param[0] == 'c' && param[1] == '\0') {
    hideCursor = 1;
    return;
  }
  if (param[0] == 's' && std::isdigit(static_cast<unsigned char>(param[1])) && param[2] == '\0') {
    screenMode = param[1] - '0';
    screenModeGiven = 1;
    return;
  }
}

void CMyCmdLine::Parse(int argc, char** argv) {
  for (int i = 1; i < argc; ++i) {
    const char* arg = argv[i];
    // the root after a lone b is taken whole: on this system it may begin with "/"
    bool flag = pending != 'b' && (arg[0] == '-' || arg[0] == '/');
    ParseParam(flag ? arg + 1 : arg, flag, i == argc - 1);
  }
}

const char* CmdLineHelp() {
  return "Usage: BrenloTill [options]\n"
         "Runs a till on its installation root: the trading screen with a display, headless without one.\n"
         "Options start with - or /:\n"
         "  -b DIR, -bDIR   the installation root (else BRENLO_ROOT, else ./site)\n"
         "  -localhost=N    runs as till N, the master, without the network map\n"
         "  -rFILE          the till's settings file\n"
         "  -dN             waits N seconds (up to 599) before it starts\n"
         "  -u              no check for an update at the start\n"
         "  -G              counts as started from the first moment (the trading poll runs at once)\n"
         "  -c              hides the mouse cursor over the till's windows\n"
         "  -sN             screen mode N (0-9)\n"
         "  -xN, -yN        origin of the touch screen window\n"
         "  -mx=N           most list objects (up to 16000, default 4000)\n"
         "  -xphN           port of the hand-held terminals\n"
         "  -PC             a computer without cash drawers\n"
         "  -ZPC@Pexon, -ZPC@XN, -ZPC@NCR, -ZPC@TOSH   the hardware platform\n"
         "  -SQL2000        the database as SQL Server 2000\n"
         "  -NOBOS          without the back-office feature (as the setting NOBOS)\n"
         "  -?              prints the version and ends\n"
         "  --help          prints this text and ends\n"
         "Environment:\n"
         "  BRENLO_ROOT          the installation root (option b wins)\n"
         "  BRENLO_COMPUTERNAME  this computer's name (else the host name); on a site of one machine each till's\n"
         "                       address in NetMap.TXT (127.0.0.N), which gives its till number\n"
         "  BRENLO_NETPORT       UDP port of the inter-till network, the same for every till of a site (0: a free one)\n"
         "  BRENLO_HEADLESS=1    no trading screen, even with a display\n"
         "  BRENLO_ANSWER        yes or no: the answer to the till's questions when it has no screen (else No)\n"
         "  DISPLAY, WAYLAND_DISPLAY, QT_QPA_PLATFORM   the display of the trading screen\n"
         "Stopping: the file DATA\\STOP.TXT below the root, or SIGTERM.\n";
}

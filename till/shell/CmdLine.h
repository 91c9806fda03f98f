// The till's command line: options given with "-" or "/" (flags) and plain arguments.
#pragma once
#include <string>

struct CMyCmdLine {
  int platformForced = 0;
  int hideCursor = 0;      // option c
  int sql2000 = 0;
  int updateCheck = 1;     // option u clears it
  int noBos = 0;
  int x = 0, y = 0;        // origin of the touch screen window
  char pending = 0;        // option letter waiting for its argument (b)

  // Results kept by the application.
  std::string root;        // option b
  std::string settingsPath;   // option r (replaced at start-up)
  int tillNo = 0;          // "localhost="
  int startDelay = 0;      // option d
  int platform = -1;       // option Z
  int started = 0;         // option G
  int drawersAbsent = 0;   // option PC
  int handHeldPort = 0;    // option "xph"
  int listObjectLimit = 4000;   // option "mx="
  int screenMode = 2;      // option s
  int screenModeGiven = 0;
  int versionAsked = 0;    // option ?
  int helpAsked = 0;       // "--help" or "-help"

  // One argument without its leading "-" or "/" (flag set when it had one).
  void ParseParam(const char* param, bool flag, bool last);
  // Every argument of main() after the program name.
  void Parse(int argc, char** argv);
};

// The text "--help" prints: the options and the environment the till reads.
const char* CmdLineHelp();

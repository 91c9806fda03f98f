// The tillscript runner: the site opened as one till, the in-memory screen, and the script's lines.
// Drivers of other areas run it with words of their own beside tillscript's.
#pragma once
#include <istream>
#include <string>

struct TillScriptWords {
  const char* name = "tillscript";   // the driver's name in its usage
  const char* help = nullptr;        // its own words, after tillscript's
  // Once the site is open and the screen installed, before the first line.
  void (*start)() = nullptr;
  // A line whose first word tillscript does not know: 1 done, 0 failed, -1 not one of the driver's.
  int (*line)(const std::string& word, std::istream& rest) = nullptr;
};

// tillscript's main; words null for tillscript itself.
int TillScriptMain(int argc, char** argv, const TillScriptWords* words);

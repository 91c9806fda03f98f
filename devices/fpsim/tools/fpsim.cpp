// fpsim: the simulated fingerprint scanners of an installation root, played from the command line.
// "fpsim --help" says how.
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <unistd.h>

#include "devices/fpsim/SimFinger.h"
#include "platform/paths/Paths.h"
#include "platform/text/Text.h"

namespace {

const char kHelp[] =
    "usage: fpsim --root R WORD...\n"
    "Plays the simulated fingerprint scanners below R/sim/fp, which the fingerprint libraries watch:\n"
    "  plug S (scanner S plugged in) | unplug S (pulled out) |\n"
    "  scan S IDENTITY [QUALITY] (one scan of the finger IDENTITY, quality 0 to 100, default 80; taken\n"
    "  while the scanner captures) | finger S down|up (a finger placed or lifted) |\n"
    "  score PROBE TEMPLATE N (the matcher scores PROBE against TEMPLATE with N, in place of 100 for one\n"
    "  identity and 0 otherwise) | list (the scanners plugged in).\n"
    "Exit status 0, 1 when a word fails, 2 for a usage error.\n";

bool WriteAtomic(const std::string& dir, const std::string& name, const std::string& text) {
  const std::string temp = dir + "/." + name;
  {
    std::ofstream out(temp);
    out << text;
    if (!out.flush()) return false;
  }
  return std::rename(temp.c_str(), (dir + "/" + name).c_str()) == 0;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> a(argv + 1, argv + argc);
  std::string root;
  size_t i = 0;
  for (; i < a.size(); ++i) {
    if (a[i] == "--help" || a[i] == "-h") {
      std::fputs(kHelp, stdout);
      return 0;
    }
    if (a[i] == "--root" && i + 1 < a.size()) root = a[++i];
    else break;
  }
  if (root.empty() || i >= a.size()) {
    std::fprintf(stderr, "fpsim: --root R and a word are needed (see --help)\n");
    return 2;
  }
  brenlo::paths::SetInstallRoot(root);
  const std::string folder = fpsim::ScannerFolder(brenlo::paths::InstallRoot());
  for (; i < a.size(); ++i) {
    const std::string w = a[i];
    auto has = [&](size_t n) { return i + n < a.size(); };
    const std::string dir = has(1) ? folder + "/" + a[i + 1] : folder;
    std::error_code ec;
    if (w == "plug" && has(1)) {
      if (!brenlo::paths::MakeDirs(dir)) return std::fprintf(stderr, "fpsim: cannot make %s\n", dir.c_str()), 1;
      std::printf("plug %s\n", a[i + 1].c_str());
      i += 1;
    } else if (w == "unplug" && has(1)) {
      std::filesystem::remove_all(dir, ec);
      std::printf("unplug %s\n", a[i + 1].c_str());
      i += 1;
    } else if (w == "scan" && has(2)) {
      fpsim::Scan scan{a[i + 2], 80};
      size_t used = 2;
      if (has(3) && std::isdigit(static_cast<unsigned char>(a[i + 3][0]))) {
        scan.quality = std::atoi(a[i + 3].c_str());
        used = 3;
      }
      fpsim::Scan check;
      if (!fpsim::ParseScan(fpsim::ScanText(scan), check)) return std::fprintf(stderr, "fpsim: bad scan\n"), 1;
      if (!std::filesystem::is_directory(dir)) return std::fprintf(stderr, "fpsim: no scanner %s\n", a[i + 1].c_str()), 1;
      if (fpsim::DropScan(brenlo::paths::InstallRoot(), a[i + 1], scan).empty())
        return std::fprintf(stderr, "fpsim: cannot write\n"), 1;
      std::printf("scan %s %s %d\n", a[i + 1].c_str(), scan.identity.c_str(), scan.quality);
      i += used;
    } else if (w == "finger" && has(2) && (a[i + 2] == "down" || a[i + 2] == "up")) {
      if (!std::filesystem::is_directory(dir)) return std::fprintf(stderr, "fpsim: no scanner %s\n", a[i + 1].c_str()), 1;
      if (!WriteAtomic(dir, "finger", a[i + 2] + "\n")) return std::fprintf(stderr, "fpsim: cannot write\n"), 1;
      std::printf("finger %s %s\n", a[i + 1].c_str(), a[i + 2].c_str());
      i += 2;
    } else if (w == "score" && has(3)) {
      if (!fpsim::AddScore(brenlo::paths::InstallRoot(), a[i + 1], a[i + 2], std::atoi(a[i + 3].c_str())))
        return std::fprintf(stderr, "fpsim: cannot write the score table\n"), 1;
      std::printf("score %s %s %d\n", a[i + 1].c_str(), a[i + 2].c_str(), std::atoi(a[i + 3].c_str()));
      i += 3;
    } else if (w == "list") {
      for (std::filesystem::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec))
        if (it->is_directory() && it->path().filename().string()[0] != '.')
          std::printf("scanner %s\n", it->path().filename().string().c_str());
    } else {
      std::fprintf(stderr, "fpsim: bad word %s (see --help)\n", w.c_str());
      return 2;
    }
  }
  return 0;
}

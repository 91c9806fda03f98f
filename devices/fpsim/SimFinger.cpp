#include "devices/fpsim/SimFinger.h"

#include <atomic>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>

#include <unistd.h>

#include "devices/fingerprint/GreyImage.h"
#include "platform/paths/Paths.h"

namespace fpsim {

namespace {
constexpr char kMagic[4] = {'F', 'P', 'S', '1'};
constexpr size_t kIdentityMax = 120;

uint32_t Mix(const std::string& s) {
  uint32_t h = 2166136261u;
  for (unsigned char c : s) h = (h ^ c) * 16777619u;
  return h;
}

}  // namespace

bool ParseScan(const std::string& text, Scan& scan) {
  std::istringstream in(text);
  Scan s;
  if (!(in >> s.identity) || s.identity.size() > kIdentityMax) return false;
  std::string q;
  if (in >> q) {
    char* end = nullptr;
    const long v = std::strtol(q.c_str(), &end, 10);
    if (!end || *end || v < 0 || v > 100) return false;
    s.quality = static_cast<int>(v);
  }
  scan = s;
  return true;
}

std::string ScanText(const Scan& scan) { return scan.identity + " " + std::to_string(scan.quality) + "\n"; }

std::vector<uint8_t> MakeTemplate(const std::string& identity, int quality) {
  std::vector<uint8_t> t(kTemplateSize, 0);
  std::memcpy(t.data(), kMagic, 4);
  t[4] = static_cast<uint8_t>(quality);
  const size_t n = std::min(identity.size(), kIdentityMax);
  t[5] = static_cast<uint8_t>(n);
  std::memcpy(t.data() + 6, identity.data(), n);
  // The minutiae stand-in: bytes that follow from the identity, so templates look alike per finger.
  uint32_t h = Mix(identity);
  for (size_t i = 6 + kIdentityMax; i < kTemplateSize; ++i) {
    h = h * 1103515245u + 12345u;
    t[i] = static_cast<uint8_t>(h >> 16);
  }
  return t;
}

bool TemplateIdentity(const uint8_t* bytes, size_t length, std::string& identity) {
  if (!bytes || length != kTemplateSize || std::memcmp(bytes, kMagic, 4) != 0 || bytes[5] > kIdentityMax) return false;
  identity.assign(reinterpret_cast<const char*>(bytes + 6), bytes[5]);
  return true;
}

bool TemplateIdentity(const std::vector<uint8_t>& bytes, std::string& identity) {
  return TemplateIdentity(bytes.data(), bytes.size(), identity);
}

std::string ScannerFolder(const std::string& diskRoot) { return diskRoot + "/sim/fp"; }

std::string DropScan(const std::string& diskRoot, const std::string& id, const Scan& scan) {
  static std::atomic<int> serial{0};
  const std::string folder = ScannerFolder(diskRoot) + "/" + id;
  const std::string name = "scan-" + std::to_string(::getpid()) + "-" + std::to_string(++serial);
  {
    std::ofstream out(folder + "/." + name);
    out << ScanText(scan);
    if (!out.flush()) return std::string();
  }
  if (std::rename((folder + "/." + name).c_str(), (folder + "/" + name).c_str()) != 0) return std::string();
  return folder + "/" + name;
}

int Score(const std::string& diskRoot, const std::string& probe, const std::string& templ) {
  int score = probe == templ ? 100 : 0;
  std::ifstream in(ScannerFolder(diskRoot) + "/scores");
  std::string p, t;
  int n = 0;
  while (in >> p >> t >> n)
    if (p == probe && t == templ) score = n;   // the last line of a pair holds
  return score;
}

bool AddScore(const std::string& diskRoot, const std::string& probe, const std::string& templ, int score) {
  brenlo::paths::MakeDirs(ScannerFolder(diskRoot));
  std::ofstream out(ScannerFolder(diskRoot) + "/scores", std::ios::app);
  out << probe << ' ' << templ << ' ' << score << '\n';
  return static_cast<bool>(out.flush());
}

bool SaveImage(const Scan& scan, const std::string& diskPath) {
  constexpr int kSide = 64;
  std::vector<uint8_t> grey(kSide * kSide);
  const uint32_t h = Mix(scan.identity);
  // Ridges: rings about a centre that follows from the identity, fainter for a poor scan.
  const int cx = 16 + static_cast<int>(h % 32), cy = 16 + static_cast<int>((h >> 8) % 32);
  for (int y = 0; y < kSide; ++y)
    for (int x = 0; x < kSide; ++x) {
      const int d = (x - cx) * (x - cx) + (y - cy) * (y - cy);
      const bool ridge = ((d / (24 + static_cast<int>(h >> 16) % 16)) & 1) != 0;
      grey[y * kSide + x] = ridge ? static_cast<uint8_t>(255 - scan.quality * 2) : 255;
    }
  return biofp::SaveGreyImage(kSide, kSide, grey, diskPath);
}

}  // namespace fpsim

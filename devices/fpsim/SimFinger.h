// The simulated fingerprint SDK's data: a scan carries a finger identity and a quality; a template is
// 256 bytes that carry the identity (a scan below quality 40 gives none); two templates score 100 for
// one identity and 0 otherwise, unless the score table "<root>/sim/fp/scores" says other ("PROBE
// TEMPLATE N" lines). Images are drawn from the identity and saved as BMP or PGM by file name.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace fpsim {

inline constexpr size_t kTemplateSize = 256;
inline constexpr int kMinQuality = 40;

struct Scan {
  std::string identity;
  int quality = 80;
};

// "IDENTITY [QUALITY]" as a scan file holds it; false for an empty or malformed text.
bool ParseScan(const std::string& text, Scan& scan);
std::string ScanText(const Scan& scan);

std::vector<uint8_t> MakeTemplate(const std::string& identity, int quality);
// The identity a template carries; false when the bytes are not a simulated template.
bool TemplateIdentity(const std::vector<uint8_t>& bytes, std::string& identity);
bool TemplateIdentity(const uint8_t* bytes, size_t length, std::string& identity);

// The score of a probe against a template, from the score table below root (on-disk) when it has one.
int Score(const std::string& diskRoot, const std::string& probe, const std::string& templ);
// Appends "PROBE TEMPLATE N" to the score table; false when it cannot be written.
bool AddScore(const std::string& diskRoot, const std::string& probe, const std::string& templ, int score);

// Saves a 64 x 64 grey picture of the scan: ".bmp" as a bitmap, ".pgm" as a portable grey map; false
// for another extension or a file that cannot be written.
bool SaveImage(const Scan& scan, const std::string& diskPath);

// The folder of the simulated scanners below an installation root.
std::string ScannerFolder(const std::string& diskRoot);
// Drops one scan on scanner id below the root (written aside, then renamed in, so the scanner never
// takes half a file): the scan file's path, "" when it cannot be written.
std::string DropScan(const std::string& diskRoot, const std::string& id, const Scan& scan);

}  // namespace fpsim

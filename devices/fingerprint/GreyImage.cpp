/*
 * Writes a grey picture to disk as a bitmap or a portable grey map. The size, the byte count and
 * the extension are checked before the file is opened, so a refused call leaves an existing file
 * as it was. Each format writes its head and then its pixels, and one flush at the end decides
 * success for both; after a failed flush the file is closed and removed.
 */
#include "devices/fingerprint/GreyImage.h"

#include <cstdio>
#include <cstring>
#include <fstream>

namespace biofp {

namespace {
// The ending is lowered before the comparison, so ext must be given in lower case: "scan.BMP"
// matches "bmp".
bool HasExtension(const std::string& path, const char* ext) {
  const size_t dot = path.rfind('.');
  if (dot == std::string::npos) return false;
  std::string e = path.substr(dot + 1);
  for (char& c : e) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
  return e == ext;
}
}  // namespace

bool SaveGreyImage(int width, int height, const std::vector<uint8_t>& grey, const std::string& diskPath) {
  if (width <= 0 || height <= 0 || grey.size() < static_cast<size_t>(width) * static_cast<size_t>(height)) return false;
  const bool pgm = HasExtension(diskPath, "pgm");
  if (!pgm && !HasExtension(diskPath, "bmp")) return false;
  std::ofstream out(diskPath, std::ios::binary | std::ios::trunc);
  if (!out) return false;
  if (pgm) {
    out << "P5\n" << width << ' ' << height << "\n255\n";
    out.write(reinterpret_cast<const char*>(grey.data()), static_cast<std::streamsize>(width) * height);
  } else {
    // Rows bottom up, each padded to four bytes.
    const uint32_t row = (static_cast<uint32_t>(width) * 3 + 3) & ~3u;
    // A width of 5 gives 15 bytes, padded to 16; with height 2 that is 32 bytes of pixels and a
    // size of 86.
    const uint32_t pixels = row * static_cast<uint32_t>(height), size = 54 + pixels;
    uint8_t head[54] = {'B', 'M'};
    auto put32 = [&](int at, uint32_t v) { std::memcpy(head + at, &v, 4); };
    put32(2, size);
    put32(10, 54);
    put32(14, 40);
    put32(18, static_cast<uint32_t>(width));
    put32(22, static_cast<uint32_t>(height));
    head[26] = 1;
    head[28] = 24;
    put32(34, pixels);
    out.write(reinterpret_cast<const char*>(head), sizeof head);
    std::vector<char> line(row, 0);
    for (int y = height - 1; y >= 0; --y) {
      for (int x = 0; x < width; ++x)
        std::memset(&line[static_cast<size_t>(x) * 3], grey[static_cast<size_t>(y) * width + x], 3);
      out.write(line.data(), static_cast<std::streamsize>(row));
    }
  }
  // Buffered bytes may reach the disk only here, so an earlier write error shows now.
  if (out.flush()) return true;
  out.close();
  std::remove(diskPath.c_str());
  return false;
}

}  // namespace biofp

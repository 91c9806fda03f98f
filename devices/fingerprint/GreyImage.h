// A grey picture of a scan saved by the file name's extension: ".bmp" as a 24-bit bitmap, ".pgm" as a
// portable grey map.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace biofp {

// Saves width x height grey bytes (rows top down); false for another extension, bytes that do not fill
// the picture, or a file that cannot be written (nothing is left of it then).
bool SaveGreyImage(int width, int height, const std::vector<uint8_t>& grey, const std::string& diskPath);

}  // namespace biofp

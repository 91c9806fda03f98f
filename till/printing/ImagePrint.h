// Pictures on tickets and receipts: a picture file turned into ESC/POS raster commands, written into a
// print job as "hex" attribute lines that the spooler sends unchanged. The picture is read by a decoder
// behind an interface: uncompressed BMP files are read here; a till with a windowing library may
// install a decoder for other formats.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "till/spooler/SpoolWriter.h"

namespace brenlo::printing {

struct Picture {
  int width = 0, height = 0;
  std::vector<uint8_t> rgb;   // width x height pixels, 3 bytes each, rows from the top
  // A pixel is black when any of its colours is below 200; outside the picture it counts as black.
  bool Black(int x, int y) const;
};

using ImageDecoder = bool (*)(const std::string& diskPath, Picture& out);
// The decoder in use (BMP by default); null restores the default.
void SetImageDecoder(ImageDecoder decoder);
bool DecodeBmp(const std::string& diskPath, Picture& out);

class CImagePrint {
 public:
  explicit CImagePrint(spooler::SpoolJob* job) : job_(job) {}
  virtual ~CImagePrint() = default;

  // A downloaded bit image (GS '*', then GS '/'), cut to 1536 data bytes from the bottom; 1 written, 0
  // when the picture cannot be loaded or is wider than 255 bytes across (2040 dots).
  int PrintDownloaded(const std::string& diskPath);
  int PrintDownloaded(const Picture& picture);
  // Bands of 8-dot bit images (ESC '*'), one band per line; 1 or 0 likewise.
  int PrintBitImage(const std::string& diskPath);
  int PrintBitImage(const Picture& picture);

 private:
  void PutByte(uint8_t b);
  void EndLine();
  void Line(const std::string& bytes);
  spooler::SpoolJob* job_;
  std::string line_;
};

}  // namespace brenlo::printing

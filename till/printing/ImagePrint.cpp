#include "till/printing/ImagePrint.h"

#include <atomic>

#include "platform/file/File.h"
#include "platform/text/Text.h"
#include "till/printing/PrintTexts.h"

using brenlo::text::Format;

namespace brenlo::printing {

namespace {

std::atomic<ImageDecoder> g_decoder{nullptr};

uint32_t U32(const std::vector<uint8_t>& d, size_t at) {
  return at + 4 <= d.size() ? d[at] | (d[at + 1] << 8) | (d[at + 2] << 16) | (static_cast<uint32_t>(d[at + 3]) << 24) : 0;
}
uint16_t U16(const std::vector<uint8_t>& d, size_t at) {
  return at + 2 <= d.size() ? static_cast<uint16_t>(d[at] | (d[at + 1] << 8)) : 0;
}

bool Load(const std::string& path, Picture& out) {
  ImageDecoder decoder = g_decoder.load();
  return (decoder ? decoder : &DecodeBmp)(path, out) && out.width > 0 && out.height > 0;
}

}  // namespace

bool Picture::Black(int x, int y) const {
  if (x < 0 || y < 0 || x >= width || y >= height) return true;
  const size_t at = (static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)) * 3;
  if (at + 3 > rgb.size()) return true;
  return rgb[at] < 200 || rgb[at + 1] < 200 || rgb[at + 2] < 200;
}

void SetImageDecoder(ImageDecoder decoder) { g_decoder = decoder; }

bool DecodeBmp(const std::string& diskPath, Picture& out) {
  std::vector<uint8_t> d;
  if (!file::ReadWholeFile(diskPath, d, nullptr, 64u << 20) || d.size() < 54 || d[0] != 'B' || d[1] != 'M') return false;
  const uint32_t offset = U32(d, 10);
  const int32_t w = static_cast<int32_t>(U32(d, 18)), hRaw = static_cast<int32_t>(U32(d, 22));
  const uint16_t bpp = U16(d, 28);
  const uint32_t compression = U32(d, 30);
  if (w <= 0 || w > 65535 || hRaw == 0 || hRaw < -65535 || hRaw > 65535 || (bpp != 24 && bpp != 32) ||
      (compression != 0 && compression != 3))
    return false;
  const int h = hRaw < 0 ? -hRaw : hRaw;
  const size_t stride = ((static_cast<size_t>(w) * bpp / 8) + 3) & ~size_t{3};
  if (offset + stride * static_cast<size_t>(h) > d.size()) return false;
  out.width = w;
  out.height = h;
  out.rgb.assign(static_cast<size_t>(w) * static_cast<size_t>(h) * 3, 255);
  for (int y = 0; y < h; ++y) {
    const size_t row = offset + stride * static_cast<size_t>(hRaw < 0 ? y : h - 1 - y);   // bottom-up unless negative
    for (int x = 0; x < w; ++x) {
      const size_t px = row + static_cast<size_t>(x) * bpp / 8;
      uint8_t* o = &out.rgb[(static_cast<size_t>(y) * static_cast<size_t>(w) + static_cast<size_t>(x)) * 3];
      o[0] = d[px + 2];
      o[1] = d[px + 1];
      o[2] = d[px];
    }
  }
  return true;
}

void CImagePrint::PutByte(uint8_t b) {
  if (line_.empty()) line_ = "\x1b!hex";
  line_ += Format(" %02X", b);
  if (line_.size() - 5 >= 73) EndLine();   // 25 bytes to a line
}

void CImagePrint::EndLine() {
  if (line_.empty()) return;
  spooler::SpoolWrite(job_, line_ + "\n");
  line_.clear();
}

void CImagePrint::Line(const std::string& bytes) {
  EndLine();
  spooler::SpoolWrite(job_, "\x1b!hex " + bytes + "\n");
}

int CImagePrint::PrintDownloaded(const std::string& diskPath) {
  Picture p;
  return Load(diskPath, p) ? PrintDownloaded(p) : 0;
}

int CImagePrint::PrintDownloaded(const Picture& p) {
  const int w = p.width;
  int h = p.height;
  const int x = (w - 1) / 8 + 1;
  if (w <= 0 || h <= 0 || x > 255) return 0;   // no row cut could make such a picture fit
  int y = (h - 1) / 8 + 1;
  while (x * y > 1536 && h > 8) {
    h -= 8;
    y = (h - 1) / 8 + 1;
  }
  int mode = SettingInt("KPIMAGESIZE", 0);
  if (mode < 0 || mode > 3) mode = 0;
  const int printed = (mode == 1 || mode == 3) ? 2 * w : w;
  if ((320 - printed) / 2 > 0) Line(Format("1B 5C %02X 00", ((320 - printed) / 2) & 0xFF));
  Line(Format("1D 2A %02X %02X", x, y & 0xFF));
  for (int col = 0; col < w; ++col)
    for (int group = 0; group < y; ++group) {
      uint8_t b = 0;
      for (int bit = 0; bit < 8; ++bit) {
        const int row = group * 8 + bit;
        if (row < h && p.Black(col, row)) b = static_cast<uint8_t>(b | (0x80 >> bit));
      }
      PutByte(b);
    }
  for (int col = w; col < x * 8; ++col)
    for (int group = 0; group < y; ++group) PutByte(0);
  EndLine();
  Line(Format("1D 2F %02X", mode));
  return 1;
}

int CImagePrint::PrintBitImage(const std::string& diskPath) {
  Picture p;
  return Load(diskPath, p) ? PrintBitImage(p) : 0;
}

int CImagePrint::PrintBitImage(const Picture& p) {
  if (p.width <= 0 || p.height <= 0) return 0;
  Line("1B 33 08");
  for (int top = 0; top < p.height; top += 8) {
    for (int start = 0; start < p.width; start += 255) {
      const int n = std::min(255, p.width - start);
      Line(Format("1B 2A 00 %02X 0", n));
      for (int col = start; col < start + n; ++col) {
        uint8_t b = 0;
        for (int bit = 0; bit < 8; ++bit)
          if (top + bit < p.height && p.Black(col, top + bit)) b = static_cast<uint8_t>(b | (0x80 >> bit));
        PutByte(b);
      }
    }
    EndLine();
    Line("0A");
  }
  Line("1B 32");
  EndLine();
  return 1;
}

}  // namespace brenlo::printing

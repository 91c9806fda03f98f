// Pictures as raster commands: the downloaded bit image within its 1536 bytes, bands of bit images, and
// a BMP file read by the built-in decoder.
#include <gtest/gtest.h>

#include <fstream>

#include "platform/paths/TempRoot.h"
#include "till/printing/ImagePrint.h"

using namespace brenlo::printing;

namespace {

Picture Solid(int w, int h, bool black) {
  Picture p;
  p.width = w;
  p.height = h;
  // Three bytes per dot, all 0 for black or all 255 for white.
  p.rgb.assign(static_cast<size_t>(w * h * 3), black ? 0 : 255);
  return p;
}

// Expects each line, the last included, to end with a line break, because the next search starts
// right after it.
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> out;
  for (size_t start = 0; start < text.size();) {
    const size_t end = text.find('\n', start);
    out.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  return out;
}

// Renders into a text job and copies the text out before the job is cancelled. The result code is
// handed back only if the caller passes a place for it.
std::string Render(bool downloaded, const Picture& p, int* result = nullptr) {
  brenlo::spooler::SpoolJob* job = brenlo::spooler::SpoolTextJob();
  CImagePrint image(job);
  const int r = downloaded ? image.PrintDownloaded(p) : image.PrintBitImage(p);
  if (result) *result = r;
  std::string text = brenlo::spooler::SpoolJobText(job);
  brenlo::spooler::spoolw_cancel(job);
  return text;
}

TEST(ImagePrintTest, DownloadedImagesFitTheirAreaAndAreCentred) {
  std::vector<std::string> lines = Lines(Render(true, Solid(64, 200, true)));
  ASSERT_GE(lines.size(), 4u);
  EXPECT_EQ("\x1b!hex 1B 5C 80 00", lines[0]);   // (320 - 64) / 2 dots to the right
  // The size is given in groups of 8 dots: 64 / 8 = 08 across and 200 / 8 = 25 = 19 hex down.
  EXPECT_EQ("\x1b!hex 1D 2A 08 19", lines[1]);
  EXPECT_EQ("\x1b!hex 1D 2F 00", lines.back());
  // One byte per column and group of 8 rows: 64 x 25 = 1600 bytes, 25 to a line.
  EXPECT_EQ(1u + 1u + 64u + 1u, lines.size());
  // The prefix is 5 characters and each byte a blank and two digits, so 5 + 75 = 80.
  EXPECT_EQ(5u + 25u * 3u, lines[2].size()) << "25 bytes to a line";
  EXPECT_EQ("\x1b!hex FF FF", lines[2].substr(0, 11));

  lines = Lines(Render(true, Solid(400, 400, false)));
  // 400 dots are 50 bytes across (32 hex). 50 x 30 = 1500 fits into 1536, while 31 would need
  // 1550. With no centring command, this one comes first.
  EXPECT_EQ("\x1b!hex 1D 2A 32 1E", lines[0]) << "y cut to 30 (240 dots); too wide to centre";

  int result = 1;
  // 2048 dots would be 256 bytes across, one more than the command's single byte can hold.
  EXPECT_EQ("", Render(true, Solid(2048, 8, true), &result));
  EXPECT_EQ(0, result) << "wider than 255 bytes across: refused, not looped over";
}

TEST(ImagePrintTest, NarrowPicturesArePaddedAndBandsSplitAt255Columns) {
  // 10 dots wide: 2 bytes across, the 6 filling columns are zero.
  const std::vector<std::string> lines = Lines(Render(true, Solid(10, 8, true)));
  EXPECT_EQ("\x1b!hex 1D 2A 02 01", lines[1]);
  EXPECT_EQ("\x1b!hex FF FF FF FF FF FF FF FF FF FF 00 00 00 00 00 00", lines[2]);

  const std::vector<std::string> bands = Lines(Render(false, Solid(300, 10, true)));
  EXPECT_EQ("\x1b!hex 1B 33 08", bands[0]);
  // FF is the low byte of the column count, 255, and the high byte after it begins with 0.
  EXPECT_EQ("\x1b!hex 1B 2A 00 FF 0", bands[1]);
  size_t commands = 0;
  for (const std::string& l : bands) commands += l.rfind("\x1b!hex 1B 2A 00", 0) == 0 ? 1 : 0;
  // 10 rows need two bands of 8, and 300 columns are split into 255 + 45 in each band.
  EXPECT_EQ(4u, commands) << "two bands of two commands (255 and 45 columns)";
  // ESC 3 set the line spacing to 8 so that the bands join up; ESC 2 puts the default spacing back
  // at the end.
  EXPECT_EQ("\x1b!hex 1B 32", bands.back());
}

TEST(ImagePrintTest, BmpFilesAreRead) {
  brenlo::paths::TempRoot root;
  // 2 x 2, 24 bits, bottom-up: bottom row black, white; top row white, black.
  std::string bmp = "BM";
  // BMP fields are stored with the low byte first, so the helpers write them that way whatever the
  // machine's own order.
  auto u32 = [&](uint32_t v) { for (int i = 0; i < 4; ++i) bmp += static_cast<char>((v >> (8 * i)) & 0xFF); };
  auto u16 = [&](uint16_t v) { bmp += static_cast<char>(v & 0xFF); bmp += static_cast<char>(v >> 8); };
  // The file is 70 bytes: 54 of headers, where the dots begin, and 16 of dots. Then come the
  // 40-byte info header, 2 x 2 dots, 1 plane, 24 bits, no compression and the 16 bytes again.
  u32(70); u32(0); u32(54); u32(40); u32(2); u32(2); u16(1); u16(24); u32(0); u32(16); u32(0); u32(0); u32(0); u32(0);
  // The length is passed explicitly because the data contains zero bytes, at which a plain literal
  // would end. Two dots take 6 bytes, filled up to a multiple of 4.
  bmp += std::string("\0\0\0\xff\xff\xff\0\0", 8);        // bottom row, padded to 8 bytes
  bmp += std::string("\xff\xff\xff\0\0\0\0\0", 8);        // top row
  ASSERT_TRUE(root.Write("P.BMP", bmp));
  Picture p;
  ASSERT_TRUE(DecodeBmp(root.Path("P.BMP"), p));
  EXPECT_EQ(2, p.width);
  // Row 0 of the picture is the top one, though the file stores it last.
  EXPECT_FALSE(p.Black(0, 0));
  EXPECT_TRUE(p.Black(1, 0));
  EXPECT_TRUE(p.Black(0, 1));
  EXPECT_FALSE(p.Black(1, 1));
  EXPECT_FALSE(DecodeBmp(root.Path("MISSING.BMP"), p));
  // This has the right signature but is too short to hold the headers.
  ASSERT_TRUE(root.Write("BAD.BMP", "BM short"));
  EXPECT_FALSE(DecodeBmp(root.Path("BAD.BMP"), p));
  brenlo::spooler::SpoolJob* job = brenlo::spooler::SpoolTextJob();
  // An unreadable file gives 0 and leaves the job empty.
  EXPECT_EQ(0, CImagePrint(job).PrintBitImage(root.Path("BAD.BMP")));
  EXPECT_EQ("", brenlo::spooler::SpoolJobText(job));
  brenlo::spooler::spoolw_cancel(job);
}

}  // namespace

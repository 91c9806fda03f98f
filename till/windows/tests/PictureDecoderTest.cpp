// Pictures for print jobs read through the windowing library: a PNG (which the built-in reader cannot
// read) decoded pixel by pixel and printed as a downloaded image.
#include <gtest/gtest.h>

#include <QColor>
#include <QImage>

#include "platform/paths/TempRoot.h"
#include "till/printing/ImagePrint.h"
#include "till/windows/PictureDecoder.h"

namespace {

TEST(PictureDecoderTest, APngIsReadAndPrintsAsADownloadedImage) {
  brenlo::paths::TempRoot root;
  // 64 x 200: white, with a black first column and a transparent black pixel at (5, 5).
  QImage image(64, 200, QImage::Format_ARGB32);
  image.fill(Qt::white);
  for (int y = 0; y < 200; ++y) image.setPixelColor(0, y, Qt::black);
  image.setPixelColor(5, 5, QColor(0, 0, 0, 0));
  const std::string path = root.Path("fish.png");
  ASSERT_TRUE(image.save(QString::fromStdString(path), "PNG"));

  brenlo::printing::Picture picture;
  ASSERT_TRUE(brenlo::windows::DecodePicture(path, picture));
  EXPECT_EQ(64, picture.width);
  EXPECT_EQ(200, picture.height);
  EXPECT_TRUE(picture.Black(0, 100));
  EXPECT_FALSE(picture.Black(1, 100));
  EXPECT_TRUE(picture.Black(5, 5)) << "transparency does not count";
  EXPECT_FALSE(brenlo::printing::DecodeBmp(path, picture)) << "the built-in reader takes BMP only";
  EXPECT_FALSE(brenlo::windows::DecodePicture(root.Path("none.png"), picture));

  brenlo::printing::SetImageDecoder(&brenlo::windows::DecodePicture);
  brenlo::spooler::SpoolJob* job = brenlo::spooler::SpoolTextJob();
  EXPECT_EQ(1, brenlo::printing::CImagePrint(job).PrintDownloaded(path));
  const std::string text = brenlo::spooler::SpoolJobText(job);
  brenlo::spooler::spoolw_cancel(job);
  brenlo::printing::SetImageDecoder(nullptr);
  EXPECT_NE(std::string::npos, text.find("\x1b!hex 1D 2A 08 19\n")) << text;
  // The first column is black from top to bottom: its 25 bytes are all FF.
  EXPECT_NE(std::string::npos, text.find("\x1b!hex FF FF FF FF FF FF FF FF FF FF FF FF FF FF FF FF FF FF FF FF FF FF FF FF FF\n")) << text;
}

}  // namespace

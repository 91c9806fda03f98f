/*
 * Loads a picture through QImage and copies it, row by row from the top, into red, green and blue
 * bytes; a failed load leaves the output untouched.
 */
#include "till/windows/PictureDecoder.h"

#include <QColor>
#include <QImage>
#include <QString>

namespace brenlo::windows {

bool DecodePicture(const std::string& diskPath, printing::Picture& out) {
  QImage image;
  if (!image.load(QString::fromStdString(diskPath))) return false;
  out.width = image.width();
  out.height = image.height();
  out.rgb.clear();
  // Pixel (x, y) starts at (y * width + x) * 3: at width 100, pixel (2, 1) is at 306.
  out.rgb.reserve(static_cast<size_t>(out.width) * static_cast<size_t>(out.height) * 3);
  // The colours only: whether a pixel prints does not depend on its transparency.
  for (int y = 0; y < out.height; ++y)
    for (int x = 0; x < out.width; ++x) {
      const QColor c = image.pixelColor(x, y);
      out.rgb.push_back(static_cast<uint8_t>(c.red()));
      out.rgb.push_back(static_cast<uint8_t>(c.green()));
      out.rgb.push_back(static_cast<uint8_t>(c.blue()));
    }
  return true;
}

}  // namespace brenlo::windows

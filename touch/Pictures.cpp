#include "touch/Pictures.h"

#include <QImageReader>
#include <QPainter>

#include "platform/paths/Paths.h"
#include "platform/text/Text.h"

namespace brenlo::touch {

QColor ColourFromValue(uint32_t value) {
  return QColor(value & 0xFF, (value >> 8) & 0xFF, (value >> 16) & 0xFF);
}

uint32_t ValueFromColour(const QColor& colour) {
  return uint32_t(colour.red()) | (uint32_t(colour.green()) << 8) | (uint32_t(colour.blue()) << 16);
}

QString FileNameOf(const std::string& file) {
  return QString::fromStdString(brenlo::text::Cp1252ToUtf8(brenlo::paths::Map(file)));
}

bool PictureOverBackground(const QImage& image, uint32_t backColour, LoadedPicture& out) {
  if (image.isNull()) return false;
  out.maskColour = ValueFromColour(image.pixelColor(0, 0));
  QImage drawn(image.size(), QImage::Format_RGB32);
  drawn.fill(ColourFromValue(backColour));
  QPainter painter(&drawn);
  painter.drawImage(0, 0, image);
  painter.end();
  out.picture = std::make_shared<CPictureHolder>(std::move(drawn));
  return true;
}

bool LoadZonePicture(const std::string& file, uint32_t backColour, LoadedPicture& out) {
  out = LoadedPicture{};
  QImageReader reader(FileNameOf(file));
  QImage image = reader.read();
  if (image.isNull()) return false;
  bool isIcon = file.size() >= 3 && brenlo::text::EqualNoCase(file.substr(file.size() - 3), "ico");
  if (isIcon) {
    out.picture = std::make_shared<CPictureHolder>(std::move(image));
    return true;
  }
  return PictureOverBackground(image, backColour, out);
}

}  // namespace brenlo::touch

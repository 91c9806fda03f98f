// Pictures of cells and keys, read through Qt's image readers.
#pragma once
#include "touch/KWTouchPlus.h"
#include <QImage>
#include <cstdint>
#include <memory>
#include <string>

// A picture handed to a button: the image it draws. Shared by the zones that were copied from one
// another; the last holder frees it.
class CPictureHolder {
 public:
  explicit CPictureHolder(QImage img) : image(std::move(img)) {}
  QImage image;
};
using PictureRef = std::shared_ptr<CPictureHolder>;

namespace brenlo::touch {

// Colour values are 0x00BBGGRR.
QColor ColourFromValue(uint32_t value);
KWTOUCHPLUS_API uint32_t ValueFromColour(const QColor& colour);

struct LoadedPicture {
  PictureRef picture;
  uint32_t maskColour = 0;   // opaque black unless an image gives its top-left pixel
};

// Loads a zone picture from a file. A name ending in "ico" (any case) is read as an icon and kept
// as it is; any other file is decoded, its top-left pixel becomes the mask colour and the picture
// is the image drawn over backColour. False when the file cannot be read.
bool LoadZonePicture(const std::string& file, uint32_t backColour, LoadedPicture& out);
// The same for an image already in memory (a module resource).
bool PictureOverBackground(const QImage& image, uint32_t backColour, LoadedPicture& out);

// Qt file name of a file as the system names it ("C:\Tpro\Pics\Logo.png", any letter case).
QString FileNameOf(const std::string& file);

}  // namespace brenlo::touch

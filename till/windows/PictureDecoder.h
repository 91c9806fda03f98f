// Pictures for print jobs read by the windowing library: every format it reads (PNG, JPEG, GIF, BMP
// ...), installed as the decoder of the print pictures.
#pragma once
#include <string>

#include "till/printing/ImagePrint.h"

namespace brenlo::windows {

// Width, height and the colour of each pixel of a picture file; false when it cannot be read.
bool DecodePicture(const std::string& diskPath, printing::Picture& out);

}  // namespace brenlo::windows

/*
 * Measures text by rebuilding the font description as a QFont and asking its metrics for the
 * advance.
 */
#include "till/windows/TextMeasure.h"

#include <QFont>
#include <QFontMetrics>
#include <QGuiApplication>
#include <cstring>

int DialogTextWidth(const KWTLogFont& font, const char* text, int length) {
  if (!text || length <= 0 || !qobject_cast<QGuiApplication*>(QCoreApplication::instance())) return 0;
  QFont f(QString::fromLatin1(font.lfFaceName, static_cast<int>(strnlen(font.lfFaceName, sizeof font.lfFaceName))));
  // The sign is dropped, so -16 and 16 both give 16 pixels; 0 keeps Qt's default size.
  if (font.lfHeight) f.setPixelSize(font.lfHeight < 0 ? -font.lfHeight : font.lfHeight);
  if (font.lfWeight) f.setWeight(font.lfWeight >= 700 ? QFont::Bold : QFont::Normal);
  f.setItalic(font.lfItalic != 0);
  // A length beyond the terminator is cut back to the text.
  const int n = std::min<int>(length, static_cast<int>(std::strlen(text)));
  return QFontMetrics(f).horizontalAdvance(QString::fromLatin1(text, n));
}

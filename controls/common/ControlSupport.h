// What the three hosted controls share: their log line, their about box, colour values and fonts
// with the Windows faces the controls name.
#pragma once
#include <QColor>
#include <QFont>
#include <cstdint>
#include <string>

class QMessageBox;
class QWidget;

namespace brenlo::controls {

// One log line of a control (printf-style). The host may take the lines; without a sink they go to
// the standard error stream.
using ControlLogSink = void (*)(const char* line);
void SetControlLogSink(ControlLogSink sink);
void ControlLog(const char* fmt, ...) __attribute__((format(printf, 1, 2)));

// A colour value 0x00BBGGRR as drawn.
inline QColor ColourOf(uint32_t value) {
  return QColor(int(value & 0xFF), int((value >> 8) & 0xFF), int((value >> 16) & 0xFF));
}

// Windows-1252 text of the system as Qt text.
QString QtText(const std::string& text);

// A font of a face at a size in tenths of a point. The Windows faces the controls use ("Tahoma",
// "Arial") are drawn with the Debian faces of the same metrics family.
QFont MakeFont(const std::string& face, int tenthsOfPoint, bool bold, bool italic, bool underline,
               bool strikeOut = false);

// The about box of a control: its name and version. AboutBox shows it modally.
QMessageBox* MakeAboutBox(QWidget* parent, const char* name, const char* version);
void ShowAboutBox(QWidget* parent, const char* name, const char* version);

}  // namespace brenlo::controls

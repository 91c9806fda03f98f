/*
 * Gives the controls a common way to log, to make Qt text and fonts, and to show an about box. Log
 * lines go to one process-wide sink, and font faces pass through the same text conversion as other
 * strings.
 */
#include "controls/common/ControlSupport.h"

#include <QMessageBox>
#include <QStringList>
#include <cstdarg>
#include <cstdio>
#include <mutex>

#include "platform/text/Text.h"

namespace brenlo::controls {
namespace {
ControlLogSink g_sink = nullptr;
}  // namespace

void SetControlLogSink(ControlLogSink sink) { g_sink = sink; }

void ControlLog(const char* fmt, ...) {
  va_list args;
  va_start(args, fmt);
  const std::string line = text::FormatV(fmt, args);
  va_end(args);
  // The sink gets a pointer into a local string, so it must copy whatever it wants to keep.
  if (g_sink)
    g_sink(line.c_str());
  else
    std::fprintf(stderr, "%s\n", line.c_str());
}

QString QtText(const std::string& text) {
  return QString::fromStdString(text::Cp1252ToUtf8(text));
}

QFont MakeFont(const std::string& face, int tenthsOfPoint, bool bold, bool italic, bool underline,
               bool strikeOut) {
  static std::once_flag substitutions;
  // Qt's substitution table is process-wide, so one registration before the first font serves all
  // later ones.
  std::call_once(substitutions, [] {
    QFont::insertSubstitutions("Tahoma", {"DejaVu Sans", "Liberation Sans"});
    QFont::insertSubstitutions("Arial", {"Liberation Sans", "DejaVu Sans"});
  });
  QFont font(QtText(face));
  // Qt accepts only sizes above zero, so 0 or less keeps the default size; 125 gives 12.5 points.
  if (tenthsOfPoint > 0) font.setPointSizeF(tenthsOfPoint / 10.0);
  font.setWeight(bold ? QFont::Bold : QFont::Normal);
  font.setItalic(italic);
  font.setUnderline(underline);
  font.setStrikeOut(strikeOut);
  return font;
}

QMessageBox* MakeAboutBox(QWidget* parent, const char* name, const char* version) {
  auto* box = new QMessageBox(QMessageBox::Information, QString::fromLatin1(name),
                              QString::fromLatin1("%1 control, version %2")
                                  .arg(QString::fromLatin1(name), QString::fromLatin1(version)),
                              QMessageBox::Ok, parent);
  // The box deletes itself when closed, so the pointer must not be used after exec() returns.
  box->setAttribute(Qt::WA_DeleteOnClose);
  return box;
}

void ShowAboutBox(QWidget* parent, const char* name, const char* version) {
  MakeAboutBox(parent, name, version)->exec();
}

}  // namespace brenlo::controls

// Reading the GUI definition file inside the open: the settings pass, the screen window, the
// loading display and the panels pass.
#include <QLabel>
#include <QPainter>
#include <QWidget>

#include "platform/paths/Paths.h"
#include "platform/text/Text.h"
#include "touch/DefinitionWords.h"
#include "touch/Library.h"
#include "touch/Panel.h"
#include "touch/Pictures.h"
#include "touch/Screen.h"

using namespace brenlo::touch;

namespace {

// The progress ring of edition 2019: a blue arc for the panels built, grey for the rest.
class ProgressRing : public QWidget {
 public:
  // Kept transparent to the mouse, so a touch on the ring reaches the widget beneath it.
  explicit ProgressRing(QWidget* parent) : QWidget(parent) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
  }
  // Share of the ring drawn blue, from 0 to 1. The two arcs rely on that range, and ShowProgress
  // caps the value at 1.
  double fraction = 0;

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    int radius = height() / 2;
    // The inset of 6 leaves room for half of the 11 wide pen, which would otherwise be clipped at
    // the widget's edge.
    QRectF circle(width() / 2.0 - radius + 6, 6, 2.0 * radius - 12, 2.0 * radius - 12);
    painter.setPen(QPen(QColor(0, 100, 255), 11));
    // Qt counts angles in sixteenths of a degree, counterclockwise from three o'clock, so 90 * 16
    // is the top and a negative span runs clockwise. At 0.25 blue takes -1440 (90 degrees
    // clockwise) and grey 4320 (270 degrees the other way), and the two meet.
    painter.drawArc(circle, 90 * 16, int(-fraction * 360 * 16));
    painter.setPen(QPen(QColor(150, 150, 150), 10));
    painter.drawArc(circle, 90 * 16, int((1 - fraction) * 360 * 16));
  }
};

}  // namespace

// One cursor serves both passes and the section readers they call, so a section that reads its own
// lines leaves the caller to go on after it.
bool CKWScreen::NextDefinitionLine(std::string& line) {
  if (definitionPos_ >= definitionLines_.size()) return false;
  line = definitionLines_[definitionPos_++];
  return true;
}

// False means that nothing is left for the caller to do: the line was blank, a comment or
// SETTINGS. SETTINGS is compared before substitution, so a variable cannot produce it.
bool CKWScreen::TopLevelLine(const std::string& raw, std::string& line) {
  line = TrimLine(raw);
  if (line.empty() || line[0] == '*') return false;
  if (line == "SETTINGS") {
    ReadSettingsFile();
    return false;
  }
  line = SubstituteVars(line);
  return true;
}

// Directives are not evaluated here: a VAR or SVAR takes effect in either branch of a condition,
// and the last one read stays.
void CKWScreen::ReadSettingsPass() {
  std::string raw, line;
  while (NextDefinitionLine(raw)) {
    if (raw.size() < 4 || !TopLevelLine(raw, line)) continue;
    if (line == "[COLOR]") {
      ReadColourSection();
      // In this edition the pass ends with the first colour section, and later lines are seen by
      // the panels pass alone.
      if (Edition2019()) return;
      continue;
    }
    // The keyword is a fixed four characters, unlike in the panels pass. "VAR W 10" splits into
    // "VAR " and "W 10", which is why VAR is compared on three characters only.
    std::string keyword = brenlo::text::ToUpper(line.substr(0, 4));
    std::string rest = line.size() > 4 ? line.substr(4) : std::string();
    size_t start = rest.find_first_not_of(" \t");
    rest = start == std::string::npos ? std::string() : rest.substr(start);
    if (keyword.compare(0, 3, "VAR") == 0) SetNumericVar(rest);
    else if (keyword == "SVAR") SetStringVar(rest);
    else if (keyword == "PRGB") ReadPaletteLine(rest);
    else if (keyword == "SCRN") ReadScreenRecord(rest);
  }
}

void CKWScreen::ReadPanelsPass() {
  bool panels = false;
  std::string raw, line;
  while (NextDefinitionLine(raw)) {
    // EvalDirective has to see lines of unread branches too, or its stack would lose count of the
    // ENDIFs. It can also cut a one-line condition down to its remainder, so the keyword is split
    // off afterwards.
    if (!TopLevelLine(raw, line) || !EvalDirective(line)) continue;
    std::string keyword, rest;
    SplitKeyword(line, keyword, rest);
    if (!panels) {
      if (keyword == "SCRN") panels = true;
      else if (keyword == "COLOURBASE1" || keyword == "COLORBASE1") colourBaseOne = 1;
      continue;
    }
    if (keyword == "PANN") ReadPanelBlock(rest, 1);
    else if (keyword == "PANNTEM") ReadPanelBlock(rest, openedSingle ? 1 : 0);
    else if (keyword == "ITMS") { if (!singlePanel) ReadItemsBlock(rest); }
    else if (keyword == "FLOOR") ReadFloorBlock(rest);
    else if (keyword == "REPEAT") RepeatPanelBlock(rest);
    else if (keyword == "VAR") SetNumericVar(rest);
    else if (keyword == "SVAR") SetStringVar(rest);
  }
}

// Returns 0 with openError set before a window exists, or 1 once both passes are done. The lines
// are checked first and then kept in memory, because they are read twice.
int CKWScreen::LoadDefinition() {
  std::vector<std::string> lines;
  openError.clear();
  if (!brenlo::text::ReadLines(brenlo::paths::Map(definitionFile), lines)) {
    openError = brenlo::text::Format("definition file %s cannot be read", definitionFile.c_str());
    TouchLog("%s", openError.c_str());
    return 0;
  }
  std::string why;
  if (const int bad = FirstDamagedLine(lines, why)) {
    openError = brenlo::text::Format("definition file %s is damaged at line %d: %s", definitionFile.c_str(), bad, why.c_str());
    TouchLog("%s", openError.c_str());
    return 0;
  }
  definitionLines_ = std::move(lines);
  definitionPos_ = 0;
  ReadSettingsPass();
  CreateWindow();
  // The loading display is a child of the screen window: the rectangle around the screen's centre
  // less the window's own position.
  QRect box(loadingBoxRect.left - screenRect.left, loadingBoxRect.top - screenRect.top,
            loadingBoxRect.right - loadingBoxRect.left, loadingBoxRect.bottom - loadingBoxRect.top);
  if (Edition2019()) {
    loadingBox_ = new ProgressRing(window_);
  } else {
    auto* label = new QLabel(window_);
    label->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    label->setAutoFillBackground(true);
    loadingBox_ = label;
  }
  loadingBox_->setGeometry(box);
  loadingBox_->show();
  loadingBox_->raise();
  // Back to the first line for the second pass.
  definitionPos_ = 0;
  if (Edition2019()) {
    numericVariables.clear();
    textVariables.clear();
  }
  // An option named X makes "$X" read as 1 and passes IFSET. This has to follow the clearing
  // above, which would drop the options again.
  for (const std::string& option : Lib().options) textVariables[option] = "1";
  ReadPanelsPass();
  definitionLines_.clear();
  definitionLines_.shrink_to_fit();
  window_->setFocus();
  EndLoadingDisplay();
  window_->update();
  return 1;
}

// Uses repaint() rather than update(), because loading does not return to the event loop and a
// scheduled paint would come too late. Does nothing, the probe included, once the display has
// ended.
void CKWScreen::ShowProgress() {
  if (!loadingBox_) return;
  if (auto* label = dynamic_cast<QLabel*>(loadingBox_)) {
    label->setText(QString::fromStdString(
        brenlo::text::Format(" \n\nLoading %d... ", int(panels_.size()))));
    // Light lavender right after the open picture was painted, else the screen's background.
    QPalette pal = label->palette();
    pal.setColor(QPalette::Window, pictureJustPainted ? QColor(225, 225, 255)
                                                      : ColourFromValue(Colour(screenValues[1])));
    label->setPalette(pal);
    label->raise();
    label->repaint();
  } else if (auto* ring = dynamic_cast<ProgressRing*>(loadingBox_)) {
    // 130 panels count as a full ring: 65 give 0.5, and more than 130 stay at 1.
    ring->fraction = std::min(1.0, double(panels_.size()) / 130.0);
    ring->raise();
    ring->repaint();
  }
  if (progressProbe) progressProbe();
}

std::string CKWScreen::LoadingText() const {
  auto* label = dynamic_cast<QLabel*>(loadingBox_);
  return label ? label->text().toStdString() : std::string();
}

// -1 tells "no ring" (a label, or no display at all) from a ring still at 0.
double CKWScreen::LoadingFraction() const {
  auto* ring = dynamic_cast<ProgressRing*>(loadingBox_);
  return ring ? ring->fraction : -1;
}

// Clearing the pointer matters: ShowProgress and the two readers above test it to see that the
// display is gone.
void CKWScreen::EndLoadingDisplay() {
  delete loadingBox_;
  loadingBox_ = nullptr;
}

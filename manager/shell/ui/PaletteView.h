// The palette of 64 numbered swatches as the editors that paint with it show it: a grid of 10 columns
// and 7 rows, swatch n in row n div 10 and column n mod 10 (row 0 holds 1 to 9), the column headings
// 1 to 9 above, the row headings 10 to 60 beside, each swatch with the tooltip "Colour " n. The
// colours are Module1().Colours (Windows colour numbers, 0x00BBGGRR), turned into a QColor only here.
#pragma once
#include <QLabel>
#include <QWidget>

#include <cstdint>
#include <functional>

namespace brenlo::manager {

// A Windows colour number (red in the low byte) as a colour.
QColor SwatchColour(int32_t windowsColour);

class PaletteView : public QWidget {
 public:
  explicit PaletteView(QWidget* parent = nullptr);
  // Every swatch from the palette; the marked one (0 none) with a single-line border.
  void Paint(int marked);
  QLabel* Swatch(int n) const { return n >= 1 && n <= 64 ? swatch_[n] : nullptr; }
  // A swatch clicked, or double-clicked (its click came first).
  std::function<void(int)> onClick, onDoubleClick;

 protected:
  bool eventFilter(QObject* watched, QEvent* e) override;

 private:
  QLabel* swatch_[65] = {};
};

}  // namespace brenlo::manager

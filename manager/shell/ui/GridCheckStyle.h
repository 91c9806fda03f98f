// The main grid's views' style: the application's, with the check box of a cell drawn once for each
// look (state, size, palette, screen pixels, style) and copied from then on. A page of the product
// list paints a hundred and more of them, each computing its colours and gradients again.
#pragma once
#include <QPixmap>
#include <QProxyStyle>
#include <QSize>

#include <utility>
#include <vector>

namespace brenlo::manager {

class GridCheckStyle : public QProxyStyle {
 public:
  GridCheckStyle();
  void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget = nullptr) const override;

 private:
  // What a check box's look depends on.
  struct Look {
    const QStyle* style;
    unsigned state;
    QSize size;
    int direction;
    qreal ratio;
    qint64 palette;
    bool operator==(const Look&) const = default;
  };
  mutable std::vector<std::pair<Look, QPixmap>> checks_;   // a few: each state of a column's boxes
};

}  // namespace brenlo::manager

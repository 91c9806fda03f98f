// The main grid's check boxes, drawn once per look.
#include "manager/shell/ui/GridCheckStyle.h"

#include <QPaintDevice>
#include <QPainter>
#include <QStyleOptionViewItem>

#include <algorithm>

namespace brenlo::manager {

namespace {
// Looks kept at most; a change of palette or style makes new ones.
constexpr int kLooksKept = 64;
}  // namespace

// No base style: the application's, whichever it is at each call.
GridCheckStyle::GridCheckStyle() = default;

void GridCheckStyle::drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                                   const QWidget* widget) const {
  const auto* cell = qstyleoption_cast<const QStyleOptionViewItem*>(option);
  if (element != PE_IndicatorItemViewItemCheck || !cell || !painter || !painter->device() || option->rect.isEmpty())
    return QProxyStyle::drawPrimitive(element, option, painter, widget);
  const qreal ratio = painter->device()->devicePixelRatio();
  const Look look{baseStyle(), static_cast<unsigned>(option->state), option->rect.size(), static_cast<int>(option->direction), ratio,
                  option->palette.cacheKey()};
  auto kept = std::find_if(checks_.begin(), checks_.end(), [&](const auto& c) { return c.first == look; });
  if (kept == checks_.end()) {
    QPixmap check(option->rect.size() * ratio);
    check.setDevicePixelRatio(ratio);
    check.fill(Qt::transparent);
    QStyleOptionViewItem at(*cell);
    at.rect.moveTo(0, 0);
    QPainter p(&check);
    QProxyStyle::drawPrimitive(element, &at, &p, widget);
    p.end();
    if (checks_.size() >= kLooksKept) checks_.clear();
    checks_.emplace_back(look, check);
    kept = checks_.end() - 1;
  }
  painter->drawPixmap(option->rect.topLeft(), kept->second);
}

}  // namespace brenlo::manager

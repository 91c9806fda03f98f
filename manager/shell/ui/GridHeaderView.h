// The main grid's headers: a QHeaderView that measures a section's text once. Every list loaded
// shows the row numbers 1, 2, 3 ... and mostly the captions it showed before, and each model reset
// measures them again (the text laid out in the section's font); the sizes measured are kept by text
// while the font, the style, the sort indicator and the screen's pixels stay those they were measured
// with. A section with its own size hint or an icon is measured each time, as QHeaderView does.
#pragma once
#include <QFont>
#include <QHash>
#include <QHeaderView>
#include <QSize>
#include <QString>

class QTableView;

namespace brenlo::manager {

class GridHeaderView : public QHeaderView {
 public:
  GridHeaderView(Qt::Orientation orientation, QWidget* parent);
  // A view's headers replaced by these, clickable and highlighting as the view's own were.
  static void InstallOn(QTableView* view);

 protected:
  QSize sectionSizeFromContents(int logicalIndex) const override;
  void changeEvent(QEvent* e) override;

 private:
  mutable QHash<QString, QSize> sizes_;
  // What the kept sizes were measured with.
  mutable QFont font_;
  mutable const QStyle* style_ = nullptr;
  mutable bool sortShown_ = false;
  mutable qreal pixelRatio_ = 0;
  mutable int dpi_ = 0;
};

}  // namespace brenlo::manager

// The main grid's headers keep the sizes they measured: after every change of what a section's size
// comes from (its text, the header's or the section's font, the style, the sort indicator, an icon, a
// size hint, more rows) each section measures what a plain QHeaderView measures for it.
#include <QApplication>
#include <QFont>
#include <QHeaderView>
#include <QPixmap>
#include <QStandardItemModel>
#include <QTableView>

#include <functional>
#include <gtest/gtest.h>
#include <vector>

#include "manager/shell/tests/WindowSupport.h"
#include "manager/shell/ui/GridHeaderView.h"
#include "manager/shell/ui/MainGridView.h"

namespace brenlo::manager::test {
namespace {

// The using-declaration makes the protected measuring function public, so the test can ask for a
// section's size directly.
class Kept : public GridHeaderView {
 public:
  using GridHeaderView::GridHeaderView;
  using GridHeaderView::sectionSizeFromContents;
};

class Plain : public QHeaderView {
 public:
  using QHeaderView::QHeaderView;
  using QHeaderView::sectionSizeFromContents;
};

// Both headers listen to one model, so a change made through the model reaches the two at once and
// any difference in size comes from the header class. The model is not owned and has to outlive
// the pair.
struct Pair {
  Pair(Qt::Orientation o, QStandardItemModel& m) : kept(o, nullptr), plain(o, nullptr) {
    kept.setModel(&m);
    plain.setModel(&m);
  }
  // Measures by logical index instead of reading sectionSize(), so the width a section currently
  // has plays no part.
  std::vector<QSize> Sizes() const {
    std::vector<QSize> sizes;
    for (int i = 0; i < kept.count(); ++i) sizes.push_back(kept.sectionSizeFromContents(i));
    return sizes;
  }
  std::vector<QSize> PlainSizes() const {
    std::vector<QSize> sizes;
    for (int i = 0; i < plain.count(); ++i) sizes.push_back(plain.sectionSizeFromContents(i));
    return sizes;
  }
  Kept kept;
  Plain plain;
};

TEST(GridHeaderWindowTest, EverySectionMeasuresWhatAPlainHeaderMeasures) {
  TestApplication();
  QStandardItemModel model(150, 4);
  model.setHorizontalHeaderLabels({"PLU", "Description", "Price 1", "VAT"});
  Pair across(Qt::Horizontal, model), down(Qt::Vertical, model);
  // Fonts, style sheets and the sort indicator belong to a header, not to the model, so they have
  // to be set on all four headers alike.
  auto both = [&](const std::function<void(QHeaderView&)>& change) {
    for (Pair* p : {&across, &down}) {
      change(p->kept);
      change(p->plain);
    }
  };
  QFont large = across.kept.font();
  large.setPointSize(large.pointSize() + 9);
  // Copied before any header is enlarged, so it carries the original point size: section 1 later
  // differs from its large neighbours in size as well as weight.
  QFont bold = across.kept.font();
  bold.setBold(true);
  // The steps build on each other: each runs on what the earlier ones left, so moving one can
  // alter whether it still changes a size.
  const struct {
    const char* what;
    std::function<void()> change;
    bool resizes;   // the change makes the header's sections measure otherwise
  } steps[] = {
      {"first measure", [] {}, false},
      {"measured again", [] {}, false},
      {"the header's font", [&] { both([&](QHeaderView& h) { h.setFont(large); }); }, true},
      {"a section's font", [&] { model.setHeaderData(1, Qt::Horizontal, bold, Qt::FontRole); }, true},
      {"every section's font",
       [&] {
         // A default QFont() is still a valid font value, so it takes precedence over the header's
         // large font and replaces the bold one on section 1.
         for (int c = 0; c < model.columnCount(); ++c) model.setHeaderData(c, Qt::Horizontal, QFont(), Qt::FontRole);
       },
       true},
      {"a caption", [&] { model.setHeaderData(1, Qt::Horizontal, "A much longer description", Qt::DisplayRole); }, true},
      {"the sort indicator", [&] { both([](QHeaderView& h) { h.setSortIndicatorShown(true); }); }, true},
      {"an icon", [&] { model.setHeaderData(2, Qt::Horizontal, QPixmap(40, 40), Qt::DecorationRole); }, true},
      {"a size hint", [&] { model.setHeaderData(3, Qt::Horizontal, QSize(300, 70), Qt::SizeHintRole); }, true},
      {"a style sheet", [&] { both([](QHeaderView& h) { h.setStyleSheet("QHeaderView::section { padding: 14px; }"); }); }, true},
      {"more rows", [&] { model.setRowCount(2000); }, false},
  };
  // Index 0 holds the horizontal sizes and 1 the vertical ones from the previous step. Both start
  // empty, which is harmless because the first step has resizes false.
  std::vector<QSize> before[2];
  for (const auto& step : steps) {
    step.change();
    int side = 0;
    for (Pair* p : {&across, &down}) {
      const std::vector<QSize> sizes = p->Sizes();
      EXPECT_EQ(sizes, p->PlainSizes()) << step.what << (p == &across ? ", across" : ", down");
      EXPECT_EQ(p->kept.sizeHint(), p->plain.sizeHint()) << step.what;
      // Without this a step that had no effect would pass, since two unchanged headers also agree.
      // Only the horizontal header is held to it, as captions, icons and hints are set there.
      if (step.resizes && p == &across) {
        EXPECT_NE(sizes, before[side]) << step.what << " changed nothing to measure";
      }
      before[side++] = sizes;
    }
  }
}

// A QHeaderView built on its own is neither clickable nor highlighting; QTableView turns both on
// for the headers it creates, so a replacement header needs them set.
TEST(GridHeaderWindowTest, TheGridsViewsHaveThemClickableAndHighlightingAsAViewsOwn) {
  TestApplication();
  QtMainGrid grid(nullptr);
  QTableView own;
  for (QTableView* v : {grid.ug1, grid.band1}) {
    for (Qt::Orientation o : {Qt::Horizontal, Qt::Vertical}) {
      QHeaderView* h = o == Qt::Horizontal ? v->horizontalHeader() : v->verticalHeader();
      QHeaderView* plain = o == Qt::Horizontal ? own.horizontalHeader() : own.verticalHeader();
      EXPECT_NE(dynamic_cast<GridHeaderView*>(h), nullptr);
      EXPECT_EQ(h->sectionsClickable(), plain->sectionsClickable());
      EXPECT_EQ(h->highlightSections(), plain->highlightSections());
      EXPECT_EQ(h->model(), v->model());
    }
    EXPECT_EQ(v->verticalHeader()->defaultSectionSize(), 20);
  }
}

}  // namespace
}  // namespace brenlo::manager::test

// The billboard beside plain code: a full repaint of 40 receipt lines (and of 40 lines set again, which
// the paint formats) against plain QPainter text of the same lines and cells, one line set from its
// item against a plain copy of the item's record, and what a caller of ShowLayout pays against a plain
// queued post. The ratio of each pair is what matters (printed after the table).
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <atomic>
#include <cstdio>
#include <memory>
#include <string>
#include <thread>

#include "db/KWDB8.h"
#include "platform/testkit/BenchRatio.h"
#include "platform/text/Text.h"
#include "till/base/Config.h"
#include "till/opdb/bench/BenchSite.h"
#include "till/transaction/Transaction.h"
#include "till/windows/BB13.h"
#include "till/windows/BB13Wnd.h"
#include "till/windows/BBLayoutPlan.h"
#include "till/windows/BBReceipt.h"

namespace {

using namespace brenlo::windows;

constexpr int kLines = 40, kRow = 24, kWidth = 600, kHeight = kLines * kRow + 8;

QApplication& BenchApp() {
  static int argc = 1;
  static char name[] = "billboard_bench";
  static char* argv[] = {name, nullptr};
  static QApplication* app = new QApplication(argc, argv);
  return *app;
}

// An open sale of 40 lines with names of their own.
CTransaction& BenchSale() {
  static CTransaction* t = [] {
    auto* sale = new CTransaction;
    sale->SetStarted(1);
    item5_def it;
    it.SplitByD = it.SplitByN = 1;
    it.Price = 350;
    for (int i = 0; i < kLines; ++i) {
      it.QuantityOriginal = it.Quantity = static_cast<float>(i % 2 + 1);
      it.Amount = it.Price * (i % 2 + 1);
      it.FreeText = static_cast<uint8_t>(sale->AddFreeText(brenlo::text::Format("Glass of House Red %d", i + 1)));
      sale->AppendItem(it);
    }
    return sale;
  }();
  return *t;
}

// A receipt area of a sale's lines (the bench sale's 40) in the light style, set up.
std::unique_ptr<CBB13_Wnd> ReceiptArea(const CTransaction& sale = BenchSale()) {
  BenchApp();
  BB13CopyTransactionNow(sale);
  BBColours colours;
  colours.receiptStyle = 1;
  auto area = std::make_unique<CBB13_Wnd>(3, nullptr, colours);
  area->resize(kWidth, kHeight);
  BBAreaCommand content;
  content.code = 1;
  content.kind = kBBReceipt;
  area->OnAreaCommand(content);
  return area;
}

void BM_ReceiptFullRepaint40(benchmark::State& state) {
  const std::unique_ptr<CBB13_Wnd> area = ReceiptArea();
  QImage image(kWidth, kHeight, QImage::Format_RGB32);
  for (auto _ : state) area->render(&image);   // an exposed area: every line drawn
  benchmark::DoNotOptimize(image.constBits());
}
BENCHMARK(BM_ReceiptFullRepaint40);

// The same area after its 40 lines were set again (message 1036 code 10 for all): the paint formats
// each line it draws.
void RefillAndRepaint(benchmark::State& state, CBB13_Wnd& area) {
  BBAreaCommand refill;
  refill.code = 10;
  refill.item = -1;
  QImage image(kWidth, kHeight, QImage::Format_RGB32);
  for (auto _ : state) {
    area.OnAreaCommand(refill);
    area.render(&image);
  }
  benchmark::DoNotOptimize(image.constBits());
}

void BM_ReceiptRefillRepaint40(benchmark::State& state) { RefillAndRepaint(state, *ReceiptArea()); }
BENCHMARK(BM_ReceiptRefillRepaint40);

// The same with 40 items shown by their products' names (rows of the bench site's products), which the
// paint reads as it formats each line.
void BM_ReceiptRefillRepaint40ProductNames(benchmark::State& state) {
  BenchApp();
  brenlo::opdb::BenchSite();
  CTransaction sale;
  sale.CopyFrom(BenchSale());
  for (int i = 0; i < kLines; ++i) {
    DBExec(brenlo::text::Format("INSERT INTO Products (PLU, Description) SELECT %d, 'Pint of Best Bitter %d' WHERE NOT "
                                "EXISTS (SELECT 1 FROM Products WHERE PLU=%d)",
                                9100 + i, i + 1, 9100 + i)
               .c_str());
    sale.GetItem(i)->PluID = static_cast<uint64_t>(9100 + i);
    sale.GetItem(i)->FreeText = 0;
  }
  const std::unique_ptr<CBB13_Wnd> area = ReceiptArea(sale);
  RefillAndRepaint(state, *area);
  if (area->Receipt().Lines().at(0).Text(2) != "Pint of Best Bitter 1")
    state.SkipWithError("the products' names were not read");
}
BENCHMARK(BM_ReceiptRefillRepaint40ProductNames);

void BM_PlainPainterText40(benchmark::State& state) {
  BenchApp();
  CBB13Receipt receipt;
  receipt.Init(1, BBColours{});
  receipt.Measure(kHeight - 8);
  receipt.RefillLines(BenchSale());
  receipt.CalcColumns(kWidth - 8);
  QFont font(QStringLiteral("Tahoma"));
  font.setPointSize(18);
  QImage image(kWidth, kHeight, QImage::Format_RGB32);
  for (auto _ : state) {
    QPainter p(&image);
    p.fillRect(image.rect(), Qt::white);
    p.setFont(font);
    int top = 4;
    for (const CBB13Receipt::CItemLine& line : receipt.Lines()) {
      int x = 4;
      for (int c = 0; c < CBB13Receipt::kColumns; ++c) {
        const QRect cell(x, top, receipt.Widths()[static_cast<size_t>(c)], kRow);
        p.fillRect(cell, Qt::white);
        p.drawText(cell, Qt::AlignLeft | Qt::AlignVCenter, QString::fromStdString(line.Text(c)));
        x = cell.right() + 3;
      }
      top += kRow;
    }
  }
  benchmark::DoNotOptimize(image.constBits());
}
BENCHMARK(BM_PlainPainterText40);

void BM_ReceiptSetLine(benchmark::State& state) {
  CBB13Receipt receipt;
  receipt.Init(1, BBColours{});
  receipt.Measure(kHeight - 8);
  const CTransaction& sale = BenchSale();
  receipt.RefillLines(sale);
  for (auto _ : state) receipt.SetLine(sale, 20);
  benchmark::DoNotOptimize(receipt.Lines().data());
}
BENCHMARK(BM_ReceiptSetLine);

// An item shown by its product's name (no free text) among the lines of a sale.
void BM_ReceiptSetLineProductName(benchmark::State& state) {
  CBB13Receipt receipt;
  receipt.Init(1, BBColours{});
  receipt.Measure(kHeight - 8);
  CTransaction sale;
  sale.CopyFrom(BenchSale());
  sale.GetItem(20)->FreeText = 0;
  receipt.RefillLines(sale);
  for (auto _ : state) receipt.SetLine(sale, 20);
  benchmark::DoNotOptimize(receipt.Lines().data());
}
BENCHMARK(BM_ReceiptSetLineProductName);

void BM_PlainItemRecordCopy(benchmark::State& state) {
  const item5_def& item = *BenchSale().GetItem(20);
  item5_def copy;
  for (auto _ : state) {
    copy = item;
    benchmark::DoNotOptimize(&copy);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_PlainItemRecordCopy);

// The billboard of the bench site's till 1 switched on with a trading and a payment layout, started on
// the windows' thread; what a caller of ShowLayout pays, its posts waiting unprocessed for the windows.
void BillboardOfTheSite() {
  static const bool started = [] {
    BenchApp();
    brenlo::opdb::BenchSite();
    DBExec("INSERT INTO CfgTills (TillNo) SELECT 1 WHERE NOT EXISTS (SELECT 1 FROM CfgTills WHERE TillNo=1)");
    DBExec("UPDATE CfgTills SET BillBoardEnable=1, BBLoggedOffLayout=1, BBLoggedOffContentArea1=0, "
           "BBLoggedOffContentArea2=0, BBTradingLayout=3, BBTradingContentArea2=0, BBTradingContentArea3=6, "
           "BBPaymentLayout=5, BBPaymentContentArea2=0 WHERE TillNo=1");
    CfgTillCacheLoad(1);
    // The start waits for its windows, which the windows' thread (this one) makes meanwhile.
    std::atomic<int> result{-1};
    std::thread starter([&result] { result = BB13StartUpAt(1024, 0, 800, 600); });
    while (result.load() < 0) QApplication::processEvents(QEventLoop::AllEvents, 20);
    starter.join();
    return result.load() != 0;
  }();
  if (!started) std::fprintf(stderr, "billboard_bench: the billboard did not start\n");
}

constexpr int kPostsBeforeDrain = 64;

void BM_ShowLayoutCaller(benchmark::State& state) {
  BillboardOfTheSite();
  int n = 0, layout = 2;
  for (auto _ : state) {
    benchmark::DoNotOptimize(BB13ShowLayout(layout));
    layout = layout == 2 ? 3 : 2;
    if (++n % kPostsBeforeDrain == 0) {
      state.PauseTiming();
      QApplication::processEvents();
      state.ResumeTiming();
    }
  }
  QApplication::processEvents();
}
BENCHMARK(BM_ShowLayoutCaller);

// What the windows' thread looks up for each layout it applies: the kept plan of the state, under the
// configuration's change stamp and the settings file's stamp.
void BM_LayoutPlanLookup(benchmark::State& state) {
  BillboardOfTheSite();
  int layout = 2;
  for (auto _ : state) {
    benchmark::DoNotOptimize(BBLayoutPlanFor(layout));
    layout = layout == 2 ? 3 : 2;
  }
}
BENCHMARK(BM_LayoutPlanLookup);

void BM_PlainQueuedPost(benchmark::State& state) {
  BenchApp();
  int n = 0, seen = 0;
  for (auto _ : state) {
    QMetaObject::invokeMethod(QCoreApplication::instance(), [&seen] { ++seen; }, Qt::QueuedConnection);
    if (++n % kPostsBeforeDrain == 0) {
      state.PauseTiming();
      QApplication::processEvents();
      state.ResumeTiming();
    }
  }
  QApplication::processEvents();
  benchmark::DoNotOptimize(seen);
}
BENCHMARK(BM_PlainQueuedPost);

}  // namespace

int main(int argc, char** argv) {
  using brenlo::bench::Figure;
  using brenlo::bench::Pair;
  return brenlo::bench::RatioMain(
      argc, argv,
      {Pair{"Billboard receipt: full repaint of 40 lines", Figure("BM_ReceiptFullRepaint40"),
            Figure("BM_PlainPainterText40"), 0.5},
       Pair{"Billboard receipt: 40 lines filled again and repainted", Figure("BM_ReceiptRefillRepaint40"),
            Figure("BM_PlainPainterText40"), 0.5},
       Pair{"Billboard receipt: 40 product lines filled again, repainted", Figure("BM_ReceiptRefillRepaint40ProductNames"),
            Figure("BM_PlainPainterText40"), 0.5},
       Pair{"Billboard receipt: one line set again", Figure("BM_ReceiptSetLine"), Figure("BM_PlainItemRecordCopy"),
            0.5},
       Pair{"Billboard ShowLayout as its caller pays", Figure("BM_ShowLayoutCaller"), Figure("BM_PlainQueuedPost"),
            0.5}});
}

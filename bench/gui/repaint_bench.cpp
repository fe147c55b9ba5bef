// Full repaints of a 1280x1024 top-level window holding a canvas with
// 60 rows x 12 columns of text cells, drawn through the window layer on the
// headless backend. One iteration is one frame; items per second are frames
// per second.
#include <benchmark/benchmark.h>

#include <cstdio>

#include "zor/gui.h"
#include "zor/gui_testing.h"

namespace {
constexpr int kRows = 60;
constexpr int kColumns = 12;

// Draws the cell grid as a table does: a stripe, border lines and a text per cell.
void drawCells(IGraphicContext& gc, const ISize& size) {
  static const IFont font("Helv", 11);
  gc.setFont(font).setTextAlignment(IGraphicContext::alignLeft, IGraphicContext::alignBaseline);
  long cellWidth = size.width() / kColumns;
  long cellHeight = size.height() / kRows;
  char text[32];
  for (int r = 0; r < kRows; ++r) {
    long top = size.height() - r * cellHeight;
    for (int c = 0; c < kColumns; ++c) {
      long left = c * cellWidth;
      bool selected = r % 7 == 3;
      gc.setFillColor(selected ? IColor::black : (c == 0 ? IColor::paleGray : IColor::white));
      gc.fillRectangle(IRectangle(left, top - cellHeight, left + cellWidth, top));
      gc.setPenColor(IColor::paleGray)
          .drawLine(IPoint(left + cellWidth - 1, top - 1), IPoint(left + cellWidth - 1, top - cellHeight));
      gc.drawLine(IPoint(left, top - cellHeight), IPoint(left + cellWidth - 1, top - cellHeight));
      std::snprintf(text, sizeof text, "%d,%02d %c", 100 + r * kColumns + c, (r * 7 + c) % 100, 'A' + c);
      gc.setPenColor(selected ? IColor::white : IColor::black);
      gc.drawString(text, IPoint(left + 3, top - cellHeight + 4));
    }
  }
}

class CellPainter : public IPaintHandler {
 public:
  explicit CellPainter(bool viaBitmap) : m_viaBitmap(viaBitmap) {}

 protected:
  bool paintWindow(IPaintEvent& event) override {
    IGraphicContext& gc = event.graphicContext();
    if (!m_viaBitmap) {
      drawCells(gc, gc.size());
      return true;
    }
    IGraphicContext bitmap(gc.size());  // made and dropped every paint, as the table does
    drawCells(bitmap, bitmap.size());
    gc.copyBitmap(bitmap);
    return true;
  }

 private:
  bool m_viaBitmap;
};

void fullRepaint(benchmark::State& state, bool viaBitmap) {
  zor::gui::useHeadless(1280, 1024);
  IFrameWindow frame(1, nullptr, nullptr, IRectangle(0, 0, 1280, 1024), IFrameWindow::defaultStyle(),
                     "Kurse");
  ICanvas canvas(2, &frame, &frame);
  frame.setClient(&canvas);
  CellPainter painter(viaBitmap);
  painter.handleEventsFor(&canvas);
  frame.show();
  zor::gui::processEvents(10000);
  for (auto _ : state) {
    canvas.refresh();
    zor::gui::processEvents(10000);
  }
  state.SetItemsProcessed(state.iterations());
  state.counters["fps"] =
      benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

void BM_FullRepaint(benchmark::State& state) { fullRepaint(state, false); }
void BM_FullRepaintViaBitmap(benchmark::State& state) { fullRepaint(state, true); }
}  // namespace

BENCHMARK(BM_FullRepaint)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_FullRepaintViaBitmap)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK_MAIN();

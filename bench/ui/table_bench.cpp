// bTable benchmarks, headless.
//
// BM_TableFullRepaint/<rows>: full repaints of a 1200 x 800 table with 12
// columns of text cells (first column fixed, every seventh row selected),
// with 100 and with 10,000,000 rows, scrolled to the middle. One iteration
// is one frame; "fps" is frames per second.
//
// BM_PostedRefreshRow: a feed thread posts 10,000 refreshRow calls a second
// (ten every millisecond, rows on screen) while the window thread repaints
// the whole table 60 times a second; one iteration is one second of feed.
// Counters: "rate" refreshRow calls posted per second (the feed's pace held),
// "post_max_us" the longest single refreshRow call on the feed thread,
// "repaints" row repaints carried out per second (repaints of a row still
// queued are coalesced), "backlog" row repaints still queued when the feed
// stops, and the event-loop latency of a probe event posted every 10 ms
// ("latency_us" mean, "latency_max_us").
#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <memory>
#include <thread>

#include "zor/gui_testing.h"
#include "zor/zoruil.h"

namespace {
using Clock = std::chrono::steady_clock;

class TextPainter : public bTablePaintHandler {
 public:
  int drawCell(IGraphicContext& gc, long row, bColumn* column, IRectangle& cellRect, IRectangle& textRect,
               int flags) override {
    if (!bTablePaintHandler::drawCell(gc, row, column, cellRect, textRect, flags)) return 0;
    char text[32];
    std::snprintf(text, sizeof text, "%ld,%02ld", row % 100000, (row * 7 + column->width()) % 100);
    gc.drawString(text, IPoint(textRect.left(), textRect.bottom() + 2));
    return 1;
  }
};

// Counts the rows repainted by refreshRow.
class CountingTable : public bTable {
 public:
  using bTable::bTable;
  std::atomic<long> refreshed{0};

 protected:
  long _refreshRow(long row) override {
    refreshed.fetch_add(1, std::memory_order_relaxed);
    return bTable::_refreshRow(row);
  }
};

struct Scene {
  explicit Scene(long rows)
      : frame(1, nullptr, nullptr, IRectangle(0, 0, 1280, 1024), IFrameWindow::defaultStyle(), "Kurse"),
        client(2, &frame, &frame),
        table(10, &client, &client, IRectangle(0, 0, 1200, 800), btsRowSelect | btsMultiRowSelect) {
    frame.setClient(&client);
    painter.handleEventsFor(&table);
    for (int i = 0; i < 12; ++i) table.resizeColumn(table.addColumn("Spalte", nullptr, 0), 86, btfNone);
    table.setFixer(1, btfNone);
    table.setnRows(rows, btfRepaint);
    if (rows > 1000)
      table.showRow(rows / 2,
                    btfRepaint | btfSynchronous);  // the middle of a long table; a short one from its top
    long first = table.firstVisibleRow();
    for (long r = first; r < first + 60; r += 7) table.selectRow(r, btfSynchronous);
    frame.show();
    zor::gui::processEvents(10000);
  }
  IFrameWindow frame;
  ICanvas client;
  CountingTable table;
  TextPainter painter;
};

void BM_TableFullRepaint(benchmark::State& state) {
  zor::gui::useHeadless(1280, 1024);
  Scene scene(state.range(0));
  for (auto _ : state) {
    scene.table.cellCanvas()->refresh();
    zor::gui::processEvents(10000);
  }
  state.counters["fps"] =
      benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_TableFullRepaint)->Arg(100)->Arg(10'000'000)->Unit(benchmark::kMillisecond)->UseRealTime();

// Measures how long a posted event waits in the window thread's queue.
class LatencyProbe : public IHandler {
 public:
  double totalMicroseconds = 0;
  double maxMicroseconds = 0;
  long samples = 0;

 protected:
  bool dispatchHandlerEvent(IEvent& event) override {
    if (event.eventId() != wmUser) return false;
    auto sent =
        Clock::time_point(Clock::duration(static_cast<Clock::rep>(event.parameter1().asUnsignedLong())));
    double us = std::chrono::duration<double, std::micro>(Clock::now() - sent).count();
    totalMicroseconds += us;
    maxMicroseconds = std::max(maxMicroseconds, us);
    ++samples;
    return true;
  }
};

void BM_PostedRefreshRow(benchmark::State& state) {
  zor::gui::useHeadless(1280, 1024);
  Scene scene(10'000);
  ICanvas probeWindow(3, &scene.client, &scene.client, IRectangle(1210, 0, 1220, 10));
  LatencyProbe probe;
  probe.handleEventsFor(&probeWindow);
  long visible = scene.table.visibleRows();
  long first = scene.table.firstVisibleRow();
  long posted = 0, carried = 0, backlog = 0;
  double seconds = 0, postMax = 0;
  for (auto _ : state) {
    long before = scene.table.refreshed;
    auto start = Clock::now();
    std::thread feed([&] {
      for (int ms = 0; ms < 1000; ++ms) {
        std::this_thread::sleep_until(start + std::chrono::milliseconds(ms));
        for (int i = 0; i < 10; ++i) {
          auto postStart = Clock::now();
          scene.table.refreshRow(first + (ms * 10 + i) % (visible - 1), btfRepaint);
          postMax =
              std::max(postMax, std::chrono::duration<double, std::micro>(Clock::now() - postStart).count());
        }
        if (ms % 10 == 0)
          probeWindow.postEvent(wmUser, static_cast<unsigned long>(Clock::now().time_since_epoch().count()));
        if (ms % 16 == 0) scene.table.cellCanvas()->refresh();  // the window thread's 60 full repaints
      }
      seconds += std::chrono::duration<double>(Clock::now() - start).count();
      scene.frame.postEvent(wmQuit);
    });
    zor::gui::run();
    feed.join();
    long afterFeed = scene.table.refreshed;
    zor::gui::processEvents(10000);
    backlog += scene.table.refreshed - afterFeed;
    posted += 10'000;
    carried += afterFeed - before;
  }
  state.counters["rate"] = static_cast<double>(posted) / seconds;
  state.counters["post_max_us"] = postMax;
  state.counters["repaints"] = static_cast<double>(carried) / seconds;
  state.counters["backlog"] = static_cast<double>(backlog) / static_cast<double>(state.iterations());
  state.counters["latency_us"] =
      probe.samples ? probe.totalMicroseconds / static_cast<double>(probe.samples) : 0;
  state.counters["latency_max_us"] = probe.maxMicroseconds;
  state.counters["posted"] = static_cast<double>(posted);
}
BENCHMARK(BM_PostedRefreshRow)->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();
}  // namespace

BENCHMARK_MAIN();

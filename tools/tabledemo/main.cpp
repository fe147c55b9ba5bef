// tabledemo: a table of quotes in a real window. The sample server records
// become KursStammClass quotes; a bTable shows twelve of their columns, each
// cell drawn with KursStammClass::asString. A feed thread moves the last
// prices a little four times a second and posts refreshRow for the row it
// changed, as an application fed from the network does. Keys: cursor up and
// down, page up and down, home, end, space (select).
//
// Usage: tabledemo [--seconds N]   (tabledemo --help explains)
#include <algorithm>
#include <atomic>
#include <chrono>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

#include "../quotetable/samples.h"
#include "command_line.h"
#include "zor/zoruil.h"

namespace {

struct ColumnLayout {
  long id;
  bool alignRight;
};
const ColumnLayout kColumns[] = {{23, false}, {26, false}, {7, true},  {9, false}, {8, true},   {29, true},
                                 {28, true},  {12, true},  {14, true}, {11, true}, {24, false}, {25, true}};

// The quotes, shared by the window thread (painting) and the feed thread.
class QuoteBook {
 public:
  QuoteBook() {
    for (const TKR& record : sampleRecords()) {
      ExtKurs extKurs;
      TKR2EK(&record, &extKurs);
      m_quotes.emplace_back(&extKurs);
    }
  }
  long size() const { return static_cast<long>(m_quotes.size()); }
  IString text(long row, long column) const {
    std::lock_guard<std::mutex> lock(m_mutex);
    const KursStammClass& quote = m_quotes[static_cast<std::size_t>(row - 1)];
    IString text = quote.asString(static_cast<int>(column), -1);
    return column == 23 ? cp850ToUtf8(text) : text;  // record texts are code page 850
  }
  // Moves the last price of a row by a tick; returns nothing when unset.
  void tick(long row, int step) {
    std::lock_guard<std::mutex> lock(m_mutex);
    Kurs kurs = *m_quotes[static_cast<std::size_t>(row - 1)].kurs();
    float last = kurs.values[kvLast];
    if (last <= 0.0f) return;
    kurs.values[kvLast] = last * (1.0f + 0.001f * static_cast<float>(step));
    m_quotes[static_cast<std::size_t>(row - 1)] = kurs;
  }

 private:
  mutable std::mutex m_mutex;
  std::vector<KursStammClass> m_quotes;
};

class QuotePainter : public bTablePaintHandler {
 public:
  explicit QuotePainter(const QuoteBook& book) : m_book(book) {}
  int drawCell(IGraphicContext& gc, long row, bColumn* column, IRectangle& cellRect, IRectangle& textRect,
               int flags) override {
    if (!bTablePaintHandler::drawCell(gc, row, column, cellRect, textRect, flags)) return 0;
    const auto* layout = static_cast<const ColumnLayout*>(column->userData());
    IString text = m_book.text(row, layout->id);
    long x = textRect.left();
    if (layout->alignRight) x = textRect.right() - gc.font().textWidth(text.c_str());
    gc.drawString(text.c_str(), IPoint(x, textRect.bottom() + 2));
    return 1;
  }

 private:
  const QuoteBook& m_book;
};

// Columns as wide as their widest text.
class QuoteColumns : public bTableHandler {
 public:
  QuoteColumns(const QuoteBook& book, bTable& table) : m_book(book), m_table(table) {}
  long optimalWidth(bColumn* column) override {
    const auto* layout = static_cast<const ColumnLayout*>(column->userData());
    long width = column->querySize();
    for (long row = 1; row <= m_book.size(); ++row)
      width = std::max(width, m_table.cellFont()->textWidth(m_book.text(row, layout->id).c_str()) + 4);
    return width;
  }

 private:
  const QuoteBook& m_book;
  bTable& m_table;
};

// The owner's key handling: keys call the table's keyboard operations.
class TableKeys : public IKeyboardHandler {
 public:
  explicit TableKeys(bTable& table) : m_table(table) {}

 protected:
  bool virtualKeyPress(IKeyboardEvent& event) override {
    switch (event.virtualKey()) {
      case IKeyboardEvent::up:
        m_table.keyboardCursorUp(0);
        return true;
      case IKeyboardEvent::down:
        m_table.keyboardCursorDown(0);
        return true;
      case IKeyboardEvent::pageUp:
        m_table.keyboardPageUp(0);
        return true;
      case IKeyboardEvent::pageDown:
        m_table.keyboardPageDown(0);
        return true;
      case IKeyboardEvent::home:
        m_table.keyboardCursorHome(0);
        return true;
      case IKeyboardEvent::end:
        m_table.keyboardCursorEnd(0);
        return true;
      case IKeyboardEvent::space:
        m_table.keyboardSpaceBar();
        return true;
      default:
        return false;
    }
  }

 private:
  bTable& m_table;
};

// Ends the event loop when the frame is closed.
class QuitOnDestroy : public IHandler {
 protected:
  bool dispatchHandlerEvent(IEvent& event) override {
    if (event.eventId() == wmDestroy) zor::gui::quit();
    return false;
  }
};

}  // namespace

int main(int argc, char** argv) {
  long seconds = 0;
  zor::cli::CommandLine line("tabledemo",
                             "A table of quotes in a window, its last prices moving four times a second.\n"
                             "Keys: cursor up and down, page up and down, home, end, space (select).");
  line.number("--seconds", "N", "end by itself after N seconds (default: when the window is closed)", seconds,
              1, 31 * 24 * 3600L);
  if (std::optional<int> exit = line.parse(argc, argv)) return *exit;

  QuoteBook book;
  IFrameWindow frame(1, nullptr, nullptr, IRectangle(40, 300, 1140, 660), IFrameWindow::defaultStyle(),
                     "Zor Kurstabelle");
  bTable table(10, &frame, &frame, IRectangle(),
               btsRowSelect | btsColumnSizing | btsColumnMove | btsRowSizing);
  frame.setClient(&table);
  QuotePainter painter(book);
  painter.handleEventsFor(&table);
  for (const ColumnLayout& layout : kColumns)
    table.addColumn(HaPlColumnId(layout.id).asString(-1), const_cast<ColumnLayout*>(&layout), 0);
  QuoteColumns widths(book, table);
  widths.handleEventsFor(&table);
  table.setnRows(book.size(), btfNone);
  table.optimizeColumns(2, nullptr);
  table.setFixer(1, btfNone);
  table.setnRows(book.size(), btfRepaint);
  table.selectRow(2, btfRepaint | btfSynchronous);
  table.setKeyboardCursor(2, 0UL);
  TableKeys keys(table);
  keys.handleEventsFor(&table);
  QuitOnDestroy quit;
  quit.handleEventsFor(&frame);
  frame.show();
  table.setFocus();

  std::atomic<bool> running{true};
  std::thread feed([&] {
    long row = 0;
    int step = 1;
    auto start = std::chrono::steady_clock::now();
    while (running) {
      std::this_thread::sleep_for(std::chrono::milliseconds(250));
      row = row % book.size() + 1;
      step = -step;
      book.tick(row, step);
      table.refreshRow(row, btfRepaint);  // posted: the feed never waits for the window
      if (seconds > 0 && std::chrono::steady_clock::now() - start > std::chrono::seconds(seconds)) {
        frame.postEvent(wmQuit);
        break;
      }
    }
  });
  zor::gui::run();
  running = false;
  feed.join();
  return 0;
}

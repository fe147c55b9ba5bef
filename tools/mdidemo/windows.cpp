// mdidemo's document windows: the quote table (bTable over the sample
// records), the note pad (a coloured canvas) and the chart (a polyline).
#include "windows.h"

#include <vector>

#include "../quotetable/samples.h"

namespace {
// Builds the demo's document windows and paints their contents. makeDemoWindow() picks the class
// by type number, shows the window and leaves its deletion to the window itself. The quote table
// is given only columns and a row count: its paint handler supplies each cell's text, taking the
// quote from the row and the value from the id behind the column's user data. The other class is
// one canvas with two uses, chart or yellow note pad.
constexpr long kQuoteColumns[] = {23, 26, 7, 9, 8};

class QuotePainter : public bTablePaintHandler {
 public:
  // The records are converted once here, so drawing a cell only has to format a value.
  QuotePainter() {
    for (const TKR& record : sampleRecords()) {
      ExtKurs extKurs;
      TKR2EK(&record, &extKurs);
      m_quotes.emplace_back(&extKurs);
    }
  }
  long rows() const { return static_cast<long>(m_quotes.size()); }
  int drawCell(IGraphicContext& gc, long row, bColumn* column, IRectangle& cellRect, IRectangle& textRect,
               int flags) override {
    if (!bTablePaintHandler::drawCell(gc, row, column, cellRect, textRect, flags)) return 0;
    long id = *static_cast<const long*>(column->userData());
    // Table rows count from 1 and the vector from 0, so row 1 reads m_quotes[0].
    IString text = m_quotes[static_cast<std::size_t>(row - 1)].asString(static_cast<int>(id), -1);
    if (id == 23) text = cp850ToUtf8(text);
    gc.drawString(text.c_str(), IPoint(textRect.left(), textRect.bottom() + 2));
    return 1;
  }

 private:
  std::vector<KursStammClass> m_quotes;
};

class ChartPainter : public IPaintHandler {
 protected:
  bool paintWindow(IPaintEvent& event) override {
    IGraphicContext& gc = event.graphicContext();
    ISize size = gc.size();
    gc.setFillColor(IColor::white).fillRectangle(IRectangle(IPoint(), size));
    static const long values[] = {40, 55, 48, 70, 66, 82, 75, 90, 86, 95};
    gc.setPenColor(IColor::darkBlue);
    // Ten values make nine segments. In a 900 by 200 canvas the line runs from (0, 80) to (900,
    // 190). Multiplying before dividing keeps the integer division from losing the fraction early.
    for (int i = 0; i + 1 < 10; ++i)
      gc.drawLine(IPoint(size.width() * i / 9, size.height() * values[i] / 100),
                  IPoint(size.width() * (i + 1) / 9, size.height() * values[i + 1] / 100));
    return true;
  }
};

// The client of a document window and the handlers it needs, deleted with
// the window.
class QuoteWindow : public DemoWindow {
 public:
  QuoteWindow(DesktopFrameWindow* frame, const char* appName)
      : DemoWindow(frame, 8, appName), m_table(10, this, this, IRectangle(), btsRowSelect) {
    setClient(&m_table);
    m_painter.handleEventsFor(&m_table);
    // id must stay a reference: its address becomes the column's user data and is read at every
    // drawing. It points into the static array, while a copy would be gone after the loop step.
    for (const long& id : kQuoteColumns)
      m_table.addColumn(HaPlColumnId(id).asString(-1), const_cast<long*>(&id), 0);
    m_table.setnRows(m_painter.rows(), btfRepaint);
    m_table.selectRow(2, btfRepaint | btfSynchronous);
    setTitleText("Kurse");
  }

 private:
  bTable m_table;
  QuotePainter m_painter;
};

class CanvasWindow : public DemoWindow {
 public:
  CanvasWindow(DesktopFrameWindow* frame, long type, const char* appName)
      : DemoWindow(frame, type, appName), m_canvas(10, this, this) {
    setClient(&m_canvas);
    if (type == 10) {
      m_chart.handleEventsFor(&m_canvas);
      setTitleText("Chart");
    } else {
      m_canvas.setBackgroundColor(IColor::yellow);
      setTitleText("Notizen");
    }
  }

 private:
  ICanvas m_canvas;
  ChartPainter m_chart;
};
}  // namespace

// The window id is 100 plus the number of document windows the frame has, so 102 when there are
// two.
DemoWindow::DemoWindow(DesktopFrameWindow* frame, long type, const char* appName)
    : DesktopChildWindow(100 + frame->desktopChildren().size(), frame, type, appName) {}

DemoWindow* makeDemoWindow(DesktopFrameWindow* frame, long type, const char* appName) {
  DemoWindow* window = type == 8 ? static_cast<DemoWindow*>(new QuoteWindow(frame, appName))
                                 : new CanvasWindow(frame, type, appName);
  // The window deletes itself on closing, so it must come from new, and the returned pointer is
  // good only while the window exists.
  window->setAutoDeleteObject();
  window->show();
  return window;
}

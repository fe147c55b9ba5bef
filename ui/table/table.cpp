// bTable: construction, destruction, the event adapters and the queries
// answered on the caller's thread.
#include <cstdio>

#include "posted_calls.h"
#include "table_internal.h"

namespace zor {

using zor::ui::detail::PostedCalls;

// The table's handlers: command and scroll events of the table window, paint
// and mouse events of the cell canvas, each passed to the table's own
// virtual operation.
class bTable::Adapters {
 public:
  // The cell canvas must exist by now, since paint and mouse events are taken from it and not from
  // the table window.
  explicit Adapters(bTable& table) : commands(table), scrolls(table), paints(table), mice(table) {
    commands.handleEventsFor(&table);
    scrolls.handleEventsFor(&table);
    paints.handleEventsFor(table.m_cellCanvas.get());
    mice.handleEventsFor(table.m_cellCanvas.get());
  }

  // Operations queued by PostedCalls::post arrive here as wmCommand events, on the window's
  // thread.
  struct Commands : ICommandHandler {
    explicit Commands(bTable& t) : table(t) {}
    bool command(ICommandEvent& event) override { return table.command(event); }
    bTable& table;
  } commands;

  struct Scrolls : IScrollHandler {
    explicit Scrolls(bTable& t) : table(t) {}
    bool lineUp(IScrollEvent& event) override { return table.lineUp(event); }
    bool lineDown(IScrollEvent& event) override { return table.lineDown(event); }
    bool lineLeft(IScrollEvent& event) override { return table.lineLeft(event); }
    bool lineRight(IScrollEvent& event) override { return table.lineRight(event); }
    bool pageUp(IScrollEvent& event) override { return table.pageUp(event); }
    bool pageDown(IScrollEvent& event) override { return table.pageDown(event); }
    bool pageLeft(IScrollEvent& event) override { return table.pageLeft(event); }
    bool pageRight(IScrollEvent& event) override { return table.pageRight(event); }
    // Dragging the box changes nothing until it is released.
    bool scrollBoxTrack(IScrollEvent&) override { return true; }
    bool scrollBoxTrackEnd(IScrollEvent& event) override { return table.scrollBoxTrackEnd(event); }
    bTable& table;
  } scrolls;

  struct Paints : IPaintHandler {
    explicit Paints(bTable& t) : table(t) {}
    bool paintWindow(IPaintEvent& event) override { return table.paintWindow(event); }
    bTable& table;
  } paints;

  struct Mice : IMouseHandler {
    explicit Mice(bTable& t) : table(t) {}
    bool mouseClicked(IMouseClickEvent& event) override { return table.mouseClicked(event); }
    bool mouseMoved(IMouseEvent& event) override { return table.mouseMoved(event); }
    bool mousePointerChange(IMousePointerEvent& event) override { return table.mousePointerChange(event); }
    bTable& table;
  } mice;
};

bTable::bTable(unsigned long id, IWindow* parent, IWindow* owner, IRectangle rect, int style)
    : ICanvas(id, parent, owner, rect),
      m_style(style),
      m_titleBarFont(font()),
      m_cellFont(font()),
      m_posted(std::make_shared<PostedCalls>()) {
  m_cellCanvas = std::make_unique<ICanvas>(1, this, this);
  m_cellCanvas->setBackgroundColor(IColor::white);
  m_horzScrollBar = std::make_unique<IScrollBar>(2, this, this, IRectangle(), IScrollBar::horizontal);
  m_vertScrollBar = std::make_unique<IScrollBar>(3, this, this, IRectangle(), IScrollBar::vertical);
  m_lowerLeftFiller = std::make_unique<ICanvas>(4, this, this);
  m_upperRightFiller = std::make_unique<ICanvas>(5, this, this);
  m_lowerLeftFiller->disable();
  m_upperRightFiller->disable();
  m_columns.reserve(100);
  m_selectedRows.reserve(100);
  applyFontRestriction(m_titleBarFont);
  applyFontRestriction(m_cellFont);
  setFontScale(1.1f);
  // The heights follow the fonts' point sizes, so fonts and scale must be set before. With 8
  // points and a scale of 1.1 the exact height is 8.8: the half height truncates first and gives
  // 4, while the full height rounds to 9.
  m_titleHeightExact = static_cast<float>(m_titleBarFont.pointSize()) * m_fontScale;
  m_rowHeightExact = static_cast<float>(m_cellFont.pointSize()) * m_fontScale;
  m_titleHalf = static_cast<long>(m_titleHeightExact) / 2;
  m_titleHeight = static_cast<long>(m_titleHeightExact + 0.5f);
  m_rowHeight = static_cast<long>(m_rowHeightExact + 0.5f);
  // Created only after the canvas, whose pointer the adapters' constructor dereferences.
  m_adapters = std::make_unique<Adapters>(*this);
  setnRows(0, btfRepaint);
  show();
}

bTable::~bTable() {
  m_posted->close();  // first: a racing post then either is freed here or never happens
  // The table owns its columns; deleting one also releases its user data as its style says.
  for (bColumn* column : m_columns) delete column;
  m_columns.clear();
  // The adapters refer to the table and are attached to the cell canvas, so they go before the
  // canvas does.
  m_adapters.reset();
  m_horzScrollBar.reset();
  m_vertScrollBar.reset();
  m_lowerLeftFiller.reset();
  m_upperRightFiller.reset();
  m_selectedRows.clear();
  m_cellCanvas.reset();
}

void bTable::sizeChanged(const ISize& oldSize) {
  ICanvas::sizeChanged(oldSize);
  layout();
}

// The font restriction both fonts carry: scalable (vector) faces only, as
// the fonts' point sizes follow the row and title heights.
void bTable::applyFontRestriction(IFont& font) const { font.useVectorOnly(true); }

long bTable::canvasHeight() const { return m_canvasHeight; }

// The y of a row's upper edge, counted from the bottom, so later rows have smaller values. With a
// canvas of 200, title heights 9 and 4 and a row height of 9, the first visible row is at 200 - 9
// - 4 - 7 = 180 and the next at 166. The row is not checked against any range.
long bTable::bandTop(long row) const {
  return canvasHeight() - m_titleHeight - m_titleHalf - 7 - (m_rowHeight + 5) * (row - m_firstVisibleRow);
}

// The + 1 counts the row that is cut off at the bottom. If 180 pixels are left and the pitch is
// 14, 12 rows fit and 13 count as visible. The row count plays no part, so a row past the last one
// can yield 1.
long bTable::isVisible(long row) const {
  long first = m_firstVisibleRow;
  long shown =
      (canvasHeight() - m_titleHeight - m_titleHalf - 7) / zor::ui::detail::rowPitch(m_rowHeight) + 1;
  return first <= row && row < first + shown ? 1 : 0;
}

// Truncates, while the constructor rounds: 8 points at a scale of 1.1 give 8 here but 9 in
// m_rowHeight.
long bTable::getRowHeight(IFont& font) const {
  return static_cast<long>(static_cast<float>(font.pointSize()) * m_fontScale);
}

long bTable::getCellHeight() const {
  return static_cast<long>(zor::ui::detail::pointSizeFor(static_cast<float>(m_rowHeight), m_fontScale));
}

bColumn* bTable::column(long index) const {
  return index >= 0 && index < columnCount() ? m_columns[static_cast<std::size_t>(index)] : nullptr;
}

// Compares addresses only and never dereferences the argument, so null or a foreign column simply
// gives -1.
long bTable::columnIndex(const bColumn* column) const {
  auto it = std::find(m_columns.begin(), m_columns.end(), column);
  return it == m_columns.end() ? -1 : static_cast<long>(it - m_columns.begin());
}

// The width at which all columns show beside the vertical bar: widths of 50 and 80 with a bar of
// 16 give 56 + 86 + 16 + 1 = 159.
long bTable::optWidth() const {
  long sum = 0;
  for (const bColumn* column : m_columns) sum += column->m_width + 6;
  return sum + IScrollBar::systemScrollBarWidth(true) + 1;
}

// Counts every row, not just the visible ones, so it grows by m_rowHeight + 5 with each row.
long bTable::optHeight() const {
  return IScrollBar::systemScrollBarWidth(false) + (m_rowHeight + 5) * m_rowCount + m_titleHeight +
         m_titleHalf + 8;
}

// An installed table handler decides alone; the table's own querySize is used only without one.
long bTable::optWidth(bColumn* column) {
  if (m_tableHandler != nullptr) return m_tableHandler->optimalWidth(column);
  return querySize(column);
}

// Mode 0 does nothing, mode 2 takes all columns and ignores the list, and other modes take the
// list, where null means no columns. The loop runs over a copy, so it doesn't depend on m_columns
// or the caller's vector staying unchanged during resizeColumn.
void bTable::optimizeColumns(int mode, std::vector<bColumn*>* columns) {
  if (mode == 0) return;
  std::vector<bColumn*> chosen;
  if (mode == 2)
    chosen = m_columns;
  else if (columns != nullptr)
    chosen = *columns;
  for (bColumn* column : chosen) resizeColumn(column, optWidth(column), btfRepaint);
}

void bTable::tellSelectionChanged() {
  if (m_tableHandler != nullptr) m_tableHandler->selectionChanged();
}

void bTable::repaintCanvas() { m_cellCanvas->refresh(); }

void bTable::setCellFontFromDialog(const IFontDialog::Style& style) {
  // The dialog edits a copy, so cancelling leaves the cell font as it was; only OK passes the
  // choice to setCellFont.
  IFont font = m_cellFont;
  IFontDialog::Settings settings(&font);
  settings.setTitle("Zeichensatz für Zellen");
  IFontDialog dialog(IWindow::desktopWindow(), this, settings, style);
  if (dialog.pressedOK()) setCellFont(&font, btfRepaint);
}

void bTable::setTitleBarFontFromDialog(const IFontDialog::Style& style) {
  IFont font = m_titleBarFont;
  IFontDialog::Settings settings(&font);
  settings.setTitle("Zeichensatz für Titelzeile");
  IFontDialog dialog(IWindow::desktopWindow(), this, settings, style);
  if (dialog.pressedOK()) setTitleBarFont(&font, btfRepaint);
}

}  // namespace zor

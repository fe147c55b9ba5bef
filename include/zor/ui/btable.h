/// @file
/// bTable: the grid control of ZORUIL. A child window showing rows 1..n and
/// bColumn columns under a title bar of headings, with fixed leading columns
/// (the fixer), row or column selection, a keyboard cursor row and scroll bars
/// (vertical by rows over a fixed range 0..10000, horizontal by pixels over the
/// scrolling columns).
///
/// The table holds no cell data: cells are drawn by the owner's
/// bTablePaintHandler, mouse actions are told to its bTableHandler
/// (zor/ui/btablehandler.h). The table owns its columns until deleteColumn
/// detaches one; its child windows are the cell canvas (id 1, title bar and
/// cells), the horizontal (2) and vertical (3) scroll bars and two fillers
/// (4 lower left, 5 upper right).
///
/// Threads: the table may be driven from any thread. Every public operation of
/// the command list (refreshRow .. getColumn) travels to the window's thread as
/// a command event (numbers 1000 to 1037, which the owner must not use on the
/// table window): sent and waited for, or, for refreshRow, refreshCell,
/// showRow, selectRow and deselectRow without flags bit 2, posted with its
/// arguments in a heap block that the window thread frees after the call. A
/// posting thread never waits for the window thread; blocks still queued when
/// the table is destroyed are freed with it. The queries answered directly
/// (getFixer, getNumberOfRows, isVisible, ...) read the state without a lock
/// and may see a state being changed. Keyboard operations, painting, scrolling
/// and mouse input run on the window's thread only.
///
/// Flags of the public operations: bTableCallFlags (repaint what changed,
/// carry a send-or-post call out synchronously), combined with |.
#pragma once

#include <atomic>
#include <memory>
#include <vector>

#include "zor/gui.h"
#include "zor/ui/bcolumn.h"
#include "zor/ui/btablehandler.h"

namespace zor {

/// Table style bits.
enum bTableStyle : long {
  btsRowSelect = 0x01,          ///< rows can be selected with the mouse
  btsMultiRowSelect = 0x02,     ///< selecting a row keeps the others
  btsColumnSelect = 0x04,       ///< headings select columns
  btsMultiColumnSelect = 0x08,  ///< selecting a column keeps the others
  btsColumnMove = 0x10,         ///< headings select columns; a moved column is deselected after the drag
  btsFixerLocked = 0x20,        ///< the fixer marker cannot be dragged
  btsColumnSizing = 0x80,       ///< column borders can be dragged
  btsRowSizing = 0x100,         ///< the row height can be dragged
  btsTitleSizing = 0x200        ///< the title-bar height can be dragged
};

/// Flags of the operations that take `int flags`.
enum bTableCallFlags : int {
  btfNone = 0,
  btfRepaint = 0x01,      ///< repaint what changed
  btfSynchronous = 0x02,  ///< a send-or-post call is carried out before it returns
};

/// Command numbers of the table's own command events.
enum bTableCommand : unsigned long {
  btcRefreshRow = 1000,
  btcRefreshCell,
  btcInsertRow,
  btcAppendRow,
  btcDeleteRow,
  btcAddColumn,
  btcInsertColumn,
  btcDeleteColumn,
  btcResizeColumn,
  btcResizeRow,
  btcResizeTitleBar,
  btcColumnStyle,
  btcSetColumnStyle,
  btcStyle,
  btcSetStyle,
  btcQuerySize,
  btcSetFixer,
  btcShowRow,
  btcSelectRow,
  btcIsRowSelected,
  btcDeselectRow,
  btcDeselectAllRows,
  btcSetCellFont,
  btcCellFont,
  btcSetTitleBarFont,
  btcTitleBarFont,
  btcQueryWidth,
  btcSetnRows,
  btcSelectColumn,
  btcDeselectColumn,
  btcRefreshColumn,
  btcDeselectAllColumns,
  btcShowColumn,
  btcVisibleRows,
  btcGetRow,
  btcGetColumn,
  btcGetFixer,
  btcNothing
};

namespace ui::detail {
class PostedCalls;
}  // namespace ui::detail

class bTable : public ICanvas {
 public:
  bTable(unsigned long id, IWindow* parent, IWindow* owner, IRectangle rect, int style);
  ~bTable() override;

  using IWindow::isVisible;
  /// setStyle(long) and style() are the table's style bits; the window's own
  /// style word stays reachable as setStyle(unsigned long).
  using IWindow::setStyle;
  void setStyle(int style) { setStyle(static_cast<long>(style)); }

  /// Handlers (one of each kind; registering replaces; not owned).
  void handlePaintEvents(bTablePaintHandler* handler) { m_paintHandler = handler; }
  void stopHandlePaintEvents() { m_paintHandler = nullptr; }
  void handleTableEvents(bTableHandler* handler) { m_tableHandler = handler; }
  void stopHandleTableEvents() { m_tableHandler = nullptr; }

  /// Answered on the caller's thread.
  long getFixer() const { return m_fixer; }
  void* contents(bColumn* column) const { return column ? column->userData() : nullptr; }
  bool isColumnSelected(bColumn* column) const { return column && column->isSelected(); }
  /// 1 when first visible row <= row < first visible row + visible rows.
  long isVisible(long row) const;
  long getRowHeight(IFont& font) const;
  long getCellHeight() const;
  void shiftColumnLeft(bColumn* column);
  void shiftColumnRight(bColumn* column);
  long optWidth() const;
  long optHeight() const;
  long optWidth(bColumn* column);
  /// mode 0 nothing, 2 all columns, otherwise the given ones (none for null).
  void optimizeColumns(int mode, std::vector<bColumn*>* columns);
  /// Rectangles of a cell on screen (1) or 0 when it is not shown; each
  /// non-null rectangle is filled: outer (background), inner (text), clip.
  long getCellRect(bColumn* column, long row, RECTL* outer, RECTL* inner, RECTL* clip) const;
  void getColRect(bColumn* column, RECTL* rect) const;
  void setCellFontFromDialog(const IFontDialog::Style& style);
  void setTitleBarFontFromDialog(const IFontDialog::Style& style);

  /// State for owners and tests (window thread).
  long firstVisibleRow() const { return m_firstVisibleRow; }
  long rowHeight() const { return m_rowHeight; }
  long titleHeight() const { return m_titleHeight; }
  long titleHalf() const { return m_titleHalf; }
  long horizontalOffset() const { return m_horzOffset; }
  long totalScrollingWidth() const { return m_totalScrollWidth; }
  long visibleScrollingWidth() const { return m_visibleScrollWidth; }
  long selectionMode() const { return m_selectionMode; }
  long dragMode() const { return m_dragMode; }
  long columnCount() const { return static_cast<long>(m_columns.size()); }
  bColumn* column(long index) const;              ///< 0-based; null outside
  long columnIndex(const bColumn* column) const;  ///< -1 when not in the table
  bColumn* currentColumn() const { return m_currentColumn; }
  const std::vector<long>& selectedRowList() const { return m_selectedRows; }
  ICanvas* cellCanvas() const { return m_cellCanvas.get(); }
  IScrollBar* verticalScrollBar() const { return m_vertScrollBar.get(); }
  IScrollBar* horizontalScrollBar() const { return m_horzScrollBar.get(); }
  /// Position code of a point of the cell canvas (vertical | horizontal).
  long getPosition(const IPoint& point);
  long getVertPosition(const IPoint& point);
  long getHorzPosition(const IPoint& point);
  void updateScrollBars(ISize canvasSize);

 protected:
  virtual void layout();
  virtual bool mouseCellClicked(IMouseClickEvent& event);
  virtual bool mouseColumnClicked(IMouseClickEvent& event);
  virtual bool mouseRowClicked(IMouseClickEvent& event);
  virtual bool mouseVertLineClicked(IMouseClickEvent& event);
  virtual bool mouseHorzLineClicked(IMouseClickEvent& event);
  virtual bool mouseTitleBarLineClicked(IMouseClickEvent& event);
  virtual bool mouseTitleBarClicked(IMouseClickEvent& event);
  virtual void paintTitleBar(IGraphicContext& gc, IRectangle& invalid);
  virtual void paintTitleBar();
  virtual void paintCells(IGraphicContext& gc, IRectangle& invalid);
  virtual void paintCell(IGraphicContext& gc, long row, bColumn* column, IRectangle& cellRect,
                         IRectangle& textRect, int flags);
  virtual long _refreshRow(long row);
  virtual long _refreshCell(long row, bColumn* column);
  virtual long _insertRow(long row, int flags);
  virtual long _appendRow(int flags, int* shown);
  virtual long _deleteRow(long row, int flags);
  virtual bColumn* _addColumn(const char* title, void* data, int style);
  virtual bColumn* _insertColumn(bColumn* before, const char* title, void* data, int style);
  virtual void _deleteColumn(bColumn* column, int flags);
  virtual void _resizeColumn(bColumn* column, long width, int flags);
  virtual void _resizeRow(long height, int flags);
  virtual void _resizeTitleBar(long height, int flags);
  virtual long _style(bColumn* column);
  virtual void _setStyle(bColumn* column, long style);
  virtual long _style();
  virtual void _setStyle(long style);
  virtual long _querySize(bColumn* column);
  virtual void _setFixer(long n, int flags);
  virtual long _getFixer();
  virtual long _showRow(long row, int flags);
  virtual long _selectRow(long row, int flags);
  virtual long _isRowSelected(long row);
  virtual long _deselectRow(long row, int flags);
  virtual void _deselectAllRows(int flags);
  virtual long _setCellFont(IFont* font, int flags);
  virtual IFont* _cellFont();
  virtual long _setTitleBarFont(IFont* font, int flags);
  virtual IFont* _titleBarFont();
  virtual long _queryWidth();
  virtual void _setnRows(long n, int flags);
  virtual void* _contents(bColumn* column);
  virtual long _isColumnSelected(bColumn* column);
  virtual void _selectColumn(bColumn* column, int flags);
  virtual void _deselectColumn(bColumn* column, int flags);
  virtual void _refreshColumn(bColumn* column);
  virtual void _deselectAllColumns(int flags);
  virtual void _showColumn(bColumn* column);
  virtual long _visibleRows();
  virtual long _visibleRows(ISize canvasSize);
  virtual long _isVisible(long row);
  virtual long _getRow(IPoint point);
  virtual bColumn* _getColumn(IPoint point);

 public:
  /// Carried onto the window thread (see the header comment).
  virtual long refreshRow(long row, int flags);
  virtual long refreshCell(long row, bColumn* column, int flags);
  virtual long insertRow(long row, int flags);
  virtual long appendRow(int flags, int* shown = nullptr);
  virtual long deleteRow(long row, int flags);
  virtual bColumn* addColumn(const char* title, void* data, int style);
  virtual bColumn* insertColumn(bColumn* before, const char* title, void* data, int style);
  virtual void deleteColumn(bColumn* column, int flags);
  virtual void resizeColumn(bColumn* column, long width, int flags);
  virtual void resizeRow(long height, int flags);
  virtual void resizeTitleBar(long height, int flags);
  virtual long style(bColumn* column);
  virtual void setStyle(bColumn* column, long style);
  virtual long style();
  virtual void setStyle(long style);
  virtual long querySize(bColumn* column);
  virtual void setFixer(long n, int flags);
  virtual long showRow(long row, int flags);
  virtual long selectedRows();
  virtual long selectRow(long row, int flags);
  virtual long isRowSelected(long row);
  virtual long deselectRow(long row, int flags);
  virtual void deselectAllRows(int flags);
  virtual long setCellFont(IFont* font, int flags);
  virtual IFont* cellFont();
  virtual long setTitleBarFont(IFont* font, int flags);
  virtual IFont* titleBarFont();
  virtual long queryWidth();
  virtual void setnRows(long n, int flags);
  virtual void selectColumn(bColumn* column, int flags);
  virtual void deselectColumn(bColumn* column, int flags);
  virtual void refreshColumn(bColumn* column);
  virtual void deselectAllColumns(int flags);
  virtual void showColumn(bColumn* column);
  virtual long visibleRows();
  virtual long getRow(IPoint point);
  virtual bColumn* getColumn(IPoint point);
  /// Returns the number of visible rows (as visibleRows), not the first row.
  virtual long getFirstVisibleRow();
  virtual long getNumberOfRows();
  virtual void setFontScale(float scale);
  virtual float getFontScale();

  /// Keyboard operations: called by the owner's key handling on the window
  /// thread; `select` selects the new cursor row. All return 1 except where
  /// said (keyboardSpaceBar: 0 without a cursor).
  virtual int keyboardCursorUp(int select);
  virtual int keyboardCursorDown(int select);
  virtual int keyboardCursorEnd(int select);
  virtual int keyboardCursorHome(int select);
  virtual int keyboardCursorLeft();
  virtual int keyboardCursorRight();
  virtual int keyboardPageUp(int select);
  virtual int keyboardPageDown(int select);
  virtual int keyboardSpaceBar();
  virtual int keyboardShiftSpaceBar();
  virtual int keyboardCtrlSpaceBar();
  virtual long getKeyboardCursor();
  virtual int setKeyboardCursor(long row, unsigned long select);
  virtual int setKeyboardCursor(long row, int flags, int select);

 protected:
  /// Handlers of the table's own events (command and scroll events of the
  /// table window, paint and mouse events of the cell canvas).
  virtual bool command(ICommandEvent& event);
  virtual bool paintWindow(IPaintEvent& event);
  virtual bool mouseClicked(IMouseClickEvent& event);
  virtual bool mouseMoved(IMouseEvent& event);
  virtual bool mousePointerChange(IMousePointerEvent& event);
  virtual bool lineUp(IScrollEvent& event);
  virtual bool lineDown(IScrollEvent& event);
  virtual bool pageUp(IScrollEvent& event);
  virtual bool pageDown(IScrollEvent& event);
  virtual bool lineLeft(IScrollEvent& event);
  virtual bool lineRight(IScrollEvent& event);
  virtual bool pageLeft(IScrollEvent& event);
  virtual bool pageRight(IScrollEvent& event);
  virtual bool scrollBoxTrackEnd(IScrollEvent& event);

  void sizeChanged(const ISize& oldSize) override;

 private:
  friend class bColumn;
  class Adapters;

  /// Command marshalling.
  long sendCommand(unsigned long number, void* block) const;
  long sendOrPost(unsigned long number, long row, bColumn* column, int flags);
  long carryOutRowCall(unsigned long number, long row, bColumn* column, int flags);

  /// Geometry helpers.
  long bandTop(long row) const;
  long canvasHeight() const;
  void moveVerticalBox();
  void stripeColors(const bColumn* column, bool fixed, IColor& fill, IColor& pen) const;
  int cellFlags(const bColumn* column, bool fixed, bool selectedRow) const;
  void paintRowBand(IGraphicContext& gc, long row, long top, const IRectangle& area, bool fillStripes);
  void paintHeading(IGraphicContext& gc, bColumn* column, const IPoint& cursor, bool fixed);
  void drawFixerMarker(IGraphicContext& gc, const IPoint& cursor);
  void drawKeyboardCursor(IGraphicContext& gc, long top, const IRectangle& area, bool selectedRow);
  long fixerMarkerX() const;             // where the marker points, in the canvas
  long fixerNearest(long pointX) const;  // the split at the column border nearest to x
  void repaintCanvas();
  void applyFontRestriction(IFont& font) const;
  void widthsFollowTitles(bool& any);
  void tellSelectionChanged();
  void selectFromKeyboard(long previousCursor, int select);
  bool scrollHorizontallyTo(long offset);
  long pageLeftOffset() const;
  long pageRightOffset() const;

  bTablePaintHandler* m_paintHandler = nullptr;
  bTableHandler* m_tableHandler = nullptr;
  std::atomic<long> m_style;
  std::atomic<float> m_fontScale{1.1f};
  IFont m_titleBarFont;
  IFont m_cellFont;
  IPoint m_dragAnchor;
  std::unique_ptr<ICanvas> m_cellCanvas;
  std::unique_ptr<IScrollBar> m_vertScrollBar;
  std::unique_ptr<IScrollBar> m_horzScrollBar;
  std::vector<bColumn*> m_columns;
  std::vector<long> m_selectedRows;  ///< ascending, no duplicates
  std::atomic<long> m_selectedCount{0};
  bColumn* m_currentColumn = nullptr;
  std::atomic<long> m_fixer{0};
  long m_selectionMode = 0;
  long m_dragMode = 0;
  float m_titleHeightExact;
  float m_rowHeightExact;
  std::atomic<long> m_titleHalf;
  std::atomic<long> m_titleHeight;
  std::atomic<long> m_rowHeight;
  std::atomic<long> m_rowCount{0};
  long m_horzOffset = 0;
  long m_visibleScrollWidth = 0;
  long m_totalScrollWidth = 0;
  std::atomic<long> m_firstVisibleRow{1};
  std::atomic<long> m_keyboardCursor{0};
  std::atomic<long> m_canvasHeight{0};
  std::unique_ptr<ICanvas> m_lowerLeftFiller;
  std::unique_ptr<ICanvas> m_upperRightFiller;
  std::unique_ptr<Adapters> m_adapters;
  std::shared_ptr<zor::ui::detail::PostedCalls> m_posted;
};

}  // namespace zor

#ifndef ZOR_NO_GLOBAL_NAMES
using zor::bTable;
using zor::bTableCallFlags;
using zor::bTableCommand;
using zor::bTableStyle;
using zor::btcAddColumn;
using zor::btcAppendRow;
using zor::btcCellFont;
using zor::btcColumnStyle;
using zor::btcDeleteColumn;
using zor::btcDeleteRow;
using zor::btcDeselectAllColumns;
using zor::btcDeselectAllRows;
using zor::btcDeselectColumn;
using zor::btcDeselectRow;
using zor::btcGetColumn;
using zor::btcGetFixer;
using zor::btcGetRow;
using zor::btcInsertColumn;
using zor::btcInsertRow;
using zor::btcIsRowSelected;
using zor::btcNothing;
using zor::btcQuerySize;
using zor::btcQueryWidth;
using zor::btcRefreshCell;
using zor::btcRefreshColumn;
using zor::btcRefreshRow;
using zor::btcResizeColumn;
using zor::btcResizeRow;
using zor::btcResizeTitleBar;
using zor::btcSelectColumn;
using zor::btcSelectRow;
using zor::btcSetCellFont;
using zor::btcSetColumnStyle;
using zor::btcSetFixer;
using zor::btcSetnRows;
using zor::btcSetStyle;
using zor::btcSetTitleBarFont;
using zor::btcShowColumn;
using zor::btcShowRow;
using zor::btcStyle;
using zor::btcTitleBarFont;
using zor::btcVisibleRows;
using zor::btfNone;
using zor::btfRepaint;
using zor::btfSynchronous;
using zor::btsColumnMove;
using zor::btsColumnSelect;
using zor::btsColumnSizing;
using zor::btsFixerLocked;
using zor::btsMultiColumnSelect;
using zor::btsMultiRowSelect;
using zor::btsRowSelect;
using zor::btsRowSizing;
using zor::btsTitleSizing;
#endif

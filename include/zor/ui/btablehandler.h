/// @file
/// bTableHandler and bTablePaintHandler: the owner's side of a bTable.
///
/// The table holds no cell data. What a cell shows is drawn by the owner's
/// bTablePaintHandler::drawCell; what the user does with the mouse is told to
/// the owner's bTableHandler. Each table has at most one handler of each kind;
/// registering another replaces it. Handlers are not owned by the table and
/// must outlive their registration. All calls arrive on the table window's
/// thread.
#pragma once

namespace zor {

class bColumn;
class bTable;
class IGraphicContext;
class IMouseClickEvent;
class IRectangle;

class bTableHandler {
 public:
  bTableHandler() = default;
  bTableHandler(const bTableHandler&) = delete;
  bTableHandler& operator=(const bTableHandler&) = delete;
  virtual ~bTableHandler();

  /// A mouse event on a row, a column heading or a cell (every button event
  /// the table looks at, before it decides whether to act on it).
  virtual void rowClicked(IMouseClickEvent& event, long row);
  virtual void columnClicked(IMouseClickEvent& event, bColumn* column);
  virtual void cellClicked(IMouseClickEvent& event, long row, bColumn* column);
  /// The selection or the keyboard cursor changed.
  virtual void selectionChanged();
  /// The width the owner wants for a column (bTable::optWidth(bColumn*));
  /// the default is the column's title width.
  virtual long optimalWidth(bColumn* column);

  bTableHandler& handleEventsFor(bTable* table);
  bTableHandler& stopHandleEventsFor(bTable* table);
};

/// Cell flags of drawCell (and of bColumn::drawTitle for headings).
enum bTableCellFlags : int {
  bcfSelected = 1,    ///< row (row mode) or column (column mode) selected
  bcfBackground = 2,  ///< the call paints the cell background
  bcfFixed = 4,       ///< a fixed (non-scrolling) column
  bcfInactive = 0x10  ///< headings only: the inactive look
};

class bTablePaintHandler {
 public:
  bTablePaintHandler() = default;
  bTablePaintHandler(const bTablePaintHandler&) = delete;
  bTablePaintHandler& operator=(const bTablePaintHandler&) = delete;
  virtual ~bTablePaintHandler();

  /// Draws one cell; returns nonzero when it has drawn it. The default, which
  /// owners call before drawing their text, returns 0 for an empty cell
  /// rectangle; otherwise it sets the fill, background and pen colours by the
  /// colour rules (selected: black on white text; fixed: pale grey; other:
  /// white, black text), fills cellRect when flags has bcfBackground, sets
  /// left/baseline text alignment and returns 1. Text drawn afterwards comes
  /// out in the pen colour of the rules.
  virtual int drawCell(IGraphicContext& gc, long row, bColumn* column, IRectangle& cellRect,
                       IRectangle& textRect, int flags);

  bTablePaintHandler& handleEventsFor(bTable* table);
  bTablePaintHandler& stopHandleEventsFor(bTable* table);
};

}  // namespace zor

#ifndef ZOR_NO_GLOBAL_NAMES
using zor::bcfBackground;
using zor::bcfFixed;
using zor::bcfInactive;
using zor::bcfSelected;
using zor::bColumn;
using zor::bTable;
using zor::bTableCellFlags;
using zor::bTableHandler;
using zor::bTablePaintHandler;
using zor::IGraphicContext;
using zor::IMouseClickEvent;
using zor::IRectangle;
#endif

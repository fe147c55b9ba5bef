/// @file
/// ICanvas: a plain window that holds other windows. IMultiCellCanvas: a
/// canvas that arranges its child windows in a grid of cells.
///
/// Grid: columns are numbered from 1 at the left, rows from 1 at the top. A
/// column's width is the larger of the width set for it and the minimum widths
/// of the windows that sit in it alone (one column wide); rows likewise with
/// heights. Space left over is shared equally by the expandable columns (rows);
/// a grid larger than the canvas is not shrunk. Each window is sized to fill
/// its cell (or the cells it spans). A window taken out of its cell keeps its
/// place and visibility. The grid is laid out when the canvas changes size,
/// when layout() is called, and otherwise after a change once the window
/// thread's queued events are done.
#pragma once

#include <map>
#include <vector>

#include "zor/gui/iwindow.h"

namespace zor {

class ICanvas : public IWindow {
 public:
  ICanvas(unsigned long id, IWindow* parent, IWindow* owner, const IRectangle& rect = IRectangle());
  ~ICanvas() override;
};

class IMultiCellCanvas : public ICanvas {
 public:
  IMultiCellCanvas(unsigned long id, IWindow* parent, IWindow* owner, const IRectangle& rect = IRectangle());
  ~IMultiCellCanvas() override;

  IMultiCellCanvas& addToCell(IWindow* window, unsigned long column, unsigned long row,
                              unsigned long columnSpan = 1, unsigned long rowSpan = 1);
  /// Take a window out of the grid; false when it was not in it.
  bool removeFromCell(IWindow* window);
  IWindow* removeFromCell(unsigned long column, unsigned long row);
  /// The window whose cell starts at (column, row), or null.
  IWindow* windowAt(unsigned long column, unsigned long row) const;

  IMultiCellCanvas& setColumnWidth(unsigned long column, long width, bool expandable = false);
  IMultiCellCanvas& setRowHeight(unsigned long row, long height, bool expandable = false);
  long columnWidth(unsigned long column) const;
  long rowHeight(unsigned long row) const;
  bool isColumnExpandable(unsigned long column) const;
  bool isRowExpandable(unsigned long row) const;

  /// Arranges the grid now.
  virtual void layout();

 protected:
  void sizeChanged(const ISize& oldSize) override;
  void childRemoved(IWindow& child) override;
  void childVisibilityChanged(IWindow& child) override;

 private:
  struct Cell {
    IWindow* window;
    unsigned long column, row, columnSpan, rowSpan;
  };
  struct Track {
    long size = 0;
    bool expandable = false;
  };
  void arrange();
  void markDistorted();
  std::vector<long> trackSizes(const std::map<unsigned long, Track>& tracks, bool columns,
                               long available) const;

  std::vector<Cell> m_cells;
  std::map<unsigned long, Track> m_columns;
  std::map<unsigned long, Track> m_rows;
  bool m_distorted = false;
};

}  // namespace zor

#ifndef ZOR_NO_GLOBAL_NAMES
using zor::ICanvas;
using zor::IMultiCellCanvas;
#endif

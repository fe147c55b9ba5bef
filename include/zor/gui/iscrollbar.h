/// @file
/// IScrollBar: a horizontal or vertical scroll bar.
///
/// The bar has a scrollable range (the positions its box can take), a visible
/// count (how much of the range one view shows; it sets the box's length and
/// is the page step), a line step and a box position. Clicking an arrow,
/// clicking the shaft beside the box or dragging the box sends scroll events
/// (line, page, track and track end) to the bar's owner; the bar does not move
/// its own box except while it is dragged; the owner moves it (the scroll
/// handler's default moveScrollBox does). Thread: the window's.
#pragma once

#include "zor/gui/iwindow.h"

namespace zor {

class IScrollBar : public IWindow {
 public:
  enum Orientation { horizontal, vertical };

  IScrollBar(unsigned long id, IWindow* parent, IWindow* owner, const IRectangle& rect = IRectangle(),
             Orientation orientation = vertical);
  ~IScrollBar() override;

  /// Width of a vertical bar (vertical = true) or height of a horizontal one.
  static long systemScrollBarWidth(bool vertical = true);

  bool isVertical() const { return m_vertical; }
  IScrollBar& setScrollableRange(const IRange& range);
  IRange scrollableRange() const { return m_range; }
  IScrollBar& setVisibleCount(unsigned long count);
  unsigned long visibleCount() const { return m_visible; }
  IScrollBar& setMinScrollIncrement(unsigned long step);
  unsigned long minScrollIncrement() const { return m_lineStep; }
  /// Moves the box; the position is limited to the scrollable range.
  IScrollBar& moveScrollBoxTo(long position);
  long scrollBoxPosition() const { return m_position; }

  /// Where the arrows and the scroll box lie, in the bar's coordinates (for
  /// drawing and for tests).
  IRectangle decrementArrowRect() const;
  IRectangle incrementArrowRect() const;
  IRectangle scrollBoxRect() const;

 protected:
  bool defaultProcedure(IEvent& event) override;

 private:
  void paint(IGraphicContext& gc);
  void sendScroll(int moveType, long newPosition);
  long positionForBoxStart(long start) const;
  long trackLength() const;
  long boxLength() const;

  bool m_vertical;
  IRange m_range = IRange(0, 100);
  unsigned long m_visible = 10;
  unsigned long m_lineStep = 1;
  long m_position = 0;
  bool m_dragging = false;
  long m_dragOffset = 0;
};

}  // namespace zor

#ifndef ZOR_NO_GLOBAL_NAMES
using zor::IScrollBar;
#endif

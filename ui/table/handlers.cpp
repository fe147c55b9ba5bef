// bTableHandler and bTablePaintHandler: the do-nothing defaults and the
// default cell painter.
#include "table_internal.h"

namespace zor {

bTableHandler::~bTableHandler() = default;
void bTableHandler::rowClicked(IMouseClickEvent&, long) {}
void bTableHandler::columnClicked(IMouseClickEvent&, bColumn*) {}
void bTableHandler::cellClicked(IMouseClickEvent&, long, bColumn*) {}
void bTableHandler::selectionChanged() {}
// The default looks only at the title, through querySize, and not at the cells' contents; override
// it to size a column by its data.
long bTableHandler::optimalWidth(bColumn* column) { return column ? column->querySize() : 0; }

bTableHandler& bTableHandler::handleEventsFor(bTable* table) {
  if (table) table->handleTableEvents(this);
  return *this;
}

bTableHandler& bTableHandler::stopHandleEventsFor(bTable* table) {
  if (table) table->stopHandleTableEvents();
  return *this;
}

bTablePaintHandler::~bTablePaintHandler() = default;

// Selected takes precedence over fixed. No text is drawn here: colours and alignment are left set
// in gc for the code that draws it, even when bcfBackground is absent and nothing is filled. An
// empty cell returns 0 with gc untouched.
int bTablePaintHandler::drawCell(IGraphicContext& gc, long, bColumn*, IRectangle& cellRect, IRectangle&,
                                 int flags) {
  if (cellRect.isEmpty()) return 0;
  IColor fill = (flags & bcfSelected) ? IColor::black : (flags & bcfFixed) ? IColor::paleGray : IColor::white;
  IColor pen = (flags & bcfSelected) ? IColor::white : IColor::black;
  gc.setFillColor(fill).setBackgroundColor(fill).setPenColor(pen);
  if (flags & bcfBackground) gc.fillRectangle(cellRect);
  gc.setTextAlignment(IGraphicContext::alignLeft, IGraphicContext::alignBaseline);
  return 1;
}

bTablePaintHandler& bTablePaintHandler::handleEventsFor(bTable* table) {
  if (table) table->handlePaintEvents(this);
  return *this;
}

// The table is told only to stop, not which handler is meant.
bTablePaintHandler& bTablePaintHandler::stopHandleEventsFor(bTable* table) {
  if (table) table->stopHandlePaintEvents();
  return *this;
}

}  // namespace zor

// bColumn: title, width, style, selection and user data of one column.
#include <algorithm>
#include <cstdlib>

#include "table_internal.h"

namespace zor {

bColumn::bColumn(bTable* table, const char* title, void* userData, long style)
    : m_userData(userData), m_title(title ? title : ""), m_style(style), m_table(table) {}

bColumn::~bColumn() {
  if (m_userData != nullptr) {
    // The style says what the data is: one heap object or a raw block. An
    // opaque object is released as the owner allocated it (operator new
    // without a type), which is what a delete through void* did.
    if (m_style & bcsDeleteData)
      ::operator delete(m_userData);
    else if (m_style & bcsFreeData)
      std::free(m_userData);
  }
}

namespace {
// A filled triangle of sortMarkWidth - 2 pixels, its base at half the text
// height, right-aligned in the text rectangle over whatever title text lies
// beneath (the heading's fill colour clears a strip first when the heading
// was filled).
void drawSortMark(IGraphicContext& gc, const IRectangle& textRect, int mark, bool clearBehind) {
  long side = bColumn::sortMarkWidth - 2;
  long right = textRect.right();
  long left = right - side;
  if (left < textRect.left()) return;
  long middle = textRect.bottom() + std::max(textRect.height(), side) / 2;
  long bottom = middle - side / 4 - 1, top = bottom + side / 2 + 1;
  IColor pen = gc.penColor(), fill = gc.fillColor();
  IGraphicContext::DrawOperation operation = gc.drawOperation();
  if (clearBehind) gc.fillRectangle(IRectangle(left - 2, textRect.bottom(), right + 1, textRect.top()));
  IPoint up[] = {IPoint(left, bottom), IPoint(right, bottom), IPoint(left + side / 2, top)};
  IPoint down[] = {IPoint(left, top), IPoint(right, top), IPoint(left + side / 2, bottom)};
  gc.setFillColor(pen).setDrawOperation(IGraphicContext::fill);
  gc.drawPolygon(mark == bcsmAscending ? up : down, 3);
  gc.setFillColor(fill).setDrawOperation(operation);
}
}  // namespace

long bColumn::querySize() {
  const IFont& font = *m_table->_titleBarFont();
  long width = m_title.length() > 0 ? font.textWidth(m_title.c_str()) : 0;
  return width > 0 ? width : font.textWidth("XXXXX");
}

int bColumn::drawTitle(IGraphicContext& gc, IRectangle& titleRect, IRectangle& textRect, int flags) {
  if (titleRect.isEmpty()) return 1;
  if (flags & bcfBackground) {
    IColor fill = (flags & bcfSelected) ? IColor::black : IColor::paleGray;
    IColor pen = (flags & (bcfSelected | bcfInactive)) ? IColor::white : IColor::black;
    gc.setFillColor(fill).setBackgroundColor(fill).setPenColor(pen);
    gc.fillRectangle(titleRect);
  }
  gc.setTextAlignment(IGraphicContext::alignLeft, IGraphicContext::alignBaseline);
  gc.setFont(*m_table->_titleBarFont());
  gc.drawString(m_title.c_str(), textRect.bottomLeft());
  if (m_sortMark == bcsmAscending || m_sortMark == bcsmDescending)
    drawSortMark(gc, textRect, m_sortMark, (flags & bcfBackground) != 0);
  return 1;
}

void bColumn::setSortMark(int mark) {
  if (mark == m_sortMark) return;
  m_sortMark = mark;
  m_table->paintTitleBar();
}

}  // namespace zor

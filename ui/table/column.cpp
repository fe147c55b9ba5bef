// bColumn: title, width, style, selection and user data of one column.
#include <cstdlib>

#include "table_internal.h"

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
  return 1;
}

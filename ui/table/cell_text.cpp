// Cell texts that fit their cells: whole, "###" or cut with an ellipsis.
#include "zor/ui/bcelltext.h"

#include <algorithm>

#include "zor/gui/ifont.h"
#include "zor/gui/igraphiccontext.h"

namespace zor::ui {
namespace {
// A cell's text rectangle is one pixel narrower than its column's width.
constexpr long kTextInset = 1;
const std::string kEllipsis = "…";

void dropLastCharacter(std::string& text) {
  while (!text.empty()) {
    auto byte = static_cast<unsigned char>(text.back());
    text.pop_back();
    if ((byte & 0xC0) != 0x80) return;  // a whole UTF-8 character is gone
  }
}
}  // namespace

std::string fittedCellText(const IFont& font, const std::string& text, long width, CellAlignment alignment) {
  if (font.textWidth(text.c_str()) <= width) return text;
  if (alignment == CellAlignment::right) {
    std::string marks = "#";
    while (font.textWidth((marks + "#").c_str()) <= width) marks += "#";
    return marks;
  }
  std::string cut = text;
  while (!cut.empty()) {
    dropLastCharacter(cut);
    if (font.textWidth((cut + kEllipsis).c_str()) <= width) return cut + kEllipsis;
  }
  return kEllipsis;
}

void drawCellText(IGraphicContext& gc, const IRectangle& textRect, const std::string& text,
                  CellAlignment alignment) {
  IFont font = gc.font();
  std::string shown = fittedCellText(font, text, textRect.width(), alignment);
  long x =
      alignment == CellAlignment::right ? textRect.right() - font.textWidth(shown.c_str()) : textRect.left();
  gc.drawString(shown.c_str(), IPoint(std::max(textRect.left(), x), textRect.bottom() + 2));
}

long cellWidthFor(const IFont& font, const std::vector<std::string>& texts) {
  long widest = 0;
  for (const std::string& text : texts) widest = std::max(widest, font.textWidth(text.c_str()));
  return widest + kTextInset;
}
}  // namespace zor::ui

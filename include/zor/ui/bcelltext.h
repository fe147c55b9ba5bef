// Cell texts that never mislead: what a table cell shows when its text is
// wider than the cell. A right-aligned text (a price, a volume, a time) is
// never shown without its leading characters: when it does not fit it shows
// as "###" filling the cell, as spreadsheets do, until the column is widened.
// A left-aligned text (a name, a headline) is cut at a character and ends in
// an ellipsis, so the cut shows. Owners' drawCell calls drawCellText for
// their texts; cellWidthFor tells the width at which texts fit (to refit
// columns after a font change).
//
// Thread: the table window's (drawing); the width functions are pure.
#pragma once

#include <string>
#include <vector>

namespace zor {
class IFont;
class IGraphicContext;
class IRectangle;
}  // namespace zor

namespace zor::ui {
enum class CellAlignment { left, right };

// What a cell of this text width shows for the text in the font.
std::string fittedCellText(const IFont& font, const std::string& text, long width, CellAlignment alignment);
// Draws the text in the cell's text rectangle (as drawCell gets it: the
// baseline 2 pixels above its bottom) in the context's font and pen colour.
void drawCellText(IGraphicContext& gc, const IRectangle& textRect, const std::string& text,
                  CellAlignment alignment);
// The column width (bColumn::width, bTable::resizeColumn) at which every one
// of the texts shows whole in the font.
long cellWidthFor(const IFont& font, const std::vector<std::string>& texts);
}  // namespace zor::ui

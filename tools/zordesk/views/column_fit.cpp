// Column widths after a font change (see column_fit.h).
#include "views/column_fit.h"

#include <algorithm>

namespace {
// The texts of the desktop's columns are mostly digits, signs and points.
const char* const sample = "0123456789.,-:% ";
constexpr long slack = 2;  // rounding of the scaled width
}  // namespace

bool sameFont(const IFont& a, const IFont& b) {
  return a.name() == b.name() && a.pointSize() == b.pointSize() && a.isBold() == b.isBold() &&
         a.isItalic() == b.isItalic();
}

void refitColumnsToCellFont(bTable& table, const IFont& before) {
  const long oldWidth = std::max(1L, before.textWidth(sample));
  const long newWidth = std::max(1L, table.cellFont()->textWidth(sample));
  for (long i = 0; i < table.columnCount(); ++i) {
    bColumn* column = table.column(i);
    const long scaled = (column->width() * newWidth + oldWidth - 1) / oldWidth + slack;
    table.resizeColumn(column, std::max(scaled, table.optWidth(column)), 0);
  }
  table.setnRows(table.getNumberOfRows(), 1);  // one layout and repaint for all columns
}

void refitColumnsToTitleFont(bTable& table) {
  for (long i = 0; i < table.columnCount(); ++i) {
    bColumn* column = table.column(i);
    const long title = column->querySize() + bColumn::sortMarkWidth;
    if (column->width() < title) table.resizeColumn(column, title, 0);
  }
  table.setnRows(table.getNumberOfRows(), 1);
}

// CsvTable: what a table window shows as plain texts (its column titles and
// every row's cells, in the table's order) and that as CSV text: fields
// quoted where they must be (a separator, a double quote, a line break in
// the field; double quotes doubled), lines ended by CR LF, UTF-8 as the
// cells are. Two sets of separators: ';' between fields with ',' as the
// decimal separator (what a German spreadsheet reads), or ',' with '.'.
// A field that looks like a number ("-12.50", "3.2%") gets the chosen
// decimal separator ("5.90 %" too); a text field that a spreadsheet would take for a
// formula (starting with = + - @) is written with a leading apostrophe.
//
// Threads: any; pure functions but for the clipboard's separators (an
// atomic) and the table readers (the table's window thread).
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "zor/zoruil.h"

struct TableText {
  std::vector<std::string> titles;
  std::vector<std::vector<std::string>> rows;  // each as many cells as titles
};

enum class CsvSeparators { semicolonAndDecimalComma, commaAndDecimalPoint };

// "comma" (or ",") names commaAndDecimalPoint; anything else the German one.
CsvSeparators csvSeparatorsNamed(std::string_view name);

// The table as CSV, the header line first when withHeader.
std::string csvText(const TableText& table, CsvSeparators separators, bool withHeader = true);

// The column titles of a table in its order.
std::vector<std::string> columnTitles(const bTable& table);

// Whether whole columns of the table are selected (a click on a title).
bool hasSelectedColumns(const bTable& table);
// What Ctrl+C copies then: the selected columns of every shown row (shown
// is the table's shownTable) as CSV with the header line, in the clipboard's
// separators.
std::string selectedColumnsCsv(const bTable& table, const TableText& shown);
// The clipboard's separators, for the whole program (the German ones until
// set; the desktop sets them from its settings at the start).
void setClipboardSeparators(CsvSeparators separators);

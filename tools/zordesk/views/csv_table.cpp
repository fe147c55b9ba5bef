// CsvTable: the CSV writing of a shown table.
#include "views/csv_table.h"

#include <atomic>

namespace {

// Atomic because the setter and the copying code may run on different threads.
std::atomic<CsvSeparators> clipboardSeparators{CsvSeparators::semicolonAndDecimalComma};

// An optional sign, digits, at most one '.', digits, an optional '%' (or " %").
bool looksNumeric(std::string_view text) {
  std::size_t i = 0;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
  bool digit = false, point = false;
  for (; i < text.size(); ++i) {
    char c = text[i];
    if (c >= '0' && c <= '9') {
      digit = true;
    } else if (c == '.' && !point) {
      point = true;
    } else if (c == '%' && i + 1 == text.size()) {
      break;
    } else if (c == ' ' && i + 2 == text.size() && text[i + 1] == '%') {
      break;  // "5.90 %", as the change in % reads
    } else {
      return false;
    }
  }
  // At least one digit is required, so "", "-" and "%" are text. "12." and "+5 %" pass; "1.2.3"
  // and "1,5" do not.
  return digit;
}

std::string field(std::string text, CsvSeparators separators) {
  const char fieldSeparator = separators == CsvSeparators::semicolonAndDecimalComma ? ';' : ',';
  // Numbers are tested before the formula signs, so "-12.50" becomes "-12,50" or stays as it is,
  // while "-A" becomes "'-A".
  if (looksNumeric(text)) {
    if (separators == CsvSeparators::semicolonAndDecimalComma)
      for (char& c : text)
        if (c == '.') c = ',';
  } else if (!text.empty() && (text[0] == '=' || text[0] == '+' || text[0] == '-' || text[0] == '@')) {
    text.insert(text.begin(), '\'');
  }
  // Quoting comes last and looks only for the separator in use: "-12,50" needs no quotes between
  // semicolons. A field a"b is written "a""b".
  if (text.find_first_of(std::string{fieldSeparator, '"', '\r', '\n'}) == std::string::npos) return text;
  std::string quoted = "\"";
  for (char c : text) {
    if (c == '"') quoted += '"';
    quoted += c;
  }
  return quoted + '"';
}

void appendLine(std::string& out, const std::vector<std::string>& cells, CsvSeparators separators) {
  const char* fieldSeparator = separators == CsvSeparators::semicolonAndDecimalComma ? ";" : ",";
  for (std::size_t i = 0; i < cells.size(); ++i)
    out += (i ? fieldSeparator : "") + field(cells[i], separators);
  // The line end is written even without cells, so an empty row still takes a line.
  out += "\r\n";
}

}  // namespace

CsvSeparators csvSeparatorsNamed(std::string_view name) {
  // Matching is exact: "Comma" or an empty name gives the German separators.
  return name == "comma" || name == "," ? CsvSeparators::commaAndDecimalPoint
                                        : CsvSeparators::semicolonAndDecimalComma;
}

std::string csvText(const TableText& table, CsvSeparators separators, bool withHeader) {
  std::string out;
  if (withHeader) appendLine(out, table.titles, separators);
  for (const auto& row : table.rows) appendLine(out, row, separators);
  return out;
}

std::vector<std::string> columnTitles(const bTable& table) {
  std::vector<std::string> titles;
  for (long i = 0; i < table.columnCount(); ++i) titles.emplace_back(table.column(i)->title().c_str());
  return titles;
}

bool hasSelectedColumns(const bTable& table) {
  for (long i = 0; i < table.columnCount(); ++i)
    if (table.column(i)->isSelected()) return true;
  return false;
}

std::string selectedColumnsCsv(const bTable& table, const TableText& shown) {
  std::vector<std::size_t> chosen;
  // shown is a separate copy of the texts, so the index is checked against its titles too; a
  // selected column beyond them is left out.
  for (long i = 0; i < table.columnCount() && static_cast<std::size_t>(i) < shown.titles.size(); ++i)
    if (table.column(i)->isSelected()) chosen.push_back(static_cast<std::size_t>(i));
  TableText columns;
  for (std::size_t i : chosen) columns.titles.push_back(shown.titles[i]);
  for (const auto& row : shown.rows) {
    std::vector<std::string> cells;
    // A row too short for a chosen column gets an empty cell, so later cells stay under their
    // titles.
    for (std::size_t i : chosen) cells.push_back(i < row.size() ? row[i] : std::string());
    columns.rows.push_back(std::move(cells));
  }
  // The separators are read once per copy, so a change meanwhile cannot mix two styles in one
  // text.
  return csvText(columns, clipboardSeparators.load());
}

void setClipboardSeparators(CsvSeparators separators) { clipboardSeparators.store(separators); }

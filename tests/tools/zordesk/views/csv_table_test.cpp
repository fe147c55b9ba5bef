// The CSV text of a table: quoting, numbers with either decimal separator,
// fields a spreadsheet would run as formulas.
#include "views/csv_table.h"

#include <gtest/gtest.h>

// Checks the text csvText makes of a table under both separator choices, and how a choice is found
// by name. A cell that is a number, with or without a sign or percent mark, takes the chosen
// decimal separator; other text keeps its points. Quotes depend on the field separator in use, so
// "A; B" needs them in only one of the two forms. A leading '=', '-' or '@' gets an apostrophe
// unless the cell is a number.
TEST(CsvTable, FieldsAsEachSeparatorChoiceWritesThem) {
  struct Case {
    const char* cell;
    const char* german;   // ';' and ','
    const char* english;  // ',' and '.'
  } cases[] = {
      {"12.50", "12,50", "12.50"},
      {"-0.25", "-0,25", "-0.25"},
      {"+1.5%", "+1,5%", "+1.5%"},
      {"5.90 %", "5,90 %", "5.90 %"},
      {"5.90 % x", "5.90 % x", "5.90 % x"},
      {"1200", "1200", "1200"},
      {"10:15:00", "10:15:00", "10:15:00"},
      {"1.2.3", "1.2.3", "1.2.3"},
      {"Bär AG", "Bär AG", "Bär AG"},
      {"A; B", "\"A; B\"", "A; B"},
      {"A, B", "A, B", "\"A, B\""},
      {"say \"hi\"", "\"say \"\"hi\"\"\"", "\"say \"\"hi\"\"\""},
      {"two\nlines", "\"two\nlines\"", "\"two\nlines\""},
      {"=SUM(A1)", "'=SUM(A1)", "'=SUM(A1)"},
      {"-x", "'-x", "'-x"},
      {"@x", "'@x", "'@x"},
      {"", "", ""},
  };
  for (const Case& c : cases) {
    TableText table{{"T"}, {{c.cell}}};
    // With false as the last argument the header line is left out, so the result is the one cell
    // and its line end.
    EXPECT_EQ(csvText(table, CsvSeparators::semicolonAndDecimalComma, false), std::string(c.german) + "\r\n")
        << c.cell;
    EXPECT_EQ(csvText(table, CsvSeparators::commaAndDecimalPoint, false), std::string(c.english) + "\r\n")
        << c.cell;
  }
}

TEST(CsvTable, HeaderLineThenRowsSeparatedAsChosen) {
  TableText table{{"Symbol", "Letzter"}, {{"SAP", "101.5"}, {"BMW", "80"}}};
  EXPECT_EQ(csvText(table, CsvSeparators::semicolonAndDecimalComma),
            "Symbol;Letzter\r\nSAP;101,5\r\nBMW;80\r\n");
  EXPECT_EQ(csvText(table, CsvSeparators::commaAndDecimalPoint), "Symbol,Letzter\r\nSAP,101.5\r\nBMW,80\r\n");
  EXPECT_EQ(csvSeparatorsNamed("comma"), CsvSeparators::commaAndDecimalPoint);
  EXPECT_EQ(csvSeparatorsNamed("semicolon"), CsvSeparators::semicolonAndDecimalComma);
  // An unknown name falls back to the semicolon form.
  EXPECT_EQ(csvSeparatorsNamed("nonsense"), CsvSeparators::semicolonAndDecimalComma);
}

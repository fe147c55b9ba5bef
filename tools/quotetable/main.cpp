// quotetable: turns sample server quote records into quotes with master data
// (TKR2EK), and prints their column texts (KursStammClass::asString) as a
// table with the column titles of the resource library.
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "command_line.h"
#include "samples.h"
#include "zor/zorstd.h"

namespace {

struct Column {
  int id;
  std::size_t width;
  bool alignRight;
};

const Column columns[] = {
    {23, 24, false}, {26, 5, false}, {7, 10, true},  {9, 6, false}, {8, 9, true},   {29, 9, true},
    {28, 10, true},  {12, 10, true}, {14, 10, true}, {11, 9, true}, {24, 8, false}, {25, 6, true},
};

// Characters of a UTF-8 text (continuation bytes do not count).
std::size_t displayWidth(const std::string& text) {
  std::size_t width = 0;
  for (unsigned char c : text) width += (c & 0xC0) != 0x80;
  return width;
}

std::string cell(std::string text, const Column& column) {
  std::size_t width = displayWidth(text);
  std::string padding(width < column.width ? column.width - width : 0, ' ');
  return column.alignRight ? padding + text : text + padding;
}

}  // namespace

int main(int argc, char** argv) {
  zor::cli::CommandLine commandLine(
      "quotetable",
      "Prints a table of sample quotes with master data: the column texts of the quotes\n"
      "under the column titles of the resource library.");
  if (std::optional<int> exit = commandLine.parse(argc, argv)) return *exit;
  std::string line;
  for (const Column& column : columns) line += cell(HaPlColumnId(column.id).asString(-1).str(), column) + " ";
  line.pop_back();
  std::printf("%s\n%s\n", line.c_str(), std::string(displayWidth(line), '-').c_str());

  for (const TKR& record : sampleRecords()) {
    ExtKurs extKurs;
    TKR2EK(&record, &extKurs);
    KursStammClass quote(&extKurs);
    line.clear();
    for (const Column& column : columns) {
      // Record texts are code page 850; the terminal wants UTF-8.
      IString text = quote.asString(column.id, -1);
      line += cell(column.id == 23 ? cp850ToUtf8(text).str() : text.str(), column) + " ";
    }
    line.pop_back();
    std::printf("%s\n", line.c_str());
  }
  return 0;
}

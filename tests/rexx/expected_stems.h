// What the REXX functions should set, computed in C++ from the same replies:
// the line a test script prints for one quote ("|" before each column text of
// the fieldname table, in column order) and the texts of news entries.
#pragma once

#include <string>

#include "zor/cp850.h"
#include "zor/idate.h"
#include "zor/quoteclasses.h"
#include "zor/recordfunctions.h"
#include "zor/tesselprotocol.h"

namespace rexx_test {

inline std::string quoteLine(const TKR& record) {
  ExtKurs extended;
  TKR2EK(&record, &extended);
  KursStammClass quote(&extended);
  std::string line;
  for (int column = 0; column < 30; ++column) {
    IString text = quote.asString(column, -1);
    line += "|" + (column == 22 || column == 23 ? cp850ToUtf8(text.c_str(), text.length())
                                                : std::string(text.c_str(), text.length()));
  }
  return line;
}

inline TKR recordAt(const std::vector<unsigned char>& payload, std::size_t index) {
  TKR record;
  std::memcpy(&record, payload.data() + 6 + index * sizeof(TKR), sizeof record);
  return record;
}

// "date|time|page|text" of a news entry as the functions set them.
inline std::string newsLine(const zor::tessel::NewsEntry& entry) {
  char date[11];
  intDate2Str(date, static_cast<short>(entry.date));
  ITime time(entry.time >> 11, (entry.time >> 5) & 63, (entry.time & 31) * 2);
  return std::string(date) + "|" + time.asString("%X").c_str() + "|" + std::to_string(entry.page) + "|" +
         cp850ToUtf8(entry.text, entry.length);
}

}  // namespace rexx_test

// The safe accessors of the packed records: values read and written by value
// wherever the record lies, also at an odd address (run under UBSan, a float
// reference into the record would be reported here).
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "zor/records.h"

TEST(RecordValues, ReadAndWrittenByValueAtAnyAddress) {
  std::vector<unsigned char> buffer(1 + sizeof(TKR) + 1 + sizeof(Kurs), 0);
  auto* tkr = reinterpret_cast<TKR*>(buffer.data() + 1);  // odd address: values misaligned
  auto* kurs = reinterpret_cast<Kurs*>(buffer.data() + 2 + sizeof(TKR));
  for (std::size_t i = 0; i < kursValueCount; ++i) {
    setValue(*tkr, i, static_cast<float>(i) + 0.5f);
    setValue(*kurs, i, -1.0f);
  }
  EXPECT_EQ(valueOf(*tkr, kvLast), static_cast<float>(kvLast) + 0.5f);
  float sum = 0;
  for (float v : valuesOf(*tkr)) sum += v;
  EXPECT_EQ(sum, 21 * 20 / 2 + 21 * 0.5f);
  for (float v : valuesOf(*kurs)) EXPECT_EQ(v, -1.0f);
  float stored = 0;
  std::memcpy(&stored, buffer.data() + 1 + offsetof(TKR, values) + 4 * kvTime, sizeof stored);
  EXPECT_EQ(stored, static_cast<float>(kvTime) + 0.5f);  // in the record's own bytes
}

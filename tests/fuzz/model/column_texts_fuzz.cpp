// Arbitrary server quote records and ticks through TKR2EK and every column
// text and date/time helper: no crash, no undefined behaviour, no read past a
// record, helper texts within their buffers.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "zor/zorstd.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < sizeof(TKR) + sizeof(Tick) + 2) return 0;
  TKR tkr;
  std::memcpy(&tkr, data, sizeof tkr);
  Tick tick;
  std::memcpy(&tick, data + sizeof tkr, sizeof tick);
  int format = static_cast<std::int8_t>(data[sizeof tkr + sizeof tick]);
  int hapl = data[sizeof tkr + sizeof tick + 1];

  ExtKurs ext;
  TKR2EK(&tkr, &ext);
  KursStammClass quote(&ext);
  TickClass tickClass(&tick);
  for (int column = -1; column <= 31; ++column) {
    (void)quote.asString(column, format).length();
    (void)tickClass.asString(hapl, column, format).length();
  }
  (void)cp850ToUtf8(ext.stamm.name, sizeof ext.stamm.name);

  char buffer[11];
  for (int i = 0; i < kursValueCount; ++i) {
    floatDate2Str(buffer, tkr.values[i]);
    floatTime2Str(buffer, tkr.values[i]);
  }
  short packed;
  std::memcpy(&packed, data, sizeof packed);
  intDate2Str(buffer, packed);
  intTime2Str(buffer, packed);
  return 0;
}

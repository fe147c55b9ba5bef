// Arbitrary stored quotes, updates and key texts through the merge, the day
// roll-over, the keyed quote's update rules and every column text: no crash,
// no undefined behaviour.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "zor/zorstd.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  constexpr std::size_t fixed = 2 * sizeof(ExtKurs) + 4;
  if (size < fixed) return 0;
  ExtKurs stored, update;
  std::memcpy(&stored, data, sizeof stored);
  std::memcpy(&update, data + sizeof stored, sizeof update);
  const std::uint8_t* tail = data + 2 * sizeof(ExtKurs);
  const int format = static_cast<std::int8_t>(tail[0]);
  const IDate date(1998, 1 + tail[1] % 12, 1 + tail[2] % 31);
  const std::uint8_t column = tail[3];
  const IString keyText(reinterpret_cast<const char*>(data + fixed), size - fixed);

  KursStammClass quote(&stored);
  KursStammClass merged = quote << update;
  static_cast<KursClass&>(merged) <<= &update.kurs;
  (void)merged.reorg(date);
  (void)merged.asString(column, format).length();

  WPExtKurs keyed{WPKey(keyText)};
  keyed.setExtKurs(stored);
  keyed.updateExtKurs(update);
  for (long c = -1; c <= 31; ++c) (void)keyed.string(c, format).length();
  (void)keyed.key.asString().length();
  (void)WPKey(update.kurs).string(24, format).length();
  return 0;
}

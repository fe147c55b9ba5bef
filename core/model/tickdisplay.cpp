// TickClass::asString: the display text of each tick column. A recent tick
// (dated today minus two days or later) carries the trade quantity, bid and
// ask; an older one carries the day's open, high and low in those slots.
#include <cstdio>

#include "displaytext.h"
#include "zor/idate.h"
#include "zor/tickclass.h"

namespace zor {

using namespace displaytext;

namespace {

constexpr int tickPriceDecimals = 4;  // format -1 of a tick price

bool isGermanSuffixVenue(long hapl) { return hapl == 2 || hapl == 52 || (hapl >= 10 && hapl <= 16); }

// A value carried below -1 as -(x + 1).
double carried(float slot) { return -(static_cast<double>(slot) + 1); }

}  // namespace

bool TickClass::isRecent() const {
  IDate date(m_tick.year + 1900, m_tick.month, m_tick.day);
  return date >= IDate::today() - 2;
}

IString TickClass::asString(int hapl, int column, int format) {
  const Tick& t = m_tick;
  int decimals = format == -1 ? tickPriceDecimals : format;
  auto price = [decimals](double value) { return value > 0 ? priceText(value, decimals) : IString(); };
  switch (column) {
    case 8:
      return timeText(t.hour, t.minute, t.second, format);
    case 30: {
      char buffer[16];
      int length = format == -2 ? std::snprintf(buffer, sizeof buffer, "%02d.%02d", t.day, t.month)
                                : std::snprintf(buffer, sizeof buffer, "%02d.%02d.%02d", t.day, t.month,
                                                (t.year + 1900) % 100);
      return IString(buffer, static_cast<std::size_t>(length));
    }
    case 10:
      return t.quantity > 0 && isRecent() ? quantityText(t.quantity) : IString();
    case 11:
      return t.volume > 0 ? quantityText(t.volume) : IString();
    case 18:
      return t.volume < -1 ? quantityText(carried(t.volume)) : IString();
    case 7:
      return price(t.price);
    case 12:
      return isRecent() ? price(t.bid) : IString();
    case 14:
      return isRecent() ? price(t.ask) : IString();
    case 4:
      return isRecent() ? IString() : price(t.quantity);
    case 5:
      return isRecent() ? IString() : price(t.bid);
    case 6:
      return isRecent() ? IString() : price(t.ask);
    case 19:
      return t.price < -1 ? price(carried(t.price)) : IString();
    case 9:
      if (t.bid < -1 && isGermanSuffixVenue(hapl)) return suffixText(integerPart(carried(t.bid)));
      if (t.quantity < -1 && (hapl == 41 || hapl == 42)) return issuerText(integerPart(carried(t.quantity)));
      return IString();
    default:
      return IString();
  }
}

}  // namespace zor

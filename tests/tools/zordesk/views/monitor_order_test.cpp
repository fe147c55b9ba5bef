// MonitorOrder and foldGerman: the sorted and filtered order of a monitor's
// rows, without a window.
#include "views/monitor_order.h"

#include <gtest/gtest.h>

#include <vector>

#include "desk_samples.h"
#include "views/german_fold.h"
#include "zor/quoteclasses.h"

namespace {

// The shown order as security numbers.
std::vector<long> shownSecurities(const MonitorOrder& order, const std::vector<KursStammClass>& quotes) {
  std::vector<long> shown;
  for (long place = 1; place <= order.shownRows(); ++place)
    shown.push_back(quotes[static_cast<std::size_t>(order.rowAt(place) - 1)].kurs()->securityNumber);
  return shown;
}

TEST(GermanFold, CaseUmlautsAndSharpS) {
  EXPECT_EQ(foldGerman("Äpfel Öl Übel ß Straße"), "apfel ol ubel ss strasse");
  EXPECT_EQ(foldGerman("Café NIÑO"), "cafe nino");
  EXPECT_EQ(foldGerman("A&B 100%"), "a&b 100%");
}

TEST(MonitorOrder, SortsByValueKeepsOrderOnUpdatesAndFilters) {
  // Names in code page 850 (0x8E Ä, 0x99 Ö, 0x81 ü): German order puts Äpfel
  // beside Apfel and Öl before Oase's successor Zucker.
  const char* names[] = {"Zucker", "\x8Epfel", "Oase", "\x99l", "Apfel AG", "B\x81ro"};
  const float lasts[] = {5.0f, 50.0f, -1.0f, 9.5f, 100.0f, 20.0f};  // -1: no last price
  const float times[] = {93000, 101500, 90000, 94500, 80000, 120000};
  std::vector<KursStammClass> quotes;
  for (int i = 0; i < 6; ++i) {
    ExtKurs entry = stockEntry(1, i + 1, ("S" + std::to_string(i + 1)).c_str(), names[i], lasts[i]);
    entry.kurs.values[kvTime] = times[i];
    quotes.emplace_back(&entry);
  }
  auto source = [&] { return quotes; };
  MonitorOrder order;
  order.rebuild(source);
  EXPECT_FALSE(order.active());
  EXPECT_EQ(shownSecurities(order, quotes), (std::vector<long>{1, 2, 3, 4, 5, 6}));

  struct Case {
    long column;
    MonitorOrder::Direction direction;
    std::vector<long> expected;
  };
  const Case cases[] = {
      {7, MonitorOrder::ascending, {1, 4, 6, 2, 5, 3}},   // numbers, no last price last
      {7, MonitorOrder::descending, {5, 2, 6, 4, 1, 3}},  // and last again
      {8, MonitorOrder::ascending, {5, 3, 1, 4, 2, 6}},   // times
      {23, MonitorOrder::ascending, {2, 5, 6, 3, 4, 1}},  // Äpfel, Apfel AG, Büro, Oase, Öl, Zucker
      {23, MonitorOrder::descending, {1, 4, 3, 6, 5, 2}},
  };
  for (const Case& c : cases) {
    order.setSort(c.column, c.direction, source);
    EXPECT_EQ(shownSecurities(order, quotes), c.expected)
        << "column " << c.column << " direction " << c.direction;
  }

  order.setSort(7, MonitorOrder::ascending, source);
  Kurs update = lastUpdate(1, 1, 60.0f, 100000.0f);  // 5 -> 60: from first to before 100
  static_cast<KursClass&>(quotes[0]) <<= update;
  EXPECT_TRUE(order.update(1, quotes[0]));
  EXPECT_EQ(shownSecurities(order, quotes), (std::vector<long>{4, 6, 2, 1, 5, 3}));
  EXPECT_EQ(order.placeOf(1), 4);
  update = lastUpdate(1, 1, 55.0f, 100100.0f);  // still between 50 and 100
  static_cast<KursClass&>(quotes[0]) <<= update;
  EXPECT_FALSE(order.update(1, quotes[0]));
  // The key changed in place is the one later moves are sorted against:
  // 50 -> 57 now goes behind the 55.
  update = lastUpdate(1, 2, 57.0f, 100200.0f);
  static_cast<KursClass&>(quotes[1]) <<= update;
  EXPECT_TRUE(order.update(2, quotes[1]));
  EXPECT_EQ(shownSecurities(order, quotes), (std::vector<long>{4, 6, 1, 2, 5, 3}));
  update = lastUpdate(1, 5, 200.0f, 100300.0f);  // the last price shown stays before the missing one
  static_cast<KursClass&>(quotes[4]) <<= update;
  EXPECT_FALSE(order.update(5, quotes[4]));
  EXPECT_EQ(shownSecurities(order, quotes), (std::vector<long>{4, 6, 1, 2, 5, 3}));

  order.setFilter("öL", source);  // "öL": Öl only, by symbol or name
  EXPECT_EQ(shownSecurities(order, quotes), (std::vector<long>{4}));
  order.setFilter("apf", source);
  EXPECT_EQ(shownSecurities(order, quotes), (std::vector<long>{2, 5}));  // still by last: 50, 100
  EXPECT_EQ(order.placeOf(1), 0);
  order.setFilter("s3", source);  // the symbol
  EXPECT_EQ(shownSecurities(order, quotes), (std::vector<long>{3}));
  order.setSort(7, MonitorOrder::unsorted, source);
  order.setFilter("", source);
  EXPECT_FALSE(order.active());

  EXPECT_EQ(MonitorOrder::nextDirection(0, MonitorOrder::unsorted, 7), MonitorOrder::ascending);
  EXPECT_EQ(MonitorOrder::nextDirection(7, MonitorOrder::ascending, 7), MonitorOrder::descending);
  EXPECT_EQ(MonitorOrder::nextDirection(7, MonitorOrder::descending, 7), MonitorOrder::unsorted);
  EXPECT_EQ(MonitorOrder::nextDirection(7, MonitorOrder::descending, 8), MonitorOrder::ascending);
}

}  // namespace

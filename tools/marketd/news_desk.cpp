// NewsDesk: generated headlines and pages (news_desk.h).
#include "news_desk.h"

#include <algorithm>
#include <cstdio>

#include "hashing.h"
#include "names.h"
#include "zor/identifiers.h"

namespace marketd {

namespace {

// {C} and {D} are company names, {P} a percentage, {E} an amount in euro,
// {O} a price of oil, {N} a number of jobs.
const char* const headlines[] = {
    "{C}: Umsatz im Halbjahr um {P} % gestiegen",
    "{C} erhöht Dividende auf {E} Euro je Aktie",
    "Ad-hoc: {C} übernimmt Mehrheit an {D}",
    "{C} senkt Prognose für das laufende Geschäftsjahr",
    "Aktien Frankfurt: Standardwerte schließen {UP}",
    "Devisen: Dollar {UP} gegen Euro",
    "Renten: Rendite zehnjähriger Anleihen bei {P} %",
    "{C}: Auftragseingang deutlich über Vorjahr",
    "Hauptversammlung von {C} billigt Kapitalerhöhung",
    "Rohstoffe: Ölpreis steigt auf {O} Dollar je Barrel",
    "Konjunktur: Geschäftsklima verbessert sich überraschend",
    "{C} und {D} prüfen Zusammenschluss",
    "Börse: Umsätze im Parketthandel rückläufig",
    "{C} streicht {N} Stellen in der Verwaltung",
};
// These texts do not pass through fill, so a mark in braces would appear literally on the page.
const char* const bodies[] = {
    "Der Vorstand begründete den Schritt mit der Entwicklung der Märkte.",
    "Analysten hatten mit einem ähnlichen Ergebnis gerechnet.",
    "Die Aktie reagierte im frühen Handel mit leichten Gewinnen.",
    "Händler sprachen von einem ruhigen Geschäft bei geringen Umsätzen.",
    "Für das kommende Jahr rechnet das Unternehmen mit weiterem Wachstum.",
    "Einzelheiten will die Gesellschaft auf der Bilanzpressekonferenz nennen.",
    "Der Aufsichtsrat muss dem Vorhaben noch zustimmen.",
    "Im Vergleich zum Vorjahr ergibt sich ein Plus von knapp fünf Prozent.",
};
const char* const directions[] = {"fester", "schwächer", "uneinheitlich", "kaum verändert"};

// Expects text already in code page 850 and inserts values in the same encoding. A value is drawn
// even for a mark the text lacks, so editing the marks of a headline does not shift the later
// draws.
std::string fill(std::string text, Stream& random) {
  auto replace = [&text](const std::string& mark, const std::string& with) {
    // Searches from the start after each replacement, so a replacement containing its own mark
    // would loop without end.
    for (std::size_t at; (at = text.find(mark)) != std::string::npos;) text.replace(at, mark.size(), with);
  };
  char number[32];
  std::snprintf(number, sizeof number, "%ld,%ld", random.between(1, 25), random.between(0, 9));
  replace("{P}", number);
  std::snprintf(number, sizeof number, "%ld,%02ld", random.between(0, 4), random.between(0, 99));
  replace("{E}", number);
  std::snprintf(number, sizeof number, "%ld", random.between(55, 120));
  replace("{O}", number);
  std::snprintf(number, sizeof number, "%ld", random.between(5, 200) * 10);
  replace("{N}", number);
  replace("{UP}", toCp850(directions[random.between(0, 3)]));
  replace("{C}", germanCompany(random));
  replace("{D}", germanCompany(random));
  // With one byte per character the cut cannot split an umlaut.
  return text.substr(0, 255);
}

template <std::size_t n>
const char* pick(Stream& random, const char* const (&texts)[n]) {
  return texts[random.between(0, static_cast<long>(n) - 1)];
}

std::vector<NewsItem> generate(std::uint64_t seed, const IDate& date) {
  std::vector<NewsItem> items;
  for (long category = 2; category <= 15; ++category) {
    // Each category has its own stream from seed, date and category, so a change in one category's
    // items leaves the others as they were.
    Stream random(
        hash(seed, static_cast<std::uint64_t>(date.julianDate()), static_cast<std::uint64_t>(category)));
    long first = NewsId(category).firstNewsNumber();
    long count = random.between(6, 20);
    std::vector<long> times;
    for (long i = 0; i < count; ++i) times.push_back(random.between(6 * 3600, 22 * 3600 - 1));
    // Times are sorted before pages are numbered, so within a category a higher page is never
    // earlier. They lie between 6:00:00 and 21:59:59.
    std::sort(times.begin(), times.end());
    for (long i = 0; i < count; ++i) {
      NewsItem item;
      item.page = static_cast<std::uint16_t>(first + i);
      item.seconds = times[static_cast<std::size_t>(i)];
      item.headline = fill(toCp850(pick(random, headlines)), random);
      item.text = item.headline + "\n";
      long lines = random.between(2, 4);
      for (long line = 0; line < lines; ++line) {
        item.text += toCp850(pick(random, bodies));
        // Separates the body lines only; the last one ends without a line break.
        if (line + 1 < lines) item.text += "\r\n";
      }
      items.push_back(std::move(item));
    }
  }
  std::sort(items.begin(), items.end(), [](const NewsItem& a, const NewsItem& b) { return a.page < b.page; });
  return items;
}

}  // namespace

// The lock is held while a day is generated, so threads asking for the same new date build it once
// and the others wait. Callers share ownership of the list, so it stays valid for them after it
// has been dropped from m_days.
std::shared_ptr<const std::vector<NewsItem>> NewsDesk::day(const IDate& date) {
  std::lock_guard<std::mutex> lock(m_lock);
  auto found = m_days.find(date.julianDate());
  if (found != m_days.end()) return found->second;
  auto items = std::make_shared<const std::vector<NewsItem>>(generate(m_seed, date));
  // Making room before the insert keeps the new list even when its date is older than those
  // already held.
  if (m_days.size() >= datesKept) m_days.erase(m_days.begin());  // the oldest date
  m_days.emplace(date.julianDate(), items);
  return items;
}

}  // namespace marketd

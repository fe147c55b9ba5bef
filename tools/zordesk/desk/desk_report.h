// The desktop report: a text file describing the open desktop, for scripts
// and tests that check what a run left behind. One line per document window,
// back to front as saved:
//   window <type> "<title>" at <rectangle> [maximised] [minimised]: <contents>
// (place from the upper-left of the client area, the restore rectangle of a
// maximised window), then for every quote monitor its first rows as shown:
//   quote <hapl> <security>/<expiry>/<strike> last <text> time <text>
// then the feed's updates for instruments not in the store, held and dropped:
//   held <n> dropped <n>
// and last what the status bar shows and each link's state:
//   status <the status bar's text>
//   link <key> <phase> attempt <n> lost-since <hh:mm:ss|-> last <hh:mm:ss|-> rate <n> updates <n> reason
//   "<text>"
// The file is written beside its name and renamed into place.
#pragma once

#include <string>

class QuoteDesk;
class QuoteStore;

// How many rows of each monitor the report lists.
inline constexpr long reportedRows = 20;

bool writeDeskReport(QuoteDesk& desk, QuoteStore& quotes, const std::string& path);

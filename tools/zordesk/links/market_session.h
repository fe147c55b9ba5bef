// MarketSession: the desktop's link to the market-data server. A worker
// thread opens a client session (TesselClient, over the connection library),
// loads the stock list of every venue a window asks for into the QuoteStore,
// fetches headlines and news pages into the NewsStore and, once the venues
// asked for at the start are loaded, subscribes to the server's quote feed
// (QuoteFeedClient), whose updates the store merges. Headline ranges that
// windows watch are fetched again every few seconds.
//
// Requests run strictly one after the other on the worker (a session is
// sequential); windows only queue them and learn of the results through the
// stores' observers, so a window thread never waits for the network.
//
// Every request has a deadline (setTimeout, 10 s unless set). A request that
// fails for want of the link (closed, refused, timed out) ends the session:
// its state (link()) turns lost with the reason, and the worker connects
// again with back-off (ReconnectBackoff). A loss of the feed makes the worker
// check its own link at once; otherwise it is checked at every refresh. After
// each connect the worker resynchronises: the stock list of every venue
// asked for is loaded again (quotes that traded later than the list's stay),
// watched headline ranges and pages not yet received are fetched again.
// stop() cancels the request in flight (TesselClient::cancel), so it returns
// promptly whatever the server does.
//
// Threads: every public operation may be called from any thread.
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <utility>

#include "links/quote_feed_client.h"
#include "stores/news_store.h"
#include "stores/quote_store.h"
#include "stores/trade_store.h"

namespace zor {
class TesselClient;
}
using zor::TesselClient;

class MarketSession {
 public:
  MarketSession(QuoteStore& quotes, NewsStore& news);
  ~MarketSession();
  MarketSession(const MarketSession&) = delete;
  MarketSession& operator=(const MarketSession&) = delete;

  // Starts the worker: it connects to the server at host ("host:port" of the
  // control port), runs what was asked for so far, then subscribes to the
  // quote feed at feedAddress (HOST:PORT; none when empty).
  void start(const std::string& host, const std::string& feedAddress);
  // Ends the feed and the worker; requests not yet run are dropped.
  void stop();
  // Ends the back-off wait of the session and of the quote feed: both try
  // to connect now (a link that is up is left alone).
  void connectNow();
  // Before start: the deadline of connect and of every request.
  void setTimeout(std::chrono::milliseconds limit) { m_timeout = limit; }
  std::chrono::milliseconds timeout() const { return m_timeout; }

  // Loads the venue's stock list (once per venue).
  void requestVenue(long hapl);
  // Fetches the headlines of pages first .. first + count - 1 now and every
  // refresh interval from then on.
  void watchHeadlines(long first, long count);
  // Fetches a news page (again when asked again: pages may be corrected).
  void requestNewsPage(long page);
  // The trades of an instrument into trades(): fetched now and every refresh
  // interval while watched (each watchTrades is ended by one unwatchTrades);
  // a held trade the server no longer tells (a new day) starts them afresh.
  void watchTrades(const TradeKey& key);
  void unwatchTrades(const TradeKey& key);
  // Fetches a watched instrument's new trades now (once, however often asked
  // before the fetch runs).
  void refreshTrades(const TradeKey& key);
  TradeStore& trades() { return m_trades; }

  // "verbunden", or why there is no session; for the status line.
  std::string status() const;
  bool connected() const { return m_connected; }
  const QuoteFeedClient& feed() const { return m_feed; }
  QuoteFeedClient& feed() { return m_feed; }
  LinkState& link() { return m_link; }

  static constexpr int refreshSeconds = 5;
  static constexpr long stockListPiece = 2000;         // records per stock-list request
  static constexpr std::size_t tradesPerFetch = 5000;  // at most, per instrument and fetch

 private:
  void run(std::string host, std::string feedAddress);
  // Runs the jobs while the link holds; returns when stopping or lost.
  void serve(const std::string& feedAddress, bool& feedStarted);
  // The jobs of a fresh session: every venue, watched range and pending page.
  void resynchronise();
  // Waits for the delay or stop(); false when stopping.
  bool pause(std::chrono::milliseconds delay);
  // Notes a request's outcome: a request without a reply for want of the
  // link ends the session.
  bool replied(bool got);
  void queue(std::function<void()> job);
  void loadVenue(long hapl);
  void fetchHeadlines(long first, long count);
  void fetchPage(long page);
  void fetchTrades(const TradeKey& key);
  void queueTradeFetch(const TradeKey& key);  // with m_mutex held
  void checkLink();
  void setStatus(std::string text);

  QuoteStore& m_quotes;
  NewsStore& m_news;
  QuoteFeedClient m_feed;
  TradeStore m_trades;
  LinkState m_link{"session", "Sitzung"};
  int m_feedListener = 0;
  std::chrono::milliseconds m_timeout{10000};
  std::unique_ptr<TesselClient> m_client;  // the worker's; replaced under m_mutex (stop() cancels it)
  bool m_linkFailed = false;               // the worker's

  mutable std::mutex m_mutex;
  std::condition_variable m_wake;
  std::deque<std::function<void()>> m_jobs;
  std::set<long> m_venues;                    // asked for
  std::set<std::pair<long, long>> m_watched;  // headline ranges
  std::set<long> m_pendingPages;              // asked for, not yet received
  std::map<TradeKey, int> m_watchedTrades;    // instrument, windows watching it
  std::set<TradeKey> m_queuedTradeFetches;
  std::string m_status = "nicht verbunden";
  bool m_stopping = false;
  bool m_connectNow = false;
  std::atomic<bool> m_connected{false};
  std::thread m_worker;
};

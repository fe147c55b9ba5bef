// MarketSession: the worker, its queue and the replies it files.
#include "links/market_session.h"

#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "links/reconnect_backoff.h"
#include "links/session_reason.h"
#include "zor/cp850.h"
#include "zor/recordfunctions.h"
#include "zor/requestobjects.h"
#include "zor/tesselclient.h"
#include "zor/tesselprotocol.h"

namespace {

std::string packedDateText(std::uint16_t date) {
  char text[11];
  intDate2Str(text, static_cast<short>(date));
  return text;
}

std::string packedTimeText(std::uint16_t time) {
  char text[9];
  intTime2Str(text, static_cast<short>(time));
  return text;
}

}  // namespace

MarketSession::MarketSession(QuoteStore& quotes, NewsStore& news)
    : m_quotes(quotes), m_news(news), m_feed(quotes) {
  // A lost feed usually means a lost server: the worker checks its link now.
  m_feedListener = m_feed.link().addListener([this](LinkPhase phase) {
    // This runs on whichever thread changed the feed's phase, so it only queues the check. The
    // worker alone talks to the server.
    if (phase == LinkPhase::lost) queue([this] { checkLink(); });
  });
}

MarketSession::~MarketSession() {
  // The worker and the feed must have ended before members go. The listener is removed after that
  // because it captures this and the feed may report a phase change while stopping.
  stop();
  m_feed.link().removeListener(m_feedListener);
}

void MarketSession::start(const std::string& host, const std::string& feedAddress) {
  std::lock_guard<std::mutex> lock(m_mutex);
  // A second call does nothing, and neither does a call after stop().
  if (m_worker.joinable() || m_stopping) return;
  m_worker = std::thread([this, host, feedAddress] { run(host, feedAddress); });
}

// The flag is set and the client cancelled under one lock, so the worker cannot exchange the
// client in between. The lock is released before the join because the worker needs it to finish.
// The feed is stopped last, since the worker may still be starting it until it has ended.
void MarketSession::stop() {
  {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_stopping = true;
    m_jobs.clear();
    if (m_client) m_client->cancel();  // the request in flight ends now
  }
  m_wake.notify_all();
  if (m_worker.joinable()) m_worker.join();
  m_feed.stop();
}

void MarketSession::queue(std::function<void()> job) {
  {
    std::lock_guard<std::mutex> lock(m_mutex);
    // Jobs that come after stop() are dropped. Jobs queued while there is no connection wait, and
    // resynchronise() replaces them with fresh ones.
    if (m_stopping) return;
    m_jobs.push_back(std::move(job));
  }
  m_wake.notify_one();
}

void MarketSession::requestVenue(long hapl) {
  {
    std::lock_guard<std::mutex> lock(m_mutex);
    // A venue is loaded once however many windows ask. It stays in the set so that resynchronise()
    // can load it again after a reconnect.
    if (!m_venues.insert(hapl).second) return;
  }
  m_quotes.expectVenue(hapl);  // the feed's updates for it are held until its list is in
  queue([this, hapl] { loadVenue(hapl); });
}

void MarketSession::watchHeadlines(long first, long count) {
  {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_watched.insert({first, count});
  }
  queue([this, first, count] { fetchHeadlines(first, count); });
}

void MarketSession::requestNewsPage(long page) {
  {
    std::lock_guard<std::mutex> lock(m_mutex);
    // The page stays pending until a reply arrives, so a request lost with the link is repeated
    // after the reconnect.
    m_pendingPages.insert(page);
  }
  queue([this, page] { fetchPage(page); });
}

void MarketSession::watchTrades(const TradeKey& key) {
  {
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_stopping) return;
    // Counts the watchers of a key: with two windows on one instrument, closing the first leaves 1
    // and the refreshes go on.
    ++m_watchedTrades[key];
    queueTradeFetch(key);
  }
  m_wake.notify_one();
}

void MarketSession::unwatchTrades(const TradeKey& key) {
  std::lock_guard<std::mutex> lock(m_mutex);
  auto at = m_watchedTrades.find(key);
  if (at != m_watchedTrades.end() && --at->second <= 0) m_watchedTrades.erase(at);
}

void MarketSession::refreshTrades(const TradeKey& key) {
  {
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_stopping || m_watchedTrades.count(key) == 0) return;
    queueTradeFetch(key);
  }
  m_wake.notify_one();
}

// The caller holds m_mutex and wakes the worker itself where needed. The set keeps one waiting
// fetch per key, so a burst of refreshes does not fill the queue.
void MarketSession::queueTradeFetch(const TradeKey& key) {
  if (!m_queuedTradeFetches.insert(key).second) return;  // one is waiting already
  m_jobs.push_back([this, key] { fetchTrades(key); });
}

std::string MarketSession::status() const {
  std::lock_guard<std::mutex> lock(m_mutex);
  return m_status;
}

void MarketSession::setStatus(std::string text) {
  std::lock_guard<std::mutex> lock(m_mutex);
  m_status = std::move(text);
}

// Waits out the delay between two attempts and answers false when the session is stopping. A
// wake-up from queue() only tests the condition again, while connectNow() ends the wait, and its
// wish is used up here.
bool MarketSession::pause(std::chrono::milliseconds delay) {
  std::unique_lock<std::mutex> lock(m_mutex);
  m_wake.wait_for(lock, delay, [this] { return m_stopping || m_connectNow; });
  m_connectNow = false;
  return !m_stopping;
}

void MarketSession::connectNow() {
  {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_connectNow = true;
  }
  m_wake.notify_all();
  m_feed.connectNow();
}

// Files the outcome of the request just made and hands it back, so a job can stop on false. A lost
// link makes serve() return once the job is done. Any other error is shown, and the session
// carries on.
bool MarketSession::replied(bool got) {
  if (got) {
    m_link.received();
    return true;
  }
  const unsigned long code = m_client->lastError();
  if (TesselClient::linkLost(code)) {
    m_linkFailed = true;  // connect again
    return false;
  }
  m_link.requestFailed(sessionReason(code));
  std::fprintf(stderr, "zordesk: request failed: %s (%lu)\n", m_client->lastErrorText().c_str(), code);
  return false;
}

void MarketSession::resynchronise() {
  std::lock_guard<std::mutex> lock(m_mutex);
  m_jobs.clear();  // what was asked for is all in the sets below
  for (long hapl : m_venues) m_jobs.push_back([this, hapl] { loadVenue(hapl); });
  // A lambda cannot capture structured bindings by name before C++20, hence the copies first =
  // first and count = count.
  for (auto [first, count] : m_watched)
    m_jobs.push_back([this, first = first, count = count] { fetchHeadlines(first, count); });
  for (long page : m_pendingPages) m_jobs.push_back([this, page] { fetchPage(page); });
  // The fetches these keys stood for went with the cleared jobs. Keys left here would make
  // queueTradeFetch() believe a fetch is still waiting and skip it.
  m_queuedTradeFetches.clear();
  for (const auto& watched : m_watchedTrades) queueTradeFetch(watched.first);
}

// Each round makes a new client, connects, serves until the link fails or the session stops, then
// reports the loss and waits with back-off. Only stopping leaves the loop.
void MarketSession::run(std::string host, std::string feedAddress) {
  ReconnectBackoff backoff;
  // Without a feed address the feed counts as started, so serve() never tries it.
  bool feedStarted = feedAddress.empty();
  for (;;) {
    m_link.connecting(backoff.failures() + 1, LinkSnapshot::Clock::now());
    {
      auto client = std::make_unique<TesselClient>(static_cast<short>(::getpid() & 0x7fff));
      client->setTimeout(m_timeout);
      std::lock_guard<std::mutex> lock(m_mutex);
      if (m_stopping) break;
      // Published under the lock together with the test of m_stopping: stop() either finds this
      // client to cancel, or the worker sees the flag and leaves.
      m_client = std::move(client);
    }
    // Connecting can take long, so it runs without the lock, leaving other threads free to queue
    // jobs or stop the session.
    unsigned long rc = m_client->connect(host.c_str());
    if (rc == 0) {
      m_connected = true;
      m_linkFailed = false;
      {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_connectNow = false;  // a wish of the wait that is over
      }
      backoff.reset();
      m_link.connected();
      setStatus("verbunden mit " + host);
      resynchronise();
      serve(feedAddress, feedStarted);
      m_connected = false;
    }
    // The texts are taken now because the client is destroyed in the block below.
    const std::string reason = sessionReason(m_client->lastError());
    const std::string english =
        m_client->lastErrorText() + " (" + std::to_string(m_client->lastError()) + ")";
    {
      // Declared before the guard because locals are destroyed in reverse order: the mutex is
      // released first, then the client goes.
      std::unique_ptr<TesselClient> ended;  // closed outside the lock
      std::lock_guard<std::mutex> lock(m_mutex);
      ended = std::move(m_client);
      if (m_stopping) break;
    }
    m_link.lost(reason);
    setStatus("keine Verbindung zu " + host + ": " + reason);
    std::fprintf(stderr, "zordesk: session with %s lost: %s\n", host.c_str(), english.c_str());
    const std::chrono::milliseconds delay = backoff.next();
    // Publishes the time of the next try for the status text. The top of the loop sets it to now
    // once the attempt begins.
    m_link.connecting(
        backoff.failures() + 1,
        LinkSnapshot::Clock::now() + std::chrono::duration_cast<LinkSnapshot::Clock::duration>(delay));
    if (!pause(delay)) break;
  }
  m_link.off();
}

// Works off the jobs in order, then starts the feed, then refreshes periodically. feedStarted
// belongs to run() and outlives a reconnect, so the feed is started only once.
void MarketSession::serve(const std::string& feedAddress, bool& feedStarted) {
  auto nextRefresh = std::chrono::steady_clock::now() + std::chrono::seconds(refreshSeconds);
  std::unique_lock<std::mutex> lock(m_mutex);
  while (!m_stopping && !m_linkFailed) {
    if (!m_jobs.empty()) {
      std::function<void()> job = std::move(m_jobs.front());
      m_jobs.pop_front();
      // Jobs lock m_mutex themselves and may wait for the server, so the lock must be open while
      // one runs.
      lock.unlock();
      job();
      lock.lock();
      continue;
    }
    if (!feedStarted) {  // the stock lists asked for at the start are in: the feed's updates now find them
      feedStarted = true;
      lock.unlock();
      std::string problem = m_feed.start(feedAddress);  // reconnects by itself from now on
      if (!problem.empty()) std::fprintf(stderr, "zordesk: quote feed: %s\n", problem.c_str());
      lock.lock();
      continue;
    }
    if (std::chrono::steady_clock::now() >= nextRefresh) {
      // Set before the jobs are added, so the next pass runs them instead of refreshing again.
      nextRefresh = std::chrono::steady_clock::now() + std::chrono::seconds(refreshSeconds);
      m_jobs.push_back([this] { m_quotes.rollOverIfNewDay(); });
      m_jobs.push_back([this] { checkLink(); });
      for (auto [first, count] : m_watched) {
        m_jobs.push_back([this, first = first, count = count] { fetchHeadlines(first, count); });
      }
      for (const auto& watched : m_watchedTrades) queueTradeFetch(watched.first);
      continue;
    }
    // May wake early for a new job, for stopping or for no reason, so the loop tests everything
    // again.
    m_wake.wait_until(lock, nextRefresh);
  }
}

// A stock count of the first venue asked for (or of venue 2): the cheapest
// question the server answers.
void MarketSession::checkLink() {
  long hapl = 2;
  {
    std::lock_guard<std::mutex> lock(m_mutex);
    if (!m_venues.empty()) hapl = *m_venues.begin();
  }
  // A count of 0 can mean an empty venue or a failed request. Asking for one record tells them
  // apart, because only a failure gives no reply.
  if (m_client->requestStockCount(hapl) == 0) replied(m_client->requestStocks(hapl, 0, 0, 0, 1).has_value());
}

void MarketSession::loadVenue(long hapl) {
  short count = m_client->requestStockCount(hapl);
  if (count == 0 && !replied(m_client->requestStocks(hapl, 0, 0, 0, 1).has_value()))
    return;  // no answer at all
  std::vector<ExtKurs> records;
  long securityNumber = 0, expiryCode = 0, strike = 0;
  bool lastKeyTaken = false;  // the next piece starts at the key of the last record taken
  // Fetches the list in pieces, each starting at the key of the last record taken. Were
  // stockListPiece 100 and count 250, it would ask for 100, then 101 and 101 records. The repeated
  // first record is dropped each time, giving 100, 200 and 250.
  while (static_cast<long>(records.size()) < count) {
    std::optional<TesselBlock> payload = m_client->requestStocks(hapl, securityNumber, expiryCode, strike,
                                                                 stockListPiece + (lastKeyTaken ? 1 : 0));
    if (!replied(payload.has_value())) return;  // loaded again after the reconnect
    // The reply's quote block, decoded by the stock-list request object.
    RequestHaplObject decoded(zor::tessel::typeStocks, IString(), hapl);
    decoded.setBuffer(payload->data(), static_cast<unsigned long>(payload->size()));
    decoded.decodeData();
    KursBlock* block = decoded.kursBlock();
    long fresh = 0;
    for (long i = 0; block && i < block->count; ++i) {
      ExtKurs record;
      std::memcpy(&record, kursRecords(block) + i, sizeof record);
      // Only a first record with the same key is dropped. If that instrument has left the server's
      // list, the piece starts with a different one, which is kept.
      if (lastKeyTaken && i == 0 && record.kurs.securityNumber == securityNumber &&
          record.kurs.expiryCode == expiryCode && record.kurs.strike == strike)
        continue;
      records.push_back(record);
      securityNumber = record.kurs.securityNumber;
      expiryCode = record.kurs.expiryCode;
      strike = record.kurs.strike;
      ++fresh;
    }
    std::free(block);  // the application's, as for every decoded block
    // The server has nothing beyond this key although the count promised more. Without this exit
    // the same request would repeat for ever.
    if (fresh == 0) break;
    lastKeyTaken = true;
  }
  // The store gets the list in one go, so a load broken off halfway hands over nothing.
  m_quotes.loadStockList(hapl, records.data(), records.size());
}

void MarketSession::fetchHeadlines(long first, long count) {
  std::optional<TesselBlock> payload = m_client->requestHeadLines(first, count, 0);
  if (!replied(payload.has_value())) return;
  // The reply starts with a 16-bit number of entries, and the entries follow from offset 2.
  std::size_t entries = zor::tessel::readU16(payload->data());
  std::size_t offset = 2;
  std::vector<Headline> headlines;
  zor::tessel::NewsEntry entry;
  for (std::size_t i = 0; i < entries; ++i) {
    // An entry that cannot be read ends the loop, and the headlines read before it are still
    // filed.
    if (!zor::tessel::readNewsEntry(payload->data(), payload->size(), &offset, &entry)) break;
    // The range excludes its end: with first 1 and count 3, pages 1 to 3 are kept and page 4 is
    // dropped.
    if (entry.page < first || entry.page >= first + count) continue;
    // The text may fill its whole length without a terminating null, so the search is bounded.
    std::size_t length = strnlen(entry.text, entry.length);
    headlines.push_back(Headline{entry.page, packedDateText(entry.date), packedTimeText(entry.time),
                                 cp850ToUtf8(entry.text, length)});
  }
  m_news.addHeadlines(headlines);
}

void MarketSession::fetchPage(long page) {
  std::optional<TesselBlock> payload = m_client->requestNewsPage(page, 0);
  if (!replied(payload.has_value())) return;
  {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_pendingPages.erase(page);
  }
  std::size_t offset = 0;
  zor::tessel::NewsEntry entry;
  if (!zor::tessel::readNewsEntry(payload->data(), payload->size(), &offset, &entry)) return;
  // Unlike the headlines, the page text goes to the store without conversion to UTF-8.
  m_news.addPage(page, packedDateText(entry.date), packedTimeText(entry.time),
                 std::string(entry.text, strnlen(entry.text, entry.length)));
}

void MarketSession::fetchTrades(const TradeKey& key) {
  {
    std::lock_guard<std::mutex> lock(m_mutex);
    // Removed before the request goes out, so a refresh arriving during the fetch queues another
    // one.
    m_queuedTradeFetches.erase(key);
    if (m_watchedTrades.count(key) == 0) return;  // its window closed meanwhile
  }
  // From the newest trade held, which must come back as it is: otherwise the
  // server numbers another day's trades (or is another server), and the
  // instrument's trades are fetched afresh.
  std::optional<Trade> newest = m_trades.newest(key);
  auto fetch = [&](std::uint32_t from) {
    return m_client->requestTicks(key.hapl, key.securityNumber, key.expiryCode, key.strike, 0, from,
                                  tradesPerFetch);
  };
  std::optional<std::vector<TesselTick>> ticks = fetch(newest ? newest->number : 0);
  if (!replied(ticks.has_value())) return;
  // If trade 57 is the newest held, the reply must begin with 57 at the same time and price. An
  // empty reply counts as a mismatch too.
  if (newest && (ticks->empty() || ticks->front().trade != newest->number ||
                 ticks->front().time != newest->time || ticks->front().price != newest->price)) {
    m_trades.clear(key);
    ticks = fetch(0);
    if (!replied(ticks.has_value())) return;
  }
  std::vector<Trade> trades;
  trades.reserve(ticks->size());
  for (const TesselTick& t : *ticks) trades.push_back(Trade{t.trade, t.time, t.price, t.size, t.volume});
  // When the held trades were confirmed, the first of these is the newest one already held.
  m_trades.addTrades(key, trades);
}

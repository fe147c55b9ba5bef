/// @file
/// TesselClient: a client session with the market-data server, part of
/// ZORREXX (libzorrexx.so, Zor::zorrexx). It opens three links through the
/// connection library: a control link that asks for two port numbers, the
/// data link on which every reply arrives and the request link on which the
/// requests go out (zor/tesselprotocol.h has the layouts).
///
/// Replies and payloads are handed over as TesselBlock values, which carry
/// their length with them; the typed requests check the layout of what came
/// back (counts, entry lengths) and treat a reply that is shorter than it
/// claims as no reply, so a caller never reads past a block.
///
/// Time-outs: connect and every request (sending it and waiting for its
/// reply) must be over within the session's time-out, 10 s unless set. A call
/// past it, or one the session's cancel() reaches, ends with 640 "TIMEOUT" or
/// 95 "INTERRUPTED": the session then closes its links, later requests fail
/// at once with the same failure, and a new connect() opens it again. A reply
/// that comes later is never seen, so it cannot be taken for another one.
///
/// Last error: lastError()/lastErrorText() keep the code and text of the last
/// failure of this session until the next failure (a success does not clear
/// them), so a caller can ask after the fact: connection-library and socket
/// codes as they came (111 "connection refused", 109 "connection closed by
/// the server", 230 when a message over the length limit closed the link),
/// 640 "TIMEOUT", 95 "INTERRUPTED", 641 "malformed reply" for a reply shorter
/// than its counts claim or an answer that is no number, the server's answer
/// to identification. Every code but 641 and the identification's answer
/// means the links are gone: linkLost() tells.
///
/// Threads: one session is used by one thread at a time; requests on it are
/// strictly sequential and block until the reply arrives, reading fails, the
/// time-out passes or the session is cancelled. cancel() alone may be called
/// from any thread or from a signal handler. Each session has a watchdog
/// thread (started by its first call, every signal blocked) that ends a call
/// at its deadline. The process-wide transaction counter is atomic, so
/// sessions may run on several threads at once.
#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "zor/connect.h"

namespace zor::rexx_detail {
class CallWatchdog;
}

namespace zor {

/// A whole reply message or a payload; the caller owns it.
using TesselBlock = std::vector<unsigned char>;

/// One trade of an instrument as the tick request tells it.
struct TesselTick {
  std::uint32_t trade = 0;  ///< its number of the instrument's day, 0 the first
  long time = 0;            ///< hhmmss
  float price = 0;
  float size = 0;
  float volume = 0;  ///< of the day, up to and including this trade
};

class TesselClient {
 public:
  explicit TesselClient(short clientNumber);  ///< three unopened links
  ~TesselClient();                            ///< request, data, control link, in that order
  TesselClient(const TesselClient&) = delete;
  TesselClient& operator=(const TesselClient&) = delete;

  /// Opens the session: the control link to "<host>:1118", the two port
  /// queries (each answer written to standard output), the data link and the
  /// request link at "<host>:<port>", identification of both. 0 or the first
  /// failing code; links opened so far stay open until disconnect (after a
  /// time-out or cancel they are closed). The time-out covers the whole of it
  /// once the links are open; the system's connect call itself is not cut
  /// short (on the loopback it succeeds or is refused at once).
  unsigned long connect(const char* host);
  /// Closes the request link, then the data link; answers 0.
  unsigned long disconnect();

  /// One question on the control link; *value gets the answer's leading number.
  unsigned long query(Connection& link, const char* text, unsigned long* value);
  /// Identification of one link with the client number; 0 or the failure code.
  unsigned long identify(Connection& link);

  /// The next whole message from the data link (at least 12 bytes), or none.
  std::optional<TesselBlock> readDataPipe();
  /// Sends one request and answers the reply with this request's type and
  /// transaction number (replies to other requests are discarded), or none.
  std::optional<TesselBlock> request(short type, const char* text);

  /// The number of stocks at the venue; 0 when no reply (or a reply too short
  /// to hold the count) came.
  short requestStockCount(long venue);
  /// Stock list payload, checked to hold the records its count claims. count
  /// is 0 to 9999 (the request's field has four digits; more is refused with
  /// 87 and nothing is sent): longer lists are fetched in pages.
  std::optional<TesselBlock> requestStocks(long venue, long securityNumber, long expiryCode, long strike,
                                           long count);
  /// The trades of one instrument traded at or after since (hhmmss) whose
  /// number of the day is fromTrade or more, oldest first, fetched in pages
  /// and decoded with RequestTickObject; at most maxTicks (the rest follow
  /// from the last trade's number + 1). None when a reply fails, is malformed
  /// (641: shorter than its count, another instrument's, numbers not rising)
  /// or the server does not know the instrument (641 too: it answers nothing).
  std::optional<std::vector<TesselTick>> requestTicks(long venue, long securityNumber, long expiryCode,
                                                      long strike, long since, std::uint32_t fromTrade = 0,
                                                      std::size_t maxTicks = 100000);
  /// Difference list payload, uninterpreted.
  std::optional<TesselBlock> requestDiffStocks(const char* list, long number);
  /// Headline list payload, checked to hold the entries its count claims.
  std::optional<TesselBlock> requestHeadLines(long first, long count, unsigned long daysBack);
  /// News entry payload, checked to hold the text its length claims.
  std::optional<TesselBlock> requestNewsPage(long page, unsigned long daysBack);

  /// Takes the next transaction number of the process (the first is 0).
  static std::uint32_t nextTransaction();

  short clientNumber() const { return m_clientNumber; }

  /// The limit of connect and of each request; zero or less: no limit.
  void setTimeout(std::chrono::milliseconds limit) { m_timeout = limit; }
  std::chrono::milliseconds timeout() const { return m_timeout; }
  static constexpr std::chrono::milliseconds defaultTimeout{10000};

  /// Any thread or a signal handler (it only stores to a lock-free atomic):
  /// the call in flight ends within about 50 ms with 95 "INTERRUPTED", and so
  /// does every later call until resetCancel().
  void cancel() { m_cancelled.store(true, std::memory_order_relaxed); }
  void resetCancel() { m_cancelled.store(false, std::memory_order_relaxed); }
  bool cancelled() const { return m_cancelled.load(std::memory_order_relaxed); }

  /// The last failure of this session (see the top of this file): 0 and ""
  /// until the first one.
  unsigned long lastError() const { return m_lastError; }
  std::string lastErrorText() const { return m_lastErrorText; }

  static constexpr unsigned long errorTimeout = 640;
  static constexpr unsigned long errorInterrupted = 95;
  static constexpr unsigned long errorMalformedReply = 641;
  static constexpr unsigned long errorNoMemory = 8;
  /// Whether a failure with this code means the session's links are gone
  /// (the caller connects again), not one bad answer on a working link.
  static bool linkLost(unsigned long code);
  /// requestNewsPage: the server answered that it has no such page.
  static constexpr unsigned long errorNoSuchPage = 642;
  /// The text lastErrorText() gives for a code of the connection library or
  /// the socket layer, or one of the codes above.
  static std::string errorText(unsigned long code);

 private:
  class Call;
  unsigned long openLinks(const char* host);
  // The next whole message of the data link, whatever its length.
  std::optional<TesselBlock> readMessage();
  std::optional<TesselBlock> exchange(short type, const char* text);
  /// Records a failure as the last error; answers the code.
  unsigned long fail(unsigned long code);
  unsigned long fail(unsigned long code, std::string text);
  void watch(Connection* link);

  Connection m_control;
  Connection m_data;
  Connection m_request;
  short m_clientNumber;
  std::chrono::milliseconds m_timeout = defaultTimeout;
  std::atomic<bool> m_cancelled{false};
  static_assert(std::atomic<bool>::is_always_lock_free, "cancel() must be safe in a signal handler");
  unsigned long m_closedBy = 0;  ///< 640 or 95 once a call past its deadline closed the links
  unsigned long m_lastError = 0;
  std::string m_lastErrorText;
  std::unique_ptr<zor::rexx_detail::CallWatchdog> m_watchdog;
};

}  // namespace zor

#ifndef ZOR_NO_GLOBAL_NAMES
using zor::TesselBlock;
using zor::TesselClient;
using zor::TesselTick;
#endif

// TesselClient: a client session with the market-data server, part of
// ZORREXX (libzorrexx.so, Zor::zorrexx). It opens three links through the
// connection library: a control link that asks for two port numbers, the
// data link on which every reply arrives and the request link on which the
// requests go out (zor/tesselprotocol.h has the layouts).
//
// Replies and payloads are handed over as TesselBlock values, which carry
// their length with them; the typed requests check the layout of what came
// back (counts, entry lengths) and treat a reply that is shorter than it
// claims as no reply, so a caller never reads past a block.
//
// Threads: one session is used by one thread at a time; requests on it are
// strictly sequential and block until the reply arrives or reading fails
// (there is no time-out). The process-wide transaction counter is atomic, so
// sessions may run on several threads at once.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "zor/connect.h"

// A whole reply message or a payload; the caller owns it.
using TesselBlock = std::vector<unsigned char>;

class TesselClient {
 public:
  explicit TesselClient(short clientNumber);  // three unopened links
  ~TesselClient();                            // request, data, control link, in that order
  TesselClient(const TesselClient&) = delete;
  TesselClient& operator=(const TesselClient&) = delete;

  // Opens the session: the control link to "<host>:1118", the two port
  // queries (each answer written to standard output), the data link and the
  // request link at "<host>:<port>", identification of both. 0 or the first
  // failing code; links opened so far stay open until disconnect.
  unsigned long connect(const char* host);
  // Closes the request link, then the data link; answers 0.
  unsigned long disconnect();

  // One question on the control link; *value gets the answer's leading number.
  unsigned long query(Connection& link, const char* text, unsigned long* value);
  // Identification of one link with the client number; 0 or the failure code.
  unsigned long identify(Connection& link);

  // The next whole message from the data link (at least 12 bytes), or none.
  std::optional<TesselBlock> readDataPipe();
  // Sends one request and answers the reply with this request's type and
  // transaction number (replies to other requests are discarded), or none.
  std::optional<TesselBlock> request(short type, const char* text);

  // The number of stocks at the venue; 0 when no reply (or a reply too short
  // to hold the count) came.
  short requestStockCount(long venue);
  // Stock list payload, checked to hold the records its count claims.
  std::optional<TesselBlock> requestStocks(long venue, long securityNumber, long expiryCode, long strike,
                                           long count);
  // Difference list payload, uninterpreted.
  std::optional<TesselBlock> requestDiffStocks(const char* list, long number);
  // Headline list payload, checked to hold the entries its count claims.
  std::optional<TesselBlock> requestHeadLines(long first, long count, unsigned long daysBack);
  // News entry payload, checked to hold the text its length claims.
  std::optional<TesselBlock> requestNewsPage(long page, unsigned long daysBack);

  // Takes the next transaction number of the process (the first is 0).
  static std::uint32_t nextTransaction();

  short clientNumber() const { return m_clientNumber; }

 private:
  Connection m_control;
  Connection m_data;
  Connection m_request;
  short m_clientNumber;
};

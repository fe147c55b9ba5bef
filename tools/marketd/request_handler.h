// RequestHandler: the simulator's answers to requests, as whole reply
// messages (the request's 12-byte header echoed, then the payload):
//   type 6, text "vvvvv0001000001@@@@@@@@@@2"  stock count: int16 (-1 for a
//          venue outside 1..183)
//   type 6, text venue(5) count(4) number(6) expiry(5) strike(5) "8"
//          stock list: up to count quotes of the venue in key order from the
//          first key not below (number, expiry, strike); the 4-byte word is
//          the number of stocks at the venue
//   type 8, text "0;36;dd.mm.yy;first;1;count;@;"  headlines of that date
//          from page first on, at most count (and at most 2000); today's
//          up to the market time, none of a later date
//   type 8, text "C;36;dd.mm.yy;page;1;1;@;"  the news page (the entry's
//          text ends with a NUL counted in its length)
//   type 39, text "28,hhmmss;hapl,number[,expiry,strike];..."  difference
//          list: the listed quotes traded at or after hhmmss, in the stock
//          list layout (the word is the market time hhmmss)
//   type 41, text "hapl,number,expiry,strike;hhmmss;from[;count]"  ticks:
//          the instrument's trades up to the market time traded at or after
//          hhmmss whose number of the day is from or more, oldest first, at
//          most count (and at most 1000) in the tick reply layout; the head's
//          first byte says whether more follow. Venues that publish no last
//          price have no trades to tell.
// A message with a readable header but an unknown type, a malformed text or
// nothing to answer gets the header with an empty payload, so the client
// never waits for an answer that will not come. Stateless apart from the
// market it reads: callable from any thread.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "market.h"

namespace marketd {

class RequestHandler {
 public:
  explicit RequestHandler(Market& market) : m_market(market) {}

  // The reply message; empty when the message is too short to hold a header
  // (then nothing can be answered).
  std::vector<unsigned char> reply(const unsigned char* message, std::size_t length);

  static constexpr long maxHeadlines = 2000;
  static constexpr long maxListedKeys = 1000;

 private:
  void stocks(const std::string& text, std::vector<unsigned char>& out);
  void news(const std::string& text, std::vector<unsigned char>& out);
  void differences(const std::string& text, std::vector<unsigned char>& out);
  void ticks(const std::string& text, std::vector<unsigned char>& out);

  Market& m_market;
};

}  // namespace marketd

// Fuzz target: marketd's request parsing (RequestHandler::reply) on any bytes
// a request link may send, over one frozen generated market. The reply is
// empty exactly when the message is too short for a header, and otherwise
// starts with the request's transaction and type.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "market.h"
#include "request_handler.h"
#include "zor/tesselprotocol.h"

namespace {

marketd::RequestHandler& handler() {
  static marketd::Market market(7, 17 * 3600 + 45 * 60, 0);  // frozen at 17:45
  static marketd::RequestHandler requests(market);
  return requests;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::vector<unsigned char> reply = handler().reply(data, size);
  if (size < zor::tessel::headerSize) {
    if (!reply.empty()) std::abort();
    return 0;
  }
  zor::tessel::Header request, answer;
  if (!zor::tessel::readHeader(data, size, &request) ||
      !zor::tessel::readHeader(reply.data(), reply.size(), &answer))
    std::abort();
  if (answer.transaction != request.transaction || answer.type != request.type) std::abort();
  return 0;
}

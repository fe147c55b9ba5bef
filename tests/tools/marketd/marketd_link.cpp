// Test helpers for the simulator (marketd_link.h).
#include "marketd_link.h"

#include <cstring>

#include "zor/tesselprotocol.h"

namespace marketd_test {

// At speed 0 the market clock stays at 17:45:00, so servers started with the same seed can be
// compared reply by reply. The news test uses this time as its upper bound, so the two must be
// changed together.
std::vector<std::string> frozen(const std::string& seed) {
  return {"--seed", seed, "--at", "17:45:00", "--speed", "0"};
}

// The layout is header, text, one closing zero byte: a text of 26 characters gives headerSize + 27
// bytes.
Bytes requestMessage(std::uint32_t transaction, std::int16_t type, const std::string& text) {
  unsigned char header[zor::tessel::headerSize];
  zor::tessel::writeHeader(header, transaction, type);
  Bytes message;
  message.reserve(sizeof header + 256);
  message.insert(message.end(), header, header + sizeof header);
  message.insert(message.end(), text.begin(), text.end());
  message.push_back(0);
  return message;
}

unsigned long RawLink::open(long port) {
  return connOpen(m_link, ("127.0.0.1:" + std::to_string(port)).c_str());
}

// The terminating zero travels with the text, hence size() + 1. Failures come back as a text in
// angle brackets, so a failed comparison in a test shows what went wrong.
std::string RawLink::query(const std::string& text) {
  unsigned long written = 0;
  if (connWriteMsg(m_link, text.c_str(), text.size() + 1, &written) != 0) return "<send failed>";
  std::optional<Bytes> answer = receive();
  if (!answer) return "<no answer>";
  // The answer ends at its first zero byte, or at its full size if it has none.
  return std::string(reinterpret_cast<const char*>(answer->data()),
                     strnlen(reinterpret_cast<const char*>(answer->data()), answer->size()));
}

// The message has a fixed size and transaction 0; the zero fill both pads and terminates the
// decimal client number.
std::string RawLink::identify(short clientNumber) {
  Bytes message(zor::tessel::identifyMessageSize, 0);
  zor::tessel::writeHeader(message.data(), 0, zor::tessel::typeIdentify);
  std::string number = std::to_string(clientNumber);
  std::memcpy(message.data() + zor::tessel::headerSize, number.data(), number.size());
  if (send(message) != 0) return "<send failed>";
  std::optional<Bytes> answer = receive();
  // Only an answer of exactly this size is accepted, which keeps the offset and the subtraction
  // below within the message.
  if (!answer || answer->size() != zor::tessel::identifyMessageSize) return "<bad answer>";
  const char* text = reinterpret_cast<const char*>(answer->data()) + zor::tessel::headerSize;
  return std::string(text, strnlen(text, answer->size() - zor::tessel::headerSize));
}

unsigned long RawLink::send(const Bytes& message) {
  unsigned long written = 0;
  return connWriteMsg(m_link, message.data(), message.size(), &written);
}

// Reads blocks of 65536 bytes for as long as the library reports more data, so the caller gets one
// message whatever its length.
std::optional<Bytes> RawLink::receive() {
  Bytes message;
  unsigned long rc = 0;
  do {
    std::size_t at = message.size();
    message.resize(at + 65536);
    unsigned long got = 0;
    rc = connReadMsg(m_link, message.data() + at, 65536, &got);
    // Cuts the unused tail of the block. A message of 70000 bytes that fills the first block ends
    // with 4464 bytes from the second.
    message.resize(at + got);
  } while (rc == connErrorMoreData);
  // The parts already read are dropped when a later block fails.
  if (rc != 0) return std::nullopt;
  return message;
}

// The data link must be identified first, because the server refuses a request link whose client
// has no data link. The first step that fails ends the chain.
bool Session::open(const MarketdProcess& server, short clientNumber) {
  return data.open(server.dataPort()) == 0 && data.identify(clientNumber) == "0" &&
         request.open(server.requestPort()) == 0 && request.identify(clientNumber) == "0";
}

// The request goes out on one link and its reply arrives on the other. The next data message is
// taken without comparing transactions, so ask one question at a time.
std::optional<Bytes> Session::ask(std::uint32_t transaction, std::int16_t type, const std::string& text) {
  if (request.send(requestMessage(transaction, type, text)) != 0) return std::nullopt;
  return data.receive();
}

// A reply shorter than the header and one with nothing after it both give an empty result.
Bytes payload(const Bytes& reply) {
  if (reply.size() < zor::tessel::headerSize) return {};
  return Bytes(reply.begin() + zor::tessel::headerSize, reply.end());
}

}  // namespace marketd_test

// Test helpers for the simulator: raw links that speak the protocol byte by
// byte (zor/tesselprotocol.h) through the connection library, and a
// session of a data and a request link on separate ports.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "marketd_process.h"
#include "zor/connect.h"

namespace marketd_test {

using Bytes = std::vector<unsigned char>;

// The arguments that freeze the market for reproducible replies.
std::vector<std::string> frozen(const std::string& seed = "7");

Bytes requestMessage(std::uint32_t transaction, std::int16_t type, const std::string& text);

class RawLink {
 public:
  unsigned long open(long port);
  // A text query; the answer's text.
  std::string query(const std::string& text);
  // Identification with the client number; the answer's text at offset 12.
  std::string identify(short clientNumber);
  unsigned long send(const Bytes& message);
  // The next whole message, or none when reading fails.
  std::optional<Bytes> receive();
  void close() { connClose(m_link); }

 private:
  Connection m_link;
};

// A data link and a request link to the separate ports, identified.
struct Session {
  RawLink data;
  RawLink request;
  bool open(const MarketdProcess& server, short clientNumber = 1);
  // Sends one request and answers the next message on the data link.
  std::optional<Bytes> ask(std::uint32_t transaction, std::int16_t type, const std::string& text);
};

// A field of a packed record by value (never bind a reference to one).
template <typename T>
T value(T field) {
  return field;
}

// The payload of a reply (without the 12-byte header).
Bytes payload(const Bytes& reply);

}  // namespace marketd_test

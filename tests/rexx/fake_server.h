// FakeMarketServer: a scripted market-data server for the client session's
// edge cases. Every link comes to one port (the client's "host:port" form):
// text queries are answered with "1", the first link that identifies is the
// data link, the second the request link; each request is handed to the
// script, whose messages are sent on the data link as they are.
#pragma once

#include <atomic>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "zor/tcplink.h"
#include "zor/tesselprotocol.h"

namespace rexx_test {

using Bytes = std::vector<unsigned char>;

class FakeMarketServer : public TCPLinkServer {
 public:
  using Script = std::function<std::vector<Bytes>(const zor::tessel::Header&, const std::string& text)>;

  FakeMarketServer();
  ~FakeMarketServer() override;
  void handleClient(void* client) override;

  void setScript(Script script);
  // From now on the script's messages are bytes written to the data link as
  // they are, unframed (for frames no server would send).
  void setRawReplies(bool raw);
  // The answer text of the port queries ("1" unless set).
  void setQueryAnswer(std::string answer);
  // The answer text of identification ("0" accepts).
  void setIdentificationAnswer(std::string answer);
  std::string host() const;  // "127.0.0.1:<port>"

  // What the clients sent.
  std::vector<Bytes> identifications() const;
  std::vector<std::string> requestTexts() const;

 private:
  std::thread m_thread;
  mutable std::mutex m_lock;
  Script m_script;
  std::string m_identificationAnswer = "0";
  std::string m_queryAnswer = "1";
  std::vector<Bytes> m_identifications;
  std::vector<std::string> m_requestTexts;
  unsigned long m_dataClient = 0;
  int m_dataHandle = -1;
  bool m_rawReplies = false;
};

// A reply message: the header of the request, then the payload.
Bytes replyMessage(std::uint32_t transaction, std::int16_t type, const Bytes& payload);

}  // namespace rexx_test

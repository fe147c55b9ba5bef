// FakeMarketServer (fake_server.h).
#include "fake_server.h"

#include <chrono>
#include <cstring>

#include <sys/socket.h>

namespace rexx_test {

// Plays the market server for the tests, with run() on a thread of its own and handleClient
// answering each connection. The first connection to identify itself becomes the data link and
// later ones become request links. A request is recorded and handed to the script, whose replies
// go out on the data link, not on the one that asked. The constructor waits until a port is open,
// the state is 2 or 30 seconds have passed, because host() needs the port. Settings and records
// are guarded by m_lock.
FakeMarketServer::FakeMarketServer() : TCPLinkServer(0) {
  m_thread = std::thread([this] { run(); });
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (listeningPort() == 0 && state() != 2 && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
}

// The order matters: accepting stops so that run() can end, the thread is joined, and the clients
// are closed once no new ones can arrive.
FakeMarketServer::~FakeMarketServer() {
  stopAcceptClients();
  m_thread.join();
  closeClients();
}

// handleClient copies the script for each request, so a change takes effect from the next request
// on.
void FakeMarketServer::setScript(Script script) {
  std::lock_guard<std::mutex> lock(m_lock);
  m_script = std::move(script);
}

void FakeMarketServer::setRawReplies(bool raw) {
  std::lock_guard<std::mutex> lock(m_lock);
  m_rawReplies = raw;
}

void FakeMarketServer::setQueryAnswer(std::string answer) {
  std::lock_guard<std::mutex> lock(m_lock);
  m_queryAnswer = std::move(answer);
}

void FakeMarketServer::setIdentificationAnswer(std::string answer) {
  std::lock_guard<std::mutex> lock(m_lock);
  m_identificationAnswer = std::move(answer);
}

std::string FakeMarketServer::host() const { return "127.0.0.1:" + std::to_string(listeningPort()); }

// Returns a copy taken under the lock, so a test can look through it while clients go on adding
// entries.
std::vector<Bytes> FakeMarketServer::identifications() const {
  std::lock_guard<std::mutex> lock(m_lock);
  return m_identifications;
}

std::vector<std::string> FakeMarketServer::requestTexts() const {
  std::lock_guard<std::mutex> lock(m_lock);
  return m_requestTexts;
}

void FakeMarketServer::handleClient(void* pointer) {
  auto* client = static_cast<ServerConnection*>(pointer);
  // Belongs to this one connection and is set when it identifies itself after the data link has
  // been taken.
  bool isRequestLink = false;
  for (;;) {
    Bytes message(1 << 16);
    unsigned long got = 0;
    if (client->readMsg(message.data(), message.size(), &got) != 0) return;
    message.resize(got);
    zor::tessel::Header header;
    // The kind is looked at only after readHeader has succeeded; anything else counts as a port
    // query.
    if (!zor::tessel::readHeader(message.data(), message.size(), &header) || header.kind != 4) {
      std::unique_lock<std::mutex> lock(m_lock);
      const std::string answer = m_queryAnswer;
      lock.unlock();
      // The extra byte sends the terminating zero along with the text.
      client->writeMsg(answer.c_str(), answer.size() + 1);  // a port query
      continue;
    }
    // The text begins 12 bytes into the message and ends at the first zero byte or at the end of
    // the message.
    std::string text(reinterpret_cast<const char*>(message.data()) + 12,
                     strnlen(reinterpret_cast<const char*>(message.data()) + 12, message.size() - 12));
    std::unique_lock<std::mutex> lock(m_lock);
    if (header.type == zor::tessel::typeIdentify) {
      m_identifications.push_back(message);
      // 0 means that no data link has been chosen so far.
      if (m_dataClient == 0) {
        m_dataClient = client->clientId();
        m_dataHandle = client->handle();
      } else {
        isRequestLink = true;
      }
      Bytes answer(64, 0);
      zor::tessel::writeHeader(answer.data(), 0, zor::tessel::typeIdentify);
      std::memcpy(answer.data() + 12, m_identificationAnswer.data(), m_identificationAnswer.size());
      // The lock is released before writing, so a slow client does not hold up the others or the
      // test.
      lock.unlock();
      client->writeMsg(answer.data(), answer.size());
      continue;
    }
    // Messages on the data link, or sent before identifying, are neither recorded nor answered.
    if (!isRequestLink) continue;
    m_requestTexts.push_back(text);
    // Everything the replies need is copied first, so the script runs unlocked and may itself call
    // the setters.
    Script script = m_script;
    unsigned long dataClient = m_dataClient;
    const int dataHandle = m_dataHandle;
    const bool raw = m_rawReplies;
    lock.unlock();
    if (!script) continue;
    for (const Bytes& reply : script(header, text)) {
      // Raw replies bypass broadcastMsg and go to the data socket as they are; MSG_NOSIGNAL turns
      // a closed peer into an error instead of a SIGPIPE.
      if (raw)
        (void)::send(dataHandle, reply.data(), reply.size(), MSG_NOSIGNAL);
      else
        broadcastMsg(reply.data(), reply.size(), dataClient);
    }
  }
}

// Puts the header in front of the payload; an empty payload gives a message of the header alone.
Bytes replyMessage(std::uint32_t transaction, std::int16_t type, const Bytes& payload) {
  unsigned char header[zor::tessel::headerSize];
  zor::tessel::writeHeader(header, transaction, type);
  Bytes message;
  message.reserve(sizeof header + 256);
  message.insert(message.end(), header, header + sizeof header);
  message.insert(message.end(), payload.begin(), payload.end());
  return message;
}

}  // namespace rexx_test

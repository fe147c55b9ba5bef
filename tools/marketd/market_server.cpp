// MarketServer (market_server.h).
#include "market_server.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "zor/tesselprotocol.h"

namespace marketd {

namespace {

// Serves one client link per handleClient() call, on the control, data or request port. A link
// starts fresh, where it may send text queries, until an identification message makes it a data
// link or a request link. LinkTable joins the two, and replies to messages read on a request link
// are written to its data link. The announced ports and status are process-wide atomics, because
// the client handlers of all three servers read them while the main program sets them.
std::atomic<long> announcedDataPort{0};
std::atomic<long> announcedRequestPort{0};
std::atomic<ServerStatus*> announcedStatus{nullptr};

enum class Read { message, oversized, ended };

// The next whole message of the client; one over the limit is read to its
// end and reported as oversized.
Read readWhole(ServerConnection* client, std::vector<unsigned char>& message) {
  constexpr unsigned long step = 16384;
  message.clear();
  bool oversized = false;
  for (;;) {
    // Once the limit is passed, further pieces overwrite the buffer from its start, so an endless
    // message holds no more than about the limit plus one step.
    std::size_t at = oversized ? 0 : message.size();
    message.resize(at + step);
    unsigned long got = 0;
    unsigned long rc = client->readMsg(message.data() + at, step, &got);
    if (rc != 0 && rc != connErrorMoreData) return Read::ended;
    message.resize(at + got);
    if (message.size() > MarketServer::maxMessage) oversized = true;
    if (rc == 0) return oversized ? Read::oversized : Read::message;
  }
}

bool isHeaderMessage(const std::vector<unsigned char>& message) {
  return message.size() >= zor::tessel::headerSize &&
         static_cast<std::int16_t>(zor::tessel::readU16(message.data())) == zor::tessel::messageKind;
}

void answerQuery(ServerConnection* client, const std::vector<unsigned char>& message) {
  std::string text(reinterpret_cast<const char*>(message.data()),
                   strnlen(reinterpret_cast<const char*>(message.data()), message.size()));
  std::string answer;
  if (text == "QUERY CLIENTDATA_PORT") answer = std::to_string(announcedDataPort.load());
  if (text == "QUERY CLIENTREQUEST_PORT") answer = std::to_string(announcedRequestPort.load());
  if (text == "QUERY STATUS") {
    if (ServerStatus* status = announcedStatus.load()) answer = status->report();
  }
  // The terminating zero is sent too, so even an empty answer is a message of one byte.
  client->writeMsg(answer.c_str(), answer.size() + 1);  // an unknown query gets the empty text
}

// Client number and peer host: the key that pairs a session's links.
std::string sessionKey(ServerConnection* client, const std::vector<unsigned char>& message) {
  const char* text = reinterpret_cast<const char*>(message.data()) + zor::tessel::headerSize;
  std::string number(text, strnlen(text, message.size() - zor::tessel::headerSize));
  const std::string& peer = client->peerName();
  // Client text 007 from peer host:4312 gives 7@host. The port is cut off because the two links of
  // a session come from different ones; text that is no number counts as 0.
  return std::to_string(std::atol(number.c_str())) + "@" + peer.substr(0, peer.rfind(':'));
}

void answerIdentification(ServerConnection* client, bool accepted) {
  unsigned char answer[zor::tessel::identifyMessageSize] = {};
  zor::tessel::writeHeader(answer, 0, zor::tessel::typeIdentify);
  answer[zor::tessel::headerSize] = accepted ? '0' : '2';
  client->writeMsg(answer, sizeof answer);
}

}  // namespace

MarketServer::MarketServer(long port, Role role, LinkTable& links, RequestHandler& handler)
    : TCPLinkServer(port), m_role(role), m_links(links), m_handler(handler) {
  setIdleLimit(idleLimit);
  setMaxClientsPerPeer(clientsPerHost);
}

// Closes the clients while this class's members still exist; the base destructor runs only after
// they are gone.
MarketServer::~MarketServer() { closeClients(); }

void MarketServer::announce(long dataPort, long requestPort) {
  announcedDataPort = dataPort;
  announcedRequestPort = requestPort;
}

void MarketServer::announceStatus(ServerStatus* status) { announcedStatus = status; }

void MarketServer::handleClient(void* clientPointer) {
  auto* client = static_cast<ServerConnection*>(clientPointer);
  DataLink self{this, client->clientId()};
  enum class State { fresh, data, request } state = State::fresh;
  DataLink target;
  std::vector<unsigned char> message;
  for (;;) {
    Read read = readWhole(client, message);
    if (read == Read::ended) break;
    // A data link is read on only to notice its end. Oversized messages are dropped without a
    // reply in every state.
    if (read == Read::oversized || state == State::data) continue;
    if (state == State::request) {
      std::vector<unsigned char> reply = m_handler.reply(message.data(), message.size());
      if (ServerStatus* status = announcedStatus.load()) status->requests().add();
      // The target's own server does the sending, as the data link may belong to another port than
      // this request link.
      if (!reply.empty()) target.server->broadcastMsg(reply.data(), reply.size(), target.clientId);
      continue;
    }
    if (!isHeaderMessage(message)) {
      answerQuery(client, message);
      continue;
    }
    zor::tessel::Header header;
    zor::tessel::readHeader(message.data(), message.size(), &header);
    if (header.type == zor::tessel::typeIdentify) {
      std::string key = sessionKey(client, message);
      std::optional<DataLink> pair;
      if (m_role == Role::data) {
        // Registered before the identification is answered, so a client that waits for the answer
        // before opening its request link finds the data link in the table.
        m_links.addDataLink(key, self);
      } else if (m_role == Role::request) {
        pair = m_links.pairRequestLink(key);
      } else {
        pair = m_links.pairOrWait(key, self);
      }
      // A request link without a waiting data link stays fresh, is answered with 2 and may
      // identify again. On the control port a missing pair instead means that this link has itself
      // become the data link.
      state = pair ? State::request : m_role == Role::request ? State::fresh : State::data;
      if (pair) target = *pair;
      answerIdentification(client, state != State::fresh);
    }
  }
  // Takes the ended data link out of the table, so that no later request link is paired with it.
  if (state == State::data) m_links.removeDataLink(self);
}

}  // namespace marketd

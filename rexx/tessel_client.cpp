// TesselClient: opening the session, the port queries, identification and the
// blocking request/reply exchange (zor/tesselclient.h).
#include "zor/tesselclient.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>

#include "zor/tesselprotocol.h"

namespace {

// Replies are read in steps of this size while the library answers 234.
constexpr unsigned long readStep = 64000;

std::atomic<std::uint32_t> requestCounter{0};

std::string address(const char* host, unsigned long port) {
  char portText[24];
  std::snprintf(portText, sizeof portText, ":%lu", port);
  return std::string(host != nullptr ? host : "") + portText;
}

}  // namespace

TesselClient::TesselClient(short clientNumber) : m_clientNumber(clientNumber) {}

TesselClient::~TesselClient() = default;

std::uint32_t TesselClient::nextTransaction() { return requestCounter.fetch_add(1); }

unsigned long TesselClient::connect(const char* host) {
  unsigned long rc = connOpen(m_control, address(host, zor::tessel::controlPort).c_str());
  if (rc != 0) return rc;
  unsigned long dataPort = 0;
  if ((rc = query(m_control, "QUERY CLIENTDATA_PORT", &dataPort)) != 0) return rc;
  std::printf("clientDataPort is %lu\n", dataPort);
  unsigned long requestPort = 0;
  if ((rc = query(m_control, "QUERY CLIENTREQUEST_PORT", &requestPort)) != 0) return rc;
  std::printf("clientRequestPort is %lu\n", requestPort);
  std::fflush(stdout);
  connClose(m_control);

  if ((rc = connOpen(m_data, address(host, dataPort).c_str())) != 0) return rc;
  if ((rc = connOpen(m_request, address(host, requestPort).c_str())) != 0) return rc;
  if ((rc = identify(m_data)) != 0) return rc;
  return identify(m_request);
}

unsigned long TesselClient::disconnect() {
  connClose(m_request);
  connClose(m_data);
  return 0;
}

unsigned long TesselClient::query(Connection& link, const char* text, unsigned long* value) {
  char buffer[256] = {};
  std::snprintf(buffer, sizeof buffer, "%.255s", text != nullptr ? text : "");
  unsigned long written = 0;
  unsigned long rc = connWriteMsg(link, buffer, std::strlen(buffer) + 1, &written);
  if (rc != 0) {
    std::fprintf(stderr, "connWriteMsg returned %lu\n", rc);
    return rc;
  }
  unsigned long got = 0;
  rc = connReadMsg(link, buffer, 255, &got);
  if (rc != 0) {
    std::fprintf(stderr, "connReadMsg returned %lu\n", rc);
    return rc;
  }
  buffer[got < 255 ? got : 255] = '\0';  // the answer need not carry its NUL
  *value = static_cast<unsigned long>(std::atol(buffer));
  return 0;
}

unsigned long TesselClient::identify(Connection& link) {
  unsigned char message[zor::tessel::identifyMessageSize] = {};
  zor::tessel::writeHeader(message, 0, zor::tessel::typeIdentify);
  std::snprintf(reinterpret_cast<char*>(message) + zor::tessel::headerSize,
                sizeof message - zor::tessel::headerSize, "%d", m_clientNumber);
  unsigned long written = 0;
  unsigned long rc = connWriteMsg(link, message, sizeof message, &written);
  if (rc != 0) return rc;

  unsigned char answer[zor::tessel::identifyMessageSize + 1] = {};
  unsigned long got = 0;
  rc = connReadMsg(link, answer, zor::tessel::identifyMessageSize, &got);
  if (rc != 0) return rc;
  answer[got] = '\0';
  unsigned long result =
      got > zor::tessel::headerSize
          ? static_cast<unsigned long>(std::atol(reinterpret_cast<char*>(answer) + zor::tessel::headerSize))
          : 0;
  if (result != 0) {
    std::fprintf(stderr, "identification failed (rc=%lu)\n", result);
    return result;
  }
  return 0;
}

std::optional<TesselBlock> TesselClient::readDataPipe() {
  TesselBlock message;
  try {
    message.resize(readStep);
  } catch (const std::bad_alloc&) {
    return std::nullopt;
  }
  std::size_t filled = 0;
  unsigned long got = 0;
  unsigned long rc = connReadMsg(m_data, message.data(), readStep, &got);
  while (rc == connErrorMoreData) {
    filled += readStep;
    try {
      message.resize(filled + readStep);
    } catch (const std::bad_alloc&) {
      break;  // the message stays unfinished: no reply
    }
    rc = connReadMsg(m_data, message.data() + filled, readStep, &got);
  }
  if (rc != 0) return std::nullopt;
  message.resize(filled + got);
  if (message.size() < zor::tessel::headerSize) return std::nullopt;
  return message;
}

std::optional<TesselBlock> TesselClient::request(short type, const char* text) {
  std::uint32_t transaction = nextTransaction();
  std::size_t textLength = text != nullptr ? std::strlen(text) : 0;
  TesselBlock message(zor::tessel::headerSize + textLength + 1, 0);
  zor::tessel::writeHeader(message.data(), transaction, type);
  if (textLength > 0) std::memcpy(message.data() + zor::tessel::headerSize, text, textLength);
  unsigned long written = 0;
  if (connWriteMsg(m_request, message.data(), message.size(), &written) != 0) return std::nullopt;

  for (;;) {
    std::optional<TesselBlock> reply = readDataPipe();
    if (!reply) return std::nullopt;
    zor::tessel::Header header;
    zor::tessel::readHeader(reply->data(), reply->size(), &header);
    if (header.type == type && header.transaction == transaction) return reply;
  }
}

// TesselClient: opening the session, the port queries, identification and the
// blocking request/reply exchange under the session's time-out
// (zor/tesselclient.h).
#include "zor/tesselclient.h"

#include <atomic>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>

#include "call_watchdog.h"
#include "zor/tesselprotocol.h"

namespace zor {

namespace {

// Replies are read in steps of this size while the library answers 234.
constexpr unsigned long readStep = 64000;

// Shared by the clients of the process, so two sessions do not draw the same transaction number
// until the 32 bits wrap around.
std::atomic<std::uint32_t> requestCounter{0};

std::string address(const char* host, unsigned long port) {
  char portText[24];
  std::snprintf(portText, sizeof portText, ":%lu", port);
  return std::string(host != nullptr ? host : "") + portText;
}

// The text for a failure to open the control link, naming what in the host
// text is wrong: a name that resolves to nothing, a port that is no number.
std::string openFailureText(unsigned long code, const char* host) {
  const std::string text = host != nullptr ? host : "";
  const std::size_t colon = text.find(':');
  // Without a colon the position is npos and substr takes the whole text as the name.
  const std::string name = text.substr(0, colon);
  if (code == connErrorUnknownHost) return "cannot resolve host " + name;
  if (code == connErrorInvalidParameter && colon != std::string::npos) {
    const std::string port = text.substr(colon + 1);
    char* end = nullptr;
    // strtol alone would accept leading blanks and a sign, hence the digit test first. When that
    // test fails, end stays null, and the check below must see number < 0 before it reads *end.
    // "80x" fails because the number stops at the x, "70000" because it is over 65535.
    const long number = port.empty() || !std::isdigit(static_cast<unsigned char>(port[0]))
                            ? -1
                            : std::strtol(port.c_str(), &end, 10);
    if (number < 0 || number > 65535 || *end != '\0') return "not a port: " + port;
  }
  return TesselClient::errorText(code);
}

}  // namespace

using zor::rexx_detail::CallWatchdog;

// One call under the watchdog: armed with the session's deadline when built,
// disarmed by finish (or, should the call end otherwise, by the destructor).
class TesselClient::Call {
 public:
  explicit Call(TesselClient& client) : m_client(client) {
    // A time-out of zero or less leaves the deadline at the farthest point the clock can express.
    CallWatchdog::Clock::time_point deadline = CallWatchdog::Clock::time_point::max();
    if (client.m_timeout.count() > 0) deadline = CallWatchdog::Clock::now() + client.m_timeout;
    client.m_watchdog->arm(deadline);
  }
  ~Call() {
    // Reached without finish when an exception leaves the call; the watchdog must not stay armed
    // for a call that is over.
    if (!m_finished) m_client.m_watchdog->disarm();
  }
  Call(const Call&) = delete;
  Call& operator=(const Call&) = delete;

  // True when the watchdog let the call run to its end. Otherwise the links
  // are closed and the time-out or interruption is the last error.
  bool finish() {
    // Set before anything else, so that the destructor does not disarm a second time.
    m_finished = true;
    CallWatchdog::Verdict verdict = m_client.m_watchdog->disarm();
    if (verdict == CallWatchdog::Verdict::none) return true;
    unsigned long code = verdict == CallWatchdog::Verdict::timedOut ? errorTimeout : errorInterrupted;
    // A call broken off midway can leave half a message on a link, so none of the three is used
    // again. m_closedBy makes later requests fail at once with the same code, until connect clears
    // it. fail comes last and replaces whatever error the interrupted read or write had recorded.
    connClose(m_client.m_request);
    connClose(m_client.m_data);
    connClose(m_client.m_control);
    m_client.m_closedBy = code;
    m_client.fail(code);
    return false;
  }

 private:
  TesselClient& m_client;
  bool m_finished = false;
};

TesselClient::TesselClient(short clientNumber)
    : m_clientNumber(clientNumber), m_watchdog(std::make_unique<CallWatchdog>(m_cancelled)) {}

TesselClient::~TesselClient() = default;  // the watchdog (last member) goes first

std::uint32_t TesselClient::nextTransaction() { return requestCounter.fetch_add(1); }

std::string TesselClient::errorText(unsigned long code) {
  switch (code) {
    case 0:
      return "";
    case errorTimeout:
      return "TIMEOUT";
    case errorInterrupted:
      return "INTERRUPTED";
    case errorMalformedReply:
      return "malformed reply";
    case errorNoSuchPage:
      return "no such page";
    case errorNoMemory:
      return "not enough memory";
    case connErrorInvalidHandle:
      return "not connected";
    case connErrorInvalidParameter:
      return "invalid address or parameter";
    case connErrorUnknownHost:
      return "cannot resolve host";
    case connErrorLinkClosed:
      return "connection closed by the server";
    case connErrorBadMessage:
      return "message over the length limit, connection closed";
    case connErrorMoreData:
      return "message longer than expected";
    case connErrorModuleNotFound:
      return "transport module not found";
    case connErrorEntryNotFound:
      return "transport entry point missing";
    default:
      break;
  }
  // The result is used as a char pointer, which is the GNU form of strerror_r; that form may
  // return a fixed string and leave buffer untouched. The POSIX form returns an int and would not
  // compile here.
  char buffer[128];
  std::string text = strerror_r(static_cast<int>(code), buffer, sizeof buffer);
  if (!text.empty()) text[0] = static_cast<char>(std::tolower(static_cast<unsigned char>(text[0])));
  return text;
}

bool TesselClient::linkLost(unsigned long code) { return code != 0 && code != errorMalformedReply; }

unsigned long TesselClient::fail(unsigned long code) { return fail(code, errorText(code)); }

// Hands the code back so that a caller can record the error and return it in one statement.
unsigned long TesselClient::fail(unsigned long code, std::string text) {
  m_lastError = code;
  m_lastErrorText = std::move(text);
  return code;
}

void TesselClient::watch(Connection* link) { m_watchdog->watch(link); }

unsigned long TesselClient::connect(const char* host) {
  if (cancelled()) return fail(errorInterrupted);
  m_closedBy = 0;
  // One deadline covers the whole of openLinks: three links opened, two port queries and two
  // identifications.
  Call call(*this);
  unsigned long rc = openLinks(host);
  // After a time-out or interruption the rc of openLinks is just a consequence of it; finish has
  // put the real cause in m_lastError.
  if (!call.finish()) return m_lastError;
  return rc;
}

// The control link serves to ask for the two port numbers and is closed before the data and
// request links are opened on those ports. The first step that fails ends the sequence with its
// code, and the error is already recorded.
unsigned long TesselClient::openLinks(const char* host) {
  watch(nullptr);  // links are opened and closed here unwatched
  unsigned long rc = connOpen(m_control, address(host, zor::tessel::controlPort).c_str());
  if (rc != 0) return fail(rc, openFailureText(rc, host));
  unsigned long dataPort = 0;
  if ((rc = query(m_control, "QUERY CLIENTDATA_PORT", &dataPort)) != 0) return rc;
  // The connect trace is a diagnostic: standard error, so that a script's
  // standard output holds only what the script writes.
  std::fprintf(stderr, "clientDataPort is %lu\n", dataPort);
  unsigned long requestPort = 0;
  if ((rc = query(m_control, "QUERY CLIENTREQUEST_PORT", &requestPort)) != 0) return rc;
  std::fprintf(stderr, "clientRequestPort is %lu\n", requestPort);
  // query left the control link under watch; it is taken off before it is closed.
  watch(nullptr);
  connClose(m_control);

  if ((rc = connOpen(m_data, address(host, dataPort).c_str())) != 0) return fail(rc);
  if ((rc = connOpen(m_request, address(host, requestPort).c_str())) != 0) return fail(rc);
  // Both links send the same client number, the data link first.
  if ((rc = identify(m_data)) != 0) return rc;
  return identify(m_request);
}

unsigned long TesselClient::disconnect() {
  connClose(m_request);
  connClose(m_data);
  return 0;
}

unsigned long TesselClient::query(Connection& link, const char* text, unsigned long* value) {
  watch(&link);
  char buffer[256] = {};
  std::snprintf(buffer, sizeof buffer, "%.255s", text != nullptr ? text : "");
  unsigned long written = 0;
  // The length includes the terminating NUL, which is sent as part of the query.
  unsigned long rc = connWriteMsg(link, buffer, std::strlen(buffer) + 1, &written);
  if (rc != 0) {
    std::fprintf(stderr, "connWriteMsg returned %lu\n", rc);
    return fail(rc);
  }
  unsigned long got = 0;
  rc = connReadMsg(link, buffer, 255, &got);
  bool tooLong = false;
  while (rc == connErrorMoreData) {  // no port number is that long: read past it, then refuse it
    tooLong = true;
    char rest[256];
    rc = connReadMsg(link, rest, sizeof rest, &got);
  }
  if (rc != 0) {
    std::fprintf(stderr, "connReadMsg returned %lu\n", rc);
    return fail(rc);
  }
  // After an answer that was too long, got counts the bytes of its last piece, which may be 256,
  // so it is capped at the last index of buffer.
  buffer[got < 255 ? got : 255] = '\0';  // the answer need not carry its NUL
  // strtoull sets errno on overflow but does not clear it on success, so an old ERANGE would
  // refuse a good port. "-1" converts to a huge unsigned value and falls to the 65535 test.
  errno = 0;
  char* end = nullptr;
  const unsigned long long number = std::strtoull(buffer, &end, 10);
  if (tooLong || end == buffer || errno == ERANGE || number > 65535)
    return fail(errorMalformedReply,
                std::string("malformed reply: the answer to ") + text + " is not a port number");
  *value = static_cast<unsigned long>(number);
  return 0;
}

unsigned long TesselClient::identify(Connection& link) {
  watch(&link);
  // The message has a fixed size: header, client number as decimal text, and zero bytes up to the
  // end.
  unsigned char message[zor::tessel::identifyMessageSize] = {};
  zor::tessel::writeHeader(message, 0, zor::tessel::typeIdentify);
  std::snprintf(reinterpret_cast<char*>(message) + zor::tessel::headerSize,
                sizeof message - zor::tessel::headerSize, "%d", m_clientNumber);
  unsigned long written = 0;
  unsigned long rc = connWriteMsg(link, message, sizeof message, &written);
  if (rc != 0) return fail(rc);

  // One byte longer than the read may fill, so that the NUL written at answer[got] always fits.
  unsigned char answer[zor::tessel::identifyMessageSize + 1] = {};
  unsigned long got = 0;
  rc = connReadMsg(link, answer, zor::tessel::identifyMessageSize, &got);
  if (rc != 0) return fail(rc);
  answer[got] = '\0';
  // The result is decimal text behind the header. An answer that ends with the header counts as 0,
  // which is acceptance.
  unsigned long result =
      got > zor::tessel::headerSize
          ? static_cast<unsigned long>(std::atol(reinterpret_cast<char*>(answer) + zor::tessel::headerSize))
          : 0;
  if (result != 0) {
    std::fprintf(stderr, "identification failed (rc=%lu)\n", result);
    return fail(result, "identification refused");
  }
  return 0;
}

// Builds no Call itself, unlike request. A message too short for a header is an error here, while
// exchange passes over such messages.
std::optional<TesselBlock> TesselClient::readDataPipe() {
  std::optional<TesselBlock> message = readMessage();
  if (message && message->size() < zor::tessel::headerSize) {
    fail(errorMalformedReply);
    return std::nullopt;
  }
  return message;
}

std::optional<TesselBlock> TesselClient::readMessage() {
  watch(&m_data);
  TesselBlock message;
  try {
    message.resize(readStep);
  } catch (const std::bad_alloc&) {
    fail(errorNoMemory);
    return std::nullopt;
  }
  std::size_t filled = 0;
  unsigned long got = 0;
  unsigned long rc = connReadMsg(m_data, message.data(), readStep, &got);
  // More data means that the piece just read filled its whole step. A message of 150000 bytes
  // arrives as 64000, 64000 and 22000: filled ends at 128000, got is 22000, and the final resize
  // cuts the block to 150000.
  while (rc == connErrorMoreData) {
    filled += readStep;
    try {
      message.resize(filled + readStep);
    } catch (const std::bad_alloc&) {
      fail(errorNoMemory);
      return std::nullopt;  // the message stays unfinished: no reply
    }
    rc = connReadMsg(m_data, message.data() + filled, readStep, &got);
  }
  if (rc != 0) {
    fail(rc);
    return std::nullopt;
  }
  message.resize(filled + got);
  return message;
}

std::optional<TesselBlock> TesselClient::request(short type, const char* text) {
  if (cancelled()) {
    fail(errorInterrupted);
    return std::nullopt;
  }
  // The links were closed by an earlier time-out or interruption; the request fails with that code
  // without touching them.
  if (m_closedBy != 0) {
    fail(m_closedBy);
    return std::nullopt;
  }
  Call call(*this);
  std::optional<TesselBlock> reply = exchange(type, text);
  // A reply that did arrive is dropped if the watchdog stepped in, because the links are closed by
  // then and the error is set.
  if (!call.finish()) return std::nullopt;
  return reply;
}

// Sends on the request link and reads the reply from the data link; readMessage moves the watch
// from one to the other. Call it through request, which arms the watchdog.
std::optional<TesselBlock> TesselClient::exchange(short type, const char* text) {
  std::uint32_t transaction = nextTransaction();
  std::size_t textLength = text != nullptr ? std::strlen(text) : 0;
  // The extra zero byte ends the text with a NUL; a null text sends the header and that byte
  // alone.
  TesselBlock message(zor::tessel::headerSize + textLength + 1, 0);
  zor::tessel::writeHeader(message.data(), transaction, type);
  if (textLength > 0) std::memcpy(message.data() + zor::tessel::headerSize, text, textLength);
  unsigned long written = 0;
  watch(&m_request);
  if (unsigned long rc = connWriteMsg(m_request, message.data(), message.size(), &written); rc != 0) {
    fail(rc);
    return std::nullopt;
  }

  // The deadline was set once for the whole call, so messages passed over do not extend it. Type
  // and transaction must both match, and a failed read ends the loop.
  for (;;) {  // messages that are no reply to this request (too short for a header too) are passed over
    std::optional<TesselBlock> reply = readMessage();
    if (!reply) return std::nullopt;
    zor::tessel::Header header;
    if (!zor::tessel::readHeader(reply->data(), reply->size(), &header)) continue;
    if (header.type == type && header.transaction == transaction) return reply;
  }
}

}  // namespace zor

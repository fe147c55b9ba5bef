// QuotePublisher (quote_publisher.h).
#include "quote_publisher.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <thread>

#include "feed_split.h"

namespace zor::bridge {

namespace {

// Turns each feed message into live NATS messages per venue and stored last values per instrument,
// and repairs failed stores later. publish() numbers and sends, remembers the newest image of each
// subject and hands it to store(); a failure, at once or reported later through onStoreError(),
// leaves the subject in m_failed for tick() to store again. Snapshot requests are answered from
// the same remembered images. The counters, images and failed subjects are shared between threads
// under m_mutex, which is not held during NATS calls. start() must have succeeded before publish()
// is called.
constexpr std::int64_t storeAckWaitMs = 2000;

// Gives each run its own id, so receivers can tell numbers that began again at 1 from a gap. It
// joins the start time in hex with 64 random bits made of two 32-bit draws. The longest text is 16
// + 1 + 16 digits and the final zero, 34 of the 40 bytes.
std::string newEpoch() {
  std::random_device device;
  const std::uint64_t random = (static_cast<std::uint64_t>(device()) << 32) ^ device();
  const auto seconds =
      std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch())
          .count();
  char text[40];
  std::snprintf(text, sizeof text, "%llx-%016llx", static_cast<unsigned long long>(seconds),
                static_cast<unsigned long long>(random));
  return text;
}

}  // namespace

QuotePublisher::QuotePublisher(Log log) : m_log(std::move(log)), m_epoch(newEpoch()) {}

// Takes things down in the reverse order of start(): first no more snapshot requests, then up to 2
// s for outstanding store acknowledgements, then up to 2 s to flush the connection. The JetStream
// context works through the connection and so goes before it. Each handle is tested because
// start() may have stopped half way.
QuotePublisher::~QuotePublisher() {
  if (m_snapshotSub != nullptr) {
    natsSubscription_Unsubscribe(m_snapshotSub);
    natsSubscription_Destroy(m_snapshotSub);
  }
  if (m_js != nullptr) {
    jsPubOptions wait;
    jsPubOptions_Init(&wait);
    wait.MaxWait = 2000;
    js_PublishAsyncComplete(m_js, &wait);
    jsCtx_Destroy(m_js);
  }
  if (m_connection != nullptr) {
    natsConnection_FlushTimeout(m_connection, 2000);
    natsConnection_Close(m_connection);
    natsConnection_Destroy(m_connection);
  }
  if (m_options != nullptr) natsOptions_Destroy(m_options);
}

// Subscribes to snapshot requests last, once the stream is known to be right. On failure the
// handles made so far stay in the members and the destructor frees them.
std::string QuotePublisher::start(const natslink::NatsSettings& settings, int replicas, int connectSeconds) {
  std::string error;
  m_options = natslink::makeNatsOptions(settings, error);
  if (m_options == nullptr) return error;
  natsOptions_SetDisconnectedCB(m_options, onDisconnected, this);
  natsOptions_SetReconnectedCB(m_options, onReconnected, this);
  natsOptions_SetErrorHandler(m_options, onError, this);
  // Live messages sent while no server is reachable wait in this buffer;
  // beyond it they are dropped (and the receivers see the gap).
  natsOptions_SetReconnectBufSize(m_options, 32 * 1024 * 1024);
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(connectSeconds);
  natsStatus s = NATS_OK;
  for (;;) {
    s = natsConnection_Connect(&m_connection, m_options);
    if (s == NATS_OK) break;
    // The first letter is left out of "uthorization" so that both spellings, with a capital or a
    // small a, match. The deadline is looked at only after a failed attempt, so at least one is
    // made.
    const std::string reason = natslink::natsReason(s);
    // A refused login or certificate does not get better by asking again.
    if (reason.find("uthorization") != std::string::npos || reason.find("SSL") != std::string::npos ||
        reason.find("certificate") != std::string::npos || std::chrono::steady_clock::now() >= deadline)
      return "cannot connect to NATS at " + settings.urls + ": " + reason;
    std::this_thread::sleep_for(std::chrono::milliseconds(250));
  }
  jsOptions js;
  jsOptions_Init(&js);
  js.PublishAsync.MaxPending = 20000;
  js.PublishAsync.ErrHandler = onStoreError;
  js.PublishAsync.ErrHandlerClosure = this;
  // With 20000 stores unacknowledged, js_PublishAsync waits up to 500 ms for room and then fails;
  // store() notes the subject for the next tick. The feed thread can be held up that long for an
  // image.
  js.PublishAsync.StallWait = 500;
  if (natsConnection_JetStream(&m_js, m_connection, &js) != NATS_OK)
    return "no JetStream context: " + natslink::natsReason(s);
  char url[256] = "";
  natsConnection_GetConnectedUrl(m_connection, url, sizeof url);
  m_log(std::string("connected to NATS at ") + url + ", epoch " + m_epoch);
  // The stream check starts a deadline of its own, so with connectSeconds at 30 the two phases
  // together can take about 60 s.
  const std::string problem = ensureStream(replicas, connectSeconds);
  if (!problem.empty()) return problem;
  if (natsConnection_QueueSubscribe(&m_snapshotSub, m_connection, snapshotSubjects, "zorbridge",
                                    onSnapshotRequest, this) != NATS_OK)
    return "cannot serve snapshots: " + natslink::natsReason(NATS_ERR, m_connection);
  // Requests waiting beyond 10000 messages or 16 MiB are dropped by the library instead of filling
  // memory.
  natsSubscription_SetPendingLimits(m_snapshotSub, 10000, 16 * 1024 * 1024);
  return {};
}

// Looks the stream up first and creates it only when it is not found; an existing one is compared
// but never altered. Returns empty when the stream is usable, else the reason.
std::string QuotePublisher::ensureStream(int replicas, int connectSeconds) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(connectSeconds);
  for (;;) {
    jsStreamInfo* info = nullptr;
    jsErrCode code = static_cast<jsErrCode>(0);
    natsStatus s = js_GetStreamInfo(&info, m_js, streamName, nullptr, &code);
    if (s == NATS_OK) {
      const jsStreamConfig* c = info->Config;
      std::string problem;
      bool subjects = false;
      // One matching subject is enough, so a stream with further subjects passes. Of several
      // differences only the first is reported.
      for (int i = 0; i < c->SubjectsLen; ++i)
        subjects = subjects || std::strcmp(c->Subjects[i], streamSubjects) == 0;
      if (!subjects)
        problem = "its subjects are not zor.q.>";
      else if (c->MaxMsgsPerSubject != 1)
        problem = "it keeps more than one message per subject";
      else if (c->Storage != js_FileStorage)
        problem = "it is not stored in files";
      else if (c->Replicas != replicas)
        problem = "it has " + std::to_string(c->Replicas) + " replicas, not " + std::to_string(replicas);
      // c points into info, so the problem text has to be complete before this.
      jsStreamInfo_Destroy(info);
      if (!problem.empty()) return std::string("the stream ") + streamName + " is there but " + problem;
      m_log(std::string("stream ") + streamName + " checked");
      return {};
    }
    if (s == NATS_NOT_FOUND || code == JSStreamNotFoundErr) {
      jsStreamConfig config;
      jsStreamConfig_Init(&config);
      config.Name = streamName;
      const char* subjects[] = {streamSubjects};
      config.Subjects = subjects;
      config.SubjectsLen = 1;
      // With one message per subject, a new value replaces the one stored before it, which makes
      // the stream a table of last values.
      config.MaxMsgsPerSubject = 1;
      config.Storage = js_FileStorage;
      config.Replicas = replicas;
      config.Discard = js_DiscardOld;
      s = js_AddStream(&info, m_js, &config, nullptr, &code);
      if (s == NATS_OK) {
        jsStreamInfo_Destroy(info);
        m_log(std::string("stream ") + streamName + " created with " + std::to_string(replicas) +
              " replica(s)");
        return {};
      }
      if (code == JSStreamNameExistErr) continue;  // another bridge made it meanwhile: check it
    }
    // Only the conditions tested below are taken as passing and tried again until the deadline;
    // other errors end the start at once.
    const std::string reason = natslink::natsReason(s, m_connection);
    if (s == NATS_NO_RESPONDERS || s == NATS_TIMEOUT || code == JSClusterNotAvailErr ||
        code == JSClusterNotLeaderErr || code == JSInsufficientResourcesErr || code == JSClusterNoPeersErr) {
      if (std::chrono::steady_clock::now() < deadline) {  // JetStream of a fresh cluster is still electing
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        continue;
      }
    }
    return std::string("cannot create or check the stream ") + streamName + ": " + reason;
  }
}

// A message that does not parse is dropped whole and uses up no number. The live messages go out
// first, then the last value of each image.
void QuotePublisher::publish(const unsigned char* bytes, std::size_t length) {
  FeedMessage message;
  if (!parseFeedMessage(bytes, length, message)) return;
  const auto byVenue = venueMessages(message);
  for (const auto& [venue, messages] : byVenue) {
    for (const auto& body : messages) {
      std::uint64_t seq = 0;
      {
        std::lock_guard<std::mutex> lock(m_mutex);
        // A venue not seen before enters the map as 0, so its first message is 1. The number is
        // spent before the message is made: if 7 fails, receivers see 6 and then 8.
        seq = ++m_seq[venue];
      }
      natsMsg* msg = nullptr;
      if (natsMsg_Create(&msg, liveSubject(venue).c_str(), nullptr,
                         reinterpret_cast<const char*>(body.data()),
                         static_cast<int>(body.size())) != NATS_OK)
        continue;
      const std::string seqText = std::to_string(seq);
      natsMsgHeader_Set(msg, seqHeader, seqText.c_str());
      natsMsgHeader_Set(msg, epochHeader, m_epoch.c_str());
      if (natsConnection_PublishMsg(m_connection, msg) == NATS_OK) ++m_messagesOut;
      // Publishing does not take the message over, so it is freed here whether it was sent or not.
      natsMsg_Destroy(msg);
    }
  }
  for (const FeedImage& image : message.images) {
    const std::string subject = lastValueSubject(image);
    {
      std::lock_guard<std::mutex> lock(m_mutex);
      auto& venue = m_newest[image.venue];
      auto kept = venue.find(subject);
      // The limit counts instruments of all venues together and stops only new ones: at 2,000,000
      // a known subject is still refreshed, while a new one is stored once but is missing from
      // snapshots and retries.
      if (kept != venue.end()) {
        kept->second.assign(image.bytes, image.bytes + image.length);
      } else if (m_kept < maxKeptValues) {
        venue.emplace(subject, std::vector<unsigned char>(image.bytes, image.bytes + image.length));
        ++m_kept;
      }
    }
    // Called after the lock is released: store() locks m_mutex itself when it fails, and a
    // std::mutex locked twice by one thread would hang.
    store(subject, image.bytes, image.length);
  }
}

// Success here means only that the library took the value; a refused or late acknowledgement comes
// later through onStoreError(). So m_valuesOut counts values handed over, repeats included.
void QuotePublisher::store(const std::string& subject, const unsigned char* bytes, std::size_t length) {
  jsPubOptions options;
  jsPubOptions_Init(&options);
  options.MaxWait = storeAckWaitMs;
  if (js_PublishAsync(m_js, subject.c_str(), bytes, static_cast<int>(length), &options) == NATS_OK) {
    ++m_valuesOut;
    return;
  }
  std::lock_guard<std::mutex> lock(m_mutex);
  // A set, so a subject that fails ten times between two ticks is stored again once.
  m_failed.insert(subject);
}

// Runs on a library thread. Only the subject is kept, since tick() takes the newest image and the
// failed one may be outdated.
void QuotePublisher::onStoreError(jsCtx*, jsPubAckErr* error, void* self) {
  auto* publisher = static_cast<QuotePublisher*>(self);
  if (error == nullptr || error->Msg == nullptr) return;
  std::lock_guard<std::mutex> lock(publisher->m_mutex);
  publisher->m_failed.insert(natsMsg_GetSubject(error->Msg));
}

// Copies the number and images into blocks under the lock and sends them after releasing it, so a
// slow connection does not hold up publish().
void QuotePublisher::onSnapshotRequest(natsConnection* connection, natsSubscription*, natsMsg* request,
                                       void* self) {
  auto* publisher = static_cast<QuotePublisher*>(self);
  const std::string reply = natsMsg_GetReply(request) != nullptr ? natsMsg_GetReply(request) : "";
  // The prefix has 9 characters: "zor.snap.12" gives 12. Text that is no number gives 0.
  const auto number =
      static_cast<std::int32_t>(std::atol(natsMsg_GetSubject(request) + 9));  // after "zor.snap."
  natsMsg_Destroy(request);
  if (reply.empty()) return;
  std::vector<std::vector<unsigned char>> blocks;
  std::string seq = "0";
  {
    std::lock_guard<std::mutex> lock(publisher->m_mutex);
    const auto counted = publisher->m_seq.find(number);
    if (counted != publisher->m_seq.end()) seq = std::to_string(counted->second);
    const auto venue = publisher->m_newest.find(number);
    std::size_t inBlock = 0;
    if (venue != publisher->m_newest.end()) {
      for (const auto& [subject, image] : venue->second) {
        if (blocks.empty() || inBlock == feedImageLimit) {
          // An 8-byte block header: the kind first, the image count in bytes 2 and 3, low byte
          // first. A count of 300 would be written as 44 and 1, as 300 = 256 + 44.
          blocks.push_back({static_cast<unsigned char>(feedKindSnapshot), 0, 0, 0, 0, 0, 0, 0});
          inBlock = 0;
        }
        blocks.back().insert(blocks.back().end(), image.begin(), image.end());
        ++inBlock;
        blocks.back()[2] = static_cast<unsigned char>(inBlock);
        blocks.back()[3] = static_cast<unsigned char>(inBlock >> 8);
      }
    }
  }
  // A venue without images still gets one block with count 0, so the requester sees an end and
  // need not wait for a timeout.
  if (blocks.empty()) blocks.push_back({static_cast<unsigned char>(feedKindSnapshot), 0, 0, 0, 0, 0, 0, 0});
  for (std::size_t i = 0; i < blocks.size(); ++i) {
    natsMsg* msg = nullptr;
    if (natsMsg_Create(&msg, reply.c_str(), nullptr, reinterpret_cast<const char*>(blocks[i].data()),
                       static_cast<int>(blocks[i].size())) != NATS_OK)
      return;
    natsMsgHeader_Set(msg, epochHeader, publisher->m_epoch.c_str());
    natsMsgHeader_Set(msg, seqHeader, seq.c_str());
    // The last message carries the number of blocks: of three, the third says 3, so a receiver can
    // tell whether one is missing.
    if (i + 1 == blocks.size())
      natsMsgHeader_Set(msg, snapshotLastHeader, std::to_string(blocks.size()).c_str());
    natsConnection_PublishMsg(connection, msg);
    natsMsg_Destroy(msg);
  }
  ++publisher->m_snapshotsServed;
}

// Sends the heartbeat even when no venue has been seen, then stores the failed values again.
void QuotePublisher::tick() {
  std::set<std::string> failed;
  std::string beat;
  {
    std::lock_guard<std::mutex> lock(m_mutex);
    // The swap empties the shared set, so failures during the retries below gather for the next
    // tick.
    failed.swap(m_failed);
    // Venue 12 at number 345 gives the line "12 345".
    for (const auto& [venue, seq] : m_seq) beat += std::to_string(venue) + " " + std::to_string(seq) + "\n";
  }
  if (m_connection == nullptr) return;
  natsMsg* msg = nullptr;
  if (natsMsg_Create(&msg, heartbeatSubject, nullptr, beat.data(), static_cast<int>(beat.size())) ==
      NATS_OK) {
    natsMsgHeader_Set(msg, epochHeader, m_epoch.c_str());
    natsConnection_PublishMsg(m_connection, msg);
    natsMsg_Destroy(msg);
  }
  if (failed.empty()) return;
  m_storeRetries += failed.size();
  m_log("storing " + std::to_string(failed.size()) + " last value(s) again after failed stores");
  for (const std::string& subject : failed) {
    std::vector<unsigned char> value;
    {
      std::lock_guard<std::mutex> lock(m_mutex);
      // The prefix has 6 characters and atol stops at the next dot, so "zor.q.12.5" gives venue
      // 12.
      const auto venue =
          m_newest.find(static_cast<std::int32_t>(std::atol(subject.c_str() + 6)));  // after "zor.q."
      if (venue == m_newest.end()) continue;
      const auto kept = venue->second.find(subject);
      if (kept == venue->second.end()) continue;
      // Copied under the lock, because publish() may overwrite the kept image while store() runs
      // without it.
      value = kept->second;
    }
    store(subject, value.data(), value.size());
  }
}

// The counters are atomics read one after another, so they need not belong to the same instant;
// only the venue map needs the lock.
QuotePublisher::Stats QuotePublisher::stats() {
  Stats out;
  out.messagesOut = m_messagesOut;
  out.valuesOut = m_valuesOut;
  out.storeRetries = m_storeRetries;
  out.reconnects = m_reconnects;
  out.snapshotsServed = m_snapshotsServed;
  {
    std::lock_guard<std::mutex> lock(m_mutex);
    out.venues = m_seq.size();
  }
  char url[256] = "";
  if (m_connection != nullptr && natsConnection_GetConnectedUrl(m_connection, url, sizeof url) == NATS_OK)
    out.server = url;
  return out;
}

// Runs on a library thread, as the other callbacks do, so m_log must bear calls from several
// threads at once. The reason is added only when the library has a text for it.
void QuotePublisher::onDisconnected(natsConnection* connection, void* self) {
  const char* last = nullptr;
  natsConnection_GetLastError(connection, &last);
  static_cast<QuotePublisher*>(self)->m_log(
      std::string("disconnected from NATS") +
      (last != nullptr && *last ? std::string(": ") + last : std::string()));
}

void QuotePublisher::onReconnected(natsConnection* connection, void* self) {
  auto* publisher = static_cast<QuotePublisher*>(self);
  ++publisher->m_reconnects;
  char url[256] = "";
  natsConnection_GetConnectedUrl(connection, url, sizeof url);
  publisher->m_log(std::string("reconnected to NATS at ") + url);
}

void QuotePublisher::onError(natsConnection*, natsSubscription*, natsStatus status, void* self) {
  static_cast<QuotePublisher*>(self)->m_log(std::string("NATS error: ") + natsStatus_GetText(status));
}

}  // namespace zor::bridge

// NatsFeedClient (nats_feed_client.h).
#include "links/nats_feed_client.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <set>
#include <sstream>

#include "links/quote_feed_message.h"
#include "links/reconnect_backoff.h"
#include "nats_settings.h"
#include "wire/quote_feed_codec.h"
#include "zor/packedkurs.h"

namespace {

// Follows the venues of a NATS quote feed and merges their quotes into the store. start() connects
// once on the caller's thread; then run() loops on a worker, restarting venues after drops, taking
// wanted snapshots and setting the link's state. The library's threads enter through the
// callbacks, which buffer or merge messages and call restart() when the numbering breaks. Both
// sides meet in m_venues under m_mutex, and a venue's generation tells a snapshot under way that a
// restart overtook it. The live subscription must stand before a snapshot is asked for, or updates
// between the two would be lost.
constexpr const char* liveSubjects = "zor.v.*";
constexpr const char* heartbeatSubject = "zor.hb";
constexpr const char* streamName = "ZORQ";
constexpr std::chrono::seconds snapshotLimit{30};

// Copies the value, because the pointer the library hands out belongs to the message and ends with
// it. A missing header gives an empty string, which onLive then reads as sequence 0.
std::string header(natsMsg* msg, const char* name) {
  const char* value = nullptr;
  return natsMsgHeader_Get(msg, name, &value) == NATS_OK && value != nullptr ? value : "";
}

std::int64_t nowNs() {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(
             std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

}  // namespace

NatsFeedClient::NatsFeedClient(QuoteStore& store, LinkState& link) : m_store(store), m_link(link) {}

NatsFeedClient::~NatsFeedClient() { stop(); }

// A run under way is ended first. The first connect runs on the caller's thread so that its reason
// can be returned; the worker starts either way and sees from a null m_connection that it has to
// try again.
std::string NatsFeedClient::start(const std::string& urls, const Files& files,
                                  std::chrono::milliseconds silenceLimit) {
  stop();
  m_urls = urls;
  m_files = files;
  m_silenceLimit = silenceLimit;
  m_link.connecting(1, LinkSnapshot::Clock::now());
  std::string reason;
  const bool up = connect(reason);
  if (!up) m_link.lost(reason);
  m_running = true;
  m_thread = std::thread([this] { run(); });
  return up ? std::string() : reason;
}

// The worker is joined before disconnect(), since it uses the connection and subscriptions that
// are destroyed there. A second call finds nothing to join and only null handles.
void NatsFeedClient::stop() {
  {
    std::lock_guard<std::mutex> lock(m_wakeMutex);
    // Changed under m_wakeMutex so that the worker cannot test the flag, miss the notification and
    // then sleep its whole delay.
    m_running = false;
  }
  m_wake.notify_all();
  if (m_thread.joinable()) m_thread.join();
  disconnect();
}

bool NatsFeedClient::pause(std::chrono::milliseconds delay) {
  std::unique_lock<std::mutex> lock(m_wakeMutex);
  m_wake.wait_for(lock, delay, [this] { return !m_running; });
  return m_running;
}

// Builds options, connection and subscriptions from scratch. A failure tears down what was made so
// far, so m_connection is null again and run() knows to retry.
bool NatsFeedClient::connect(std::string& reason) {
  disconnect();
  zor::natslink::NatsSettings settings;
  settings.urls = m_urls;
  settings.credentialsFile = m_files.credentials;
  settings.caFile = m_files.caFile;
  settings.clientName = "zordesk";
  m_options = zor::natslink::makeNatsOptions(settings, reason);
  if (m_options == nullptr) return false;
  natsOptions_SetDisconnectedCB(m_options, onDisconnected, this);
  natsOptions_SetReconnectedCB(m_options, onReconnected, this);
  natsOptions_SetErrorHandler(m_options, onError, this);
  natsStatus s = natsConnection_Connect(&m_connection, m_options);
  if (s != NATS_OK) {
    reason = zor::natslink::natsReason(s);
    disconnect();
    return false;
  }
  jsOptions js;
  jsOptions_Init(&js);
  js.Wait = 1000;  // a consumer placed on a node that just died is asked for again soon
  s = natsConnection_JetStream(&m_js, m_connection, &js);
  if (s == NATS_OK) s = natsConnection_Subscribe(&m_liveSub, m_connection, liveSubjects, onLive, this);
  if (s == NATS_OK) s = natsConnection_Subscribe(&m_beatSub, m_connection, heartbeatSubject, onBeat, this);
  if (s == NATS_OK) s = natsSubscription_SetPendingLimits(m_liveSub, pendingMessages, pendingBytes);
  if (s == NATS_OK) s = natsSubscription_SetPendingLimits(m_beatSub, 1000, 1024 * 1024);
  // The round trip makes sure the server has handled both subscriptions before a snapshot is asked
  // for, so updates sent after the snapshot find a subscriber.
  if (s == NATS_OK) s = natsConnection_FlushTimeout(m_connection, 2000);
  if (s != NATS_OK) {
    reason = zor::natslink::natsReason(s, m_connection);
    disconnect();
    return false;
  }
  {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_down.clear();
    m_lastBeat = std::chrono::steady_clock::now();  // the silence limit counts from here
    m_beatSeen = false;
    for (auto& [number, venue] : m_venues) restart(venue);
  }
  // The library counts drops per subscription, and this one is new.
  m_dropped = 0;
  m_bridgeServes = true;
  m_connected = true;
  return true;
}

// Also cleans up after a half-finished connect, so each handle is tested and set to null again.
// Call it without m_mutex: the callbacks it waits for take that mutex, and the drain would stall.
void NatsFeedClient::disconnect() {
  m_connected = false;
  // Draining waits until the callbacks are done with this object.
  for (natsSubscription* sub : {m_liveSub, m_beatSub}) {
    if (sub == nullptr) continue;
    if (natsSubscription_Drain(sub) == NATS_OK) natsSubscription_WaitForDrainCompletion(sub, 2000);
    natsSubscription_Destroy(sub);
  }
  m_liveSub = m_beatSub = nullptr;
  if (m_js != nullptr) jsCtx_Destroy(m_js);
  m_js = nullptr;
  if (m_connection != nullptr) {
    natsConnection_Close(m_connection);  // delivers no more callbacks once it returns
    natsConnection_Destroy(m_connection);
  }
  m_connection = nullptr;
  if (m_options != nullptr) natsOptions_Destroy(m_options);
  m_options = nullptr;
}

// Once connected, m_connection stays set and reconnecting is left to the library, whose callbacks
// report it through m_down. The back-off branch therefore serves only until the first success.
void NatsFeedClient::run() {
  ReconnectBackoff backoff;
  while (m_running) {
    if (m_connection == nullptr) {  // the first connection failed: try again with back-off
      const std::chrono::milliseconds delay = backoff.next();
      m_link.connecting(
          backoff.failures() + 1,
          LinkSnapshot::Clock::now() + std::chrono::duration_cast<LinkSnapshot::Clock::duration>(delay));
      if (!pause(delay)) break;
      std::string reason;
      if (!connect(reason)) {
        m_link.lost(reason);
        continue;
      }
      backoff.reset();
    }
    if (m_restartAll.exchange(false)) restartAll();
    std::int64_t dropped = 0;
    // The library's count is a running total: going from 0 to 5 restarts the venues, staying at 5
    // does nothing, 9 restarts them again.
    if (natsSubscription_GetDropped(m_liveSub, &dropped) == NATS_OK && dropped > m_dropped) {
      m_dropped = dropped;
      restartAll();
    }
    std::vector<std::int32_t> wanted;
    {
      // Snapshots wait while no server or no bridge is there.
      std::lock_guard<std::mutex> lock(m_mutex);
      if (m_down.empty() && m_beatSeen && std::chrono::steady_clock::now() - m_lastBeat <= m_silenceLimit)
        for (auto& [number, venue] : m_venues)
          if (venue.wanted) wanted.push_back(number);
    }
    if (!wanted.empty()) snapshot(wanted);
    updateLink();
    if (!pause(std::chrono::milliseconds(100))) break;
  }
  m_link.off();
}

// Epoch and seq stay, so the caller decides where counting goes on; wasLive stays, so updateLink()
// reports a resync instead of a first load. Raising generation voids a snapshot being read at this
// moment.
void NatsFeedClient::restart(Venue& venue) {
  venue.live = false;
  venue.wanted = true;
  venue.buffered.clear();
  ++venue.generation;
}

void NatsFeedClient::restartAll() {
  std::lock_guard<std::mutex> lock(m_mutex);
  for (auto& [number, venue] : m_venues) restart(venue);
}

// Notes each venue's generation under the lock, reads without it so that the callbacks can go on
// buffering, then takes it again to merge the buffers and go live.
bool NatsFeedClient::snapshot(const std::vector<std::int32_t>& venues) {
  std::map<std::int32_t, unsigned> generations;
  {
    std::lock_guard<std::mutex> lock(m_mutex);
    for (std::int32_t number : venues) {
      Venue& venue = m_venues[number];
      venue.wanted = false;
      generations[number] = venue.generation;
    }
  }
  // The bridge serves each venue; when none answers, the stream does.
  std::set<std::int32_t> failed;
  std::vector<std::int32_t> fromStream;
  for (std::int32_t number : venues) {
    // A bridge that does not answer, or not wholly (a server that lets it
    // send only part), is not asked again on this connection.
    if (m_bridgeServes && servedSnapshot(number)) continue;
    // If the bridge serves venue 1 of 1, 2 and 3 but fails on 2, then 2 and 3 go to the stream, 3
    // without the bridge being asked, unless a heartbeat sets the flag again in between.
    m_bridgeServes = false;
    fromStream.push_back(number);
  }
  if (!fromStream.empty() && !readStream(fromStream)) failed.insert(fromStream.begin(), fromStream.end());

  // Held until the loop ends: onLive cannot add a message between the emptying of a buffer and the
  // switch to live, so none is left behind.
  std::lock_guard<std::mutex> lock(m_mutex);
  for (const auto& [number, generation] : generations) {
    Venue& venue = m_venues[number];
    // A venue noted with generation 3 that a gap has moved to 4 lost its buffer meanwhile; going
    // live now would hide the missing updates.
    if (failed.count(number) != 0 || venue.generation != generation) {  // to be taken again
      venue.wanted = true;
      continue;
    }
    for (auto& message : venue.buffered) {  // as a snapshot: merged where newer
      namespace feed = zor::wire::quotefeed;
      feed::Header header;
      if (feed::parseHeader(message.data(), message.size(), &header) == zor::wire::ParseResult::whole) {
        header.kind = feed::kindSnapshot;
        feed::encodeHeader(header, message.data());
      }
      const QuoteFeedResult applied = applyQuoteFeedMessage(m_store, message.data(), message.size());
      m_quotes += static_cast<unsigned long>(applied.merged);
    }
    venue.buffered.clear();
    venue.live = venue.wasLive = true;
  }
  return failed.empty();
}

// Quotes are merged as they come, so a read that fails halfway has still updated the store; the
// caller then marks the venues as wanted again.
bool NatsFeedClient::readStream(const std::vector<std::int32_t>& venues) {
  jsSubOptions options;
  jsSubOptions_Init(&options);
  options.Stream = streamName;
  options.Ordered = true;
  options.Config.DeliverPolicy = js_DeliverLastPerSubject;
  natsSubscription* sub = nullptr;
  // One venue reads its own subjects; several (after a reconnect, a new
  // epoch) read the whole stream through one consumer instead of one each.
  const std::string filter =
      venues.size() == 1 ? "zor.q." + std::to_string(venues.front()) + ".>" : "zor.q.>";
  bool whole = js_SubscribeSync(&sub, m_js, filter.c_str(), nullptr, &options, nullptr) == NATS_OK;
  if (whole) natsSubscription_SetPendingLimits(sub, pendingMessages, pendingBytes);
  std::uint64_t lastTaken = 0;
  unsigned long merged = 0;
  const auto deadline = std::chrono::steady_clock::now() + snapshotLimit;
  PackedKurs packed(static_cast<const Kurs*>(nullptr));
  while (whole && m_running) {
    if (std::chrono::steady_clock::now() > deadline) {
      whole = false;
      break;
    }
    natsMsg* msg = nullptr;
    const natsStatus s = natsSubscription_NextMsg(&msg, sub, 1000);
    if (s == NATS_TIMEOUT) break;  // nothing (more) stored for the venue
    if (s != NATS_OK) {
      whole = false;
      break;
    }
    jsMsgMetaData* meta = nullptr;
    bool last = false;
    if (natsMsg_GetMetaData(&meta, msg) == NATS_OK) {
      last = meta->NumPending == 0;
      // After stream sequences 40 and 41, a redelivered 41 is not above lastTaken and is skipped.
      if (meta->Sequence.Stream > lastTaken) {
        lastTaken = meta->Sequence.Stream;
        const auto* image = reinterpret_cast<const PackedData*>(natsMsg_GetData(msg));
        if (packed.unpack(image, static_cast<std::size_t>(natsMsg_GetDataLength(msg)))) {
          m_store.mergeUnlessOlder(*packed.kurs());
          ++merged;
        } else {
          ++m_badMessages;
        }
      }
      jsMsgMetaData_Destroy(meta);
    }
    natsMsg_Destroy(msg);
    if (last) break;
  }
  if (sub != nullptr) natsSubscription_Destroy(sub);
  m_quotes += merged;
  if (merged > 0) m_link.received(merged);

  return whole;
}

// Merges the bridge's blocks until one carries Zor-Snap-Last. Blocks already merged stay in the
// store when the answer breaks off; the caller then reads the venue from the stream as well.
bool NatsFeedClient::servedSnapshot(std::int32_t number) {
  char inbox[128];
  std::snprintf(inbox, sizeof inbox, "_INBOX.zordesk.%p.%d", static_cast<void*>(this), number);
  natsSubscription* sub = nullptr;
  // Subscribed before the request goes out, or the first blocks could arrive with nobody
  // listening.
  if (natsConnection_SubscribeSync(&sub, m_connection, inbox) != NATS_OK) return false;
  natsSubscription_SetPendingLimits(sub, pendingMessages, pendingBytes);
  const std::string subject = "zor.snap." + std::to_string(number);
  bool whole = false;
  if (natsConnection_PublishRequestString(m_connection, subject.c_str(), inbox, "") == NATS_OK) {
    unsigned long merged = 0;
    const auto deadline = std::chrono::steady_clock::now() + snapshotLimit;
    while (m_running && std::chrono::steady_clock::now() < deadline) {
      natsMsg* msg = nullptr;
      if (natsSubscription_NextMsg(&msg, sub, 1000) != NATS_OK) break;
      const char* last = nullptr;
      const char* seq = nullptr;
      // With no bridge subscribed, the server itself can answer with a status message that lacks
      // Zor-Seq; that ends the wait at once instead of after 1 s.
      const bool fromBridge = natsMsgHeader_Get(msg, "Zor-Seq", &seq) == NATS_OK;  // not "no responders"
      const bool end = natsMsgHeader_Get(msg, "Zor-Snap-Last", &last) == NATS_OK;
      if (!fromBridge) {
        natsMsg_Destroy(msg);
        break;
      }
      const QuoteFeedResult applied =
          applyQuoteFeedMessage(m_store, reinterpret_cast<const unsigned char*>(natsMsg_GetData(msg)),
                                static_cast<std::size_t>(natsMsg_GetDataLength(msg)));
      merged += static_cast<unsigned long>(applied.merged);
      if (!applied.whole) ++m_badMessages;
      natsMsg_Destroy(msg);
      if (end) {
        whole = true;
        break;
      }
    }
    m_quotes += merged;
    if (merged > 0) m_link.received(merged);
  }
  natsSubscription_Unsubscribe(sub);
  natsSubscription_Destroy(sub);
  return whole;
}

// onLive calls this with m_mutex held, so live updates and the buffers merged in snapshot() reach
// the store one after the other.
void NatsFeedClient::applyLive(const unsigned char* bytes, std::size_t length) {
  const QuoteFeedResult applied = applyQuoteFeedMessage(m_store, bytes, length);
  if (!applied.whole) ++m_badMessages;
  m_quotes += static_cast<unsigned long>(applied.merged);
  if (applied.merged > 0) m_link.received(static_cast<unsigned long>(applied.merged));
}

void NatsFeedClient::onLive(natsConnection*, natsSubscription*, natsMsg* msg, void* self) {
  auto* client = static_cast<NatsFeedClient*>(self);
  ++client->m_messages;
  client->m_lastArrivalNs = nowNs();
  const char* subject = natsMsg_GetSubject(msg);
  const auto number = static_cast<std::int32_t>(std::atol(subject + 6));  // after "zor.v."
  const std::string epoch = header(msg, "Zor-Epoch");
  const std::uint64_t seq = std::strtoull(header(msg, "Zor-Seq").c_str(), nullptr, 10);
  const auto* bytes = reinterpret_cast<const unsigned char*>(natsMsg_GetData(msg));
  const auto length = static_cast<std::size_t>(natsMsg_GetDataLength(msg));
  {
    std::lock_guard<std::mutex> lock(client->m_mutex);
    Venue& venue = client->m_venues[number];
    // After seq 41, 42 of the same epoch continues; 44 or another epoch does not.
    const bool continues = epoch == venue.epoch && seq == venue.seq + 1;
    // The very first message of a venue breaks nothing, as its epoch is still empty and it is not
    // live. A gap among buffered messages counts too, since the buffer would lack an update.
    if (!continues && (venue.live || !venue.epoch.empty())) client->restart(venue);
    // Taken over even after a gap, so counting goes on from this message, which becomes the first
    // in the emptied buffer.
    venue.epoch = epoch;
    venue.seq = seq;
    if (venue.live) {
      client->applyLive(bytes, length);
    } else if (venue.buffered.size() < maxBuffered) {
      venue.buffered.emplace_back(bytes, bytes + length);
    } else {
      // A full buffer is discarded together with this message, and the raised generation makes
      // snapshot() take the venue again.
      client->restart(venue);
    }
  }
  natsMsg_Destroy(msg);
}

// Each line holds a venue number and its last sequence number. The lookup creates venues that have
// sent no live message yet, and these are wanted by default, so they get a snapshot without a
// restart.
void NatsFeedClient::onBeat(natsConnection*, natsSubscription*, natsMsg* msg, void* self) {
  auto* client = static_cast<NatsFeedClient*>(self);
  const std::string epoch = header(msg, "Zor-Epoch");
  std::istringstream lines(
      std::string(natsMsg_GetData(msg), static_cast<std::size_t>(natsMsg_GetDataLength(msg))));
  std::lock_guard<std::mutex> lock(client->m_mutex);
  client->m_lastBeat = std::chrono::steady_clock::now();
  client->m_beatSeen = true;
  long number = 0;
  unsigned long long seq = 0;
  while (lines >> number >> seq) {
    Venue& venue = client->m_venues[static_cast<std::int32_t>(number)];
    if (venue.epoch != epoch) {  // a venue not seen yet, or the bridge began a new run
      if (!venue.epoch.empty()) client->restart(venue);
      client->m_bridgeServes = true;  // a new bridge may serve snapshots
      venue.epoch = epoch;
      venue.seq = seq;
    } else if (venue.beatSeq > venue.seq && venue.live) {
      // The previous heartbeat announced more than arrived since: the last
      // messages were lost (a heartbeat may overtake the live message just
      // before it, so one beat of grace).
      client->restart(venue);
      venue.seq = seq;
    }
    // With 338 arrived, a heartbeat naming 340 is only noted here; if seq is still 338 at the next
    // one, the branch above finds 340 > 338 and restarts the live venue.
    venue.beatSeq = seq;
  }
  natsMsg_Destroy(msg);
}

void NatsFeedClient::onDisconnected(natsConnection* connection, void* self) {
  auto* client = static_cast<NatsFeedClient*>(self);
  const char* last = nullptr;
  natsConnection_GetLastError(connection, &last);
  std::lock_guard<std::mutex> lock(client->m_mutex);
  // Needs a text in any case, since an empty m_down means that the connection is up.
  client->m_down = last != nullptr && *last != '\0' ? last : "Verbindung zum Server verloren";
  for (auto& [number, venue] : client->m_venues) client->restart(venue);
}

void NatsFeedClient::onReconnected(natsConnection*, void* self) {
  auto* client = static_cast<NatsFeedClient*>(self);
  std::lock_guard<std::mutex> lock(client->m_mutex);
  client->m_down.clear();
  // Otherwise the time offline would count as silence: with a limit of 3 s and an outage of 10 s,
  // run() would hold the snapshots back until the next heartbeat.
  client->m_lastBeat = std::chrono::steady_clock::now();  // the venues are known: no need to wait for a beat
  for (auto& [number, venue] : client->m_venues) client->restart(venue);
}

// Runs on a library thread and only raises a flag; the worker does the restart in a later round of
// run().
void NatsFeedClient::onError(natsConnection*, natsSubscription*, natsStatus status, void* self) {
  if (status == NATS_SLOW_CONSUMER) static_cast<NatsFeedClient*>(self)->m_restartAll = true;
}

// Judges the link under m_mutex and reports it after releasing it. The tests go from the gravest
// cause to the mildest, so a dead connection is named even while venues resynchronise.
void NatsFeedClient::updateLink() {
  enum class Show { connecting, connected, lost } show = Show::connected;
  std::string reason;
  {
    std::lock_guard<std::mutex> lock(m_mutex);
    bool allLive = !m_venues.empty(), resyncing = false;
    for (const auto& [number, venue] : m_venues) {
      allLive = allLive && venue.live;
      resyncing = resyncing || (!venue.live && venue.wasLive);
    }
    if (!m_down.empty()) {
      show = Show::lost;
      reason = m_down;
    } else if (std::chrono::steady_clock::now() - m_lastBeat > m_silenceLimit) {
      show = Show::lost;
      reason = "keine Daten seit " + std::to_string(m_silenceLimit.count() / 1000) + " s";
      // Venues already restarted are left alone: this runs again every round while the silence
      // lasts and would otherwise raise their generation each time.
      for (auto& [number, venue] : m_venues)
        if (venue.live) restart(venue);
    } else if (resyncing) {
      show = Show::lost;
      reason = "Daten verloren, Neuaufbau";
    } else if (!allLive || !m_beatSeen) {  // the heartbeat names every venue
      show = Show::connecting;
    }
  }
  // The worker comes here about ten times a second, so the link is told only what differs from its
  // present phase or reason.
  const LinkSnapshot now = m_link.snapshot();
  switch (show) {
    case Show::connected:
      if (now.phase != LinkPhase::connected) m_link.connected();
      break;
    case Show::connecting:
      if (now.phase != LinkPhase::connecting) m_link.connecting(1, LinkSnapshot::Clock::now());
      break;
    case Show::lost:
      if (now.phase != LinkPhase::lost || now.reason != reason) m_link.lost(reason);
      break;
  }
  // Also true while venues load for the first time.
  m_connected = m_connection != nullptr && show != Show::lost;
}

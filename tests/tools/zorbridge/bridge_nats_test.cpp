// zorbridge between a real marketd and real nats-server processes on
// loopback: the stream holds marketd's every quote, live messages count
// per venue without gaps and a new run starts a new epoch, a cluster keeps
// the values when the bridge's node dies, users have only their rights, and
// a refused login or certificate ends the bridge with the reason.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <nats/nats.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <set>
#include <thread>

#include "bridge_process.h"
#include "feed_link.h"
#include "feed_split.h"
#include "marketd_process.h"
#include "nats_configs.h"
#include "tests/support/nats_server.h"
#include "tests/support/wait_for.h"

namespace {

using zor_test::NatsCluster;
using zor_test::NatsServerProcess;

// This has to be a macro: GTEST_SKIP returns from the function it stands in, and from a helper
// function it would leave the test itself running.
#define SKIP_WITHOUT_NATS_SERVER() \
  if (const std::string why = NatsServerProcess::missing(); !why.empty()) GTEST_SKIP() << why

std::string feedAddress(const MarketdProcess& marketd) {
  return "127.0.0.1:" + std::to_string(marketd.feedPort());
}

// The quotes marketd sends a client that joins now, by last-value subject.
LastValues marketdQuotes(const MarketdProcess& marketd) {
  // The feed's callback fills this map on the reader thread, under the lock. It is returned only
  // after that thread has been joined.
  LastValues out;
  std::mutex lock;
  zor::bridge::FeedLink link(
      feedAddress(marketd),
      [&](const unsigned char* bytes, std::size_t length) {
        zor::bridge::FeedMessage message;
        // A message that does not parse is left out; the sizes compared later would show the
        // missing quotes.
        if (!zor::bridge::parseFeedMessage(bytes, length, message)) return;
        std::lock_guard<std::mutex> guard(lock);
        // A later image of the same subject replaces the earlier one, so the map ends up with last
        // values, as the stream does.
        for (const auto& image : message.images)
          out[zor::bridge::lastValueSubject(image)] =
              std::string(reinterpret_cast<const char*>(image.bytes), image.length);
      },
      [](bool, const std::string&) {});
  // run keeps its thread busy until stop is called, so it gets a thread of its own while this one
  // waits for the quotes to arrive.
  std::thread reader([&link] { link.run(); });
  std::this_thread::sleep_for(std::chrono::milliseconds(1500));
  // stop has to come before join, or the join would wait for a reader that never ends.
  link.stop();
  reader.join();
  return out;
}

// Polls the stream until it holds `expected` (or 40 s passed: a leader election
// and the republishing after it take several seconds on a loaded machine);
// what it held last.
LastValues waitForValues(NatsPeek& peek, const LastValues& expected) {
  LastValues seen;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(40);
  while (std::chrono::steady_clock::now() < deadline) {
    seen = peek.lastValues();
    // The whole map is compared, values included: a stream that has every subject but still an old
    // value is polled again.
    if (seen == expected) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
  }
  return seen;
}

// What the bridge answers to a snapshot request, by last-value subject.
LastValues servedValues(natsConnection* connection, const std::string& subject) {
  LastValues out;
  natsSubscription* sub = nullptr;
  // The subscription comes before the request on the same connection, so the first block cannot
  // arrive before someone listens for it.
  natsConnection_SubscribeSync(&sub, connection, "_INBOX.test.snapshot");
  natsConnection_PublishRequestString(connection, subject.c_str(), "_INBOX.test.snapshot", "");
  // An answer may take several blocks. The loop ends at the block marked as the last, at a timeout
  // or at a block that does not parse; the bound stops an answer that never ends.
  for (int blocks = 0; blocks < 1000; ++blocks) {
    natsMsg* msg = nullptr;
    // The 5000 milliseconds apply to each block, not to the answer as a whole.
    const natsStatus got = natsSubscription_NextMsg(&msg, sub, 5000);
    if (got != NATS_OK) {
      EXPECT_EQ(got, NATS_OK) << "after " << blocks << " blocks: " << natsStatus_GetText(got);
      break;
    }
    zor::bridge::FeedMessage message;
    const bool whole =
        zor::bridge::parseFeedMessage(reinterpret_cast<const unsigned char*>(natsMsg_GetData(msg)),
                                      static_cast<std::size_t>(natsMsg_GetDataLength(msg)), message);
    EXPECT_TRUE(whole);
    EXPECT_LE(message.images.size(), zor::bridge::feedImageLimit);
    for (const auto& image : message.images)
      out[zor::bridge::lastValueSubject(image)] =
          std::string(reinterpret_cast<const char*>(image.bytes), image.length);
    const char* last = nullptr;
    // Only the presence of the header marks the last block; its value is not looked at.
    const bool end = natsMsgHeader_Get(msg, "Zor-Snap-Last", &last) == NATS_OK;
    natsMsg_Destroy(msg);
    if (end || !whole) break;
  }
  natsSubscription_Destroy(sub);
  return out;
}

class BridgeNatsTest : public ::testing::Test {
 protected:
  // Gives each bridge a log path of its own and removes what an earlier process with the same id
  // may have left there, so a test cannot find its text in an old log.
  std::string logFile(const std::string& name) {
    const std::string path =
        (std::filesystem::current_path() / ("zorbridge-" + name + "-" + std::to_string(::getpid()) + ".log"))
            .string();
    // With an error code passed, remove does not throw, and a file that is not there is no
    // failure.
    std::error_code ignored;
    std::filesystem::remove(path, ignored);
    return path;
  }
};

TEST_F(BridgeNatsTest, TheStreamHoldsEveryQuoteOfMarketd) {
  SKIP_WITHOUT_NATS_SERVER();
  NatsServerProcess nats;
  ASSERT_TRUE(nats.running()) << nats.log();
  // The comparison below needs quotes that stand still between two readings, hence speed 0 at a
  // fixed time of day.
  MarketdProcess marketd({"--speed", "0", "--at", "10:00"});
  ASSERT_TRUE(marketd.running());
  BridgeProcess bridge({"--feed", feedAddress(marketd), "--nats", nats.url()}, logFile("values"));
  ASSERT_TRUE(bridge.logShows("feed connected", 10)) << bridge.log();
  // The expectation comes straight from marketd's feed and not through the bridge, so both ways
  // can be compared.
  const LastValues expected = marketdQuotes(marketd);
  ASSERT_GT(expected.size(), 100u);
  NatsPeek peek(nats.url());
  ASSERT_EQ(peek.status, NATS_OK);
  const LastValues stored = waitForValues(peek, expected);
  // The size is checked apart from the contents because a failure then prints two numbers, while
  // the map comparison says only true or false.
  EXPECT_EQ(stored.size(), expected.size());
  EXPECT_TRUE(stored == expected);
  // A venue's filter gives that venue only.
  const std::string venue = expected.begin()->first.substr(0, expected.begin()->first.find('.', 6));
  // venue is the subject up to the dot after the venue number: "zor.q.2.1.0.0" gives "zor.q.2".
  // The dot added here matters, as "zor.q.2" alone would also be the start of venue 20.
  for (const auto& [subject, value] : peek.lastValues(venue + ".>"))
    EXPECT_EQ(subject.rfind(venue + ".", 0), 0u);
  // The bridge serves the same values on request, in blocks of at most 500.
  LastValues venueValues;
  // Picks this venue's part of the expected values with the same prefix test.
  for (const auto& [subject, value] : expected)
    if (subject.rfind(venue + ".", 0) == 0) venueValues[subject] = value;
  // substr(6) drops "zor.q.", so for venue 2 the request goes to "zor.snap.2".
  EXPECT_TRUE(servedValues(peek.connection, "zor.snap." + venue.substr(6)) == venueValues);
  // stop returns the exit code here; an orderly end on the signal is 0, and the log then has to
  // name the signal.
  EXPECT_EQ(bridge.stop(), 0) << bridge.log();
  EXPECT_NE(bridge.log().find("stopping: SIGTERM"), std::string::npos);
  EXPECT_NE(bridge.log().find("status: messages in"), std::string::npos);
}

// Live messages as a desktop sees them: (epoch, venue) -> Zor-Seq in arrival order.
struct LiveWatch {
  // Guards seqs, which the NATS client's delivery threads fill while the test reads it. The
  // heartbeat counter is atomic and needs no lock.
  std::mutex lock;
  std::map<std::pair<std::string, std::string>, std::vector<long>> seqs;
  std::atomic<int> heartbeats{0};
  natsSubscription* live = nullptr;
  natsSubscription* beat = nullptr;

  // The flush waits until the server has handled both subscriptions, so a bridge started after
  // this constructor cannot publish unseen.
  LiveWatch(natsConnection* connection) {
    natsConnection_Subscribe(&live, connection, "zor.v.>", onLive, this);
    natsConnection_Subscribe(&beat, connection, "zor.hb", onBeat, this);
    natsConnection_Flush(connection);
  }
  // The object passes its own address to the callbacks, so the subscriptions end with it. It has
  // to be declared after the connection it uses, so that it is destroyed first.
  ~LiveWatch() {
    natsSubscription_Destroy(live);
    natsSubscription_Destroy(beat);
  }
  // A static function because the C library takes a plain function pointer; the watch comes back
  // through the last argument.
  static void onLive(natsConnection*, natsSubscription*, natsMsg* msg, void* self) {
    auto* watch = static_cast<LiveWatch*>(self);
    const char* seq = nullptr;
    const char* epoch = nullptr;
    natsMsgHeader_Get(msg, "Zor-Seq", &seq);
    natsMsgHeader_Get(msg, "Zor-Epoch", &epoch);
    std::lock_guard<std::mutex> guard(watch->lock);
    // A missing sequence header is stored as -1 and a missing epoch as an empty string, so neither
    // goes unnoticed: the first breaks the count and the second adds an epoch.
    watch->seqs[{epoch ? epoch : "", natsMsg_GetSubject(msg)}].push_back(seq ? std::atol(seq) : -1);
    // The callback owns the message it is given and has to destroy it.
    natsMsg_Destroy(msg);
  }
  static void onBeat(natsConnection*, natsSubscription*, natsMsg* msg, void* self) {
    ++static_cast<LiveWatch*>(self)->heartbeats;
    natsMsg_Destroy(msg);
  }
  // Takes the lock itself, so a caller must not hold it already: the mutex is not recursive.
  std::set<std::string> epochs() {
    std::lock_guard<std::mutex> guard(lock);
    std::set<std::string> out;
    for (const auto& entry : seqs) out.insert(entry.first.first);
    return out;
  }
};

TEST_F(BridgeNatsTest, LiveMessagesCountWithoutGapsAndARestartIsANewEpoch) {
  SKIP_WITHOUT_NATS_SERVER();
  NatsServerProcess nats;
  ASSERT_TRUE(nats.running()) << nats.log();
  MarketdProcess marketd({"--interval", "100"});
  ASSERT_TRUE(marketd.running());
  NatsPeek peek(nats.url());
  ASSERT_EQ(peek.status, NATS_OK);
  // The watch starts before the first bridge, which is why each sequence can be expected to begin
  // at 1.
  LiveWatch watch(peek.connection);
  {
    BridgeProcess first({"--feed", feedAddress(marketd), "--nats", nats.url()}, logFile("epoch1"));
    ASSERT_TRUE(first.logShows("feed connected", 10)) << first.log();
    std::this_thread::sleep_for(std::chrono::milliseconds(1500));
    // SIGKILL leaves the bridge no chance to end in order, so the second run cannot count on
    // anything handed over. waitExit then makes sure that the first has gone before the second
    // starts.
    first.signal(SIGKILL);
    first.waitExit(5);
  }
  BridgeProcess second({"--feed", feedAddress(marketd), "--nats", nats.url()}, logFile("epoch2"));
  ASSERT_TRUE(second.logShows("feed connected", 10)) << second.log();
  // A heartbeat a second: two of them within a loaded machine's patience.
  EXPECT_TRUE(zor_test::waitFor([&] { return watch.heartbeats.load() >= 2; }, 20)) << watch.heartbeats.load();
  std::this_thread::sleep_for(std::chrono::milliseconds(500));  // live messages of the second run
  second.stop();
  // Checked before the lock is taken below, as epochs() locks the same mutex.
  ASSERT_EQ(watch.epochs().size(), 2u);
  // The subscriptions are still active, so the lock is held while the sequences are walked.
  std::lock_guard<std::mutex> guard(watch.lock);
  for (const auto& [key, seqs] : watch.seqs) {
    ASSERT_FALSE(seqs.empty());
    EXPECT_EQ(seqs.front(), 1) << key.first << " " << key.second;  // watched from before either run began
    // Within one epoch and subject each number is one more than the last: 1, 2, 3 passes, while 1,
    // 3 or 1, 1 fails. ASSERT ends the test at the first gap instead of reporting every later one.
    for (std::size_t i = 1; i < seqs.size(); ++i) ASSERT_EQ(seqs[i], seqs[i - 1] + 1) << key.second;
  }
}

TEST_F(BridgeNatsTest, AClusterKeepsTheValuesWhenTheBridgesNodeDies) {
  SKIP_WITHOUT_NATS_SERVER();
  NatsCluster cluster;
  ASSERT_TRUE(cluster.running());
  MarketdProcess marketd({"--speed", "0", "--at", "10:00"});
  ASSERT_TRUE(marketd.running());
  // Only the first node is named: the bridge learns the others from it.
  BridgeProcess bridge({"--feed", feedAddress(marketd), "--nats", cluster.urls(), "--replicas", "3"},
                       logFile("cluster"));
  // With three replicas two nodes still form a majority after one has died, so the stream can
  // elect a leader and go on.
  ASSERT_TRUE(bridge.logShows("created with 3 replica(s)", 20)) << bridge.log();
  ASSERT_TRUE(bridge.logShows("feed connected", 10)) << bridge.log();
  const LastValues expected = marketdQuotes(marketd);
  {
    // The values have to be in the stream before a node is killed, or the test would not show that
    // they survive. This connection is closed again at the end of the block.
    NatsPeek peek(cluster.node(1).url());
    ASSERT_EQ(waitForValues(peek, expected).size(), expected.size());
  }
  const std::string log = bridge.log();
  // The bridge may be connected to any node, so its log has to tell which one must die for the
  // test to mean anything.
  const std::size_t at = log.find("connected to NATS at nats://127.0.0.1:");
  ASSERT_NE(at, std::string::npos);
  // The text searched for is 38 characters long, so the port starts right after it; atoi stops at
  // the first character that is not a digit.
  const int port = std::atoi(log.c_str() + at + 38);
  int killed = -1;
  for (int i = 0; i < NatsCluster::size; ++i)
    if (cluster.node(i).port() == port) killed = i;
  // Stays at -1 if no node has the logged port, and the test ends here instead of killing the
  // wrong node.
  ASSERT_GE(killed, 0) << log;
  cluster.node(killed).kill();
  EXPECT_TRUE(bridge.logShows("reconnected to NATS", 5)) << bridge.log();
  // The next node, wrapping around, is a survivor: if node 2 of three was killed, this asks node
  // 0.
  NatsPeek peek(cluster.node((killed + 1) % NatsCluster::size).url());
  EXPECT_TRUE(waitForValues(peek, expected) == expected);
}

TEST_F(BridgeNatsTest, UsersHaveOnlyTheirRights) {
  SKIP_WITHOUT_NATS_SERVER();
  const ScratchDirectory scratch("zor-rights");
  ASSERT_FALSE(scratch.path.empty());
  const std::string& dir = scratch.path;
  NatsServerProcess nats({"-c", rightsConfig(dir)});
  ASSERT_TRUE(nats.running()) << nats.log();
  MarketdProcess marketd({"--speed", "0", "--at", "10:00"});
  // A credentials file is one line of user and password joined by a colon. The temporary stream
  // closes at the end of the statement, so the file is complete before a bridge reads it.
  std::ofstream(dir + "/bridge.creds") << "bridge:bridgepw\n";
  std::ofstream(dir + "/wrong.creds") << "bridge:nope\n";
  {
    BridgeProcess refused(
        {"--feed", feedAddress(marketd), "--nats", nats.url(), "--creds", dir + "/wrong.creds"},
        logFile("refused"));
    // waitExit gives the raw wait status, so a normal exit has to be confirmed before the exit
    // code is taken from it.
    const int status = refused.waitExit(10);
    ASSERT_TRUE(WIFEXITED(status)) << refused.log();
    EXPECT_EQ(WEXITSTATUS(status), 1);
    EXPECT_NE(refused.log().find("Authorization Violation"), std::string::npos) << refused.log();
  }
  BridgeProcess bridge(
      {"--feed", feedAddress(marketd), "--nats", nats.url(), "--creds", dir + "/bridge.creds"},
      logFile("rights"));
  ASSERT_TRUE(bridge.logShows("feed connected", 10)) << bridge.log();

  NatsPeek desk(nats.url(), "desk", "deskpw");
  // The desk's login itself has to work; only then do the refusals below say something about its
  // rights.
  ASSERT_EQ(desk.status, NATS_OK);
  ASSERT_FALSE(desk.lastValues("zor.q.>").empty());  // the desk reads the stream
  // The bridge answers the desk too, once it has taken in the feed's venue 2.
  bool served = false;
  for (const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(15);
       !served && std::chrono::steady_clock::now() < until;)
    served = !servedValues(desk.connection, "zor.snap.2").empty();
  EXPECT_TRUE(served);
  // Publishing does not wait for a verdict, so its return value cannot show the refusal. The
  // server reports it later, and the loop below waits for that error.
  natsConnection_PublishString(desk.connection, "zor.q.2.1.0.0", "forged");
  natsConnection_Flush(desk.connection);
  jsErrCode code = static_cast<jsErrCode>(0);
  // Unlike a plain publish, this call waits for a reply, so the missing right shows as a failed
  // status.
  EXPECT_NE(js_DeleteStream(desk.js, "ZORQ", nullptr, &code), NATS_OK);
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  // The permission error arrives on another thread, at some time after the flush; the wait ends as
  // soon as any error is recorded, or after 5 seconds.
  while (desk.asyncError == NATS_OK && std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  EXPECT_EQ(desk.asyncError, NATS_NOT_PERMITTED);
  // A second login with the bridge's rights checks that the desk's attempt to delete the stream
  // had no effect.
  NatsPeek bridgeUser(nats.url(), "bridge", "bridgepw");
  jsStreamInfo* info = nullptr;
  EXPECT_EQ(js_GetStreamInfo(&info, bridgeUser.js, "ZORQ", nullptr, nullptr), NATS_OK);  // still there
  if (info != nullptr) jsStreamInfo_Destroy(info);
  // Whether the subject holds a quote or nothing at all, the forged text must not be in the
  // stream.
  for (const auto& [subject, value] : desk.lastValues("zor.q.2.1.0.0")) EXPECT_NE(value, "forged");
}

TEST_F(BridgeNatsTest, TlsWithTheRightCaWorksAndAWrongCaIsRefused) {
  SKIP_WITHOUT_NATS_SERVER();
  const ScratchDirectory scratch("zor-tls");
  ASSERT_FALSE(scratch.path.empty());
  const std::string& dir = scratch.path;
  // Two separate sets are made: the server uses the first, and the CA of the second has not signed
  // the server's certificate.
  ASSERT_TRUE(makeCertificates(dir, "server")) << "openssl could not make the certificates";
  ASSERT_TRUE(makeCertificates(dir, "other"));
  std::ofstream(dir + "/tls.conf") << "tls { cert_file: \"" << dir << "/server.pem\"\n key_file: \"" << dir
                                   << "/server.key\" }\n";
  NatsServerProcess nats({"-c", dir + "/tls.conf"});
  ASSERT_TRUE(nats.running()) << nats.log();
  MarketdProcess marketd({"--speed", "0", "--at", "10:00"});
  {
    // The CA file is readable and well formed but belongs to the other set, so the refusal comes
    // from checking the server's certificate.
    BridgeProcess wrong(
        {"--feed", feedAddress(marketd), "--nats", nats.url("tls"), "--tls-ca", dir + "/other-ca.pem"},
        logFile("wrong-ca"));
    const int status = wrong.waitExit(10);
    ASSERT_TRUE(WIFEXITED(status)) << wrong.log();
    // A failed certificate check ends the bridge with code 1, the same as a refused login.
    EXPECT_EQ(WEXITSTATUS(status), 1);
    EXPECT_NE(wrong.log().find("cannot connect to NATS"), std::string::npos) << wrong.log();
  }
  BridgeProcess bridge(
      {"--feed", feedAddress(marketd), "--nats", nats.url("tls"), "--tls-ca", dir + "/server-ca.pem"},
      logFile("tls"));
  // Creating the stream needs a working session, so this line shows more than a completed
  // handshake.
  EXPECT_TRUE(bridge.logShows("stream ZORQ created", 10)) << bridge.log();
  EXPECT_TRUE(bridge.logShows("feed connected", 10)) << bridge.log();
}

}  // namespace

// The whole road on loopback: marketd -> zorbridge -> nats-server -> headless
// zordesk with --feed nats://...: the desktops show marketd's quotes, a late
// joiner gets every instrument from the snapshot, a desktop whose node is
// killed is live again on another node, a stopped node is noticed by the
// pings, a restarted bridge is followed, and a refused login or certificate
// shows its reason without a crash or a fast retry loop.
#include <gtest/gtest.h>
#include <nats/nats.h>

#include <cstdlib>
#include <memory>

#include "bridge_process.h"
#include "desk_process.h"
#include "marketd_process.h"
#include "nats_configs.h"
#include "tests/support/nats_server.h"

namespace {

namespace fs = std::filesystem;
using zor_test::NatsCluster;
using zor_test::NatsServerProcess;

#define SKIP_WITHOUT_NATS_SERVER() \
  if (const std::string why = NatsServerProcess::missing(); !why.empty()) GTEST_SKIP() << why

// The market closes at 17:30: at six market seconds a second it trades for
// about two seconds and then holds still, so every desktop must end equal.
std::vector<std::string> closingMarket() {
  return {"--seed", "5", "--at", "17:29:48", "--speed", "6", "--interval", "200"};
}

fs::path freshDirectory(const std::string& name) {
  const fs::path dir = fs::current_path() / (name + "-" + std::to_string(::getpid()));
  std::error_code ignored;
  fs::remove_all(dir, ignored);
  fs::create_directories(dir);
  return dir;
}

std::string feedAddress(const MarketdProcess& marketd) {
  return "127.0.0.1:" + std::to_string(marketd.feedPort());
}

unsigned long long feedUpdates(const DeskReport& report) {
  auto found = report.links.find("feed");
  if (found == report.links.end()) return 0;
  const std::size_t at = found->second.find("updates ");
  return at == std::string::npos ? 0 : std::strtoull(found->second.c_str() + at + 8, nullptr, 10);
}

std::string differences(const DeskReport& report, const std::map<std::string, std::string>& truth) {
  std::ostringstream out;
  for (const auto& [key, value] : truth) {
    auto shown = report.quotes.find(key);
    if (shown == report.quotes.end() || shown->second != value)
      out << key << ": shown " << (shown == report.quotes.end() ? "nothing" : shown->second) << ", server "
          << value << "\n";
  }
  return out.str();
}

TEST(DeskNats, TwoDesktopsShowMarketdsQuotesAndALateJoinerTakesTheSnapshot) {
  SKIP_WITHOUT_NATS_SERVER();
  const fs::path dir = freshDirectory("desk-road");
  NatsServerProcess nats;
  ASSERT_TRUE(nats.running()) << nats.log();
  MarketdProcess marketd(closingMarket());
  ASSERT_TRUE(marketd.running());
  BridgeProcess bridge({"--feed", feedAddress(marketd), "--nats", nats.url()}, (dir / "bridge.log").string());
  ASSERT_TRUE(bridge.logShows("feed connected", 10)) << bridge.log();
  DeskProcess early(dir / "early", {"--marketd", marketd.host(), "--feed", nats.url()});
  ASSERT_GE(early.await(15, [](const DeskReport& r) { return r.feedLive() && r.quotes.size() == 40; }), 0);
  std::this_thread::sleep_for(std::chrono::seconds(3));  // the market has closed
  DeskProcess late(dir / "late", {"--marketd", marketd.host(), "--feed", nats.url()});
  const auto truth = shownServerQuotes(marketd.host());
  ASSERT_EQ(truth.size(), 40u);
  for (const DeskProcess* desk : {&early, &late})
    EXPECT_GE(desk->await(15, [&](const DeskReport& r) { return r.feedLive() && r.quotes == truth; }), 0)
        << differences(desk->report(), truth);
  // Nothing trades any more: what the late desktop's feed merged came from
  // the stream, one value for every instrument of every venue.
  EXPECT_GE(feedUpdates(late.report()), 16000u) << late.report().links["feed"];
  // The desktops asked the bridge for their venues (the stream is the fallback).
  EXPECT_TRUE(bridge.logShows("snapshots served", 3));
  EXPECT_EQ(bridge.log().find("snapshots served 0\n", bridge.log().rfind("status:")), std::string::npos)
      << bridge.log();
}

TEST(DeskNats, ADesktopWhoseNodeIsKilledIsLiveAgainOnAnotherNode) {
  SKIP_WITHOUT_NATS_SERVER();
  const fs::path dir = freshDirectory("desk-kill");
  NatsCluster cluster;
  ASSERT_TRUE(cluster.running());
  MarketdProcess marketd(closingMarket());
  ASSERT_TRUE(marketd.running());
  BridgeProcess bridge({"--feed", feedAddress(marketd), "--nats", cluster.urls(), "--replicas", "3"},
                       (dir / "bridge.log").string());
  ASSERT_TRUE(bridge.logShows("feed connected", 20)) << bridge.log();
  // The desktop is put on a node that leads neither JetStream nor the
  // stream: its loss is the loss of the desktop's server, not an election.
  std::string leader;
  {
    NatsPeek peek(cluster.node(0).url());
    jsStreamInfo* info = nullptr;
    ASSERT_EQ(js_GetStreamInfo(&info, peek.js, "ZORQ", nullptr, nullptr), NATS_OK);
    if (info->Cluster != nullptr && info->Cluster->Leader != nullptr) leader = info->Cluster->Leader;
    jsStreamInfo_Destroy(info);
  }
  const int node = cluster.plainNode(leader);
  ASSERT_GE(node, 0);
  // Only its node is named: the others it learns from the server.
  DeskProcess desk(dir / "desk", {"--marketd", marketd.host(), "--feed", cluster.node(node).url()});
  ASSERT_GE(desk.await(20, [](const DeskReport& r) { return r.feedLive() && r.quotes.size() == 40; }), 0);
  std::this_thread::sleep_for(std::chrono::seconds(3));  // the market has closed
  const unsigned long long before = feedUpdates(desk.report());
  cluster.node(node).kill();
  // Live again after a new snapshot of every instrument; the report is
  // written once a second, so it may show this up to a second late.
  const double live =
      desk.await(10, [&](const DeskReport& r) { return r.feedLive() && feedUpdates(r) >= before + 16000; });
  std::printf("live again on another node %.2f s after the kill (report once a second)\n", live);
  EXPECT_GE(live, 0) << desk.report().links["feed"];
  EXPECT_LE(live, 3.0) << "the report lags up to a second; the rest is room for a loaded machine";
  const auto truth = shownServerQuotes(marketd.host());
  EXPECT_GE(desk.await(5, [&](const DeskReport& r) { return r.quotes == truth; }), 0)
      << differences(desk.report(), truth);
}

TEST(DeskNats, AStoppedServerIsNoticedAndFollowedAgainAfterItContinues) {
  SKIP_WITHOUT_NATS_SERVER();
  const fs::path dir = freshDirectory("desk-stop");
  NatsServerProcess nats;
  ASSERT_TRUE(nats.running()) << nats.log();
  MarketdProcess marketd(closingMarket());
  BridgeProcess bridge({"--feed", feedAddress(marketd), "--nats", nats.url()}, (dir / "bridge.log").string());
  ASSERT_TRUE(bridge.logShows("feed connected", 10)) << bridge.log();
  DeskProcess desk(dir / "desk", {"--marketd", marketd.host(), "--feed", nats.url()});
  ASSERT_GE(desk.await(15, [](const DeskReport& r) { return r.feedLive(); }), 0);
  ASSERT_TRUE(nats.signal(SIGSTOP));
  const double lost = desk.await(8, [](const DeskReport& r) { return r.feedLost(); });
  std::printf("lost %.2f s after SIGSTOP (report once a second)\n", lost);
  EXPECT_GE(lost, 0);
  EXPECT_LE(lost, 4.0);
  ASSERT_TRUE(nats.signal(SIGCONT));
  EXPECT_GE(desk.await(15, [](const DeskReport& r) { return r.feedLive(); }), 0)
      << desk.report().links["feed"];
}

TEST(DeskNats, ARestartedBridgeIsFollowedAndNothingIsLiveWhileItIsGone) {
  SKIP_WITHOUT_NATS_SERVER();
  const fs::path dir = freshDirectory("desk-bridge");
  NatsServerProcess nats;
  ASSERT_TRUE(nats.running()) << nats.log();
  MarketdProcess marketd(closingMarket());
  auto bridge = std::make_unique<BridgeProcess>(
      std::vector<std::string>{"--feed", feedAddress(marketd), "--nats", nats.url()},
      (dir / "bridge1.log").string());
  ASSERT_TRUE(bridge->logShows("feed connected", 10)) << bridge->log();
  DeskProcess desk(dir / "desk", {"--marketd", marketd.host(), "--feed", nats.url()});
  ASSERT_GE(desk.await(15, [](const DeskReport& r) { return r.feedLive(); }), 0);
  bridge->signal(SIGKILL);
  bridge.reset();
  const double lost = desk.await(8, [](const DeskReport& r) { return r.feedLost(); });
  EXPECT_GE(lost, 0) << "shown live without a bridge";
  EXPECT_NE(desk.report().feedReason().find("keine Daten"), std::string::npos) << desk.report().links["feed"];
  const unsigned long long before = feedUpdates(desk.report());
  BridgeProcess again({"--feed", feedAddress(marketd), "--nats", nats.url()}, (dir / "bridge2.log").string());
  // The new run's epoch takes every venue's snapshot again.
  EXPECT_GE(
      desk.await(15, [&](const DeskReport& r) { return r.feedLive() && feedUpdates(r) >= before + 16000; }),
      0)
      << desk.report().links["feed"];
  std::this_thread::sleep_for(std::chrono::seconds(2));  // the market has closed
  const auto truth = shownServerQuotes(marketd.host());
  EXPECT_GE(desk.await(5, [&](const DeskReport& r) { return r.quotes == truth; }), 0)
      << differences(desk.report(), truth);
}

TEST(DeskNats, ARefusedLoginOrCertificateShowsWhyWithoutAFastRetry) {
  SKIP_WITHOUT_NATS_SERVER();
  const fs::path dir = freshDirectory("desk-refused");
  ASSERT_TRUE(makeCertificates(dir.string(), "server")) << "openssl could not make the certificates";
  ASSERT_TRUE(makeCertificates(dir.string(), "other"));
  std::ofstream(dir / "tls.conf") << "include \"rights.conf\"\ntls { cert_file: \""
                                  << (dir / "server.pem").string() << "\"\n key_file: \""
                                  << (dir / "server.key").string() << "\" }\n";
  rightsConfig(dir.string());
  NatsServerProcess nats({"-c", (dir / "tls.conf").string()});
  ASSERT_TRUE(nats.running()) << nats.log();
  MarketdProcess marketd({"--speed", "0", "--at", "10:00"});  // the feed starts once the session is up
  ASSERT_TRUE(marketd.running());
  const struct {
    const char* name;
    const char* credentials;
    const char* ca;
    const char* reason;  // part of the reason shown
  } cases[] = {{"wrong password", "desk:wrong", "server-ca.pem", "Authorization Violation"},
               {"wrong CA", "desk:deskpw", "other-ca.pem", ""}};
  std::vector<std::unique_ptr<DeskProcess>> desks;
  for (const auto& c : cases) {
    const fs::path home = dir / c.name;
    fs::create_directories(home / "settings");
    std::ofstream(home / "desk.creds") << c.credentials << "\n";
    std::ofstream(home / "settings" / "settings.ini")
        << "[Feed]\nAddress=" << nats.url("tls") << "\nCredentials=" << (home / "desk.creds").string()
        << "\nCAFile=" << (dir / c.ca).string() << "\n";
    desks.push_back(
        std::make_unique<DeskProcess>(home, std::vector<std::string>{"--marketd", marketd.host()}));
  }
  for (const auto& desk : desks)
    desk->await(10, [](const DeskReport& r) { return r.feedReason().size() > 1; });
  std::this_thread::sleep_for(std::chrono::seconds(3));
  for (std::size_t i = 0; i < desks.size(); ++i) {
    const DeskReport report = desks[i]->report();
    EXPECT_TRUE(desks[i]->alive()) << cases[i].name;
    EXPECT_FALSE(report.feedLive()) << cases[i].name;
    EXPECT_FALSE(report.feedReason().empty() || report.feedReason() == "\"")
        << cases[i].name << ": " << report.links.at("feed");
    EXPECT_NE(report.feedReason().find(cases[i].reason), std::string::npos) << report.links.at("feed");
    // Back-off: 1 s, 2 s, 4 s, ... so at most four attempts in the seconds waited.
    const std::size_t at = report.links.at("feed").find("attempt ");
    ASSERT_NE(at, std::string::npos);
    EXPECT_LE(std::atoi(report.links.at("feed").c_str() + at + 8), 4) << report.links.at("feed");
    std::printf("%s: link feed %s\n", cases[i].name, report.links.at("feed").c_str());
  }
}

}  // namespace

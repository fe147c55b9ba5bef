// NatsSettings (nats_settings.h).
#include "nats_settings.h"

#include <fstream>
#include <sstream>

namespace zor::natslink {

// An empty list, or one of commas and blanks, gives an empty result, which makeNatsOptions
// refuses.
std::vector<std::string> splitUrls(const std::string& urls) {
  std::vector<std::string> out;
  std::stringstream list(urls);
  for (std::string url; std::getline(list, url, ',');) {
    const std::size_t first = url.find_first_not_of(" \t");
    if (first == std::string::npos) continue;
    out.push_back(url.substr(first, url.find_last_not_of(" \t") - first + 1));
  }
  return out;
}

// Judges the first entry only, by its lower-case prefix; compare() copes with a text shorter than
// the prefix.
bool isNatsAddress(const std::string& address) {
  const std::size_t first = address.find_first_not_of(" \t");
  if (first == std::string::npos) return false;
  return address.compare(first, 7, "nats://") == 0 || address.compare(first, 6, "tls://") == 0;
}

// Each option is set only while s is still NATS_OK, so the first failure skips the rest and
// reaches the one cleanup at the end.
natsOptions* makeNatsOptions(const NatsSettings& settings, std::string& error) {
  const std::vector<std::string> urls = splitUrls(settings.urls);
  if (urls.empty()) {
    error = "no NATS server given";
    return nullptr;
  }
  // These pointers borrow from urls, which must stay unchanged while they are in use.
  std::vector<const char*> servers;
  bool secure = !settings.caFile.empty();
  for (const std::string& url : urls) {
    servers.push_back(url.c_str());
    if (url.rfind("tls://", 0) == 0) secure = true;
  }
  natsOptions* options = nullptr;
  if (natsOptions_Create(&options) != NATS_OK) {
    error = "out of memory";
    return nullptr;
  }
  natsStatus s = natsOptions_SetServers(options, servers.data(), static_cast<int>(servers.size()));
  // False leaves the library's shuffling on, which spreads clients over the servers.
  if (s == NATS_OK) s = natsOptions_SetNoRandomize(options, false);
  if (s == NATS_OK) s = natsOptions_SetMaxReconnect(options, -1);
  if (s == NATS_OK) s = natsOptions_SetReconnectWait(options, reconnectWaitMs);
  // Up to 100 ms of random extra wait keeps clients that lost the same server from returning
  // together.
  if (s == NATS_OK) s = natsOptions_SetReconnectJitter(options, 100, 100);
  if (s == NATS_OK) s = natsOptions_SetPingInterval(options, pingIntervalMs);
  if (s == NATS_OK) s = natsOptions_SetMaxPingsOut(options, maxPingsOut);
  if (s == NATS_OK) s = natsOptions_SetTimeout(options, 2000);
  if (s == NATS_OK && !settings.clientName.empty())
    s = natsOptions_SetName(options, settings.clientName.c_str());
  if (s == NATS_OK && secure) s = natsOptions_SetSecure(options, true);
  if (s == NATS_OK && !settings.caFile.empty()) {
    s = natsOptions_LoadCATrustedCertificates(options, settings.caFile.c_str());
    if (s != NATS_OK) error = "cannot read the CA file " + settings.caFile;
  }
  if (s == NATS_OK && !settings.credentialsFile.empty()) {
    std::ifstream in(settings.credentialsFile);
    std::stringstream text;
    text << in.rdbuf();
    const std::string content = text.str();
    // Tests in, not text: an empty file sets only text's fail bit and ends at the "holds neither"
    // error below.
    if (!in) {
      error = "cannot read the credentials file " + settings.credentialsFile;
      s = NATS_ERR;
    } else if (content.find("-----BEGIN NATS USER JWT-----") != std::string::npos) {
      s = natsOptions_SetUserCredentialsFromFiles(options, settings.credentialsFile.c_str(), nullptr);
    } else {
      const std::string line = content.substr(0, content.find_first_of("\r\n"));
      // The first colon ends the user name, so a password may hold colons; a colon at 0 means no
      // user name and is refused.
      const std::size_t colon = line.find(':');
      if (colon == std::string::npos || colon == 0) {
        error = "the credentials file " + settings.credentialsFile +
                " holds neither NATS credentials nor user:password";
        s = NATS_ERR;
      } else {
        s = natsOptions_SetUserInfo(options, line.substr(0, colon).c_str(), line.substr(colon + 1).c_str());
      }
    }
  }
  // Runs after the file, so a user name in the settings replaces one from a user:password line.
  if (s == NATS_OK && !settings.user.empty())
    s = natsOptions_SetUserInfo(options, settings.user.c_str(), settings.password.c_str());
  if (s != NATS_OK) {
    // A more exact text set above is kept, so error must come in empty.
    if (error.empty()) error = natsReason(s);
    natsOptions_Destroy(options);
    return nullptr;
  }
  return options;
}

namespace {

// The library's text without the source place it starts with ("(conn.c:1905): ").
std::string withoutPlace(const char* text) {
  std::string out = text;
  if (!out.empty() && out.front() == '(') {
    // In "(conn.c:1905): text" end is 12, and erasing 15 characters leaves "text"; without the
    // closing mark nothing is cut.
    const std::size_t end = out.find("): ");
    if (end != std::string::npos) out.erase(0, end + 3);
  }
  return out;
}

}  // namespace

// Goes from the most exact source to the vaguest: the connection's last error, the library's last
// error on the calling thread, the status's fixed text. Call it on the thread whose call failed.
std::string natsReason(natsStatus status, natsConnection* connection) {
  if (connection != nullptr) {
    const char* last = nullptr;
    if (natsConnection_GetLastError(connection, &last) != NATS_OK && last != nullptr && *last != '\0')
      return withoutPlace(last);
  }
  const char* text = nats_GetLastError(nullptr);
  if (text != nullptr && *text != '\0') return withoutPlace(text);
  return natsStatus_GetText(status);
}

}  // namespace zor::natslink

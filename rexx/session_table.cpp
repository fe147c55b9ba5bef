// The table of sessions the package created, keyed by handle (rexx_package.h).
#include <map>

#include "rexx_package.h"

namespace zor::rexx {

namespace {

std::mutex tableLock;
std::map<unsigned long, std::shared_ptr<Session>> sessions;
unsigned long lastHandle = 0;  // handles are never reused within a process
std::string connectFailure;    // "code text" of the last failed RxZorConnect

}  // namespace

unsigned long addSession(std::unique_ptr<Session> session) {
  std::lock_guard<std::mutex> lock(tableLock);
  unsigned long handle = ++lastHandle;
  sessions.emplace(handle, std::move(session));
  return handle;
}

std::shared_ptr<Session> findSession(unsigned long handle) {
  std::lock_guard<std::mutex> lock(tableLock);
  auto found = sessions.find(handle);
  return found != sessions.end() ? found->second : nullptr;
}

std::shared_ptr<Session> removeSession(unsigned long handle) {
  std::lock_guard<std::mutex> lock(tableLock);
  auto found = sessions.find(handle);
  if (found == sessions.end()) return nullptr;
  std::shared_ptr<Session> session = std::move(found->second);
  sessions.erase(found);
  return session;
}

void noteConnectFailure(const TesselClient& client) {
  std::lock_guard<std::mutex> lock(tableLock);
  connectFailure = std::to_string(client.lastError()) + " " + client.lastErrorText();
}

std::string lastConnectFailure() {
  std::lock_guard<std::mutex> lock(tableLock);
  return connectFailure.empty() ? "0" : connectFailure;
}

}  // namespace zor::rexx

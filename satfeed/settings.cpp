// SatfeedSettings: where the user profile lies and reading the receiver's keys from it.
#include "settings.h"

#include <cstdlib>

#include "zor/iexception.h"
#include "zor/profile_store.h"

namespace satfeed {

// Derives the profile path and the default delivery directory from environment variables, and
// reads the receiver's keys through a store opened once in the constructor. If opening throws
// IException, the store pointer stays null and later reads give nullopt, as does a read that
// throws, so callers use their defaults. An empty variable counts as unset, and without HOME the
// paths start at the working directory.
std::string userProfilePath() {
  if (const char* path = std::getenv("ZOR_USER_PROFILE"); path && *path) return path;
  if (const char* config = std::getenv("XDG_CONFIG_HOME"); config && *config)
    return std::string(config) + "/zor/os2user.ini";
  const char* home = std::getenv("HOME");
  return std::string(home && *home ? home : ".") + "/.config/zor/os2user.ini";
}

std::string defaultDeliveryRoot() {
  // A relative XDG_DATA_HOME is passed over, since only a value starting with '/' is taken.
  if (const char* data = std::getenv("XDG_DATA_HOME"); data && *data == '/')
    return std::string(data) + "/zor/received/";
  const char* home = std::getenv("HOME");
  return std::string(home && *home ? home : ".") + "/.local/share/zor/received/";
}

SatfeedSettings::SatfeedSettings(std::string profilePath) : m_path(std::move(profilePath)) {
  try {
    m_store = std::make_unique<zor::ProfileStore>(m_path);
  } catch (const IException&) {
    m_store.reset();
  }
}

// Defined here because the unique_ptr needs the complete ProfileStore type to delete it.
SatfeedSettings::~SatfeedSettings() = default;

std::optional<std::string> SatfeedSettings::readString(std::string_view key) const {
  if (!m_store) return std::nullopt;
  try {
    auto value = m_store->readString(kSatfeedApplication, key);
    if (value && value->size() > kMaxTextSetting) value->resize(kMaxTextSetting);
    return value;
  } catch (const IException&) {
    return std::nullopt;
  }
}

std::optional<long> SatfeedSettings::readInteger(std::string_view key) const {
  if (!m_store) return std::nullopt;
  try {
    return m_store->readInteger(kSatfeedApplication, key);
  } catch (const IException&) {
    return std::nullopt;
  }
}

}  // namespace satfeed

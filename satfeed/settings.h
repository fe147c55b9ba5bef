// The receiver's settings: keys of the application "SATFEED" in the user
// profile, one per-user INI settings file. Its location is, in this order:
//   $ZOR_USER_PROFILE (a full file path; tests and operators point it anywhere),
//   $XDG_CONFIG_HOME/zor/os2user.ini,
//   $HOME/.config/zor/os2user.ini.
// A missing file, directory or key is no error: the caller's default applies.
// Any thread may read.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace zor {
class ProfileStore;
}

namespace satfeed {

inline constexpr const char* kSatfeedApplication = "SATFEED";
// Longest text value taken (the longest path of the platform); longer values
// are cut, as the profile call cut them to its buffer.
inline constexpr std::size_t kMaxTextSetting = 259;

std::string userProfilePath();

// Where deliveries go when the settings name no root: a directory of its own,
// $XDG_DATA_HOME/zor/received/, else $HOME/.local/share/zor/received/.
std::string defaultDeliveryRoot();

class SatfeedSettings {
 public:
  explicit SatfeedSettings(std::string profilePath);
  ~SatfeedSettings();
  SatfeedSettings(const SatfeedSettings&) = delete;
  SatfeedSettings& operator=(const SatfeedSettings&) = delete;

  const std::string& path() const { return m_path; }

  // Text keys are cut to kMaxTextSetting bytes, as the profile call did.
  std::optional<std::string> readString(std::string_view key) const;
  std::optional<long> readInteger(std::string_view key) const;
  long readInteger(std::string_view key, long fallback) const { return readInteger(key).value_or(fallback); }

 private:
  std::string m_path;
  std::unique_ptr<zor::ProfileStore> m_store;  // null when the file's directory is missing
};

}  // namespace satfeed

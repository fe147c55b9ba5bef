// The factories of the desktop's window kinds, one a file, which
// makeDeskWindow picks by type. appName is the saved window's default
// application (null for a new window); with a profile, its keys override
// the settings. Each returns the window made, not yet shown.
//
// Threads: the desktop frame's.
#pragma once

#include "desk/desk_window.h"

DeskWindow* makeMonitorWindow(const DeskContext& desk, const char* appName,
                              const DeskWindowSettings& settings, Profile* profile);
DeskWindow* makeHeadlinesWindow(const DeskContext& desk, const char* appName,
                                const DeskWindowSettings& settings, Profile* profile);
DeskWindow* makeNewsPageWindow(const DeskContext& desk, const char* appName,
                               const DeskWindowSettings& settings, Profile* profile);
DeskWindow* makeFilesDeskWindow(const DeskContext& desk, const char* appName,
                                const DeskWindowSettings& settings, Profile* profile);
DeskWindow* makeWatchListWindow(const DeskContext& desk, const char* appName,
                                const DeskWindowSettings& settings, Profile* profile);
DeskWindow* makeTimeSalesWindow(const DeskContext& desk, const char* appName,
                                const DeskWindowSettings& settings, Profile* profile);

// The profile's number under key, else value (also without a profile).
inline long savedNumber(Profile* profile, const char* key, long value) {
  return profile ? profile->getIntegerWithKey(key, value) : value;
}

// The exports of libsatfeed.so (zor/satfeed.h), with C linkage.
#include <cstring>
#include <filesystem>
#include <string>

#include "receiver.h"
#include "receiver_directories.h"
#include "receiver_events.h"
#include "settings.h"
#include "zor/satfeed.h"

namespace {
int ordinalValue = 0;  // read through the ordinal-1 entry; nothing changes it
}

extern "C" {

int data1 = 0;
int data2 = 453;

int StartSATFEED(void) { return satfeed::startReceiver(); }

void StopSATFEED(void) {}

int NewFileBlock32(short ID, unsigned short* lpBlock) { return satfeed::receiveBlock(ID, lpBlock); }

int function1(void) { return data1; }

int function2(void) { return data2; }

int SATFEED_Ordinal1(void) { return ordinalValue; }

void SATFEED_SetEventHandler(SATFEED_EventHandler handler, void* context) {
  satfeed::setEventHandler(handler, context);
}

// Works the directories out afresh on each call, from the current directory and a settings object
// built here. Returns the length of the root without its terminating NUL, or -1 with the buffer
// left untouched.
int SATFEED_DeliveryRoot(char* buffer, int size) {
  std::error_code error;
  const std::string cwd = std::filesystem::current_path(error).string();
  const satfeed::SatfeedSettings settings(satfeed::userProfilePath());
  const std::string root =
      satfeed::makeReceiverDirectories(error ? "." : cwd, settings, satfeed::defaultDeliveryRoot())
          .deliveryRoot;
  // The negative size is tested first because the cast would turn it into a huge unsigned number.
  // The NUL needs room too: a root of 10 characters fails with size 10 and fits with size 11.
  if (!buffer || size < 0 || root.size() >= static_cast<std::size_t>(size)) return -1;
  std::memcpy(buffer, root.c_str(), root.size() + 1);
  return static_cast<int>(root.size());
}

}  // extern "C"

// The receiver of one process: its directories and settings, the block
// reception of channel 46, the file decoder and the auto-decode thread that
// polls the recdat directory every 5 seconds and decodes every ready file
// it finds. StartSATFEED
// sets it up on the first call; later calls only renew the day's protocol
// file, the directories and the integer settings. A start is refused (-1) when
// a delivery directory would reach the receiver's own files. Refused receive
// files are set aside in recdat/refused/. The receiver lives until the
// process ends (the auto-decode thread with it). Thread safe.
#pragma once

#include <cstdint>

namespace satfeed {

inline constexpr unsigned kPollIntervalMs = 5000;

int startReceiver();
int receiveBlock(short id, const unsigned short* block);

}  // namespace satfeed

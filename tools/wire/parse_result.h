// What a codec of the wire formats says about the bytes at the front of a
// buffer, as zor/connframe.h does for a frame.
//
// Threads: a plain enum.
#pragma once

namespace zor::wire {

enum class ParseResult {
  broken,    // the bytes cannot be what the format says: stop reading them
  needMore,  // the bytes end before the next item does
  whole,     // one whole item is at the front of the bytes
};

}  // namespace zor::wire

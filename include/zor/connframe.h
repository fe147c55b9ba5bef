/// @file
/// Message framing of the connection library: how one message travels on a
/// link, in a form any peer can speak.
///
///   [u32 little-endian length][length bytes of message]
///
/// A length over maxMessageLength (16 MiB) is a protocol error: the receiver
/// closes the link and allocates nothing for it. The codec works on bytes in
/// memory only (no sockets), so every case is testable alone; the readers of
/// the library stream through it.
///
/// Plain functions, no state: callable from any thread.
#pragma once

#include <cstddef>
#include <cstdint>

namespace zor::frame {

inline constexpr std::size_t headerSize = 4;
inline constexpr std::uint32_t maxMessageLength = 16u * 1024u * 1024u;

/// Writes the 4-byte header for a message of the given length.
void encodeHeader(std::uint32_t length, unsigned char out[headerSize]);
/// Reads the length from a 4-byte header (no check against the limit).
std::uint32_t decodeLength(const unsigned char in[headerSize]);

enum class Result {
  broken,    ///< the next message announces a length over maxMessageLength
  needMore,  ///< the bytes end before the next message does
  whole,     ///< one whole message is at the front of the bytes
};

struct Message {
  const unsigned char* data = nullptr;  ///< the message body, inside the bytes given
  std::uint32_t length = 0;             ///< body length
  std::size_t frameSize = 0;            ///< header plus body: bytes to step over
};

/// Looks at the front of bytes[0..size): a whole message (filled into *out),
/// need more bytes, or broken. Never reads past size.
Result parse(const unsigned char* bytes, std::size_t size, Message* out);

/// Checks that bytes[0..size) is a sequence of whole, well-formed messages
/// (each header within the limit, the last body ending exactly at size).
/// Answers the number of messages, or -1 when the block is not such a sequence.
long countWholeMessages(const unsigned char* bytes, std::size_t size);

}  // namespace zor::frame

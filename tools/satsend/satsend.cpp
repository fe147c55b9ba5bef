// satsend: the transmitter of a broadcast. Turns a file (name, group,
// version) into the block stream that carries it and writes it as records of
// channel id (16-bit little-endian) and 33-byte block, optionally through a
// simulated bad channel.
//
//
//   satsend [OPTION]... FILE NAME GROUP VERSION     (satsend --help lists the options)
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iostream>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "command_line.h"
#include "transmitter.h"
#include "wire/block_record_codec.h"

namespace {

// Parses a whole number of the option's value; "" when it is one.
std::string wholeNumber(const std::string& text, unsigned long high, unsigned long* value) {
  // Base 0 lets the prefix choose the notation: "16", "0x10" and "020" all give 16. *value is
  // written only on success, so callers keep their initial value after a bad text.
  char* end = nullptr;
  // strtoul sets errno on overflow but does not clear it on success, so an older error would
  // otherwise be taken for one of this number.
  errno = 0;
  const unsigned long result = std::strtoul(text.c_str(), &end, 0);
  // *end catches trailing text such as "12x". The minus sign needs its own test because strtoul
  // accepts it and wraps the result into a large unsigned value.
  if (text.empty() || *end || errno != 0 || result > high || text[0] == '-')
    return "a whole number from 0 to " + std::to_string(high);
  *value = result;
  return {};
}

// Keeps a served connection open, as a broadcast channel stays on after a
// file, until the receiver closes it or the seconds are over.
void holdOpen(int receiver, unsigned long seconds) {
  // A fixed deadline, so neither interruptions nor incoming data prolong the wait. With 0 seconds
  // the first check below returns at once.
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
  char discard[256];
  for (;;) {
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now());
    if (left.count() <= 0) return;
    pollfd watch{receiver, POLLIN, 0};
    // Each wait lasts a minute at most, which keeps the cast to int in range for every deadline;
    // the loop then works out the remaining time again.
    const int ready = ::poll(&watch, 1, static_cast<int>(std::min<long long>(left.count(), 60000)));
    // An interrupted poll is no reason to give up: ready is then -1, the recv below is skipped and
    // the loop goes on.
    if (ready < 0 && errno != EINTR) return;
    // recv gives 0 when the receiver has closed and a negative value on an error; both end the
    // wait. Data that does arrive is read and dropped, otherwise poll would report it again
    // immediately.
    if (ready > 0 && ::recv(receiver, discard, sizeof discard, 0) <= 0) return;
  }
}

// Serves the stream to one receiver on the loopback interface; 0 when all
// of it was sent.
int serve(const std::vector<char>& stream, unsigned long port, unsigned long blocksPerSecond,
          unsigned long holdSeconds) {
  const int listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  address.sin_port = htons(static_cast<std::uint16_t>(port));
  socklen_t size = sizeof address;
  // The calls run left to right and stop at the first failure. getsockname overwrites address with
  // the bound one, so that port 0 has become the port the system chose when it is printed.
  if (listener < 0 || ::bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
      ::listen(listener, 1) != 0 ||
      ::getsockname(listener, reinterpret_cast<sockaddr*>(&address), &size) != 0) {
    std::perror("satsend: listen");
    return 1;
  }
  std::printf("satsend: port %u\n", static_cast<unsigned>(ntohs(address.sin_port)));
  // Flushed before accept blocks: a program reading this line through a pipe needs the port in
  // order to connect, and would otherwise wait for it while satsend waits for the connection.
  std::fflush(stdout);
  const int receiver = ::accept4(listener, nullptr, nullptr, SOCK_CLOEXEC);
  ::close(listener);
  if (receiver < 0) {
    std::perror("satsend: accept");
    return 1;
  }
  // Paced in slices of a tenth of a second's blocks.
  const std::size_t record = zor::wire::blockrecord::recordSize;
  // Without a rate the whole stream is one slice. With 1000 blocks a second a slice is 100
  // records, 3500 bytes at 35 bytes each. The minimum of one block keeps the slice from being 0,
  // with which the loop below would never advance.
  const std::size_t slice =
      blocksPerSecond == 0 ? stream.size() : std::max<std::size_t>(1, blocksPerSecond / 10) * record;
  // Advanced by a fixed 100 ms per slice instead of being taken anew from the clock, so the time
  // spent sending does not add up. After a slow send the next sleeps are shortened or skipped
  // until the schedule is met again.
  auto due = std::chrono::steady_clock::now();
  for (std::size_t at = 0; at < stream.size();) {
    const std::size_t end = std::min(stream.size(), at + slice);
    while (at < end) {
      // send may take only part of the slice, so the inner loop continues from what was accepted.
      // MSG_NOSIGNAL turns a connection closed by the receiver into an error return; without it
      // SIGPIPE would end the process before the message below.
      const ssize_t sent = ::send(receiver, stream.data() + at, end - at, MSG_NOSIGNAL);
      if (sent <= 0) {
        std::perror("satsend: send");
        ::close(receiver);
        return 1;
      }
      at += static_cast<std::size_t>(sent);
    }
    if (blocksPerSecond > 0) std::this_thread::sleep_until(due += std::chrono::milliseconds(100));
  }
  // Reached only when the whole stream was sent; however the hold ends, the result stays 0.
  holdOpen(receiver, holdSeconds);
  ::close(receiver);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  satfeed::ChannelFaults faults;
  std::string output;
  long channel = 46;
  long endBlock = 0xFFFF;
  // -1 stands for "no --serve", since 0 is a valid value that asks for a port chosen by the
  // system.
  long servePort = -1;
  long blocksPerSecond = 0;
  long holdSeconds = 0;
  zor::cli::CommandLine line(
      "satsend",
      "The transmitter of the broadcast channel: writes the block stream that carries FILE\n"
      "(as NAME of GROUP, VERSION) as records of channel id (16-bit little-endian) and\n"
      "33-byte block, optionally through a simulated bad channel.");
  line.operands("FILE NAME GROUP VERSION", 4, 4);
  line.text("-o", "PATH", "write to PATH instead of standard output", output);
  line.number("--channel", "ID", "channel id of every record (default 46)", channel, 0, 65535);
  line.real("--drop", "RATE", "chance that a block is lost", faults.dropRate, 0, 1);
  // "300:120" sets burstStart to 300 and burstLength to 120. Both halves are parsed before faults
  // is touched, and an empty half as in "300:" is refused. The handler returns an empty string for
  // a good value, otherwise a text saying what was expected.
  line.option("--burst", "FIRST:COUNT", "lose COUNT consecutive blocks from block FIRST",
              [&faults](const std::string& value) {
                const auto colon = value.find(':');
                unsigned long first = 0, count = 0;
                if (colon == std::string::npos ||
                    !wholeNumber(value.substr(0, colon), 0xFFFFFFFF, &first).empty() ||
                    !wholeNumber(value.substr(colon + 1), 0xFFFFFFFF, &count).empty())
                  return std::string("FIRST:COUNT, two whole numbers");
                faults.burstStart = first;
                faults.burstLength = count;
                return std::string();
              });
  line.real("--duplicate", "RATE", "chance that a block arrives twice", faults.duplicateRate, 0, 1);
  line.real("--corrupt", "RATE", "chance that one payload byte of a block is altered", faults.corruptRate, 0,
            1);
  line.flag("--protect-ends", "never lose the START_BLOCK and the end block", faults.protectStartAndEnd);
  line.option("--seed", "N", "seed of the channel simulation (default 1)",
              [&faults](const std::string& value) {
                unsigned long seed = 0;
                // The upper bound is the largest 32-bit value, so the cast below loses nothing.
                std::string good = wholeNumber(value, 0xFFFFFFFF, &seed);
                faults.seed = static_cast<std::uint32_t>(seed);
                return good;
              });
  line.number("--end-block", "N", "number the end block is sent as (default 65535)", endBlock, 0xFFF0,
              0xFFFF);
  line.number(
      "--serve", "PORT",
      "instead of writing the stream: listen on 127.0.0.1:PORT\n(0: a port the system chooses), print "
      "\"satsend: port N\"\non standard output, send the stream to the first\nreceiver that connects, then "
      "end",
      servePort, 0, 65535);
  line.number("--rate", "N", "with --serve: at most N blocks a second (default 0: no limit)", blocksPerSecond,
              0, 1000000000);
  line.number(
      "--hold", "SECONDS",
      "with --serve: keep the connection open up to SECONDS after\nthe stream, until the receiver closes it "
      "(default 0)",
      holdSeconds, 0, 86400);
  line.epilogue(
      "Example: satsend README.md '\\out\\readme.md' 0 1 --burst 300:120 -o stream\n"
      "\n"
      "Exit status:\n"
      "  0  the stream was written or served\n"
      "  1  FILE, the output or the port cannot be used\n"
      "  2  a wrong option, value or operand\n"
      "\n"
      "Signals:\n"
      "  SIGTERM, SIGINT  end it at once (exit status 128 + the signal); a stream\n"
      "      written with -o is then incomplete");
  if (std::optional<int> exit = line.parse(argc, argv)) return *exit;
  const std::vector<std::string>& positional = line.operandValues();
  unsigned long group = 0, version = 0;
  // The bounds here and for VERSION match the 32-bit and 16-bit fields they are cast to further
  // down; a larger number is a usage error instead of being cut short.
  if (std::string good = wholeNumber(positional[2], 0xFFFFFFFF, &group); !good.empty())
    return line.usageError("bad GROUP '" + positional[2] + "': " + good + " expected");
  if (std::string good = wholeNumber(positional[3], 0xFFFF, &version); !good.empty())
    return line.usageError("bad VERSION '" + positional[3] + "': " + good + " expected");

  satfeed::TransmitFile file;
  std::FILE* in = std::fopen(positional[0].c_str(), "rb");
  if (!in) {
    std::fprintf(stderr, "satsend: cannot read %s: %s\n", positional[0].c_str(), std::strerror(errno));
    return 1;
  }
  char chunk[65536];
  // The file is collected in memory as a whole, because the receive image is built from the
  // complete content.
  for (std::size_t n; (n = std::fread(chunk, 1, sizeof chunk, in)) > 0;)
    file.content.insert(file.content.end(), chunk, chunk + n);
  std::fclose(in);
  file.name = positional[1];
  file.group = static_cast<std::uint32_t>(group);
  file.version = static_cast<std::uint16_t>(version);

  std::vector<satfeed::Block> blocks;
  try {
    // Built from the inside out: the receive image, its blocks, then the channel faults on those
    // blocks. The counts printed at the end are therefore of the blocks left after the faults, not
    // of those first cut.
    blocks = satfeed::applyFaults(
        satfeed::cutIntoBlocks(satfeed::buildReceiveImage(file), static_cast<std::uint16_t>(endBlock)),
        faults);
  } catch (const std::invalid_argument& e) {
    std::fprintf(stderr, "satsend: %s\n", e.what());
    return 1;
  }
  std::vector<char> stream;
  stream.reserve(blocks.size() * zor::wire::blockrecord::recordSize);
  for (const auto& block : blocks) {
    // Stops the build if the transmitter's block and the record codec ever disagree on the block
    // length.
    static_assert(std::tuple_size_v<satfeed::Block> == zor::wire::blockrecord::blockSize);
    unsigned char record[zor::wire::blockrecord::recordSize];
    zor::wire::blockrecord::encode(static_cast<std::uint16_t>(channel), block.data(), record);
    stream.insert(stream.end(), record, record + sizeof record);
  }
  // Serving returns from here, so a path given with -o is not opened.
  if (servePort >= 0) {
    const int served =
        serve(stream, static_cast<unsigned long>(servePort), static_cast<unsigned long>(blocksPerSecond),
              static_cast<unsigned long>(holdSeconds));
    if (served == 0) std::fprintf(stderr, "satsend: %zu blocks\n", blocks.size());
    return served;
  }
  // Declared outside the if below because out may point to it until the end of main.
  std::ofstream file_out;
  std::ostream* out = &std::cout;
  if (!output.empty()) {
    // A failed open is not tested here: it leaves the stream in a failed state, the write does
    // nothing and the check after the flush reports it.
    file_out.open(output, std::ios::binary);
    out = &file_out;
  }
  out->write(stream.data(), static_cast<std::streamsize>(stream.size()));
  // Flushed before the check, so that an error which appears only when buffered bytes are written
  // out, such as a full disk, still gives exit status 1.
  out->flush();
  if (!*out) {
    std::fprintf(stderr, "satsend: writing the stream failed\n");
    return 1;
  }
  // Goes to standard error because standard output may be carrying the stream itself.
  std::fprintf(stderr, "satsend: %zu blocks\n", blocks.size());
  return 0;
}

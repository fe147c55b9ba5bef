// satsend: the transmitter of a broadcast. Turns a file (name, group,
// version) into the block stream that carries it and writes it as records of
// channel id (16-bit little-endian) and 33-byte block, optionally through a
// simulated bad channel.
//
//   satsend [options] FILE NAME GROUP VERSION
//     -o PATH             write to PATH instead of standard output
//     --channel ID        channel id of every record (46)
//     --drop RATE         chance that a block is lost (0..1)
//     --burst FIRST:COUNT lose COUNT consecutive blocks from block FIRST
//     --duplicate RATE    chance that a block arrives twice
//     --corrupt RATE      chance that one payload byte of a block is altered
//     --protect-ends      never lose the START_BLOCK and the end block
//     --seed N            seed of the channel simulation (1)
//     --end-block N       number the end block is sent as (65535)
//     --serve PORT        instead of writing the stream: listen on 127.0.0.1:PORT
//                         (0: a port the system chooses), print "satsend: port N"
//                         on standard output, send the stream to the first
//                         receiver that connects, then end
//     --rate N            with --serve: at most N blocks a second (0: no limit)
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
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

#include "transmitter.h"

namespace {

[[noreturn]] void usage(const char* problem) {
  std::fprintf(stderr, "satsend: %s\nusage: satsend [options] FILE NAME GROUP VERSION\n", problem);
  std::exit(2);
}

double rate(const char* text) {
  char* end = nullptr;
  const double value = std::strtod(text, &end);
  if (*end || value < 0 || value > 1) usage("a rate is a number from 0 to 1");
  return value;
}

unsigned long number(const char* text) {
  char* end = nullptr;
  const unsigned long value = std::strtoul(text, &end, 0);
  if (!*text || *end) usage("not a number");
  return value;
}

// Serves the stream to one receiver on the loopback interface; 0 when all
// of it was sent.
int serve(const std::vector<char>& stream, unsigned long port, unsigned long blocksPerSecond) {
  const int listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  address.sin_port = htons(static_cast<std::uint16_t>(port));
  socklen_t size = sizeof address;
  if (listener < 0 || ::bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
      ::listen(listener, 1) != 0 || ::getsockname(listener, reinterpret_cast<sockaddr*>(&address), &size) != 0) {
    std::perror("satsend: listen");
    return 1;
  }
  std::printf("satsend: port %u\n", static_cast<unsigned>(ntohs(address.sin_port)));
  std::fflush(stdout);
  const int receiver = ::accept4(listener, nullptr, nullptr, SOCK_CLOEXEC);
  ::close(listener);
  if (receiver < 0) {
    std::perror("satsend: accept");
    return 1;
  }
  // Paced in slices of a tenth of a second's blocks.
  const std::size_t record = 35;
  const std::size_t slice = blocksPerSecond == 0 ? stream.size() : std::max<std::size_t>(1, blocksPerSecond / 10) * record;
  auto due = std::chrono::steady_clock::now();
  for (std::size_t at = 0; at < stream.size();) {
    const std::size_t end = std::min(stream.size(), at + slice);
    while (at < end) {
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
  ::close(receiver);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  satfeed::ChannelFaults faults;
  std::string output;
  unsigned long channel = 46;
  unsigned long endBlock = 0xFFFF;
  long servePort = -1;
  unsigned long blocksPerSecond = 0;
  std::vector<std::string> positional;
  for (int i = 1; i < argc; ++i) {
    const std::string option = argv[i];
    auto value = [&]() -> const char* {
      if (i + 1 >= argc) usage("option needs a value");
      return argv[++i];
    };
    if (option == "-o")
      output = value();
    else if (option == "--channel")
      channel = number(value());
    else if (option == "--drop")
      faults.dropRate = rate(value());
    else if (option == "--duplicate")
      faults.duplicateRate = rate(value());
    else if (option == "--corrupt")
      faults.corruptRate = rate(value());
    else if (option == "--seed")
      faults.seed = static_cast<std::uint32_t>(number(value()));
    else if (option == "--end-block")
      endBlock = number(value());
    else if (option == "--serve") {
      servePort = static_cast<long>(number(value()));
      if (servePort > 65535) usage("a port is 0..65535");
    } else if (option == "--rate")
      blocksPerSecond = number(value());
    else if (option == "--protect-ends")
      faults.protectStartAndEnd = true;
    else if (option == "--burst") {
      const std::string burst = value();
      const auto colon = burst.find(':');
      if (colon == std::string::npos) usage("--burst takes FIRST:COUNT");
      faults.burstStart = number(burst.substr(0, colon).c_str());
      faults.burstLength = number(burst.substr(colon + 1).c_str());
    } else if (!option.empty() && option[0] == '-' && option != "-")
      usage("unknown option");
    else
      positional.push_back(option);
  }
  if (positional.size() != 4) usage("FILE NAME GROUP VERSION expected");
  if (endBlock < 0xFFF0 || endBlock > 0xFFFF) usage("the end block is 65520..65535");

  satfeed::TransmitFile file;
  std::FILE* in = std::fopen(positional[0].c_str(), "rb");
  if (!in) usage("cannot read FILE");
  char chunk[65536];
  for (std::size_t n; (n = std::fread(chunk, 1, sizeof chunk, in)) > 0;)
    file.content.insert(file.content.end(), chunk, chunk + n);
  std::fclose(in);
  file.name = positional[1];
  file.group = static_cast<std::uint32_t>(number(positional[2].c_str()));
  file.version = static_cast<std::uint16_t>(number(positional[3].c_str()));

  std::vector<satfeed::Block> blocks;
  try {
    blocks = satfeed::applyFaults(
        satfeed::cutIntoBlocks(satfeed::buildReceiveImage(file), static_cast<std::uint16_t>(endBlock)),
        faults);
  } catch (const std::invalid_argument& e) {
    std::fprintf(stderr, "satsend: %s\n", e.what());
    return 1;
  }
  std::vector<char> stream;
  stream.reserve(blocks.size() * 35);
  for (const auto& block : blocks) {
    stream.push_back(static_cast<char>(channel & 0xFF));
    stream.push_back(static_cast<char>((channel >> 8) & 0xFF));
    stream.insert(stream.end(), block.begin(), block.end());
  }
  if (servePort >= 0) {
    const int served = serve(stream, static_cast<unsigned long>(servePort), blocksPerSecond);
    if (served == 0) std::fprintf(stderr, "satsend: %zu blocks\n", blocks.size());
    return served;
  }
  std::ofstream file_out;
  std::ostream* out = &std::cout;
  if (!output.empty()) {
    file_out.open(output, std::ios::binary);
    out = &file_out;
  }
  out->write(stream.data(), static_cast<std::streamsize>(stream.size()));
  out->flush();
  if (!*out) {
    std::fprintf(stderr, "satsend: writing the stream failed\n");
    return 1;
  }
  std::fprintf(stderr, "satsend: %zu blocks\n", blocks.size());
  return 0;
}

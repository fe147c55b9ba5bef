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
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iostream>
#include <stdexcept>
#include <string>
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

}  // namespace

int main(int argc, char** argv) {
  satfeed::ChannelFaults faults;
  std::string output;
  unsigned long channel = 46;
  unsigned long endBlock = 0xFFFF;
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

// The shared command-line parser of the programs (command_line.h).
#include "command_line.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>

namespace zor::cli {

// Turns argv into calls on registered handlers and a list of operands. The registering methods
// store one entry per option, whose take function checks the value text and writes it to the
// caller's variable, so they must run before parse(), and those variables must outlive it. parse()
// walks the arguments once, looks each option up with find(), hands it its value and checks the
// operand count at the end. Its failures go through usageError(), which only prints and returns 2;
// ending the program is left to the caller.
CommandLine::CommandLine(std::string program, std::string summary)
    : m_program(std::move(program)), m_summary(std::move(summary)) {}

void CommandLine::option(std::string name, std::string valueName, std::string help,
                         std::function<std::string(const std::string&)> take) {
  m_options.push_back({std::move(name), std::move(valueName), std::move(help), std::move(take)});
}

// Accepts whatever text is given, including the empty one from --name=. When the option is
// repeated, the last value stays.
void CommandLine::text(std::string name, std::string valueName, std::string help, std::string& target) {
  option(std::move(name), std::move(valueName), std::move(help), [&target](const std::string& value) {
    target = value;
    return std::string();
  });
}

void CommandLine::number(std::string name, std::string valueName, std::string help, long& target, long low,
                         long high) {
  option(std::move(name), std::move(valueName), std::move(help),
         [&target, low, high](const std::string& value) {
           char* end = nullptr;
           errno = 0;
           const long result = std::strtol(value.c_str(), &end, 10);
           // Each test catches a different failure: strtol turns an empty text into 0 with end at
           // the terminator, stops early at trailing characters as in 12x, and reports overflow
           // only through errno, which is why errno is cleared first.
           if (value.empty() || *end != '\0' || errno != 0 || result < low || result > high)
             return "a whole number from " + std::to_string(low) + " to " + std::to_string(high);
           target = result;
           return std::string();
         });
}

void CommandLine::real(std::string name, std::string valueName, std::string help, double& target, double low,
                       double high) {
  option(std::move(name), std::move(valueName), std::move(help),
         [&target, low, high](const std::string& value) {
           char* end = nullptr;
           const double result = std::strtod(value.c_str(), &end);
           // The range test is written as a negated "inside" so that nan, which strtod accepts and
           // which compares false with everything, is refused too.
           if (value.empty() || *end != '\0' || !(result >= low && result <= high)) {
             char range[96];
             std::snprintf(range, sizeof range, "a number from %g to %g", low, high);
             return std::string(range);
           }
           target = result;
           return std::string();
         });
}

void CommandLine::flag(std::string name, std::string help, bool& target) {
  // The empty value name is what marks the entry as a flag for parse() and helpText().
  m_options.push_back({std::move(name), std::string(), std::move(help), [&target](const std::string&) {
                         target = true;
                         return std::string();
                       }});
}

// fewest must not exceed most. Without this call both stay 0 and parse() refuses every operand.
void CommandLine::operands(std::string names, std::size_t fewest, std::size_t most) {
  m_operandNames = std::move(names);
  m_fewestOperands = fewest;
  m_mostOperands = most;
}

void CommandLine::epilogue(std::string text) { m_epilogue = std::move(text); }

// The first registered entry wins when a name is registered twice. The pointer refers into
// m_options, so adding another option can invalidate it.
const CommandLine::Option* CommandLine::find(const std::string& name) const {
  for (const Option& option : m_options)
    if (option.name == name) return &option;
  return nullptr;
}

int CommandLine::usageError(const std::string& problem) const {
  std::fprintf(stderr, "%s: %s\nTry '%s --help' for more information.\n", m_program.c_str(), problem.c_str(),
               m_program.c_str());
  return 2;
}

std::string CommandLine::helpText() const {
  std::string text = "Usage: " + m_program + (m_options.empty() ? "" : " [OPTION]...");
  if (!m_operandNames.empty()) text += " " + m_operandNames;
  text += "\n" + m_summary + "\n\nOptions:\n";
  auto line = [&text](const std::string& left, const std::string& help) {
    text += "  " + left;
    // Help starts at column 26, two spaces plus a field of 24. A left part of 8 characters gets 16
    // spaces; one of 24 or more stands alone and its help begins on the next line.
    if (left.size() < 24) {
      text += std::string(24 - left.size(), ' ');
    } else {
      text += "\n" + std::string(26, ' ');
    }
    // Continuation lines of the help are indented under its first line.
    for (char c : help) {
      text += c;
      if (c == '\n') text += std::string(26, ' ');
    }
    text += '\n';
  };
  for (const Option& option : m_options)
    line(option.valueName.empty() ? option.name : option.name + " " + option.valueName, option.help);
  line("--help", "print this help and exit");
  line("--version", "print the version and exit");
  if (!m_epilogue.empty()) text += "\n" + m_epilogue + "\n";
  return text;
}

// Options take effect in the order given, so those before a faulty argument have already changed
// their targets when 2 is returned.
std::optional<int> CommandLine::parse(int argc, char** argv) {
  bool optionsEnded = false;
  for (int i = 1; i < argc; ++i) {
    const std::string argument = argv[i];
    // A lone - counts as an operand. An operand such as -5 has to follow --, else it is looked up
    // as an option.
    if (optionsEnded || argument.size() < 2 || argument[0] != '-') {
      m_operandValues.push_back(argument);
      continue;
    }
    if (argument == "--") {
      optionsEnded = true;
      continue;
    }
    if (argument == "--help") {
      std::fputs(helpText().c_str(), stdout);
      // Output that cannot be written, for instance to a full disk, shows up at the flush and
      // turns the exit code into 1.
      return std::fflush(stdout) == 0 ? 0 : 1;
    }
    if (argument == "--version") {
      std::printf("%s (Zor) %s\n", m_program.c_str(), ZOR_VERSION);
      return std::fflush(stdout) == 0 ? 0 : 1;
    }
    // --name=value, --name value; a one-letter option also -xVALUE.
    std::string name = argument;
    std::optional<std::string> value;
    const bool longOption = argument[1] == '-';
    if (longOption) {
      if (std::size_t equals = argument.find('='); equals != std::string::npos) {
        name = argument.substr(0, equals);
        value = argument.substr(equals + 1);
      }
    } else if (argument.size() > 2) {
      // With -p80 the name is -p and the value 80. Letters are not bundled: -vx is -v with the
      // value x, which a flag refuses below.
      name = argument.substr(0, 2);
      value = argument.substr(2);
    }
    const Option* option = find(name);
    if (!option) return usageError("unknown option " + name);
    if (option->valueName.empty()) {
      if (value) return usageError("option " + name + " takes no value");
      option->take(std::string());
      continue;
    }
    if (!value) {
      if (i + 1 >= argc)
        return usageError("option " + name + " needs a value (" + name + " " + option->valueName + ")");
      // The next argument is taken as it stands, even when it begins with a dash, and the loop
      // then skips it.
      value = argv[++i];
    }
    if (std::string good = option->take(*value); !good.empty())
      return usageError("bad value '" + *value + "' for " + name + ": " + good + " expected");
  }
  if (m_operandValues.size() < m_fewestOperands || m_operandValues.size() > m_mostOperands) {
    // With no operands allowed, the first surplus one is named, since there is no operand
    // description to show.
    if (m_mostOperands == 0) return usageError("unexpected operand " + m_operandValues.front());
    if (m_operandValues.size() > m_mostOperands)
      return usageError("too many operands (" + m_operandNames + ")");
    return usageError("missing operand (" + m_operandNames + ")");
  }
  return std::nullopt;
}

}  // namespace zor::cli

// The command line of every program in tools/: options with a value
// (--name VALUE or --name=VALUE), flags, operands, --help (usage with every
// option on standard output, exit 0) and --version. A wrong option, a missing
// or bad value or a wrong number of operands is named on standard error with
// a one-line hint, and the program ends with exit code 2. Single-threaded:
// used once at the start of main().
#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace zor::cli {

class CommandLine {
 public:
  // program: the name in messages; summary: one or more lines under the usage.
  CommandLine(std::string program, std::string summary);

  // An option with a value. take() returns an empty string when it accepts
  // the value, else what a good value is ("a whole number from 0 to 65535").
  void option(std::string name, std::string valueName, std::string help,
              std::function<std::string(const std::string&)> take);
  void text(std::string name, std::string valueName, std::string help, std::string& target);
  void number(std::string name, std::string valueName, std::string help, long& target, long low, long high);
  void real(std::string name, std::string valueName, std::string help, double& target, double low,
            double high);
  void flag(std::string name, std::string help, bool& target);

  // The operands the program takes, as shown in the usage ("FILE NAME GROUP
  // VERSION"), and how many of them it needs.
  void operands(std::string names, std::size_t fewest, std::size_t most);
  // Text after the options in --help (environment, files, examples).
  void epilogue(std::string text);

  // Reads the command line: nothing when the program is to run; else the exit
  // code (0 after --help or --version, 2 after a usage error, reported).
  std::optional<int> parse(int argc, char** argv);
  const std::vector<std::string>& operandValues() const { return m_operandValues; }

  // Reports a problem found after parse() (options that do not go together)
  // the way parse() does; returns 2, the exit code.
  int usageError(const std::string& problem) const;

  std::string helpText() const;

 private:
  struct Option {
    std::string name;
    std::string valueName;  // empty: a flag
    std::string help;
    std::function<std::string(const std::string&)> take;
  };
  const Option* find(const std::string& name) const;

  std::string m_program;
  std::string m_summary;
  std::string m_operandNames;
  std::size_t m_fewestOperands = 0;
  std::size_t m_mostOperands = 0;
  std::string m_epilogue;
  std::vector<Option> m_options;
  std::vector<std::string> m_operandValues;
};

}  // namespace zor::cli

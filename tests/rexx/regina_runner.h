// Running REXX scripts with the real Regina interpreter the way users do:
// "regina ./script.rexx arguments" in the script's directory, with the
// package's directory on the dynamic linker's path and the C locale.
//
// In the sanitizer build the package carries the AddressSanitizer runtime,
// which must be loaded first: the runner preloads it into the interpreter
// (leak checking off: the interpreter's own allocations are not ours).
#pragma once

#include <map>
#include <string>
#include <vector>

namespace rexx_test {

struct ScriptRun {
  int exitCode = -1;
  std::string output;                         // standard output and error
  std::vector<std::string> lines;             // the output split into lines
  std::map<std::string, std::string> values;  // lines "key=value", first '=' splits
};

// Empty when scripts can run here, else the reason to skip.
std::string reginaUnavailable();
ScriptRun runRexx(const std::string& directory, const std::string& script, const std::string& arguments);

// The same run with the two streams apart, as "regina script > file" sees
// them: output and lines hold the standard output alone.
struct SplitRun {
  ScriptRun standardOutput;
  std::string standardError;
};
SplitRun runRexxSplit(const std::string& directory, const std::string& script, const std::string& arguments);

const char* scriptsDirectory();
const char* examplesDirectory();

}  // namespace rexx_test

// Running REXX scripts with the real interpreter (regina_runner.h).
#include "regina_runner.h"

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

namespace rexx_test {

// Runs a REXX script in a child shell and turns what it prints into a ScriptRun. Both runners
// build the same command line and differ in where standard error goes. The shared capture step
// reads the pipe to its end, then takes the exit code and splits the text into lines and key=value
// pairs.
const char* scriptsDirectory() { return ZOR_REXX_SCRIPTS; }
const char* examplesDirectory() { return ZOR_EXAMPLES_DIR; }

std::string reginaUnavailable() {
  if (std::string(ZOR_REGINA).empty()) return "the regina interpreter is not installed";
  if (access(ZOR_REGINA, X_OK) != 0) return std::string(ZOR_REGINA) + " cannot be run";
  return "";
}

namespace {

std::string interpreterCommand(const std::string& directory, const std::string& script,
                               const std::string& arguments) {
  std::string environment = "LD_LIBRARY_PATH='" ZOR_REXX_LIBRARY_DIR "' LC_ALL=C";
#ifdef ZOR_ASAN_RUNTIME
  environment += " LD_PRELOAD='" ZOR_ASAN_RUNTIME "' ASAN_OPTIONS=detect_leaks=0:abort_on_error=1";
#endif
  // The arguments stay unquoted so that the shell splits "host 2 3" into three words.
  return "cd '" + directory + "' && env " + environment + " '" ZOR_REGINA "' ./" + script + " " + arguments;
}

ScriptRun capture(const std::string& command) {
  ScriptRun run;
  FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) return run;
  char buffer[4096];
  std::size_t got;
  while ((got = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) run.output.append(buffer, got);
  int status = pclose(pipe);
  // An end by signal gives -1, the same code as a popen that failed.
  run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  std::size_t start = 0;
  while (start < run.output.size()) {
    std::size_t end = run.output.find('\n', start);
    if (end == std::string::npos) end = run.output.size();
    std::string line = run.output.substr(start, end - start);
    std::size_t equals = line.find('=');
    // "a=b=c" is stored as key "a" with value "b=c". emplace keeps the first value of a repeated
    // key. This must precede the push_back below, which moves the line away.
    if (equals != std::string::npos) run.values.emplace(line.substr(0, equals), line.substr(equals + 1));
    run.lines.push_back(std::move(line));
    start = end + 1;
  }
  return run;
}

}  // namespace

ScriptRun runRexx(const std::string& directory, const std::string& script, const std::string& arguments) {
  return capture(interpreterCommand(directory, script, arguments) + " 2>&1");
}

SplitRun runRexxSplit(const std::string& directory, const std::string& script, const std::string& arguments) {
  char errorPath[] = "/tmp/zor-rexx-stderr-XXXXXX";
  int fd = mkstemp(errorPath);
  if (fd < 0) return {};
  // Just the name is needed: the shell reopens the file for the redirection, and it is read after
  // capture has waited for the command to end.
  close(fd);
  SplitRun split;
  split.standardOutput = capture(interpreterCommand(directory, script, arguments) + " 2>'" + errorPath + "'");
  if (FILE* file = std::fopen(errorPath, "r")) {
    char buffer[4096];
    std::size_t got;
    while ((got = std::fread(buffer, 1, sizeof buffer, file)) > 0) split.standardError.append(buffer, got);
    std::fclose(file);
  }
  unlink(errorPath);
  return split;
}

}  // namespace rexx_test

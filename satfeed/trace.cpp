// Trace sinks: discard by default, or append to the operator's trace file.
#include "trace.h"

#include <atomic>
#include <cstdarg>
#include <cstdio>
#include <mutex>

namespace satfeed {
namespace {

std::mutex traceMutex;
std::FILE* traceFile = nullptr;  // guarded by traceMutex
// Mirrors traceFile != nullptr, so that the sinks can skip formatting without taking the lock. A
// stale true costs only a formatted text, since writeLine looks at traceFile again under
// traceMutex.
std::atomic<bool> active{false};

void writeLine(const char* kind, const char* text) {
  std::lock_guard lock(traceMutex);
  if (!traceFile) return;
  std::fprintf(traceFile, "%s%s\n", kind, text);
  // Flushed per line so that the text leaves the stdio buffer even if the process dies later.
  std::fflush(traceFile);
}

void formatted(const char* kind, const char* format, va_list args) {
  // Longer texts are cut to 1023 characters, as vsnprintf counts the NUL in its size.
  char text[1024];
  std::vsnprintf(text, sizeof text, format, args);
  writeLine(kind, text);
}

}  // namespace

bool traceActive() { return active.load(std::memory_order_relaxed); }

void traceLine(const char* format, ...) {
  if (!traceActive()) return;
  va_list args;
  va_start(args, format);
  formatted("", format, args);
  va_end(args);
}

void decodeReport(const char* status, const char* detail) {
  if (!traceActive()) return;
  if (status) writeLine("report: ", status);
  if (detail) writeLine("report+ ", detail);
}

void statusLine(const char* text) {
  if (traceActive() && text) writeLine("status: ", text);
}

void reportStatus(const char* format, ...) {
  if (!traceActive()) return;
  va_list args;
  va_start(args, format);
  formatted("report: ", format, args);
  va_end(args);
}

void reportDetail(const char* format, ...) {
  if (!traceActive()) return;
  va_list args;
  va_start(args, format);
  formatted("report+ ", format, args);
  va_end(args);
}

void setTraceFile(const std::string& path) {
  std::lock_guard lock(traceMutex);
  // The old file is closed under the lock that writeLine holds while printing, so no thread can
  // still be using the handle.
  if (traceFile) std::fclose(traceFile);
  traceFile = path.empty() ? nullptr : std::fopen(path.c_str(), "a");
  active.store(traceFile != nullptr);
}

}  // namespace satfeed

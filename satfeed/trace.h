// The receiver's three trace sinks: trace lines, the decode report (a status
// text and a detail text) and the status line. Every part of the receiver
// sends its texts here. By default they are discarded; when an operator sets
// a trace file (settings key "traceFile") each text is appended to it as one
// line. Texts are formatted only while a trace file is open, so the sinks cost
// nothing on the block path otherwise. Any thread may call them.
#pragma once

#include <string>

namespace satfeed {

bool traceActive();

void traceLine(const char* format, ...) __attribute__((format(printf, 1, 2)));
// Either text may be null (absent).
void decodeReport(const char* status, const char* detail);
void statusLine(const char* text);

// Formatted shortcuts for one side of the decode report.
void reportStatus(const char* format, ...) __attribute__((format(printf, 1, 2)));
void reportDetail(const char* format, ...) __attribute__((format(printf, 1, 2)));

// Appends all further texts to the file at path; an empty path (or a file
// that cannot be opened) discards them again.
void setTraceFile(const std::string& path);

}  // namespace satfeed

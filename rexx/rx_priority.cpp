// RxZorSetPriority(class, [delta]): sets the scheduling priority of every
// thread of the process, standing in for the platform's process priority
// service with Linux nice values.
//
// Mapping (docs/rexx.md):
//   class 0 no change of class: the delta moves the current nice value
//   class 1 idle time    nice 15      class 2 regular      nice 0
//   class 3 time-critical nice -15    class 4 foreground server nice -5
//   delta -31..31: nice = base - delta / 8 (a higher delta is a higher
//   priority), clamped to -20..19.
// Answers 0, 307 for a class outside 0..4, 304 for a delta outside -31..31
// (the platform's codes for an invalid class and delta), or the errno of a
// refused change (13 or 1 when lowering the nice value needs privileges).
#include <dirent.h>
#include <sys/resource.h>

#include <cerrno>
#include <cstdlib>

#include "rexx_package.h"

namespace zor {

using namespace zor::rexx;

namespace {

constexpr long invalidClass = 307;
constexpr long invalidDelta = 304;

int clampNice(long value) { return static_cast<int>(value < -20 ? -20 : value > 19 ? 19 : value); }

// Applies nice to every thread of the process (nice is per thread on Linux).
long setEveryThread(long priorityClass, long delta) {
  DIR* tasks = opendir("/proc/self/task");
  if (tasks == nullptr) return errno;
  static const long base[5] = {0, 15, 0, -15, -5};
  long rc = 0;
  while (dirent* entry = readdir(tasks)) {
    if (entry->d_name[0] == '.') continue;
    id_t thread = static_cast<id_t>(std::atol(entry->d_name));
    long nice = base[priorityClass];
    if (priorityClass == 0) {
      errno = 0;
      nice = getpriority(PRIO_PROCESS, thread);
      if (errno != 0) continue;  // the thread has ended meanwhile
    }
    if (setpriority(PRIO_PROCESS, thread, clampNice(nice - delta / 8)) != 0 && errno != ESRCH && rc == 0) {
      rc = errno;
    }
  }
  closedir(tasks);
  return rc;
}

}  // namespace

ZOR_REXX_FUNCTION(RXZORSETPRIORITY) {
  (void)functionName;
  (void)queueName;
  if (argc != 1 && argc != 2) return incorrectCall;
  long priorityClass = argLong(argv[0]);
  long delta = argc == 2 ? argLong(argv[1]) : 0;
  long rc = 0;
  if (priorityClass < 0 || priorityClass > 4) {
    rc = invalidClass;
  } else if (delta < -31 || delta > 31) {
    rc = invalidDelta;
  } else {
    rc = setEveryThread(priorityClass, delta);
  }
  setResult(result, rc);
  return functionRan;
}

}  // namespace zor

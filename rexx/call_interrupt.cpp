// InterruptibleCall (call_interrupt.h).
#include "call_interrupt.h"

#include <signal.h>

#include <atomic>
#include <mutex>

namespace zor::rexx {

namespace {

// Turns a signal into a cancel for the client calls in flight and then passes it to the earlier
// handler. The constructor puts its client into a free slot, the handler walks the slots without a
// lock, and the destructor clears the slot. The mutex serves the installation count and the
// swapping of handlers.
constexpr int handledSignals[] = {SIGINT, SIGTERM};
constexpr int handledCount = sizeof handledSignals / sizeof handledSignals[0];

std::atomic<TesselClient*> callsInFlight[InterruptibleCall::maxCalls];
std::mutex installLock;
int installedFor = 0;  // calls in flight that use the handler
struct sigaction previous[handledCount];

int indexOf(int signal) {
  for (int i = 0; i < handledCount; ++i)
    if (handledSignals[i] == signal) return i;
  return -1;
}

// Only lock-free atomic loads and stores, then the previous handler.
void onSignal(int signal, siginfo_t* info, void* context) {
  int index = indexOf(signal);
  if (index < 0) return;
  const struct sigaction& before = previous[index];
  // Checked before the loop, so an ignored signal cancels nothing. The sa_handler field is
  // meaningful only while SA_SIGINFO is unset.
  if ((before.sa_flags & SA_SIGINFO) == 0 && before.sa_handler == SIG_IGN) return;
  for (std::atomic<TesselClient*>& call : callsInFlight) {
    TesselClient* client = call.load();
    if (client != nullptr) client->cancel();
  }
  // In the default case the raised signal stays pending until this handler returns, as a signal is
  // blocked while its own handler runs.
  if (before.sa_flags & SA_SIGINFO) {
    before.sa_sigaction(signal, info, context);
  } else if (before.sa_handler == SIG_DFL) {
    ::sigaction(signal, &before, nullptr);  // the default action ends the process
    ::raise(signal);
  } else {
    before.sa_handler(signal);
  }
}

}  // namespace

InterruptibleCall::InterruptibleCall(TesselClient& client) {
  // Comes before the slot is taken, so a signal that arrives once the call is registered is not
  // wiped out.
  client.resetCancel();
  for (int i = 0; i < maxCalls; ++i) {
    TesselClient* none = nullptr;
    if (callsInFlight[i].compare_exchange_strong(none, &client)) {
      m_slot = i;
      break;
    }
  }
  std::lock_guard<std::mutex> lock(installLock);
  // Only the step from 0 to 1 installs; a second installation would save onSignal as its own
  // previous handler and make it call itself without end.
  if (installedFor++ > 0) return;
  struct sigaction handler {};
  handler.sa_sigaction = onSignal;
  handler.sa_flags = SA_SIGINFO | SA_RESTART;
  sigemptyset(&handler.sa_mask);
  for (int i = 0; i < handledCount; ++i) ::sigaction(handledSignals[i], &handler, &previous[i]);
}

InterruptibleCall::~InterruptibleCall() {
  {
    std::lock_guard<std::mutex> lock(installLock);
    if (--installedFor == 0) {
      for (int i = 0; i < handledCount; ++i) ::sigaction(handledSignals[i], &previous[i], nullptr);
    }
  }
  if (m_slot >= 0) callsInFlight[m_slot].store(nullptr);
}

}  // namespace zor::rexx

// CloseOnSignal: the self-pipe between the signal handler and the event loop.
#include "desk/close_on_signal.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>

namespace {

// The pipe's write end for the handler; -1 while none is installed.
volatile sig_atomic_t signalPipe = -1;
constexpr int handledSignals[] = {SIGTERM, SIGINT};
constexpr unsigned char stopByte = 0;  // from the destructor: no signal number

extern "C" void onSignal(int number) {
  int saved = errno;
  unsigned char byte = static_cast<unsigned char>(number);
  if (signalPipe >= 0) (void)!::write(signalPipe, &byte, 1);
  errno = saved;
}

void setAction(void (*handler)(int)) {
  struct sigaction action {};
  action.sa_handler = handler;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  for (int number : handledSignals) ::sigaction(number, &action, nullptr);
}

}  // namespace

CloseOnSignal::CloseOnSignal(IWindow& window) : m_window(window) {
  if (::pipe2(m_pipe, O_CLOEXEC) != 0) {
    m_pipe[0] = m_pipe[1] = -1;
    return;
  }
  // The handler must never block: a full pipe drops the byte (one is enough).
  ::fcntl(m_pipe[1], F_SETFL, ::fcntl(m_pipe[1], F_GETFL) | O_NONBLOCK);
  signalPipe = m_pipe[1];
  m_thread = std::thread([this] { watch(); });
  setAction(onSignal);
}

CloseOnSignal::~CloseOnSignal() {
  if (m_pipe[1] < 0) return;
  setAction(SIG_DFL);
  signalPipe = -1;
  unsigned char byte = stopByte;
  while (::write(m_pipe[1], &byte, 1) < 0 && errno == EINTR) {
  }
  m_thread.join();
  ::close(m_pipe[0]);
  ::close(m_pipe[1]);
}

void CloseOnSignal::watch() {
  for (;;) {
    unsigned char byte = stopByte;
    ssize_t got = ::read(m_pipe[0], &byte, 1);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0 || byte == stopByte) return;
    setAction(SIG_DFL);  // the next signal ends the program at once
    m_window.postEvent(wmClose);
  }
}

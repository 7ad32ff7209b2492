/*
 * Carries a signal from its handler to the message loop over a socket pair, since little more than
 * a write is allowed inside a handler. The constructor makes the pair before installing the
 * handlers, and the destructor removes them before closing it. The descriptors are global, so only
 * one object may live at a time.
 */
#include "platform/end_signals.h"

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QSocketNotifier>

#include "platform/application.h"

namespace alphacalc {

namespace {

constexpr int kSignals[] = {SIGTERM, SIGHUP, SIGINT};

// The pipe's two ends: the handler writes into [0], the message loop reads [1].
int g_pipe[2] = {-1, -1};

extern "C" void WakeMessageLoop(int) {
  // The interrupted code may still need its errno, which write can change.
  const int saved = errno;
  const char byte = 1;
  // A full pipe already holds a wake-up.
  [[maybe_unused]] const ssize_t written = ::write(g_pipe[0], &byte, 1);
  errno = saved;
}

} // namespace

EndSignals::EndSignals() {
  if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0, g_pipe) != 0) return;
  m_notifier = new QSocketNotifier(g_pipe[1], QSocketNotifier::Read, this);
  connect(m_notifier, &QSocketNotifier::activated, this, &EndSignals::Received);
  struct sigaction action = {};
  action.sa_handler = WakeMessageLoop;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART | SA_RESETHAND;
  for (int signal : kSignals) {
    // A signal the program was started to ignore (nohup) stays ignored.
    struct sigaction previous = {};
    if (::sigaction(signal, &action, &previous) == 0 && previous.sa_handler == SIG_IGN)
      ::sigaction(signal, &previous, nullptr);
  }
}

EndSignals::~EndSignals() {
  if (!m_notifier) return;
  struct sigaction action = {};
  action.sa_handler = SIG_DFL;
  sigemptyset(&action.sa_mask);
  for (int signal : kSignals) {
    struct sigaction current = {};
    // A handler that has fired, or was replaced since, is left as it is.
    if (::sigaction(signal, nullptr, &current) == 0 && current.sa_handler == WakeMessageLoop)
      ::sigaction(signal, &action, nullptr);
  }
  delete m_notifier;
  ::close(g_pipe[0]);
  ::close(g_pipe[1]);
  g_pipe[0] = g_pipe[1] = -1;
}

void EndSignals::Received() {
  char bytes[16];
  // Reads until the non-blocking socket is empty; bytes left would activate the notifier again.
  while (::read(g_pipe[1], bytes, sizeof bytes) > 0) {
  }
  Application::Instance().Terminate();
}

} // namespace alphacalc

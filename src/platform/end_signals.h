#pragma once

#include <QObject>

class QSocketNotifier;

namespace alphacalc {

// While it lives, SIGTERM, SIGHUP (a session that logs out) and SIGINT end the program as its
// launcher's Exit button does: the message loop stops and the program ends the usual way, every
// window destroyed and what it keeps written, instead of dying on the spot. The signal handler
// only writes a byte into a pipe, which the message loop reads. Each handler acts once: the same
// signal again ends the program at once, as if there were none.
class EndSignals : public QObject {
  Q_OBJECT
 public:
  EndSignals();
  ~EndSignals() override;

 private:
  void Received();

  QSocketNotifier* m_notifier = nullptr;
};

} // namespace alphacalc

// When the system asks the program to stop (SIGTERM at logout or shutdown,
// SIGINT from a terminal, SIGHUP when the terminal goes away), the request
// is handed to the event loop, so that the program ends through its normal
// closing steps and keeps what the operator set.
#pragma once

#include <QObject>
#include <functional>

class QSocketNotifier;

class TerminationSignals : public QObject {
  Q_OBJECT
 public:
  // `onRequest` runs on the main thread, in the event loop, once per signal.
  TerminationSignals(std::function<void()> onRequest, QObject *parent = nullptr);
  ~TerminationSignals() override;

 private:
  std::function<void()> m_onRequest;
  QSocketNotifier *m_notifier;
};

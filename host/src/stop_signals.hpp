#pragma once
// SIGTERM and SIGINT end the program the ordinary way: the event loop quits and
// everything shuts down in order.
#include <QObject>

class QSocketNotifier;

namespace caravell::host {

class StopSignals : public QObject {
  Q_OBJECT
 public:
  explicit StopSignals(QObject* parent = nullptr);
  ~StopSignals() override;

 signals:
  void stopRequested(int signal);

 private:
  QSocketNotifier* notifier_ = nullptr;
};

}  // namespace caravell::host

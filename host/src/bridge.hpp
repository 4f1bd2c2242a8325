#pragma once
// The page's one way into the program: the object "bridge" on the web channel.
// Commands run on worker threads; answers and core events come back as signals
// on the GUI thread, where the web channel passes them to the page.
#include <QEventLoop>
#include <QObject>
#include <QString>
#include <QThreadPool>

#include "app/core.hpp"

namespace caravell::host {

class Bridge : public QObject {
  Q_OBJECT

 public:
  explicit Bridge(Core& core, QObject* parent = nullptr);
  ~Bridge() override;

  // Refuses further commands and serves the event loop until every running
  // command has answered: a window command may be waiting for the GUI thread.
  void drain();

 public slots:
  void invoke(const QString& requestId, const QString& command, const QString& argsJson);

 signals:
  void answered(const QString& requestId, const QString& envelopeJson);
  void event(const QString& eventJson);

 protected:
  using QObject::event;

 private:
  void finish(const QString& requestId, const QString& envelopeJson);

  Core& core_;
  QThreadPool pool_;
  // GUI thread only.
  int running_ = 0;
  bool closing_ = false;
  QEventLoop* draining_ = nullptr;
  EventBus::Subscription events_;
};

}  // namespace caravell::host

#pragma once
// Core commands run on worker threads; widgets may only be touched on the GUI thread.
#include <QCoreApplication>
#include <QMetaObject>
#include <QThread>

namespace caravell::host {

// Runs `work` on the GUI thread and answers its result. The caller waits; the
// GUI thread itself never waits for a worker, so this cannot deadlock while the
// event loop (or the shutdown drain) is running.
template <class Work>
auto onGuiThread(Work work) -> decltype(work()) {
  auto* app = QCoreApplication::instance();
  if (QThread::currentThread() == app->thread()) return work();
  decltype(work()) result{};
  QMetaObject::invokeMethod(app, [&] { result = work(); }, Qt::BlockingQueuedConnection);
  return result;
}

}  // namespace caravell::host

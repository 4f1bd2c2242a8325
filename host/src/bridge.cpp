#include "bridge.hpp"

#include <QCoreApplication>
#include <QPointer>

#include "runtime/command_arguments.hpp"
#include "runtime/command_table.hpp"

namespace caravell::host {
namespace {

// Commands may wait on the network; a few slow ones must not hold up the window buttons.
constexpr int kWorkerThreads = 8;

// Text from the page may be cut inside a UTF-8 sequence (an echoed command name):
// replace such bytes rather than throw on a worker thread.
QString toText(const nlohmann::json& value) {
  return QString::fromStdString(value.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace));
}

nlohmann::json run(Core& core, const std::string& name, const std::string& argsText) {
  const auto args = parseCommandArguments(argsText);
  if (args.is_discarded()) {
    return errorEnvelope(
        makeFailure(FailureKind::Validation, "Command arguments are not valid JSON", "INVALID_ARGUMENTS"));
  }
  return core.invoke(name, args);
}

}  // namespace

Bridge::Bridge(Core& core, QObject* parent) : QObject(parent), core_(core) {
  pool_.setMaxThreadCount(kWorkerThreads);
  // Listeners run on the publishing thread and may still run just after the
  // subscription ends, so they go through the application object, which
  // outlives the bridge, and look the bridge up on the GUI thread.
  QPointer<Bridge> self(this);
  events_ = core_.events().subscribe([self](const AppEvent& e) {
    const QString json = toText(e.toJson());
    QMetaObject::invokeMethod(
        QCoreApplication::instance(), [self, json] { if (self) emit self->event(json); }, Qt::QueuedConnection);
  });
}

Bridge::~Bridge() {
  events_.reset();
  pool_.waitForDone();
}

void Bridge::invoke(const QString& requestId, const QString& command, const QString& argsJson) {
  if (closing_) return;
  ++running_;
  const std::string name = command.toStdString();
  const std::string argsText = argsJson.toStdString();
  // The bridge outlives every task: drain() and the destructor wait for them.
  pool_.start([this, requestId, name, argsText] {
    QString answer;
    try {
      answer = toText(run(core_, name, argsText));
    } catch (...) {
      answer = toText(errorEnvelope(makeFailure(FailureKind::Unexpected, "The command could not be answered")));
    }
    QMetaObject::invokeMethod(this, [this, requestId, answer] { finish(requestId, answer); }, Qt::QueuedConnection);
  });
}

void Bridge::finish(const QString& requestId, const QString& envelopeJson) {
  --running_;
  if (!closing_) emit answered(requestId, envelopeJson);
  if (running_ == 0 && draining_) draining_->quit();
}

void Bridge::drain() {
  closing_ = true;
  if (running_ == 0) return;
  QEventLoop loop;
  draining_ = &loop;
  loop.exec();
  draining_ = nullptr;
}

}  // namespace caravell::host

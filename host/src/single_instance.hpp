#pragma once
// One running program per data directory. A later start hands over to the one
// running (which comes to the front) and ends; runs with different data
// directories are independent.
#include <filesystem>

#include <QLocalServer>
#include <QObject>
#include <QString>

namespace caravell::host {

class SingleInstance : public QObject {
  Q_OBJECT
 public:
  explicit SingleInstance(const std::filesystem::path& dataDir, QObject* parent = nullptr);

  enum class Outcome { First, HandedOver, NoAnswer };
  // Either starts listening (First) or asks the running program to come forward.
  Outcome claim();

 signals:
  void activationRequested();

 private:
  bool askRunningInstance(Outcome& outcome);
  void serve(class QLocalSocket* socket);

  QString name_;
  QLocalServer server_;
};

}  // namespace caravell::host

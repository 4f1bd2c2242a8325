/*
 * Lets one program run per data directory. claim first asks a program already listening on the
 * directory's local socket to come forward, and starts listening itself only when none answers;
 * serve answers such asks by emitting activationRequested. A lock file around claim keeps two
 * starts from both listening.
 */
#include "single_instance.hpp"

#include <QCryptographicHash>
#include <QDir>
#include <QLocalSocket>
#include <QLockFile>

#include "common/logger.hpp"

namespace caravell::host {
namespace {

constexpr char kActivate[] = "activate\n";
constexpr char kDone[] = "ok\n";
constexpr int kConnectMs = 2'000;
// The running program may still be starting up before it reads its socket.
constexpr int kAnswerMs = 15'000;

QString instanceName(const std::filesystem::path& dataDir) {
  std::error_code ignored;
  // The path is made absolute and canonical so two spellings of one directory share a name,
  // falling back to the path as given if that fails. The name takes 20 hex characters of its
  // SHA-256.
  const auto absolute = std::filesystem::weakly_canonical(std::filesystem::absolute(dataDir), ignored);
  const QString path = QDir::cleanPath(QString::fromStdString((absolute.empty() ? dataDir : absolute).string()));
  const QByteArray hash = QCryptographicHash::hash(path.toUtf8(), QCryptographicHash::Sha256).toHex().left(20);
  return QStringLiteral("caravell-") + QString::fromLatin1(hash);
}

}  // namespace

SingleInstance::SingleInstance(const std::filesystem::path& dataDir, QObject* parent)
    : QObject(parent), name_(instanceName(dataDir)) {
  server_.setSocketOptions(QLocalServer::UserAccessOption);
  connect(&server_, &QLocalServer::newConnection, this, [this] {
    while (QLocalSocket* socket = server_.nextPendingConnection()) serve(socket);
  });
}

SingleInstance::Outcome SingleInstance::claim() {
  // Two programs starting at once must not both find no one and both listen.
  QLockFile lock(QDir::temp().filePath(name_ + ".lock"));
  // Waits at most long enough for one whole ask by another starter. The lock is held until claim
  // returns, which is after listening has begun.
  lock.tryLock(kConnectMs + kAnswerMs);
  Outcome outcome = Outcome::First;
  if (askRunningInstance(outcome)) return outcome;
  // Nobody answered: a socket file left by a program that crashed is in the way.
  QLocalServer::removeServer(name_);
  if (!server_.listen(name_)) {
    createLogger("app_lib").warn("cannot listen for later starts:", server_.errorString().toStdString());
  }
  return Outcome::First;
}

bool SingleInstance::askRunningInstance(Outcome& outcome) {
  QLocalSocket socket;
  socket.connectToServer(name_);
  if (!socket.waitForConnected(kConnectMs)) return false;
  socket.write(kActivate);
  socket.flush();
  QByteArray answer;
  while (!answer.contains('\n') && socket.waitForReadyRead(kAnswerMs)) answer += socket.readAll();
  // Only a reply beginning with the done line hands over; 15 s of silence or any other reply is
  // NoAnswer.
  outcome = answer.startsWith(kDone) ? Outcome::HandedOver : Outcome::NoAnswer;
  return true;
}

void SingleInstance::serve(QLocalSocket* socket) {
  connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
  connect(socket, &QLocalSocket::readyRead, socket, [this, socket] {
    // Waits for a whole line; any other line ends the connection without an answer.
    if (!socket->canReadLine()) return;
    if (socket->readLine() == kActivate) {
      emit activationRequested();
      socket->write(kDone);
      socket->flush();
    }
    socket->disconnectFromServer();
  });
}

}  // namespace caravell::host

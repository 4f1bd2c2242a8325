#include "ui_scheme.hpp"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QWebEngineUrlRequestInfo>
#include <QWebEngineUrlRequestJob>
#include <QWebEngineUrlScheme>

#include "app/ui_assets.hpp"
#include "common/logger.hpp"

namespace caravell::host {
namespace {

const QString kUiRoot = QStringLiteral(":/ui/");
const QString kWebChannelScript = QStringLiteral(":/qtwebchannel/qwebchannel.js");

}  // namespace

void registerUiScheme() {
  QWebEngineUrlScheme scheme(kScheme);
  scheme.setSyntax(QWebEngineUrlScheme::Syntax::Host);
  // Secure: the page is a secure context (crypto.subtle and friends).
  // CORS: module scripts are fetched in CORS mode even from their own origin.
  scheme.setFlags(QWebEngineUrlScheme::SecureScheme | QWebEngineUrlScheme::CorsEnabled);
  QWebEngineUrlScheme::registerScheme(scheme);
}

QUrl appUrl() { return QUrl(QStringLiteral("%1://%2/").arg(kScheme, kHost)); }

bool isAppUrl(const QUrl& url) { return url.scheme() == kScheme && url.host() == kHost && url.port() == -1; }

// Looks in the Qt resources compiled into the program.
bool hasEmbeddedUi() { return QFileInfo(kUiRoot + "index.html").isFile(); }

void UiSchemeHandler::requestStarted(QWebEngineUrlRequestJob* job) {
  const QUrl url = job->requestUrl();
  // Any other method, another host or any port is denied before the path is looked at.
  if (job->requestMethod() != "GET" || !isAppUrl(url)) {
    job->fail(QWebEngineUrlRequestJob::RequestDenied);
    return;
  }
  const std::string path = url.path().toStdString();
  if (path.starts_with(PreviewLinks::kPathPrefix)) {
    // The rest of the path after the prefix is the token; with no previews set, or an unknown
    // token, the answer is not found.
    const auto content = previews_ ? previews_->find(path.substr(PreviewLinks::kPathPrefix.size())) : std::nullopt;
    if (!content) {
      job->fail(QWebEngineUrlRequestJob::UrlNotFound);
      return;
    }
    auto* body = new QBuffer(job);
    body->setData(reinterpret_cast<const char*>(content->bytes->data()), static_cast<qsizetype>(content->bytes->size()));
    body->open(QIODevice::ReadOnly);
    job->reply(QByteArray::fromStdString(content->contentType), body);
    return;
  }
  QString resource;
  std::string type;
  if (path == "/qwebchannel.js") {
    resource = kWebChannelScript;
    type = uiContentType(path);
  } else {
    // Only a path that resolveUiAsset maps onto an existing resource file is served; anything else
    // is denied, not reported missing.
    const auto file = resolveUiAsset(
        path, [](const std::string& candidate) { return QFileInfo(kUiRoot + QString::fromStdString(candidate)).isFile(); });
    if (!file) {
      job->fail(QWebEngineUrlRequestJob::RequestDenied);
      return;
    }
    resource = kUiRoot + QString::fromStdString(*file);
    type = uiContentType(*file);
  }
  QFile source(resource);
  if (!source.open(QIODevice::ReadOnly)) {
    createLogger("app_lib").error("embedded UI file missing:", resource.toStdString());
    job->fail(QWebEngineUrlRequestJob::UrlNotFound);
    return;
  }
  // The job owns the buffer; it may outlive this call.
  auto* body = new QBuffer(job);
  body->setData(source.readAll());
  body->open(QIODevice::ReadOnly);
  job->reply(QByteArray::fromStdString(type), body);
}

void AppOnlyRequests::interceptRequest(QWebEngineUrlRequestInfo& info) {
  const QUrl url = info.requestUrl();
  if (isAppUrl(url) || url.scheme() == "data" || url.scheme() == "blob") return;
  // Scheme and host only: the rest of an address may carry personal data.
  createLogger("app_lib").warn("blocked a request to", (url.scheme() + "://" + url.host()).toStdString());
  info.block(true);
}

}  // namespace caravell::host

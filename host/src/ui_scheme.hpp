#pragma once
// The page's origin, caravell://app: the embedded UI files, Qt's web channel
// script and the short-lived file previews. Nothing else is loaded into the page.
#include <QUrl>
#include <QWebEngineUrlRequestInterceptor>
#include <QWebEngineUrlSchemeHandler>

#include "runtime/preview_links.hpp"

namespace caravell::host {

inline constexpr char kScheme[] = "caravell";
inline constexpr char kHost[] = "app";

// Must run before the QApplication is created.
void registerUiScheme();

QUrl appUrl();
bool isAppUrl(const QUrl& url);
// True when the build carries the UI files.
bool hasEmbeddedUi();

class UiSchemeHandler : public QWebEngineUrlSchemeHandler {
  Q_OBJECT
 public:
  using QWebEngineUrlSchemeHandler::QWebEngineUrlSchemeHandler;
  void requestStarted(QWebEngineUrlRequestJob* job) override;
  // Decrypted files the page shows under "/preview/<token>"; set once before the page loads.
  void setPreviews(PreviewLinks* previews) { previews_ = previews; }

 private:
  PreviewLinks* previews_ = nullptr;
};

// Blocks every request that is not for our origin (or inline data), whatever
// the page's own policy says.
class AppOnlyRequests : public QWebEngineUrlRequestInterceptor {
  Q_OBJECT
 public:
  using QWebEngineUrlRequestInterceptor::QWebEngineUrlRequestInterceptor;
  void interceptRequest(QWebEngineUrlRequestInfo& info) override;
};

}  // namespace caravell::host

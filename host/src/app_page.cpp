/*
 * Configures a web page that keeps to the app's own addresses and refuses browser features. The
 * constructor turns off window opening, file and remote access from local content, plugins, full
 * screen, screen capture, the PDF viewer and clipboard access. It also rejects permission,
 * file-system, protocol-handler and full-screen requests as they arrive, and reloads the page
 * after a few renderer crashes. acceptNavigationRequest lets app addresses through and hands
 * clicked outside links to openOutside, as the new-window handler does for requests the user
 * started. openOutside checks the address with isOpenableUrl before passing it to the shared
 * opener.
 */
#include "app_page.hpp"

#include <QWebEngineFileSystemAccessRequest>
#include <QWebEngineFullScreenRequest>
#include <QWebEngineNewWindowRequest>
#include <QWebEngineRegisterProtocolHandlerRequest>
#include <QWebEngineSettings>

#include "app/app_commands.hpp"
#include "common/logger.hpp"
#include "ui_scheme.hpp"

namespace caravell::host {
namespace {

// A page that keeps crashing its renderer is not reloaded forever.
constexpr int kReloadsAfterCrash = 3;

}  // namespace

AppPage::AppPage(QWebEngineProfile* profile, std::shared_ptr<Opener> opener, QObject* parent)
    : QWebEnginePage(profile, parent), opener_(std::move(opener)) {
  auto* s = settings();
  s->setAttribute(QWebEngineSettings::JavascriptCanOpenWindows, false);
  s->setAttribute(QWebEngineSettings::LocalContentCanAccessFileUrls, false);
  s->setAttribute(QWebEngineSettings::LocalContentCanAccessRemoteUrls, false);
  s->setAttribute(QWebEngineSettings::NavigateOnDropEnabled, false);
  s->setAttribute(QWebEngineSettings::PluginsEnabled, false);
  s->setAttribute(QWebEngineSettings::FullScreenSupportEnabled, false);
  s->setAttribute(QWebEngineSettings::ScreenCaptureEnabled, false);
  s->setAttribute(QWebEngineSettings::PdfViewerEnabled, false);
  s->setAttribute(QWebEngineSettings::JavascriptCanAccessClipboard, false);

  connect(this, &QWebEnginePage::featurePermissionRequested, this, [this](const QUrl& origin, Feature feature) {
    createLogger("app_lib").info("denied a permission request", static_cast<int>(feature));
    // Every permission request is denied, whatever the feature or origin.
    setFeaturePermission(origin, feature, PermissionDeniedByUser);
  });
  connect(this, &QWebEnginePage::fileSystemAccessRequested, this,
          [](QWebEngineFileSystemAccessRequest request) { request.reject(); });
  connect(this, &QWebEnginePage::registerProtocolHandlerRequested, this,
          [](QWebEngineRegisterProtocolHandlerRequest request) { request.reject(); });
  connect(this, &QWebEnginePage::fullScreenRequested, this,
          [](QWebEngineFullScreenRequest request) { request.reject(); });
  // A target=_blank link: no window opens, an outside address goes to the system.
  connect(this, &QWebEnginePage::newWindowRequested, this, [this](QWebEngineNewWindowRequest& request) {
    // Requests the user did not start are dropped silently. No window is created either way, since
    // createWindow returns null.
    if (request.isUserInitiated()) openOutside(request.requestedUrl());
  });

  connect(this, &QWebEnginePage::renderProcessTerminated, this, [this](RenderProcessTerminationStatus status, int code) {
    if (status == NormalTerminationStatus) return;
    createLogger("app_lib").error("the page's renderer ended", static_cast<int>(status), code);
    // crashes_ never resets, so over the page's whole life only the first three abnormal ends
    // trigger a reload.
    if (++crashes_ <= kReloadsAfterCrash) triggerAction(Reload);
  });
}

bool AppPage::acceptNavigationRequest(const QUrl& url, NavigationType type, bool /*isMainFrame*/) {
  if (isAppUrl(url)) return true;
  // Only a clicked link goes outside. Any other navigation to an outside address, such as a
  // redirect, a form post or a script load, is refused and logged with its scheme alone.
  if (type == NavigationTypeLinkClicked) openOutside(url);
  else createLogger("app_lib").warn("refused to leave the app for", url.scheme().toStdString());
  return false;
}

QWebEnginePage* AppPage::createWindow(WebWindowType) { return nullptr; }

void AppPage::openOutside(const QUrl& url) {
  // The fully encoded form is both what isOpenableUrl checks and what the opener receives.
  const std::string address = url.toString(QUrl::FullyEncoded).toStdString();
  if (!isOpenableUrl(address)) {
    createLogger("app_lib").warn("refused to open an address of scheme", url.scheme().toStdString());
    return;
  }
  if (auto opened = opener_->openUrl(address); !opened) {
    createLogger("app_lib").warn("opening a link failed:", opened.error().message);
  }
}

}  // namespace caravell::host

/*
 * Opens one native window with a web view for video calls and controls which addresses and device
 * permissions its page gets. HostCallWindow::open runs on the GUI thread under a mutex. If a
 * window is alive it raises that window; otherwise it builds a window, a fresh profile, a view and
 * a CallPage with a login script injected at document creation, then loads the address. CallPage
 * lets through only addresses that isAllowedCallAddress accepts for the maker's domain. It grants
 * camera and microphone only to https origins, and only while the page's current address is
 * allowed. A refused main-frame navigation closes the window, after which the QPointer turns null
 * and isOpen reports that.
 */
#include "call_window.hpp"

#include <QVBoxLayout>
#include <QWebEngineProfile>
#include <QWebEngineScript>
#include <QWebEngineScriptCollection>
#include <QWebEngineSettings>
#include <QWebEngineView>

#include "common/logger.hpp"
#include "gui_thread.hpp"

namespace caravell::host {
namespace {

constexpr QSize kInitialSize{1100, 760};
constexpr QSize kMinimumSize{720, 520};

}  // namespace

CallPage::CallPage(QWebEngineProfile* profile, std::string makerDomain, QObject* parent)
    : QWebEnginePage(profile, parent), makerDomain_(std::move(makerDomain)) {
  settings()->setAttribute(QWebEngineSettings::JavascriptCanOpenWindows, false);
  settings()->setAttribute(QWebEngineSettings::LocalContentCanAccessFileUrls, false);
  // A call needs camera and microphone, and only the call pages may have them.
  connect(this, &QWebEnginePage::featurePermissionRequested, this, [this](const QUrl& origin, Feature feature) {
    const bool media = feature == MediaAudioCapture || feature == MediaVideoCapture || feature == MediaAudioVideoCapture;
    // Both the requesting origin's scheme and the page's current address are checked. A media
    // request from an https origin is therefore still denied once the page sits on an address that
    // is not allowed.
    const bool granted = media && allowed(url()) && origin.scheme() == QLatin1String("https");
    setFeaturePermission(origin, feature, granted ? PermissionGrantedByUser : PermissionDeniedByUser);
  });
}

bool CallPage::allowed(const QUrl& url) const {
  return isAllowedCallAddress(url.toString(QUrl::FullyEncoded).toStdString(), makerDomain_);
}

bool CallPage::acceptNavigationRequest(const QUrl& url, NavigationType, bool isMainFrame) {
  if (allowed(url)) return true;
  createLogger("connect-call").warn("refused a navigation of the call window to scheme",
                                    url.scheme().toStdString(), isMainFrame ? "(page)" : "(frame)");
  // Only a refused main-frame navigation closes the window; a refused subframe load is simply
  // refused.
  if (isMainFrame) emit refusedNavigation();
  return false;
}

QWebEnginePage* CallPage::createWindow(WebWindowType) { return nullptr; }

Result<> HostCallWindow::open(const std::string& url, const std::string& loginScript) {
  // The mutex serializes callers on other threads, so two concurrent opens cannot both find no
  // window and each build one.
  std::lock_guard lock(mutex_);
  return onGuiThread([&]() -> Result<> {
    if (window_) {
      if (window_->isMinimized()) window_->showNormal();
      window_->show();
      window_->raise();
      window_->activateWindow();
      return {};
    }
    const QUrl address(QString::fromStdString(url), QUrl::StrictMode);
    if (!address.isValid()) return err(FailureKind::Validation, "invalid connect url: " + address.errorString().toStdString());

    auto* window = new QWidget(nullptr, Qt::Window);
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->setWindowTitle(QStringLiteral("Caravell Connect"));
    window->resize(kInitialSize);
    window->setMinimumSize(kMinimumSize);
    // Off the record: nothing of the call service's page is stored on this machine.
    auto* profile = new QWebEngineProfile();
    auto* view = new QWebEngineView(window);
    auto* page = new CallPage(profile, makerDomain_, view);
    profile->setParent(page);  // a profile must outlive its pages
    QWebEngineScript login;
    login.setName(QStringLiteral("connect-login"));
    login.setSourceCode(QString::fromStdString(loginScript));
    // Injected at document creation into the main world, so the script runs before the page's own
    // scripts and shares their globals. Subframes do not get it.
    login.setInjectionPoint(QWebEngineScript::DocumentCreation);
    login.setWorldId(QWebEngineScript::MainWorld);
    login.setRunsOnSubFrames(false);
    page->scripts().insert(login);
    view->setPage(page);
    // Queued, so the close happens only after acceptNavigationRequest has returned.
    QObject::connect(page, &CallPage::refusedNavigation, window, &QWidget::close, Qt::QueuedConnection);
    auto* layout = new QVBoxLayout(window);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(view);
    // Once the window is stored, later opens only raise it until it closes and the QPointer
    // empties.
    window_ = window;
    page->load(address);
    window->show();
    return {};
  });
}

bool HostCallWindow::isOpen() {
  // The QPointer is read on the GUI thread; it turns null when the window deletes itself on close.
  return onGuiThread([&] { return !window_.isNull(); });
}

}  // namespace caravell::host

// caravell [--data-dir DIR] [--servers URL] [--quit-when-ready] [--screenshot FILE] [--open PATH] [Qt options]
// --open starts on an address of the app ("/profiles"), for screenshots of a given screen.
// The desktop program: a frameless window showing the embedded UI, which reaches
// the core through the web channel object "bridge".
#include <cstdlib>
#include <iostream>
#include <memory>

#include <QApplication>
#include <QThreadPool>
#include <QTimer>
#include <QWebChannel>
#include <QWebEngineProfile>

#include "app/core.hpp"
#include "app_page.hpp"
#include "bridge.hpp"
#include "call_window.hpp"
#include "common/logger.hpp"
#include "desktop_services.hpp"
#include "main_window.hpp"
#include "platform/app_identity.hpp"
#include "platform/launch_options.hpp"
#include "screenshot.hpp"
#include "single_instance.hpp"
#include "stop_signals.hpp"
#include "ui_scheme.hpp"

namespace {

using namespace caravell;

constexpr int kUsageError = 2;
constexpr int kNoDisplay = 3;
// After the page says it is ready, its first frames still have to reach the screen.
constexpr int kScreenshotSettleMs = 800;
// How long a close from outside waits for the page to save and close by itself.
constexpr int kPageCloseGraceMs = 5'000;

QString qstring(std::string_view text) { return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())); }

bool hasDisplay() {
  const auto set = [](const char* name) {
    const char* value = std::getenv(name);
    return value && *value;
  };
  return set("DISPLAY") || set("WAYLAND_DISPLAY");
}

}  // namespace

int main(int argc, char** argv) {
  if (!hasDisplay()) {
    std::cerr << "caravell: no display (DISPLAY and WAYLAND_DISPLAY are unset). "
                 "Use caravell-serve to open Caravell in a browser.\n";
    return kNoDisplay;
  }

  host::registerUiScheme();
  QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
  QApplication app(argc, argv);  // takes Qt's own options out of argv
  QApplication::setApplicationName(qstring(kProductName));
  QApplication::setApplicationVersion(qstring(kAppVersion));
  QApplication::setDesktopFileName(qstring(kAppIdentifier));

  const auto parsed = parseLaunchOptions({argv + 1, argv + argc}, {.valueOptions = {"screenshot", "open"},
                                                                   .flagOptions = {"quit-when-ready"}});
  if (!parsed) {
    std::cerr << "caravell: " << parsed.error().message
              << "\nusage: caravell [--data-dir DIR] [--servers URL] [--quit-when-ready] [--screenshot FILE] [--open PATH]\n";
    return kUsageError;
  }
  const LaunchOptions& launch = *parsed;
  QUrl startUrl = host::appUrl();
  if (const auto open = launch.value("open")) {
    const QUrl within = startUrl.resolved(QUrl(QString::fromStdString(*open), QUrl::StrictMode));
    // Only an address of the app itself: a path, never another scheme or host.
    if (!open->starts_with("/") || open->starts_with("//") || !within.isValid() || !host::isAppUrl(within)) {
      std::cerr << "caravell: --open takes a path of the app, such as /profiles\n";
      return kUsageError;
    }
    startUrl = within;
  }
  const AppPaths paths = launch.paths();

  host::SingleInstance instance(paths.localDataDir);
  switch (instance.claim()) {
    case host::SingleInstance::Outcome::First:
      break;
    case host::SingleInstance::Outcome::HandedOver:
      std::cout << "Caravell is already running; its window was brought to the front." << std::endl;
      return 0;
    case host::SingleInstance::Outcome::NoAnswer:
      std::cerr << "caravell: Caravell is already running for this data directory but does not answer.\n";
      return 1;
  }

  // Storage of the page (local storage, IndexedDB) lives with the rest of the data.
  const QString webData = QString::fromStdString((paths.localDataDir / "webengine").string());
  QWebEngineProfile profile(QStringLiteral("caravell"));
  profile.setPersistentStoragePath(webData + "/storage");
  profile.setCachePath(webData + "/cache");
  profile.setHttpCacheType(QWebEngineProfile::MemoryHttpCache);
  profile.setSpellCheckEnabled(false);
  host::UiSchemeHandler schemeHandler;
  profile.installUrlSchemeHandler(host::kScheme, &schemeHandler);
  host::AppOnlyRequests requestFilter;
  profile.setUrlRequestInterceptor(&requestFilter);

  host::MainWindow window;
  auto opener = std::make_shared<host::DesktopOpener>();
  auto windowControl = std::make_shared<host::DesktopWindow>();
  windowControl->attach(&window);
  auto saveDialog = std::make_shared<host::DesktopSaveDialog>();
  saveDialog->attach(&window);
  auto openFilesDialog = std::make_shared<host::DesktopOpenFilesDialog>();
  openFilesDialog->attach(&window);

  const bool quitWhenReady = launch.flag("quit-when-ready");
  const auto screenshot = launch.value("screenshot");
  int exitCode = 0;
  const auto onReady = [&] {
    if (screenshot) {
      QTimer::singleShot(kScreenshotSettleMs, &window, [&] {
        const QString file = QString::fromStdString(*screenshot);
        if (const QString problem = host::saveScreenshot(window, file); !problem.isEmpty()) {
          std::cerr << "caravell: no screenshot: " << problem.toStdString() << std::endl;
          if (quitWhenReady) exitCode = 1;
        } else {
          std::cout << "SCREENSHOT " << file.toStdString() << std::endl;
        }
        if (quitWhenReady) QApplication::quit();
      });
    } else if (quitWhenReady) {
      QApplication::quit();
    }
  };

  Core core(CoreOptions{
      .config = launch.config(),
      .paths = paths,
      .opener = opener,
      .window = windowControl,
      .saveDialog = saveDialog,
      .callWindow = std::make_shared<host::HostCallWindow>(launch.config().makerDomain),
      .openFilesDialog = openFilesDialog,
      .logToFile = true,
      .tagReleaseChannel = true,
      // Runs on a worker thread.
      .onFirstPageReady =
          [&] {
            std::cout << "READY" << std::endl;
            QMetaObject::invokeMethod(&app, onReady, Qt::QueuedConnection);
          },
  });
  const Logger logger = createLogger("app_lib");
  if (!host::hasEmbeddedUi()) logger.error("this build carries no UI files; the window stays empty");

  schemeHandler.setPreviews(&core.previews());
  host::Bridge bridge(core);
  QWebChannel channel;
  channel.registerObject(QStringLiteral("bridge"), &bridge);
  auto* page = new host::AppPage(&profile, opener, window.view());
  page->setWebChannel(&channel);
  window.view()->setPage(page);
  page->load(startUrl);

  QObject::connect(&instance, &host::SingleInstance::activationRequested, &window, [&] {
    window.bringToFront();
    logger.info("Rejected duplicate app instance; focused existing main window");
  });
  // A close from outside the page (window manager, Alt+F4, session end): the page saves
  // and closes through window.close. A page that does not answer is not waited for long.
  QObject::connect(&window, &host::MainWindow::closeRequested, &window, [&] {
    const auto runsBefore = core.beforeClose().runCount();
    core.events().publish("window.closeRequested");
    QTimer::singleShot(kPageCloseGraceMs, &window, [&, runsBefore] {
      if (core.beforeClose().runCount() != runsBefore) return;  // the page is closing
      logger.warn("the page did not close the window; closing without it");
      QThreadPool::globalInstance()->start([&] {
        core.beforeClose().run(kBeforeCloseLimit);
        QMetaObject::invokeMethod(&window, [&] { window.closeApproved(); }, Qt::QueuedConnection);
      });
    });
  });
  host::StopSignals stopSignals;
  // SIGTERM also comes at system shutdown: the core's work before close still runs, bounded.
  QObject::connect(&stopSignals, &host::StopSignals::stopRequested, &app, [&](int signal) {
    logger.info("stopping on signal", signal);
    QThreadPool::globalInstance()->start([&] {
      core.beforeClose().run(kBeforeCloseLimit);
      QMetaObject::invokeMethod(&app, [] { QApplication::quit(); }, Qt::QueuedConnection);
    });
  });

  window.show();
  window.raise();
  window.activateWindow();
  window.view()->setFocus();

  const int loopCode = QApplication::exec();
  // Commands still running may wait for the GUI thread; let them finish first.
  bridge.drain();
  // The page goes before the profile it was made with.
  window.view()->setPage(nullptr);
  delete page;
  logger.info("stopped");
  return exitCode != 0 ? exitCode : loopCode;
}

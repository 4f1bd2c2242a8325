// caravell-serve --data-dir DIR --port N --token T [--servers URL] [--ui-dir DIR] [--allow-origin URL]
//                [--quit-when-ready] [--test-pick-dir DIR] [--test-save-dir DIR]
// --test-pick-dir and --test-save-dir are for end-to-end tests only: with no window to show a
// dialog in, "picking files" picks every file in DIR and "saving" saves under the offered name
// in DIR.
// The core's command table for a browser on this machine.
#include <pthread.h>

#include <csignal>
#include <iostream>
#include <regex>

#include "app/core.hpp"
#include "platform/launch_options.hpp"
#include "crypto/random.hpp"
#include "serve_server.hpp"
#include "test_save_dialog.hpp"

namespace {

// A browser page cannot be opened for it from here: the page is told and opens it itself.
class EventOpener : public caravell::Opener {
 public:
  caravell::EventBus* bus = nullptr;
  caravell::Result<> openUrl(const std::string& url) override {
    bus->publish("opener.open", {{"url", url}});
    return {};
  }
};

}  // namespace

int main(int argc, char** argv) {
  using namespace caravell;
  const auto parsed = parseLaunchOptions(
      {argv + 1, argv + argc},
      {.valueOptions = {"port", "token", "ui-dir", "allow-origin", "test-pick-dir", "test-save-dir"}, .flagOptions = {"quit-when-ready"}});
  if (!parsed) {
    std::cerr << "caravell-serve: " << parsed.error().message
              << "\nusage: caravell-serve [--data-dir DIR] [--port N] [--token T] [--servers URL] [--ui-dir DIR]\n"
                 "       [--allow-origin http://HOST:PORT]\n";
    return 2;
  }
  const LaunchOptions& launch = *parsed;

  sigset_t stopSignals;
  sigemptyset(&stopSignals);
  sigaddset(&stopSignals, SIGINT);
  sigaddset(&stopSignals, SIGTERM);
  pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);

  auto opener = std::make_shared<EventOpener>();
  std::shared_ptr<OpenFilesDialog> openFilesDialog;
  if (const auto pickDir = launch.value("test-pick-dir")) {
    openFilesDialog = std::make_shared<FolderOpenFilesDialog>(*pickDir);
  }
  std::shared_ptr<SaveDialog> saveDialog;
  if (const auto saveDir = launch.value("test-save-dir")) saveDialog = std::make_shared<serve::FolderSaveDialog>(*saveDir);
  const bool quitWhenReady = launch.flag("quit-when-ready");
  Core core(CoreOptions{
      .config = launch.config(),
      .paths = launch.paths(),
      .opener = opener,
      .window = nullptr,
      .saveDialog = saveDialog,
      .openFilesDialog = openFilesDialog,
      .logToFile = true,
      // Standard output carries the address and READY lines that scripts read.
      .consoleLogToStderr = true,
      .onFirstPageReady =
          [quitWhenReady] {
            std::cout << "READY" << std::endl;
            if (quitWhenReady) kill(getpid(), SIGTERM);
          },
  });
  opener->bus = &core.events();

  serve::ServeOptions options;
  options.token = launch.value("token").value_or(randomHex(24));
  options.uiDir = launch.value("ui-dir").value_or(CARAVELL_UI_DIR);
  if (const auto origin = launch.value("allow-origin")) {
    // An origin only: scheme, host and port, nothing after.
    static const std::regex kOrigin(R"(http://[A-Za-z0-9.-]+:[0-9]{1,5})");
    if (!std::regex_match(*origin, kOrigin)) {
      std::cerr << "caravell-serve: --allow-origin needs http://HOST:PORT\n";
      return 2;
    }
    options.extraOrigins.push_back(*origin);
  }
  try {
    options.port = std::stoi(launch.value("port").value_or("0"));
  } catch (const std::exception&) {
    std::cerr << "caravell-serve: --port needs a number\n";
    return 2;
  }
  serve::ServeServer server(core, options);
  if (!server.start()) {
    std::cerr << "caravell-serve: cannot listen on 127.0.0.1:" << options.port << "\n";
    return 1;
  }
  std::cout << server.address() << std::endl;

  int signal = 0;
  sigwait(&stopSignals, &signal);
  server.stop();
  return 0;
}

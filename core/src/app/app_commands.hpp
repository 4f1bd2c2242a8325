#pragma once
// Commands that need no login: what this program is, the page's ready signal,
// opening addresses outside, and the window buttons of the page's title bar.
#include <functional>
#include <memory>

#include "app/before_close.hpp"
#include "app/command_table.hpp"
#include "platform/config.hpp"
#include "platform/desktop.hpp"

namespace caravell {

struct AppCommandDeps {
  const AppConfig& config;
  std::shared_ptr<Opener> opener;
  std::shared_ptr<WindowControl> window;
  std::function<void()> onFirstPageReady;
  BeforeCloseTasks& beforeClose;
};

void registerAppCommands(CommandTable& table, AppCommandDeps deps);

// Only http, https, mailto and tel addresses leave the program.
bool isOpenableUrl(const std::string& url);

}  // namespace caravell

#include "app/app_commands.hpp"

#include <algorithm>
#include <array>
#include <atomic>

#include "app/command_args.hpp"
#include "common/logger.hpp"
#include "platform/app_identity.hpp"

namespace caravell {
namespace {

Result<nlohmann::json> done(Result<> result) {
  if (!result) return err(result.error());
  return nlohmann::json(nullptr);
}

}  // namespace

bool isOpenableUrl(const std::string& url) {
  static constexpr std::array<std::string_view, 4> kSchemes = {"http://", "https://", "mailto:", "tel:"};
  std::string lower = url.substr(0, 8);
  std::ranges::transform(lower, lower.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  const bool allowedScheme = std::ranges::any_of(kSchemes, [&](std::string_view s) { return lower.starts_with(s); });
  // Control characters could split the address when it is handed to the system.
  const bool clean = std::ranges::none_of(url, [](unsigned char c) { return c < 0x20 || c == 0x7f; });
  return allowedScheme && clean && url.size() <= 8'192;
}

void registerAppCommands(CommandTable& table, AppCommandDeps deps) {
  table.add("app.info", [channel = deps.config.channel](const nlohmann::json&) -> Result<nlohmann::json> {
    return nlohmann::json{{"name", kProductName}, {"version", kAppVersion}, {"channel", channel}};
  });

  table.add("app.links", [links = deps.config.links](const nlohmann::json&) -> Result<nlohmann::json> {
    return nlohmann::json{{"forgotPassword", links.forgotPassword}, {"register", links.registration}, {"help", links.help}};
  });

  auto readyOnce = std::make_shared<std::atomic<bool>>(false);
  table.add("app.ready", [readyOnce, onReady = deps.onFirstPageReady](const nlohmann::json&) -> Result<nlohmann::json> {
    if (!readyOnce->exchange(true)) {
      createLogger("app").info("first page ready");
      if (onReady) onReady();
    }
    return nlohmann::json(nullptr);
  });

  table.add("app.openUrl", [opener = deps.opener](const nlohmann::json& args) -> Result<nlohmann::json> {
    auto url = requireString(args, "url");
    if (!url) return err(url.error());
    if (!isOpenableUrl(*url)) {
      return err(makeFailure(FailureKind::Validation, "Only http, https, mailto and tel addresses can be opened",
                             "URL_NOT_ALLOWED"));
    }
    return done(opener->openUrl(*url));
  });

  auto window = deps.window;
  table.add("window.minimize", [window](const nlohmann::json&) { return done(window->minimize()); });
  table.add("window.toggleMaximize", [window](const nlohmann::json&) { return done(window->toggleMaximize()); });
  // The page has saved what it was editing; the core's own work (the automatic backup) runs before the window goes.
  table.add("window.close", [window, &beforeClose = deps.beforeClose](const nlohmann::json&) {
    beforeClose.run(kBeforeCloseLimit);
    return done(window->close());
  });
  table.add("window.startDragging", [window](const nlohmann::json&) { return done(window->startDragging()); });
  table.add("window.state", [window](const nlohmann::json&) -> Result<nlohmann::json> {
    const auto s = window->state();
    return nlohmann::json{{"desktop", s.desktop}, {"maximized", s.maximized}, {"minimized", s.minimized}};
  });
}

}  // namespace caravell

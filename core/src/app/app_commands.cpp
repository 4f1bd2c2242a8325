#include "app/app_commands.hpp"

#include <algorithm>
#include <array>
#include <atomic>

#include "common/logger.hpp"
#include "platform/app_identity.hpp"
#include "runtime/maintenance.hpp"

namespace caravell {
namespace {

using nlohmann::json;

constexpr std::size_t kMaxUrlLength = 8'192;

Result<json> done(Result<> result) {
  if (!result) return err(result.error());
  return json(nullptr);
}

}  // namespace

bool isOpenableUrl(const std::string& url) {
  static constexpr std::array<std::string_view, 4> kSchemes = {"http://", "https://", "mailto:", "tel:"};
  std::string lower = url.substr(0, 8);
  std::ranges::transform(lower, lower.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  const bool allowedScheme = std::ranges::any_of(kSchemes, [&](std::string_view s) { return lower.starts_with(s); });
  // Control characters could split the address when it is handed to the system.
  const bool clean = std::ranges::none_of(url, [](unsigned char c) { return c < 0x20 || c == 0x7f; });
  return allowedScheme && clean && url.size() <= kMaxUrlLength;
}

void registerAppCommands(FeatureContext& ctx, std::function<void()> onFirstPageReady) {
  CommandTable& table = ctx.commands;
  table.add("app.info", [channel = ctx.config.channel]() -> Result<json> {
    return json{{"name", kProductName}, {"version", kAppVersion}, {"channel", channel}};
  });

  table.add("app.links", [links = ctx.config.links]() -> Result<json> {
    return json{{"forgotPassword", links.forgotPassword}, {"register", links.registration}, {"help", links.help}};
  });

  auto readyOnce = std::make_shared<std::atomic<bool>>(false);
  table.add("app.ready", [readyOnce, onReady = std::move(onFirstPageReady)]() -> Result<json> {
    if (!readyOnce->exchange(true)) {
      createLogger("app").info("first page ready");
      if (onReady) onReady();
    }
    return json(nullptr);
  });

  table.add("app.openUrl", [opener = ctx.host.opener](ArgReader& args) -> Result<json> {
    const auto url = args.text("url", {.maxLength = kMaxUrlLength, .commandChecksControls = true});
    if (auto done = args.finish(); !done) return err(done.error());
    if (!isOpenableUrl(*url)) {
      return err(makeFailure(FailureKind::Validation, "Only http, https, mailto and tel addresses can be opened",
                             "URL_NOT_ALLOWED"));
    }
    return done(opener->openUrl(*url));
  });

  auto window = ctx.host.window;
  table.add("window.minimize", [window]() { return done(window->minimize()); });
  table.add("window.toggleMaximize", [window]() { return done(window->toggleMaximize()); });
  // The page has saved what it was editing; the core's own work (the automatic backup) runs before the window goes.
  // A restore is never cut off by the page's close: the close waits for its end.
  table.add("window.close", [window, &beforeClose = ctx.beforeClose, maintenance = ctx.seams.find<Maintenance>()]() {
    // Without a window nothing closes: no work runs for a close that is refused.
    if (!window->state().desktop) return done(window->close());
    if (maintenance) maintenance->waitUntilOver();
    beforeClose.run(kBeforeCloseLimit);
    return done(window->close());
  });
  table.add("window.startDragging", [window]() { return done(window->startDragging()); });
  table.add("window.state", [window]() -> Result<json> {
    const auto s = window->state();
    return json{{"desktop", s.desktop}, {"maximized", s.maximized}, {"minimized", s.minimized}};
  });
}

}  // namespace caravell

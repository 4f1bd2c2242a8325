#pragma once
// Commands that need no login: what this program is, the page's ready signal,
// opening addresses outside, and the window buttons of the page's title bar.
#include <functional>
#include <memory>

#include "runtime/feature_context.hpp"

namespace caravell {

// app.info, app.links, app.ready, app.openUrl and window.*. `onFirstPageReady`
// runs once, at the first app.ready.
void registerAppCommands(FeatureContext& ctx, std::function<void()> onFirstPageReady);

// Only http, https, mailto and tel addresses leave the program.
bool isOpenableUrl(const std::string& url);

}  // namespace caravell

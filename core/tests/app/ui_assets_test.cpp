/*
 * Checks resolveUiAsset, which maps a request path to a file under the UI root using a
 * caller-supplied existence check. Existing files and folder index pages resolve to themselves,
 * other routes fall back to index.html for the single-page app, and paths with .. segments,
 * including ones written with backslashes, are refused.
 */
#include <gtest/gtest.h>

#include <set>

#include "app/ui_assets.hpp"

namespace caravell {
namespace {

TEST(UiAssets, RoutesFallBackToTheSinglePage) {
  const std::set<std::string> files = {"index.html", "assets/app-1a2b.js", "help.html", "docs/index.html"};
  const auto exists = [&](const std::string& p) { return files.contains(p); };
  // /help resolves to help.html and /docs/ to its index page, while the profile route and the path
  // with a query fall back to index.html.
  const std::pair<const char*, const char*> cases[] = {
      {"/", "index.html"},
      {"/assets/app-1a2b.js", "assets/app-1a2b.js"},
      {"/help", "help.html"},
      {"/docs/", "docs/index.html"},
      {"/profiles/9f1c2d", "index.html"},
      {"/sessions?tab=open", "index.html"},
  };
  for (const auto& [request, file] : cases) EXPECT_EQ(resolveUiAsset(request, exists), file) << request;
}

TEST(UiAssets, PathsThatLeaveTheRootAreRefused) {
  // Every file is said to exist, so a refusal can only come from the path check itself.
  const auto exists = [](const std::string&) { return true; };
  for (const char* request : {"/../secret", "/assets/../../etc/passwd", "/a\\..\\b"}) {
    EXPECT_FALSE(resolveUiAsset(request, exists)) << request;
  }
}

}  // namespace
}  // namespace caravell

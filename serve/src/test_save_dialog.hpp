#pragma once
// For end-to-end tests only: with no window to show a dialog in, "saving" answers the
// offered file name inside one folder. A folder that does not exist is a cancel.
#include <filesystem>
#include <optional>

#include "platform/desktop.hpp"

namespace caravell::serve {

class FolderSaveDialog : public SaveDialog {
 public:
  explicit FolderSaveDialog(std::filesystem::path folder) : folder_(std::move(folder)) {}

  Result<std::optional<std::filesystem::path>> askSavePath(const SaveDialogRequest& request) override {
    std::error_code ec;
    if (!std::filesystem::is_directory(folder_, ec)) return std::optional<std::filesystem::path>{};
    // Only the name part: the offered name never steers the answer out of the folder.
    const auto name = std::filesystem::path(request.defaultName).filename();
    if (name.empty() || name == "." || name == "..") return std::optional<std::filesystem::path>{};
    return std::optional{std::filesystem::absolute(folder_ / name, ec)};
  }

 private:
  std::filesystem::path folder_;
};

}  // namespace caravell::serve

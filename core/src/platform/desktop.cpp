/*
 * Lists the regular files of the test folder as absolute paths, sorted by path.
 */
#include "platform/desktop.hpp"

#include <algorithm>

namespace caravell {

Result<std::vector<std::filesystem::path>> FolderOpenFilesDialog::askOpenPaths() {
  std::error_code ec;
  std::vector<std::filesystem::path> picked;
  for (const auto& entry : std::filesystem::directory_iterator(folder_, ec)) {
    if (entry.is_regular_file(ec)) picked.push_back(std::filesystem::absolute(entry.path(), ec));
  }
  // A folder that cannot be opened leaves ec set and the loop empty, so it ends here as a failure.
  if (ec) return err(makeFailure(FailureKind::Validation, "The test pick folder cannot be read", "NO_DESKTOP"));
  std::ranges::sort(picked);
  return picked;
}

}  // namespace caravell

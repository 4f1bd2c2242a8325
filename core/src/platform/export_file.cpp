/*
 * Writes export bytes to a path the user chose. saveFileAs builds the dialog request from the
 * default name, asks the dialog, and passes an absolute answer to exportWriteBytes.
 * exportWriteBytes creates private parent folders and then writes the file atomically.
 */
#include "platform/export_file.hpp"

#include <algorithm>
#include <cctype>

#include "platform/private_file.hpp"

namespace caravell {

Result<> exportWriteBytes(const std::filesystem::path& path, std::span<const std::uint8_t> bytes) {
  if (path.has_parent_path()) {
    if (auto made = createPrivateDirectories(path.parent_path()); !made) {
      return err(FailureKind::FileStorage, "create parent failed: " + made.error());
    }
  }
  if (auto written = writeFileAtomically(path, bytes); !written) {
    return err(FailureKind::FileStorage, "write failed: " + written.error());
  }
  return {};
}

Result<SaveOutcome> saveFileAs(SaveDialog& dialog, std::string_view name, std::span<const std::uint8_t> bytes) {
  SaveDialogRequest request{.defaultName = std::string(name), .filters = {}};
  const std::string extension = std::filesystem::path(name).extension().string();
  // No extension, or a bare "." (size 1), gives no filter. For example, "invoice.Pdf" gives a
  // filter named "PDF" for "pdf".
  if (extension.size() > 1) {
    std::string lower = extension.substr(1);
    std::string upper = lower;
    std::ranges::transform(lower, lower.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    std::ranges::transform(upper, upper.begin(), [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    request.filters.push_back(FileFilter{.name = upper, .extensions = {lower}});
  }
  auto chosen = dialog.askSavePath(request);
  if (!chosen) return err(chosen.error());
  // An empty optional means the user cancelled, which is not an error.
  if (!*chosen) return SaveOutcome::Cancelled;
  // A relative answer is refused rather than resolved against the working directory.
  if (!(*chosen)->is_absolute()) return err(FailureKind::Validation, "The save dialog answered a relative path");
  if (auto written = exportWriteBytes(**chosen, bytes); !written) return err(written.error());
  return SaveOutcome::Saved;
}

}  // namespace caravell

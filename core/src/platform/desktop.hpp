#pragma once
// What the program that embeds the core offers of the desktop: opening addresses
// and files in the system's programs, the main window for the page's own title
// bar, and the native save and open-files dialogs.
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "common/result.hpp"

namespace caravell {

class Opener {
 public:
  virtual ~Opener() = default;
  // Called with an address already checked against the allowed schemes.
  virtual Result<> openUrl(const std::string& url) = 0;
  // Opens a local file with the system's default program for its type. Called only
  // with files the core wrote itself, never with executables.
  virtual Result<> openPath(const std::filesystem::path&) {
    return err(makeFailure(FailureKind::Validation, "Files can be opened only in the desktop app", "NO_DESKTOP"));
  }
};

struct WindowState {
  bool desktop = false;  // false where no native window exists (serve)
  bool maximized = false;
  bool minimized = false;
};

class WindowControl {
 public:
  virtual ~WindowControl() = default;
  virtual Result<> minimize() = 0;
  virtual Result<> toggleMaximize() = 0;
  virtual Result<> close() = 0;
  virtual Result<> startDragging() = 0;
  virtual WindowState state() = 0;
  // The window as a PNG, for the feedback form; only a host with a window can.
  virtual bool canCapture() { return false; }
  virtual Result<std::string> capturePng() {
    return err(FailureKind::Validation, "This window cannot be captured");
  }
};

// For programs without a window: every window command is refused, the state says so.
class NoWindow : public WindowControl {
 public:
  Result<> minimize() override { return refuse(); }
  Result<> toggleMaximize() override { return refuse(); }
  Result<> close() override { return refuse(); }
  Result<> startDragging() override { return refuse(); }
  WindowState state() override { return {}; }

 private:
  static Result<> refuse() { return err(FailureKind::Validation, "There is no desktop window in this mode"); }
};

struct FileFilter {
  std::string name;                     // e.g. "PDF"
  std::vector<std::string> extensions;  // without the dot, e.g. {"pdf"}
};

struct SaveDialogRequest {
  std::string defaultName;          // the file name offered
  std::vector<FileFilter> filters;  // empty: any file
};

class SaveDialog {
 public:
  virtual ~SaveDialog() = default;
  // Shows the system's save dialog and waits for it. The absolute path the
  // user chose, or nothing when the dialog was cancelled.
  virtual Result<std::optional<std::filesystem::path>> askSavePath(const SaveDialogRequest& request) = 0;
};

// For programs without a window: there is nobody to ask.
class NoSaveDialog : public SaveDialog {
 public:
  Result<std::optional<std::filesystem::path>> askSavePath(const SaveDialogRequest&) override {
    return err(FailureKind::Validation, "There is no desktop window in this mode");
  }
};

// Picking files to read in, say to attach them to a client.
class OpenFilesDialog {
 public:
  virtual ~OpenFilesDialog() = default;
  // Shows the system's open dialog for any number of files of any type and waits
  // for it. The absolute paths chosen; none when the dialog was cancelled.
  virtual Result<std::vector<std::filesystem::path>> askOpenPaths() = 0;
};

// For programs without a window: there is nobody to ask.
class NoOpenFilesDialog : public OpenFilesDialog {
 public:
  Result<std::vector<std::filesystem::path>> askOpenPaths() override {
    return err(makeFailure(FailureKind::Validation, "There is no desktop window in this mode", "NO_DESKTOP"));
  }
};

// Test runs without a window: the "user" picks every regular file in one folder,
// in name order; an empty folder is a cancel.
class FolderOpenFilesDialog : public OpenFilesDialog {
 public:
  explicit FolderOpenFilesDialog(std::filesystem::path folder) : folder_(std::move(folder)) {}
  Result<std::vector<std::filesystem::path>> askOpenPaths() override;

 private:
  std::filesystem::path folder_;
};

}  // namespace caravell

#pragma once
// What the program that embeds the core offers of the desktop: opening addresses
// in the system's programs, the main window for the page's own title bar, and
// the native save dialog.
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

}  // namespace caravell

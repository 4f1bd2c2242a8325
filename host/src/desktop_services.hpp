#pragma once
// What the core may ask of the desktop: open an address in the system's
// programs, and work the frameless main window for the page's title bar.
#include <QPointer>
#include <QWidget>

#include "platform/desktop.hpp"

namespace caravell::host {

class DesktopOpener : public Opener {
 public:
  Result<> openUrl(const std::string& url) override;
  Result<> openPath(const std::filesystem::path& path) override;
};

class MainWindow;

class DesktopWindow : public WindowControl {
 public:
  // Set once on the GUI thread before the page loads.
  void attach(MainWindow* window);

  Result<> minimize() override;
  Result<> toggleMaximize() override;
  Result<> close() override;
  Result<> startDragging() override;
  WindowState state() override;
  bool canCapture() override { return true; }
  Result<std::string> capturePng() override;

 private:
  QPointer<MainWindow> window_;  // read on the GUI thread only
};

class DesktopSaveDialog : public SaveDialog {
 public:
  void attach(QWidget* window) { window_ = window; }
  Result<std::optional<std::filesystem::path>> askSavePath(const SaveDialogRequest& request) override;

 private:
  QPointer<QWidget> window_;
};

class DesktopOpenFilesDialog : public OpenFilesDialog {
 public:
  void attach(QWidget* window) { window_ = window; }
  Result<std::vector<std::filesystem::path>> askOpenPaths() override;

 private:
  QPointer<QWidget> window_;
};

}  // namespace caravell::host

/*
 * Carries out the platform requests that need the desktop. These are opening addresses and files
 * with the system's programs, minimizing, maximizing, moving, closing and capturing the main
 * window, and showing save and open file dialogs. Every operation except attach runs its body
 * through onGuiThread, and the caller gets the result once the GUI thread has done the work. The
 * window operations act on the MainWindow set by attach, and they fail with a validation failure
 * when none is attached. Failures from opening addresses and files are marked expected.
 */
#include "desktop_services.hpp"

#include <QBuffer>
#include <QDesktopServices>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QStandardPaths>
#include <QStringList>
#include <QUrl>
#include <QWindow>

#include "common/logger.hpp"
#include "gui_thread.hpp"
#include "main_window.hpp"
#include "screenshot.hpp"

namespace caravell::host {
namespace {

Result<> noWindow() { return err(FailureKind::Validation, "The main window is gone"); }

}  // namespace

Result<> DesktopOpener::openUrl(const std::string& url) {
  return onGuiThread([&]() -> Result<> {
    const QUrl address(QString::fromStdString(url), QUrl::StrictMode);
    // An address that does not parse in strict mode falls through to the same failure as one that
    // no program accepts.
    if (address.isValid() && QDesktopServices::openUrl(address)) return {};
    // Usually no program for the scheme is set up on this machine: not ours to report.
    auto failure = makeFailure(FailureKind::Unexpected, "No program could open the address", "OPEN_URL_FAILED");
    failure.expected = true;
    createLogger("app_lib").warn("could not open an address of scheme", address.scheme().toStdString());
    return err(failure);
  });
}

Result<> DesktopOpener::openPath(const std::filesystem::path& path) {
  return onGuiThread([&]() -> Result<> {
    // The path is turned into a local file URL, so QUrl encodes spaces and other special
    // characters.
    if (QDesktopServices::openUrl(QUrl::fromLocalFile(QString::fromStdString(path.string())))) return {};
    auto failure = makeFailure(FailureKind::Unexpected, "No program could open the file", "OPEN_FAILED");
    failure.expected = true;
    return err(failure);
  });
}

Result<> DesktopWindow::minimize() {
  return onGuiThread([&]() -> Result<> {
    if (!window_) return noWindow();
    window_->showMinimized();
    return {};
  });
}

Result<> DesktopWindow::toggleMaximize() {
  return onGuiThread([&]() -> Result<> {
    if (!window_) return noWindow();
    // A maximized window returns to its normal size; any other state, minimized included, becomes
    // maximized.
    if (window_->isMaximized()) window_->showNormal();
    else window_->showMaximized();
    return {};
  });
}

void DesktopWindow::attach(MainWindow* window) { window_ = window; }

Result<> DesktopWindow::close() {
  return onGuiThread([&]() -> Result<> {
    if (!window_) return noWindow();
    window_->closeApproved();
    return {};
  });
}

Result<> DesktopWindow::startDragging() {
  return onGuiThread([&]() -> Result<> {
    // A window that has no native handle yet counts as no window.
    if (!window_ || !window_->windowHandle()) return noWindow();
    // startSystemMove returns false when the window system cannot start the move, and that case is
    // reported under its own failure code.
    if (!window_->windowHandle()->startSystemMove()) {
      return err(makeFailure(FailureKind::Validation, "The window system cannot move this window",
                             "WINDOW_MOVE_UNSUPPORTED"));
    }
    return {};
  });
}

WindowState DesktopWindow::state() {
  return onGuiThread([&]() -> WindowState {
    // With no window attached, this returns a default-built WindowState rather than a failure.
    if (!window_) return {};
    return {.desktop = true, .maximized = window_->isMaximized(), .minimized = window_->isMinimized()};
  });
}

Result<std::string> DesktopWindow::capturePng() {
  return onGuiThread([&]() -> Result<std::string> {
    // Reuses noWindow's failure, so the message matches the other window calls.
    if (!window_) return err(noWindow().error());
    const QImage image = grabWindowImage(*window_);
    if (image.isNull()) return err(FailureKind::Validation, "The window shows nothing that could be captured");
    QByteArray png;
    // The PNG is written into memory through a QBuffer and returned as raw bytes in a std::string.
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    if (!image.save(&buffer, "PNG")) return err(FailureKind::Validation, "The window could not be captured");
    return png.toStdString();
  });
}

Result<std::optional<std::filesystem::path>> DesktopSaveDialog::askSavePath(const SaveDialogRequest& request) {
  return onGuiThread([&]() -> Result<std::optional<std::filesystem::path>> {
    QStringList filters;
    for (const auto& filter : request.filters) {
      QStringList patterns;
      for (const auto& extension : filter.extensions) patterns << "*." + QString::fromStdString(extension);
      // Each filter becomes "Name (*.a *.b)", and the filters are joined with ";;" for
      // QFileDialog. For example, a filter named Images with png and jpg gives "Images (*.png
      // *.jpg)".
      filters << QString::fromStdString(filter.name) + " (" + patterns.join(' ') + ")";
    }
    // The dialog opens in the Documents folder with the suggested file name already filled in.
    const QString start = QDir(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation))
                              .filePath(QString::fromStdString(request.defaultName));
    const QString chosen = QFileDialog::getSaveFileName(window_, QString(), start, filters.join(QStringLiteral(";;")));
    // Cancelling yields an empty optional inside a success, not a failure.
    if (chosen.isEmpty()) return std::optional<std::filesystem::path>();
    // The chosen path is made absolute and cleaned of "." and ".." parts.
    return std::optional(std::filesystem::path(QDir::cleanPath(QFileInfo(chosen).absoluteFilePath()).toStdString()));
  });
}

Result<std::vector<std::filesystem::path>> DesktopOpenFilesDialog::askOpenPaths() {
  return onGuiThread([&]() -> Result<std::vector<std::filesystem::path>> {
    const QString start = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    // Cancelling returns an empty list, which comes back as a success with no paths.
    const QStringList chosen = QFileDialog::getOpenFileNames(window_, QString(), start);
    std::vector<std::filesystem::path> paths;
    for (const QString& file : chosen) {
      paths.emplace_back(QDir::cleanPath(QFileInfo(file).absoluteFilePath()).toStdString());
    }
    return paths;
  });
}

}  // namespace caravell::host

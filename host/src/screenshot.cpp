/*
 * Takes a PNG of a window, first by the widget's own grab and, when that shows one flat colour, by
 * grabbing the screen area the window covers. A picture that is still one colour counts as
 * nothing.
 */
#include "screenshot.hpp"

#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QPixmap>
#include <QScreen>
#include <QWindow>

namespace caravell::host {
namespace {

bool isFlat(const QImage& image) {
  // A null image counts as flat; otherwise every pixel is compared with the top-left one.
  if (image.isNull()) return true;
  const QRgb first = image.pixel(0, 0);
  for (int y = 0; y < image.height(); ++y) {
    for (int x = 0; x < image.width(); ++x) {
      if (image.pixel(x, y) != first) return false;
    }
  }
  return true;
}

}  // namespace

QImage grabWindowImage(QWidget& window) {
  QImage image = window.grab().toImage();
  // Some set-ups render the page outside what the widget can grab: take it off the screen.
  if (isFlat(image) && window.screen()) {
    const QRect area = window.frameGeometry();
    image = window.screen()->grabWindow(0, area.x(), area.y(), area.width(), area.height()).toImage();
  }
  return isFlat(image) ? QImage() : image;
}

QString saveScreenshot(QWidget& window, const QString& file) {
  const QImage image = grabWindowImage(window);
  if (image.isNull()) return QStringLiteral("the window shows nothing but one colour");
  // The folder is made first, so the file may name a folder that does not exist yet.
  QDir().mkpath(QFileInfo(file).absolutePath());
  if (!image.save(file, "PNG")) return QStringLiteral("cannot write ") + file;
  return {};
}

}  // namespace caravell::host

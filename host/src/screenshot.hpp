#pragma once
// A PNG of the main window for smoke tests and the docs.
#include <QByteArray>
#include <QImage>
#include <QString>
#include <QWidget>

namespace caravell::host {

// Answers an error text, or an empty string when the file was written.
QString saveScreenshot(QWidget& window, const QString& file);

// What the window shows now; a null image when nothing but one colour could be grabbed.
QImage grabWindowImage(QWidget& window);

}  // namespace caravell::host

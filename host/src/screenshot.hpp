#pragma once
// A PNG of the main window for smoke tests and the docs.
#include <QString>
#include <QWidget>

namespace caravell::host {

// Answers an error text, or an empty string when the file was written.
QString saveScreenshot(QWidget& window, const QString& file);

}  // namespace caravell::host

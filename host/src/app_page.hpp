#pragma once
// The page that shows the UI: it stays on our origin, opens no windows and gets
// no device permissions. Links to the outside go to the system's programs.
#include <memory>

#include <QWebEnginePage>

#include "platform/desktop.hpp"

namespace caravell::host {

class AppPage : public QWebEnginePage {
  Q_OBJECT
 public:
  AppPage(QWebEngineProfile* profile, std::shared_ptr<Opener> opener, QObject* parent = nullptr);

 protected:
  bool acceptNavigationRequest(const QUrl& url, NavigationType type, bool isMainFrame) override;
  QWebEnginePage* createWindow(WebWindowType type) override;

 private:
  void openOutside(const QUrl& url);

  std::shared_ptr<Opener> opener_;
  int crashes_ = 0;
};

}  // namespace caravell::host

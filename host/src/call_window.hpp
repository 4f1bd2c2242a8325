#pragma once
// The video-call window: native frame, its own private profile, no bridge to the
// core. It shows only the call pages of the maker's domain; any other address
// closes it.
#include <mutex>
#include <string>

#include <QPointer>
#include <QWebEnginePage>
#include <QWidget>

#include "platform/call_window.hpp"

namespace caravell::host {

class CallPage : public QWebEnginePage {
  Q_OBJECT
 public:
  CallPage(QWebEngineProfile* profile, std::string makerDomain, QObject* parent);

 signals:
  void refusedNavigation();

 protected:
  bool acceptNavigationRequest(const QUrl& url, NavigationType type, bool isMainFrame) override;
  QWebEnginePage* createWindow(WebWindowType type) override;

 private:
  bool allowed(const QUrl& url) const;
  std::string makerDomain_;
};

class HostCallWindow : public CallWindow {
 public:
  explicit HostCallWindow(std::string makerDomain) : makerDomain_(std::move(makerDomain)) {}
  Result<> open(const std::string& url, const std::string& loginScript) override;
  bool isOpen() override;

 private:
  std::mutex mutex_;  // two requests never make two windows
  std::string makerDomain_;
  QPointer<QWidget> window_;
};

}  // namespace caravell::host

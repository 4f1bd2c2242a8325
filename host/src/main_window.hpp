#pragma once
// The frameless main window: the page fills it and draws its own title bar.
// The window keeps what the missing frame gave: resizing at its edges.
#include <QWebEngineView>
#include <QWidget>

namespace caravell::host {

// The page's context menu offers editing only.
class AppView : public QWebEngineView {
  Q_OBJECT
 public:
  using QWebEngineView::QWebEngineView;

 protected:
  void contextMenuEvent(QContextMenuEvent* event) override;
};

class MainWindow : public QWidget {
  Q_OBJECT
 public:
  MainWindow();
  ~MainWindow() override;

  AppView* view() const { return view_; }
  // Restores, shows, raises and focuses the window (a second start asked for it).
  void bringToFront();
  // Closes for good: the page has saved and the core has done its work before close.
  void closeApproved();

 signals:
  // The window manager, Alt+F4 or the session asked to close; nothing has closed yet.
  void closeRequested();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

 private:
  Qt::Edges edgesAt(const QPoint& globalPos) const;
  void showResizeCursor(Qt::Edges edges);

  AppView* view_;
  bool resizeCursorShown_ = false;
  bool closeApproved_ = false;
};

}  // namespace caravell::host

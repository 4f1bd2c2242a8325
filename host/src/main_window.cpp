/*
 * Runs the frameless main window and the page view inside it. The page's widgets get the mouse, so
 * one application-wide event filter, limited to widgets of this window, does what a frame would:
 * it shows a resize cursor near the edges, starts a system resize on a left press there, and
 * refuses drags from other programs. Closing takes two steps: a close first only emits
 * closeRequested, and closeApproved later lets the next close through.
 */
#include "main_window.hpp"

#include <QCloseEvent>

#include <QApplication>
#include <QContextMenuEvent>
#include <QDragEnterEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QVBoxLayout>
#include <QWebEngineContextMenuRequest>
#include <QWindow>

#include "platform/app_identity.hpp"

namespace caravell::host {
namespace {

constexpr int kResizeBorder = 5;  // px inside the window edge that grab the edge

// When both axes are hit, the point is a corner. Left with Top, or Right with Bottom, runs down to
// the right and takes the falling diagonal: Left|Top gives SizeFDiagCursor, and Right|Top gives
// SizeBDiagCursor.
Qt::CursorShape cursorFor(Qt::Edges edges) {
  const bool horizontal = edges & (Qt::LeftEdge | Qt::RightEdge);
  const bool vertical = edges & (Qt::TopEdge | Qt::BottomEdge);
  if (horizontal && vertical) {
    const bool falling = (edges & Qt::LeftEdge) == bool(edges & Qt::TopEdge);
    return falling ? Qt::SizeFDiagCursor : Qt::SizeBDiagCursor;
  }
  return horizontal ? Qt::SizeHorCursor : Qt::SizeVerCursor;
}

}  // namespace

// There is no menu at all when there is no request, or when the spot is neither editable nor
// inside a selection. Every item hands its action back to the page.
void AppView::contextMenuEvent(QContextMenuEvent* event) {
  const auto* request = lastContextMenuRequest();
  if (!request) return;
  QMenu menu(this);
  const auto flags = request->editFlags();
  const auto add = [&](QWebEnginePage::WebAction action, const QString& text, bool enabled) {
    QAction* item = menu.addAction(text, [this, action] { page()->triggerAction(action); });
    item->setEnabled(enabled);
  };
  if (request->isContentEditable()) {
    add(QWebEnginePage::Undo, QStringLiteral("Rückgängig"), flags & QWebEngineContextMenuRequest::CanUndo);
    add(QWebEnginePage::Redo, QStringLiteral("Wiederholen"), flags & QWebEngineContextMenuRequest::CanRedo);
    menu.addSeparator();
    add(QWebEnginePage::Cut, QStringLiteral("Ausschneiden"), flags & QWebEngineContextMenuRequest::CanCut);
    add(QWebEnginePage::Copy, QStringLiteral("Kopieren"), flags & QWebEngineContextMenuRequest::CanCopy);
    add(QWebEnginePage::Paste, QStringLiteral("Einfügen"), flags & QWebEngineContextMenuRequest::CanPaste);
    menu.addSeparator();
    add(QWebEnginePage::SelectAll, QStringLiteral("Alles auswählen"), flags & QWebEngineContextMenuRequest::CanSelectAll);
  } else if (!request->selectedText().isEmpty()) {
    add(QWebEnginePage::Copy, QStringLiteral("Kopieren"), true);
  } else {
    return;
  }
  menu.exec(event->globalPos());
}

MainWindow::MainWindow() : view_(new AppView(this)) {
  setWindowFlags(Qt::Window | Qt::FramelessWindowHint);
  setWindowTitle(QString::fromUtf8(kProductName.data(), static_cast<qsizetype>(kProductName.size())));
  setMinimumSize(640, 480);
  resize(1200, 800);
  setAcceptDrops(false);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(view_);
  // Sees the mouse over the page (for the edges) and drags from outside.
  qApp->installEventFilter(this);
}

MainWindow::~MainWindow() {
  qApp->removeEventFilter(this);
  showResizeCursor({});
}

void MainWindow::bringToFront() {
  // Clearing only the minimized bit keeps a maximized window maximized.
  if (isMinimized()) setWindowState(windowState() & ~Qt::WindowMinimized);
  show();
  raise();
  activateWindow();
}

Qt::Edges MainWindow::edgesAt(const QPoint& globalPos) const {
  // A maximized or full-screen window has no edges to grab. With width 1200 and the 5 px border, x
  // from 0 to 4 is Left and 1195 to 1199 is Right; the point (2, 2) gives Left|Top.
  if (isMaximized() || isFullScreen()) return {};
  const QPoint p = mapFromGlobal(globalPos);
  Qt::Edges edges;
  if (p.x() < kResizeBorder) edges |= Qt::LeftEdge;
  if (p.x() >= width() - kResizeBorder) edges |= Qt::RightEdge;
  if (p.y() < kResizeBorder) edges |= Qt::TopEdge;
  if (p.y() >= height() - kResizeBorder) edges |= Qt::BottomEdge;
  return edges;
}

void MainWindow::showResizeCursor(Qt::Edges edges) {
  // An override: the page sets the cursor of its own widget all the time.
  if (edges) {
    // Override cursors form a stack. Setting it once and changing it afterwards keeps at most one
    // entry, so one restore undoes it, as the destructor relies on.
    if (resizeCursorShown_) QApplication::changeOverrideCursor(cursorFor(edges));
    else QApplication::setOverrideCursor(cursorFor(edges));
    resizeCursorShown_ = true;
  } else if (resizeCursorShown_) {
    QApplication::restoreOverrideCursor();
    resizeCursorShown_ = false;
  }
}

bool MainWindow::eventFilter(QObject* watched, QEvent* event) {
  auto* widget = qobject_cast<QWidget*>(watched);
  if (!widget || widget->window() != this) return false;
  switch (event->type()) {
    case QEvent::DragEnter:
    case QEvent::DragMove:
    case QEvent::Drop:
      // Drags inside the page carry a source; files from other programs do not.
      if (!static_cast<QDropEvent*>(event)->source()) {
        event->ignore();
        return true;
      }
      return false;
    case QEvent::MouseMove: {
      const auto* mouse = static_cast<QMouseEvent*>(event);
      // This runs only with no button held, so a drag inside the page keeps its own cursor.
      if (mouse->buttons() == Qt::NoButton) showResizeCursor(edgesAt(mouse->globalPosition().toPoint()));
      return false;
    }
    case QEvent::MouseButtonPress: {
      const auto* mouse = static_cast<QMouseEvent*>(event);
      const Qt::Edges edges = edgesAt(mouse->globalPosition().toPoint());
      if (mouse->button() != Qt::LeftButton || !edges || !windowHandle()) return false;
      // Returning true swallows the press so the page does not see it; where the system cannot
      // resize, the page gets the press as usual.
      return windowHandle()->startSystemResize(edges);
    }
    case QEvent::Leave:
      // Leave comes from child widgets too; only leaving the window itself clears the cursor.
      if (watched == this) showResizeCursor({});
      return false;
    default:
      return false;
  }
}

void MainWindow::closeApproved() {
  closeApproved_ = true;
  close();
}

void MainWindow::closeEvent(QCloseEvent* event) {
  // closeApproved_ is never reset, so once it is set every close goes through.
  if (closeApproved_) {
    event->accept();
    return;
  }
  // The page saves what is pending and then asks the core to close (window.close).
  event->ignore();
  emit closeRequested();
}

}  // namespace caravell::host

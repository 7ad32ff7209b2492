/*
 * Gives the program's windows their outer size, activation and closing behaviour, and offers
 * helpers to repaint and centre windows. The outer size is kept in m_outerSize because the frame
 * may not be known until the window is shown, so the Show event works out the client size again.
 */
#include "platform/form.h"

#include <QApplication>
#include <QCloseEvent>
#include <QEvent>
#include <QScreen>

#include "platform/application.h"
#include "platform/messages.h"

namespace alphacalc {

TForm::TForm(QWidget* parent) : QWidget(parent, Qt::Window) {}

void TForm::Show() {
  show();
  raise();
  activateWindow();
}

void TForm::Close() {
  close();
}

void TForm::Update() {
  repaint();
}

void TForm::SetOuterGeometry(int left, int top, int width, int height) {
  // Stored before resizing, so that the Show event can repeat the subtraction with the real frame.
  m_outerSize = QSize(width, height);
  move(left, top);
  const QSize frame = frameGeometry().size() - geometry().size();
  resize(width - frame.width(), height - frame.height());
}

QSize TForm::DesignedClientSize() const {
  if (!m_outerSize.isValid()) return size();
  return m_outerSize - (frameGeometry().size() - geometry().size());
}

void TForm::FormActivate(QObject*) {}

bool TForm::event(QEvent* event) {
  // The handler runs before QWidget sees the event, and inside Guarded, so an error in it does not
  // stop the activation.
  if (event->type() == QEvent::WindowActivate && !Application::Instance().ActivationReturnsFromPrompt()) {
    Guarded([this] { FormActivate(this); });
  }
  if (event->type() == QEvent::Show && m_outerSize.isValid()) {
    // The frame's size is known once the window is shown: keep the outer size as laid out.
    const QSize frame = frameGeometry().size() - geometry().size();
    resize(m_outerSize - frame);
  }
  return QWidget::event(event);
}

void TForm::closeEvent(QCloseEvent* event) {
  event->accept();
  // The event is accepted first, so the main window closes as well as ending the program.
  if (Application::Instance().MainForm() == this) Application::Instance().Terminate();
}

void RepaintWindows() {
  // Only paint requests are handled: no other handler may run in the middle of the caller's.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::UpdateRequest);
  for (QWidget* window : QApplication::topLevelWidgets()) {
    if (window->isVisible()) window->repaint();
  }
}

void CentreOver(QWidget* window, const QWidget* owner) {
  const QSize frame = window->frameGeometry().size();
  QRect placed(QPoint(), frame);
  placed.moveCenter(owner->frameGeometry().center());
  if (const QScreen* screen = owner->screen()) {
    const QRect available = screen->availableGeometry();
    // QRect's right edge is left + width - 1, hence the + 1: with an available area from 0 to 1919
    // and a frame 400 wide, the largest left is 1520. The lower bound is applied last, so a window
    // larger than the screen keeps its top left corner visible.
    placed.moveLeft(
        std::max(available.left(), std::min(placed.left(), available.right() + 1 - frame.width())));
    placed.moveTop(
        std::max(available.top(), std::min(placed.top(), available.bottom() + 1 - frame.height())));
  }
  window->move(placed.topLeft());
}

} // namespace alphacalc

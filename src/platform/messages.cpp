/*
 * Shows messages, errors and questions in modal boxes, and turns exceptions from event handlers
 * into error boxes. The Show and Ask functions first look at g_responder: when one is installed it
 * gets the text and supplies the answer, and no box is made. Otherwise a Make function builds the
 * box and exec waits for the user.
 */
#include "platform/messages.h"

#include <exception>

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>

#include "platform/application.h"
#include "textio/errors.h"

namespace alphacalc {

namespace {

// Not owned: a responder must be uninstalled with nullptr before it is destroyed.
MessageResponder* g_responder = nullptr;

std::unique_ptr<QMessageBox> MakeBox(QMessageBox::Icon icon, const QString& text) {
  auto box = std::make_unique<QMessageBox>(icon, Application::Title(), text, QMessageBox::Ok,
                                           QApplication::activeWindow());
  box->setWindowModality(Qt::ApplicationModal);
  Application::MarkAsPrompt(box.get());
  return box;
}

void Show(MessageResponder::Kind kind, const QString& text) {
  if (g_responder) {
    g_responder->MessageShown(kind, Application::Title(), text);
    return;
  }
  auto box = kind == MessageResponder::Kind::Error ? MakeErrorBox(text) : MakeMessageBox(text);
  box->exec();
}

} // namespace

std::unique_ptr<QMessageBox> MakeQuestionBox(const QString& text) {
  auto box = MakeBox(QMessageBox::NoIcon, text);
  box->setStandardButtons(QMessageBox::NoButton);
  QPushButton* yes =
      box->addButton(QCoreApplication::translate("alphacalc::Messages", "はい"), QMessageBox::YesRole);
  QPushButton* no =
      box->addButton(QCoreApplication::translate("alphacalc::Messages", "いいえ"), QMessageBox::NoRole);
  box->setDefaultButton(yes);
  box->setEscapeButton(no);
  return box;
}

bool AskYesNo(const QString& text) {
  if (g_responder) return g_responder->QuestionAnswered(Application::Title(), text);
  const auto box = MakeQuestionBox(text);
  box->exec();
  // MakeQuestionBox makes "はい" the default button, so this comparison means yes; Esc and the close
  // box click the escape button and give false.
  return box->clickedButton() == box->defaultButton();
}

std::unique_ptr<QMessageBox> MakeChoiceBox(const QString& text, const QStringList& answers) {
  auto box = MakeBox(QMessageBox::NoIcon, text);
  box->setStandardButtons(QMessageBox::NoButton);
  for (const QString& answer : answers) {
    QPushButton* button = box->addButton(answer, QMessageBox::AcceptRole);
    // Only the first answer finds no default button yet, so it becomes the default; an empty list
    // sets none.
    if (box->defaultButton() == nullptr) box->setDefaultButton(button);
  }
  box->setEscapeButton(box->addButton(QCoreApplication::translate("alphacalc::Messages", "キャンセル"),
                                      QMessageBox::RejectRole));
  return box;
}

int AskChoice(const QString& text, const QStringList& answers) {
  if (g_responder) return g_responder->ChoiceAnswered(Application::Title(), text, answers);
  const auto box = MakeChoiceBox(text, answers);
  box->exec();
  // No clicked button means the box ended without an answer, which counts as cancelled.
  if (box->clickedButton() == nullptr || box->clickedButton() == box->escapeButton()) return -1;
  // The button is traced back to its index by its caption, so the answers should differ: of two
  // equal ones, the first index is returned.
  return static_cast<int>(answers.indexOf(box->clickedButton()->text()));
}

std::unique_ptr<QMessageBox> MakeErrorBox(const QString& message) {
  return MakeBox(QMessageBox::Critical, ErrorBoxText(message));
}

std::unique_ptr<QMessageBox> MakeMessageBox(const QString& text) {
  return MakeBox(QMessageBox::NoIcon, text);
}

void ShowErrorBox(const QString& message) {
  // The text is completed here as well as in MakeErrorBox, because a responder receives it without
  // a box being made.
  Show(MessageResponder::Kind::Error, ErrorBoxText(message));
}

void ShowMessage(const QString& text) {
  Show(MessageResponder::Kind::Message, text);
}

void SetMessageResponder(MessageResponder* responder) {
  g_responder = responder;
}

void Guarded(const std::function<void()>& handler) {
  try {
    handler();
  } catch (const std::exception& error) {
    ShowErrorBox(ErrorBoxText(error));
  } catch (...) {
    ShowErrorBox(QCoreApplication::translate("alphacalc::Messages", "予期しないエラー"));
  }
}

} // namespace alphacalc

#pragma once

#include <functional>
#include <memory>

#include <QString>
#include <QStringList>

class QMessageBox;
class QWidget;

namespace alphacalc {

// Every event handler runs through here: whatever error the handler does not catch is shown in
// the error box, and the message loop goes on. No exception crosses Qt's event loop.
void Guarded(const std::function<void()>& handler);

// The error box: the application's title as caption, a stop icon, one OK button, the message with
// its full stop added by ErrorBoxText's rule.
void ShowErrorBox(const QString& message);
// ShowMessage: the application's title as caption, no icon, one OK button.
void ShowMessage(const QString& text);

// A question with the buttons "はい" and "いいえ" in ShowMessage's box: "はい" is the default
// (Enter), Esc or the close box answer "いいえ". True for "はい".
bool AskYesNo(const QString& text);

// A question with a button for each answer and "キャンセル" in ShowMessage's box: the first answer
// is the default (Enter), Esc or the close box cancel. The answer's index, or -1 for cancel.
int AskChoice(const QString& text, const QStringList& answers);
std::unique_ptr<QMessageBox> MakeChoiceBox(const QString& text, const QStringList& answers);

std::unique_ptr<QMessageBox> MakeErrorBox(const QString& message);
std::unique_ptr<QMessageBox> MakeMessageBox(const QString& text);
std::unique_ptr<QMessageBox> MakeQuestionBox(const QString& text);

// What tests install to see the message boxes instead of showing them.
class MessageResponder {
 public:
  enum class Kind { Error, Message, Question };
  virtual ~MessageResponder() = default;
  // The box as it would have shown: kind, caption and text (with the error box's full stop).
  virtual void MessageShown(Kind kind, const QString& caption, const QString& text) = 0;
  // A question of AskYesNo, answered: true for "はい". Unless a responder answers otherwise, the
  // question is shown as a box of kind Question and answered with its default button.
  virtual bool QuestionAnswered(const QString& caption, const QString& text) {
    MessageShown(Kind::Question, caption, text);
    return true;
  }
  // A question of AskChoice, answered with an answer's index (-1: cancelled). Unless a responder
  // answers otherwise, the question is shown as a box of kind Question and answered with the first.
  virtual int ChoiceAnswered(const QString& caption, const QString& text, const QStringList& answers) {
    static_cast<void>(answers);
    MessageShown(Kind::Question, caption, text);
    return 0;
  }
};
// Installs responder (nullptr: show the boxes again). The caller keeps ownership.
void SetMessageResponder(MessageResponder* responder);

} // namespace alphacalc

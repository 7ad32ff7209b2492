#pragma once

#include <deque>
#include <optional>
#include <vector>

#include <QString>

#include "platform/dialogs.h"
#include "platform/messages.h"

namespace alphacalc {

// Answers the program's file prompts from a queue and records every prompt and message box,
// showing nothing. Installed for its lifetime.
class ScriptedUser : public PromptResponder, public MessageResponder {
 public:
  struct Message {
    Kind kind;
    QString caption;
    QString text;
  };

  ScriptedUser() {
    SetPromptResponder(this);
    SetMessageResponder(this);
  }
  ~ScriptedUser() override {
    SetPromptResponder(nullptr);
    SetMessageResponder(nullptr);
  }

  // The next prompt is answered with path (nothing: cancelled).
  void WillAnswer(const std::optional<QString>& path) {
    m_answers.push_back({!path.has_value(), path.value_or(QString())});
  }

  std::optional<QString> Answer(const Request& request) override {
    prompts.push_back(request);
    if (m_answers.empty()) return std::nullopt;
    const Scripted answer = m_answers.front();
    m_answers.pop_front();
    if (answer.cancel) return std::nullopt;
    return answer.path;
  }

  void MessageShown(Kind kind, const QString& caption, const QString& text) override {
    messages.push_back({kind, caption, text});
  }

  // The next question is answered はい (true) or いいえ; a question not scripted takes its default
  // button, as Enter does. Questions are recorded among the messages, of kind Question.
  void WillAnswerQuestion(bool yes) { m_questionAnswers.push_back(yes); }

  bool QuestionAnswered(const QString& caption, const QString& text) override {
    MessageShown(Kind::Question, caption, text);
    if (m_questionAnswers.empty()) return true;
    const bool yes = m_questionAnswers.front();
    m_questionAnswers.pop_front();
    return yes;
  }

  // The next choice (AskChoice) is answered with that index (-1: cancelled); one not scripted takes
  // the first answer, as Enter does. Recorded among the messages, of kind Question, with the
  // answers offered in choices.
  void WillAnswerChoice(int answer) { m_choiceAnswers.push_back(answer); }

  int ChoiceAnswered(const QString& caption, const QString& text, const QStringList& answers) override {
    MessageShown(Kind::Question, caption, text);
    choices.push_back(answers);
    if (m_choiceAnswers.empty()) return 0;
    const int answer = m_choiceAnswers.front();
    m_choiceAnswers.pop_front();
    return answer;
  }

  std::vector<Request> prompts;
  std::vector<Message> messages;
  std::vector<QStringList> choices;

 private:
  struct Scripted {
    bool cancel;
    QString path;
  };
  std::deque<Scripted> m_answers;
  std::deque<bool> m_questionAnswers;
  std::deque<int> m_choiceAnswers;
};

} // namespace alphacalc

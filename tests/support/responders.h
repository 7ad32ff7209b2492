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
  void WillAnswer(std::optional<QString> path) { m_answers.push_back(std::move(path)); }

  std::optional<QString> Answer(const Request& request) override {
    prompts.push_back(request);
    if (m_answers.empty()) return std::nullopt;
    std::optional<QString> answer = m_answers.front();
    m_answers.pop_front();
    return answer;
  }

  void MessageShown(Kind kind, const QString& caption, const QString& text) override {
    messages.push_back({kind, caption, text});
  }

  std::vector<Request> prompts;
  std::vector<Message> messages;

 private:
  std::deque<std::optional<QString>> m_answers;
};

} // namespace alphacalc

#include "platform/dialogs.h"

#include <QApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QPointer>

#include "platform/application.h"
#include "platform/form.h"

namespace alphacalc {

namespace {

PromptResponder* g_responder = nullptr;

// Centres the prompt over its window once it shows, at the size it shows with.
class CentreOnShow : public QObject {
 public:
  explicit CentreOnShow(QWidget* owner) : m_owner(owner) {}

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Show && m_owner) CentreOver(static_cast<QWidget*>(watched), m_owner);
    return false;
  }

 private:
  QPointer<QWidget> m_owner;
};

} // namespace

void SetPromptResponder(PromptResponder* responder) {
  g_responder = responder;
}

QStringList NameFilters(const QString& filter) {
  QStringList filters;
  const QStringList parts = filter.split(QLatin1Char('|'));
  for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
    filters << QStringLiteral("%1 (%2)").arg(
        parts[i], QString(parts[i + 1]).replace(QLatin1Char(';'), QLatin1Char(' ')));
  }
  return filters;
}

bool TFileDialog::Execute() {
  std::optional<QString> answer;
  if (g_responder) {
    answer = g_responder->Answer({m_save, Title, Filter, FileName});
  } else {
    QWidget* window = m_owner ? m_owner->window() : QApplication::activeWindow();
    QFileDialog dialog(window, Title);
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setOption(QFileDialog::DontConfirmOverwrite);
    dialog.setOption(QFileDialog::HideNameFilterDetails);
    dialog.setAcceptMode(m_save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setWindowModality(Qt::ApplicationModal);
    const QStringList filters = NameFilters(Filter);
    if (!filters.isEmpty()) dialog.setNameFilters(filters);
    if (!FileName.isEmpty()) dialog.selectFile(FileName);
    Application::MarkAsPrompt(&dialog);
    CentreOnShow centre(window);
    dialog.installEventFilter(&centre);
    if (dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty()) {
      answer = dialog.selectedFiles().front();
    }
  }
  RepaintWindows();
  if (!answer) return false;
  FileName = QFileInfo(*answer).absoluteFilePath();
  return true;
}

} // namespace alphacalc

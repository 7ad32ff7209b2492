#include "platform/dialogs.h"

#include <QApplication>
#include <QFileDialog>
#include <QFileInfo>

#include "platform/application.h"

namespace alphacalc {

namespace {

PromptResponder* g_responder = nullptr;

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
    QFileDialog dialog(QApplication::activeWindow(), Title);
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setOption(QFileDialog::DontConfirmOverwrite);
    dialog.setAcceptMode(m_save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setWindowModality(Qt::ApplicationModal);
    const QStringList filters = NameFilters(Filter);
    if (!filters.isEmpty()) dialog.setNameFilters(filters);
    if (!FileName.isEmpty()) dialog.selectFile(FileName);
    Application::MarkAsPrompt(&dialog);
    if (dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty()) {
      answer = dialog.selectedFiles().front();
    }
  }
  if (!answer) return false;
  FileName = QFileInfo(*answer).absoluteFilePath();
  return true;
}

} // namespace alphacalc

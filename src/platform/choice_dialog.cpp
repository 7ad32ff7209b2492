/*
 * Asks for one of several strings, through a modal list or, when one is installed, through a
 * responder. Both ways end in the same repaint and range check, so that the caller gets a valid
 * index or nothing. The responder is a bare global pointer and must be reset before its object is
 * destroyed.
 */
#include "platform/choice_dialog.h"

#include <QApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include "platform/application.h"
#include "platform/form.h"

namespace alphacalc {

namespace {

ChoiceResponder* g_responder = nullptr;

} // namespace

void SetChoiceResponder(ChoiceResponder* responder) {
  g_responder = responder;
}

std::optional<int> ChooseOne(QWidget* owner, const QString& title, const QString& label,
                             const QStringList& items) {
  std::optional<int> answer;
  if (g_responder) {
    answer = g_responder->Choose(title, label, items);
  } else {
    // With no owner and no active window this is null, and the dialog has no parent.
    QWidget* window = owner ? owner->window() : QApplication::activeWindow();
    QDialog dialog(window);
    dialog.setWindowTitle(title);
    dialog.setWindowModality(Qt::ApplicationModal);
    auto* layout = new QVBoxLayout(&dialog);
    layout->addWidget(new QLabel(label, &dialog));
    auto* list = new QListWidget(&dialog);
    list->addItems(items);
    list->setCurrentRow(0);
    layout->addWidget(list);
    auto* buttons = new QDialogButtonBox(&dialog);
    buttons
        ->addButton(QCoreApplication::translate("alphacalc::ChoiceDialog", "OK"),
                    QDialogButtonBox::AcceptRole)
        ->setDefault(true);
    buttons->addButton(QCoreApplication::translate("alphacalc::ChoiceDialog", "キャンセル"),
                       QDialogButtonBox::RejectRole);
    layout->addWidget(buttons);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    QObject::connect(list, &QListWidget::itemDoubleClicked, &dialog, &QDialog::accept);
    Application::MarkAsPrompt(&dialog);
    // An empty list has current row -1, so OK then counts as a cancel.
    if (dialog.exec() == QDialog::Accepted && list->currentRow() >= 0) answer = list->currentRow();
  }
  RepaintWindows();
  // Drops an index a responder gives out of range: of 3 items, 0 to 2 pass.
  if (answer && (*answer < 0 || *answer >= items.size())) answer.reset();
  return answer;
}

} // namespace alphacalc

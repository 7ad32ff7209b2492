#include "platform/dialogs.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QItemSelectionModel>
#include <QLineEdit>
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

// Qt's own prompt, in which the name or path typed last into the name field is the file chosen. Qt
// takes the files selected in its list before the typed text, and while a path is typed it selects
// in the list each folder and file the text names so far, undoing the earlier selection only while
// the name field has the keyboard. When the field loses it for a moment (a window manager hands it
// to the completion list as it shows), a folder the path passed through stays selected: the
// accept button stays greyed and Enter opens that folder, the one in sight, so that nothing
// happens; or the file, once selected, replaces the typed path by its bare name in the folder in
// sight. Here the list follows the typing without Qt's selecting: after each change of what was
// typed it keeps selected only the file the typed path names, and accepting takes the typed path
// unless it names a folder or the list was used since.
class PromptDialog : public QFileDialog {
 public:
  PromptDialog(QWidget* parent, const QString& title) : QFileDialog(parent, title) {}

  // Follows the typing; called once the options (the widgets of Qt's own prompt) are set.
  void FollowTyping() {
    m_name = findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    m_list = findChild<QAbstractItemView*>(QStringLiteral("listView"));
    if (m_name == nullptr || m_list == nullptr || m_list->selectionModel() == nullptr) return;
    // Qt's own following of the typing goes (where this Qt has it by that name); this one replaces it.
    disconnect(m_name, SIGNAL(textChanged(QString)), this, SLOT(_q_autoCompleteFileName(QString)));
    connect(m_name, &QLineEdit::textEdited, this, [this] { m_typed = true; });
    // After Qt's own reactions, which were connected first.
    connect(m_name, &QLineEdit::textChanged, this, [this] { KeepSelectionToTyped(); });
    connect(m_list->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            [this] { KeepSelectionToTyped(); });
    for (const char* name : {"listView", "treeView"}) {
      if (auto* view = findChild<QAbstractItemView*>(QLatin1String(name))) {
        view->installEventFilter(this);
        view->viewport()->installEventFilter(this);
      }
    }
  }

  // The file accepted: the path typed, or Qt's choice.
  QString Chosen() const {
    if (!m_chosen.isEmpty()) return m_chosen;
    const QStringList files = selectedFiles();
    return files.isEmpty() ? QString() : files.front();
  }

 protected:
  void accept() override {
    const QString typed = TypedPath();
    if (m_typed && !typed.isEmpty() && !QFileInfo(typed).isDir()) {
      m_chosen = typed;
      QDialog::accept();
      return;
    }
    QFileDialog::accept();
  }

  // A click or a key in the list chooses from the list again.
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::KeyPress) m_typed = false;
    return QFileDialog::eventFilter(watched, event);
  }

 private:
  // The absolute path of what was typed into the name field; empty when nothing was, or for
  // several quoted names.
  QString TypedPath() const {
    if (m_name == nullptr) return {};
    QString text = m_name->text();
    if (text.isEmpty() || text.contains(u'"')) return {};
    if (text == QLatin1String("~") || text.startsWith(QLatin1String("~/")))
      text.replace(0, 1, QDir::homePath());
    return QDir::cleanPath(directory().absoluteFilePath(text));
  }

  void KeepSelectionToTyped() {
    if (!m_typed || m_keeping) return;
    const QString typed = TypedPath();
    if (typed.isEmpty()) return;
    m_keeping = true;
    QItemSelectionModel* selection = m_list->selectionModel();
    for (const QModelIndex& row : selection->selectedRows()) {
      if (QDir::cleanPath(row.data(QFileSystemModel::FilePathRole).toString()) != typed)
        selection->select(row, QItemSelectionModel::Deselect | QItemSelectionModel::Rows);
    }
    m_keeping = false;
  }

  QLineEdit* m_name = nullptr;
  QAbstractItemView* m_list = nullptr;
  // Whether the name field was typed into since the list was last used.
  bool m_typed = false;
  bool m_keeping = false;
  QString m_chosen;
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
    PromptDialog dialog(window, Title);
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setOption(QFileDialog::DontConfirmOverwrite);
    dialog.setOption(QFileDialog::HideNameFilterDetails);
    dialog.setAcceptMode(m_save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setWindowModality(Qt::ApplicationModal);
    const QStringList filters = NameFilters(Filter);
    if (!filters.isEmpty()) dialog.setNameFilters(filters);
    if (!FileName.isEmpty()) dialog.selectFile(FileName);
    dialog.FollowTyping();
    Application::MarkAsPrompt(&dialog);
    CentreOnShow centre(window);
    dialog.installEventFilter(&centre);
    if (dialog.exec() == QDialog::Accepted && !dialog.Chosen().isEmpty()) answer = dialog.Chosen();
  }
  RepaintWindows();
  if (!answer) return false;
  FileName = QFileInfo(*answer).absoluteFilePath();
  return true;
}

} // namespace alphacalc

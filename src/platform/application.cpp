#include "platform/application.h"

#include <QApplication>
#include <QDialog>
#include <QEvent>
#include <QFont>
#include <QKeyEvent>
#include <QPushButton>
#include <QWidget>

#include "platform/fonts.h"
#include "platform/form.h"

namespace alphacalc {

namespace {

Application* g_instance = nullptr;
const char* const kPromptProperty = "alphacalcPrompt";

// Enter or Return, with no modifier but the keypad's, on a push button of one of the program's
// windows. Qt's dialogs keep their own handling of Enter (their default button).
QPushButton* ButtonPressedByEnter(QObject* watched, QEvent* event) {
  if (event->type() != QEvent::KeyPress) return nullptr;
  const auto* key = static_cast<QKeyEvent*>(event);
  if (key->key() != Qt::Key_Return && key->key() != Qt::Key_Enter) return nullptr;
  if ((key->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier) return nullptr;
  auto* button = qobject_cast<QPushButton*>(watched);
  if (!button || qobject_cast<QDialog*>(button->window())) return nullptr;
  return button;
}

} // namespace

Application::Application(TextSettings settings) : m_settings(std::move(settings)) {
  m_translations.Install(Translations::SourceLanguage());
  QApplication::setQuitOnLastWindowClosed(false);
  // The windows ask for the fonts of a Japanese desktop by name; the IPA fonts stand in for them.
  QFont::insertSubstitutions(FontName(kPGothic), {QStringLiteral("IPAPGothic"), QStringLiteral("IPAGothic")});
  QFont::insertSubstitutions(FontName(kGothic), {QStringLiteral("IPAGothic")});
  QFont::insertSubstitutions(FontName(kMincho), {QStringLiteral("IPAMincho")});
  qApp->installEventFilter(this);
  // Last, so that a constructor that fails half-way leaves no instance behind.
  g_instance = this;
}

Application::~Application() {
  qApp->removeEventFilter(this);
  for (const QPointer<TForm>& form : m_forms)
    delete form.data();
  if (g_instance == this) g_instance = nullptr;
}

Application& Application::Instance() {
  return *g_instance;
}

void Application::CreateForm(TForm* form) {
  try {
    m_forms.emplace_back(form);
  } catch (...) {
    delete form;
    throw;
  }
  if (!m_mainForm) m_mainForm = form;
}

int Application::Run() {
  if (m_mainForm) m_mainForm->Show();
  if (m_terminated) return 0;
  return QApplication::exec();
}

void Application::Terminate() {
  m_terminated = true;
  QCoreApplication::exit(0);
}

void Application::MarkAsPrompt(QWidget* dialog) {
  dialog->setProperty(kPromptProperty, true);
}

bool Application::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::WindowActivate && watched->isWidgetType() &&
      static_cast<QWidget*>(watched)->isWindow()) {
    m_previousWasPrompt = m_currentIsPrompt;
    m_currentIsPrompt = watched->property(kPromptProperty).toBool();
  }
  if (QPushButton* button = ButtonPressedByEnter(watched, event)) {
    // A held key presses once.
    if (!static_cast<QKeyEvent*>(event)->isAutoRepeat() && button->isEnabled()) button->click();
    return true;
  }
  return QObject::eventFilter(watched, event);
}

} // namespace alphacalc

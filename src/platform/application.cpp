#include "platform/application.h"

#include <QApplication>
#include <QEvent>
#include <QFont>
#include <QWidget>

#include "platform/fonts.h"
#include "platform/form.h"

namespace alphacalc {

namespace {

Application* g_instance = nullptr;
const char* const kPromptProperty = "alphacalcPrompt";

} // namespace

Application::Application(TextSettings settings) : m_settings(std::move(settings)) {
  g_instance = this;
  QApplication::setQuitOnLastWindowClosed(false);
  // The windows ask for the fonts of a Japanese desktop by name; the IPA fonts stand in for them.
  QFont::insertSubstitutions(FontName(kPGothic), {QStringLiteral("IPAPGothic"), QStringLiteral("IPAGothic")});
  QFont::insertSubstitutions(FontName(kGothic), {QStringLiteral("IPAGothic")});
  QFont::insertSubstitutions(FontName(kMincho), {QStringLiteral("IPAMincho")});
  qApp->installEventFilter(this);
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
  m_forms.emplace_back(form);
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
  return QObject::eventFilter(watched, event);
}

} // namespace alphacalc

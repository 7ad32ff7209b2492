/*
 * Keeps two translators, one for the program's texts and one for Qt's own. Install takes both out
 * before loading, so it can be called again to switch languages; an empty language leaves neither
 * installed.
 */
#include "textio/translations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>

namespace alphacalc {

Translations::Translations()
    : m_program(std::make_unique<QTranslator>()), m_qt(std::make_unique<QTranslator>()) {}

Translations::~Translations() {
  QCoreApplication::removeTranslator(m_program.get());
  QCoreApplication::removeTranslator(m_qt.get());
}

bool Translations::Install(const QString& language) {
  QCoreApplication::removeTranslator(m_program.get());
  QCoreApplication::removeTranslator(m_qt.get());
  if (language.isEmpty()) return true;
  // The source language counts as known without loading a program translation.
  bool known = language == SourceLanguage();
  if (!known && m_program->load(QStringLiteral("alphacalc_") + language, QStringLiteral(":/i18n"))) {
    QCoreApplication::installTranslator(m_program.get());
    known = true;
  }
  // For an unknown language Qt's texts follow the source language, matching the program's
  // untranslated ones.
  const QString qtLanguage = known ? language : SourceLanguage();
  if (m_qt->load(QStringLiteral("qtbase_") + qtLanguage, QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
    QCoreApplication::installTranslator(m_qt.get());
  return known;
}

} // namespace alphacalc

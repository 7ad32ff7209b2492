#pragma once

#include <memory>

#include <QString>

class QTranslator;

namespace alphacalc {

// The language of the program's words. They are written in Japanese, the source language of the
// translations: in Japanese nothing of the program's is loaded, only Qt's own words (qtbase_ja,
// for the standard dialogs and buttons); another language loads the program's translation for it
// (alphacalc_LANGUAGE.qm, a resource built into the program from translations/*.ts) beside Qt's.
// Installing needs the QCoreApplication (or QApplication) of the process; a front end keeps one
// Translations for as long as its words are wanted, and its end removes what it installed.
class Translations {
 public:
  Translations();
  ~Translations();
  Translations(const Translations&) = delete;
  Translations& operator=(const Translations&) = delete;

  static QString SourceLanguage() { return QStringLiteral("ja"); }

  // The language of every text translated from now on, as an ISO 639 code ("ja"; "en"): the
  // translators installed before are removed, the program's and Qt's for language installed.
  // False, leaving the program in Japanese, for a language of which the program has no
  // translation. An empty language installs no translator at all: the program's texts as written,
  // Japanese, and Qt's own in English.
  bool Install(const QString& language);

 private:
  std::unique_ptr<QTranslator> m_program;
  std::unique_ptr<QTranslator> m_qt;
};

} // namespace alphacalc

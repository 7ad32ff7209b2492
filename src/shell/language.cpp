/*
 * Settles which language a start speaks and stores a choice for the next one. StartLanguage and
 * KeepLanguage meet in one settings key; a code from the command line or the settings is checked
 * against kSpokenLanguages before it is returned, while KeepLanguage stores what it is given
 * unchecked.
 */
#include "shell/language.h"

#include <QCommandLineParser>
#include <QSettings>

namespace alphacalc {

namespace {

const QString kLanguageKey = QStringLiteral("language");

// The match is exact, case included: "en" is found, "EN" is not.
bool Spoken(const QString& language) {
  for (const SpokenLanguage& spoken : kSpokenLanguages) {
    if (language == QLatin1String(spoken.code)) return true;
  }
  return false;
}

QString SpokenList() {
  QStringList codes;
  for (const SpokenLanguage& spoken : kSpokenLanguages)
    codes << QLatin1String(spoken.code);
  return codes.join(QStringLiteral(", "));
}

} // namespace

std::unique_ptr<QSettings> UserSettings() {
  return std::make_unique<QSettings>(QSettings::NativeFormat, QSettings::UserScope,
                                     QStringLiteral("alphacalc"), QStringLiteral("alphacalc"));
}

QString StartLanguage(const QStringList& arguments, const QSettings& settings) {
  QCommandLineParser parser;
  const QCommandLineOption lang(QStringLiteral("lang"),
                                QStringLiteral("The language of the windows: ") + SpokenList() +
                                    QLatin1Char('.'),
                                QStringLiteral("language"));
  parser.addOption(lang);
  if (!parser.parse(arguments)) throw UsageError(parser.errorText().toStdString());
  if (parser.isSet(lang)) {
    // When the option is given more than once, Qt returns the last value.
    const QString language = parser.value(lang);
    if (!Spoken(language)) {
      throw UsageError(
          (QStringLiteral("--lang: no language \"%1\" (%2)").arg(language, SpokenList())).toStdString());
    }
    return language;
  }
  const QString kept = settings.value(kLanguageKey).toString();
  // A missing key reads as an empty string, which matches no code, so a first start gets "ja".
  return Spoken(kept) ? kept : QStringLiteral("ja");
}

void KeepLanguage(QSettings& settings, const QString& language) {
  settings.setValue(kLanguageKey, language);
  settings.sync();
}

} // namespace alphacalc

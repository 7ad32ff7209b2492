#pragma once

#include <memory>
#include <stdexcept>

#include <QString>
#include <QStringList>

class QSettings;

namespace alphacalc {

// The languages the launcher's menu "言語 / Language" offers, each by its code and by its name in
// that language, so that whoever reads one of them finds it.
struct SpokenLanguage {
  const char* code;
  const char16_t* name;
};
inline constexpr SpokenLanguage kSpokenLanguages[] = {{"ja", u"日本語"}, {"en", u"English"}};
inline constexpr char16_t kLanguageMenuTitle[] = u"言語 / Language";

// A command line the program cannot follow; what() says why, for standard error.
class UsageError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The settings kept for the user's next start: the program's QSettings of the user.
std::unique_ptr<QSettings> UserSettings();

// The language a start speaks: the one `--lang LANGUAGE` (or `--lang=LANGUAGE`) names among
// arguments (the program's name first, as QCoreApplication::arguments() gives them), else the one
// the launcher's menu chose last (KeepLanguage), else Japanese. A --lang without a language of
// kSpokenLanguages, or an option the program does not know, is a UsageError; a kept language the
// program does not speak is passed over.
QString StartLanguage(const QStringList& arguments, const QSettings& settings);

// Keeps language as the one the next start speaks.
void KeepLanguage(QSettings& settings, const QString& language);

} // namespace alphacalc

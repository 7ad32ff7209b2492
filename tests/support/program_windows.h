#pragma once

#include <initializer_list>

#include <QApplication>
#include <QString>
#include <QStringList>

#include "covariance/frdcov.h"
#include "items/item_inputs.h"
#include "platform/application.h"
#include "scales/scale_analysis.h"
#include "scales/scale_keys.h"
#include "shell/form1.h"
#include "support/drawn_text.h"
#include "support/screenshots.h"
#include "textio/code_page.h"
#include "worksheet/csv.h"
#include "worksheet/window/frdrawdt.h"

// The program's windows as the tests of its languages meet them: the launcher, a covariance window
// and a worksheet window, and the analyses the item and scale windows show (of the fixtures under
// tests/items and tests/scales). Needs the shell's libraries.
namespace alphacalc::testing_window {

inline const TextSettings kUtf8Settings{CodePage::Utf8(), QLatin1Char('.')};

inline Worksheet ImportedSheet(const QString& path, const TextSettings& settings = kUtf8Settings) {
  Worksheet sheet;
  ImportCsvFile(sheet, path, settings);
  return sheet;
}

// The launcher, a covariance window and a worksheet window, made through the application, shown and
// each activated in turn, as the user meets them. The application owns them; Hide takes them off the
// screen again.
struct MainForms {
  explicit MainForms(Application& application) {
    launcher = new TForm1;
    application.CreateForm(launcher);
    launcher->Show();
    covariance = new TFRdCov;
    application.CreateForm(covariance);
    covariance->Show();
    QApplication::setActiveWindow(covariance);
    worksheet = new TFRdRawDt;
    application.CreateForm(worksheet);
    worksheet->Show();
    QApplication::setActiveWindow(worksheet);
  }
  void Hide() const {
    for (TForm* form : std::initializer_list<TForm*>{worksheet, covariance, launcher})
      form->hide();
  }

  TForm1* launcher = nullptr;
  TFRdCov* covariance = nullptr;
  TFRdRawDt* worksheet = nullptr;
};

// What a window draws (each text its style is asked to draw, its own widgets' included) after its
// title, as it is drawn once (grabbed and kept as the screenshot name).
inline QStringList DrawnTexts(QWidget& window, const QString& name) {
  testing_paint::TextRecordingStyle style;
  QList<QWidget*> widgets = window.findChildren<QWidget*>();
  widgets.prepend(&window);
  for (QWidget* widget : widgets)
    widget->setStyle(&style);
  KeepScreenshot(window, name);
  for (QWidget* widget : widgets)
    widget->setStyle(nullptr);
  QStringList texts{window.windowTitle()};
  for (const testing_paint::DrawnText& drawn : style.drawn)
    texts << drawn.text;
  return texts;
}

// The item analysis of the worked example: a note (an interval's limit beyond 0 to 1) among its
// figures.
inline ItemAnalysis FixtureItemAnalysis() {
  return AnalyseWorksheet(ImportedSheet(ALPHACALC_TESTS_ROOT "/items/fixtures/worked_example.csv"),
                          MissingData::Error, 0.95L, kUtf8Settings);
}

// The scales' data, and their analysis: a scale with an item keyed the other way, and one of two
// items, one without variance (no omega).
inline QString FixtureScalesData() {
  return QStringLiteral(ALPHACALC_TESTS_ROOT "/scales/fixtures/mixed_range.csv");
}
inline ScalesAnalysis FixtureScalesAnalysis() {
  return AnalyseScales(ImportedSheet(FixtureScalesData()),
                       ParseKeys(QStringLiteral("wide: X1 -X2 X3 X4\nflat: Y1 Z\n")), MissingData::Error,
                       ScoreKind::Mean, 0.95L, kUtf8Settings);
}

} // namespace alphacalc::testing_window

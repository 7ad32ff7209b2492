#include "shell/form1.h"

#include <QAction>
#include <QActionGroup>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QSettings>

#include "covariance/frdcov.h"
#include "items/window/item_window.h"
#include "platform/application.h"
#include "platform/fonts.h"
#include "platform/messages.h"
#include "scales/window/scales_window.h"
#include "shell/language.h"
#include "worksheet/window/frdrawdt.h"

namespace alphacalc {

TForm1* Form1 = nullptr;

TForm1::TForm1(QWidget* parent) : TForm(parent) {
  setFont(FontOf(kPGothic, 12));
  move(192, 107);
  resize(442, 250);

  GOCorButton = new QPushButton(this);
  GORawButton = new QPushButton(this);
  ExitButton = new QPushButton(this);
  // The worksheet windows it opens offer the item analysis and the scales in their grid menu, then
  // the other programs' data files.
  InstallItemAnalysisEntry();
  InstallScaleEntries();
  InstallDataFileEntries();

  // The menu's words are the same in every language.
  auto* bar = new QMenuBar(this);
  LanguageMenu = bar->addMenu(QString::fromUtf16(kLanguageMenuTitle));
  auto* languages = new QActionGroup(this);
  for (const SpokenLanguage& spoken : kSpokenLanguages) {
    QAction* language = LanguageMenu->addAction(QString::fromUtf16(spoken.name));
    language->setCheckable(true);
    language->setData(QString::fromLatin1(spoken.code));
    languages->addAction(language);
  }
  // Above the buttons, in the launcher's empty top.
  bar->setGeometry(0, 0, width(), bar->sizeHint().height());
  connect(languages, &QActionGroup::triggered, this,
          [this](QAction* language) { Guarded([&] { LanguageChosen(language->data().toString()); }); });
  ShowWords();

  setTabOrder(GOCorButton, GORawButton);
  setTabOrder(GORawButton, ExitButton);
  GOCorButton->setFocus();

  connect(GOCorButton, &QPushButton::clicked, this,
          [this] { Guarded([this] { GOCorButtonClick(GOCorButton); }); });
  connect(GORawButton, &QPushButton::clicked, this,
          [this] { Guarded([this] { GORawButtonClick(GORawButton); }); });
  connect(ExitButton, &QPushButton::clicked, this,
          [this] { Guarded([this] { ExitButtonClick(ExitButton); }); });
}

void TForm1::ShowWords() {
  setWindowTitle(tr("Form1"));
  GOCorButton->setText(tr("計算（共分散行列）"));
  GOCorButton->setGeometry(272, 80, 121, 25);
  GORawButton->setText(tr("計算（変数値）"));
  GORawButton->setGeometry(72, 80, 105, 25);
  ExitButton->setText(tr("終　了"));
  ExitButton->setGeometry(176, 160, 75, 25);
  FitCaptions(this);
  const QString language = Application::Instance().Language();
  for (QAction* entry : LanguageMenu->actions())
    entry->setChecked(entry->data().toString() == language);
}

void TForm1::LanguageChosen(const QString& language) {
  Application::Instance().SetLanguage(language);
  KeepLanguage(*UserSettings(), language);
  ShowWords();
}

void TForm1::ExitButtonClick(QObject*) {
  Close();
}

void TForm1::GOCorButtonClick(QObject*) {
  FRdCov = new TFRdCov;
  Application::Instance().CreateForm(FRdCov);
  FRdCov->Show();
}

void TForm1::GORawButtonClick(QObject*) {
  FRdRawDt = new TFRdRawDt;
  Application::Instance().CreateForm(FRdRawDt);
  FRdRawDt->Show();
}

} // namespace alphacalc

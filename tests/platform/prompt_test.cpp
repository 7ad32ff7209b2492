// The file prompts as the user meets them: shown for real (no responder installed), in Japanese,
// centred over their window, with their filters' descriptions.
#include "platform/dialogs.h"

#include <functional>

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QGuiApplication>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include "platform/application.h"
#include "platform/form.h"
#include "support/files.h"
#include "support/qt_printers.h"

namespace alphacalc {
namespace {

class PromptTest : public testing::Test {
 protected:
  TForm* NewWindow(const QRect& frame) {
    auto* window = new TForm;
    m_application.CreateForm(window);
    window->SetOuterGeometry(frame.x(), frame.y(), frame.width(), frame.height());
    window->Show();
    return window;
  }

  // Shows prompt; act looks at it as soon as it is on the screen, then it is cancelled.
  static void Look(TFileDialog& prompt, const std::function<void(QFileDialog*)>& act) {
    bool seen = false;
    QTimer::singleShot(0, [&] {
      for (QWidget* widget : QApplication::topLevelWidgets()) {
        auto* dialog = qobject_cast<QFileDialog*>(widget);
        if (dialog && dialog->isVisible()) {
          seen = true;
          act(dialog);
          dialog->reject();
        }
      }
    });
    EXPECT_FALSE(prompt.Execute());
    EXPECT_TRUE(seen);
  }

  // Shows prompt; act works in it as soon as it is on the screen. A prompt that act leaves open
  // is cancelled and counted in stillOpen. Returns what Execute returns.
  static bool Answer(TFileDialog& prompt, const std::function<void(QFileDialog*)>& act, int& stillOpen) {
    QTimer::singleShot(0, [&] {
      for (QWidget* widget : QApplication::topLevelWidgets()) {
        auto* dialog = qobject_cast<QFileDialog*>(widget);
        if (dialog && dialog->isVisible()) {
          act(dialog);
          QApplication::processEvents();
          if (dialog->isVisible()) {
            ++stillOpen;
            dialog->reject();
          }
        }
      }
    });
    return prompt.Execute();
  }

  Application m_application;
};

TEST_F(PromptTest, ButtonsSpeakJapanese) {
  TForm* window = NewWindow({100, 100, 400, 300});
  TOpenDialog open(window);
  Look(open, [](QFileDialog* dialog) {
    auto* buttons = dialog->findChild<QDialogButtonBox*>();
    ASSERT_NE(buttons, nullptr);
    EXPECT_EQ(buttons->button(QDialogButtonBox::Cancel)->text(), "キャンセル");
    EXPECT_TRUE(buttons->button(QDialogButtonBox::Open)->text().startsWith("開く"))
        << buttons->button(QDialogButtonBox::Open)->text().toStdString();
  });
  TSaveDialog save(window);
  Look(save, [](QFileDialog* dialog) {
    auto* buttons = dialog->findChild<QDialogButtonBox*>();
    ASSERT_NE(buttons, nullptr);
    EXPECT_TRUE(buttons->button(QDialogButtonBox::Save)->text().startsWith("保存"))
        << buttons->button(QDialogButtonBox::Save)->text().toStdString();
  });
}

TEST_F(PromptTest, FilterShowsItsDescriptionOnceAndListsItsPattern) {
  TForm* window = NewWindow({100, 100, 400, 300});
  TOpenDialog prompt(window);
  prompt.Filter = "CSV files (*.csv)|*.csv|テキスト|*.txt;*.dat";
  Look(prompt, [](QFileDialog* dialog) {
    auto* types = dialog->findChild<QComboBox*>("fileTypeCombo");
    ASSERT_NE(types, nullptr);
    ASSERT_EQ(types->count(), 2);
    EXPECT_EQ(types->itemText(0), "CSV files (*.csv)");
    EXPECT_EQ(types->itemText(1), "テキスト");
    EXPECT_EQ(dialog->nameFilters(), QStringList({"CSV files (*.csv) (*.csv)", "テキスト (*.txt *.dat)"}));
  });
}

TEST_F(PromptTest, CentredOverItsOwnWindowWhicheverIsActive) {
  const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
  TForm* owner = NewWindow(QRect(0, 0, 520, 420).translated(screen.center() - QPoint(260, 210)));
  TForm* other = NewWindow({screen.x(), screen.y(), 200, 150});
  QApplication::setActiveWindow(other);
  TSaveDialog prompt(owner);
  Look(prompt, [&](QFileDialog* dialog) {
    EXPECT_LE((dialog->frameGeometry().center() - owner->frameGeometry().center()).manhattanLength(), 2)
        << dialog->frameGeometry().x() << "," << dialog->frameGeometry().y();
  });
  // Over a window in a corner the prompt stays on the screen.
  TOpenDialog cornered(other);
  Look(cornered, [&](QFileDialog* dialog) {
    EXPECT_TRUE(screen.contains(dialog->frameGeometry()))
        << dialog->frameGeometry().x() << "," << dialog->frameGeometry().y() << " "
        << dialog->frameGeometry().width() << "x" << dialog->frameGeometry().height() << " owner "
        << owner->frameGeometry().x() << "," << owner->frameGeometry().y() << " "
        << owner->frameGeometry().width() << "x" << owner->frameGeometry().height();
  });
}

// Enter presses the focused button of the program's windows; Qt's dialogs keep their default
// button.
TEST_F(PromptTest, EnterPressesTheFocusedButtonOutsideQtsDialogs) {
  TForm* window = NewWindow({100, 100, 400, 300});
  QApplication::setActiveWindow(window);
  auto* button = new QPushButton("b", window);
  button->show();
  int clicks = 0;
  QObject::connect(button, &QPushButton::clicked, [&] { ++clicks; });
  button->setFocus();
  QTest::keyClick(button, Qt::Key_Return);
  QTest::keyClick(button, Qt::Key_Enter, Qt::KeypadModifier);
  QTest::keyClick(button, Qt::Key_Space);
  EXPECT_EQ(clicks, 3);
  QTest::keyClick(button, Qt::Key_Return, Qt::ControlModifier);
  button->setEnabled(false);
  QTest::keyClick(button, Qt::Key_Return);
  EXPECT_EQ(clicks, 3);

  QDialog dialog(window);
  auto* defaultButton = new QPushButton("default", &dialog);
  auto* other = new QPushButton("other", &dialog);
  defaultButton->setDefault(true);
  other->setAutoDefault(false);
  int defaults = 0;
  int others = 0;
  QObject::connect(defaultButton, &QPushButton::clicked, [&] { ++defaults; });
  QObject::connect(other, &QPushButton::clicked, [&] { ++others; });
  dialog.show();
  QApplication::setActiveWindow(&dialog);
  other->setFocus();
  QTest::keyClick(other, Qt::Key_Return);
  EXPECT_EQ(defaults, 1);
  EXPECT_EQ(others, 0);
}

// A full path typed into the name field is the file chosen: the accept button is enabled and Enter
// accepts it, also when the list still holds the folder in sight selected, as Qt leaves it when
// the name field loses the keyboard for a moment while the path is typed (under a window manager,
// to the completion list as it shows).
TEST_F(PromptTest, APathTypedIntoTheNameFieldIsTheFileChosen) {
  QTemporaryDir dir;
  ASSERT_TRUE(QDir(dir.path()).mkpath("data"));
  const QString typed = dir.filePath("data/bfi.csv");
  testing_files::Write(typed, "A1\n1\n");
  TForm* window = NewWindow({100, 100, 400, 300});
  for (const bool save : {false, true}) {
    for (const bool folderLeftSelected : {false, true}) {
      SCOPED_TRACE(testing::Message()
                   << (save ? "save" : "open") << (folderLeftSelected ? ", folder selected" : ""));
      TOpenDialog open(window);
      TSaveDialog saveAs(window);
      TFileDialog& prompt = save ? static_cast<TFileDialog&>(saveAs) : open;
      // The prompt opens in the folder of the name chosen last.
      prompt.FileName = dir.filePath("earlier.csv");
      int stillOpen = 0;
      bool enabled = false;
      const bool accepted = Answer(
          prompt,
          [&](QFileDialog* dialog) {
            auto* name = dialog->findChild<QLineEdit*>("fileNameEdit");
            auto* list = dialog->findChild<QListView*>("listView");
            auto* buttons = dialog->findChild<QDialogButtonBox*>();
            ASSERT_TRUE(name && list && buttons);
            name->setFocus();
            name->selectAll();
            QTest::keyClicks(name, typed);
            if (folderLeftSelected) {
              auto* files = qobject_cast<QFileSystemModel*>(list->model());
              ASSERT_NE(files, nullptr);
              list->selectionModel()->select(files->index(dir.path()),
                                             QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
            }
            enabled = buttons->button(save ? QDialogButtonBox::Save : QDialogButtonBox::Open)->isEnabled();
            QTest::keyClick(name, Qt::Key_Return);
          },
          stillOpen);
      EXPECT_TRUE(enabled);
      EXPECT_EQ(stillOpen, 0);
      EXPECT_TRUE(accepted);
      EXPECT_EQ(prompt.FileName, typed);
    }
  }
}

} // namespace
} // namespace alphacalc

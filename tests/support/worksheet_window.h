#pragma once

#include <QApplication>
#include <gtest/gtest.h>

#include "platform/application.h"
#include "platform/form.h"
#include "worksheet/window/frdrawdt.h"

// The worksheet window as the user meets it: the launcher shown, and a worksheet window over it,
// shown and activated (its first activation gives the grid its shape).
namespace alphacalc::testing_window {

class WorksheetWindowFixture : public testing::Test {
 protected:
  void SetUp() override {
    m_launcher = new TForm;
    m_application.CreateForm(m_launcher);
    m_window = new TFRdRawDt;
    m_application.CreateForm(m_window);
    FRdRawDt = m_window;
    m_launcher->Show();
    m_window->Show();
    QApplication::setActiveWindow(m_window);
  }

  TStringGrid* Grid() const { return m_window->StringGrid1; }
  Worksheet& Sheet() const { return m_window->Sheet(); }

  Application m_application;
  TForm* m_launcher = nullptr;
  TFRdRawDt* m_window = nullptr;
};

} // namespace alphacalc::testing_window

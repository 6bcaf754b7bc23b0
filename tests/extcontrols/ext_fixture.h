// A shown form for the extended control tests, key and mouse input sent to
// a control's widget, a beep counter and a recorder of message boxes.
#pragma once

#include "platform/ui/core/beep.h"
#include "platform/ui/core/dialog_sink.h"
#include "platform/ui/core/form.h"
#include "tests/support/key_input.h"

#include <QtCore/QString>
#include <gtest/gtest.h>
#include <memory>

class QImage;
class QWidget;
class TWinControl;

// A left click at a point of the widget (press and release).
void ClickAt(QWidget* widget, const QPoint& point);
void PressAt(QWidget* widget, const QPoint& point, Qt::MouseButton button = Qt::LeftButton);
void ReleaseAt(QWidget* widget, const QPoint& point, Qt::MouseButton button = Qt::LeftButton);
// The widget as it paints now.
QImage Grab(QWidget* widget);
// Saves a look at the widget for people to open.
void SaveRender(QWidget* widget, const QString& fileName);

class ExtFixture : public ::testing::Test {
protected:
  ExtFixture();
  ~ExtFixture() override;

  template <class T>
  T* Make(int left = 10, int top = 10, int width = 160, int height = 21) {
    T* control = new T(form_.get());
    control->SetParent(form_.get());
    control->SetBounds(left, top, width, height);
    return control;
  }
  // Shows the form and gives control the focus.
  void Focus(TWinControl* control);
  void ShowForm();

  TTestDialogSink sink;
  int beeps = 0;
  std::unique_ptr<TForm> form_;

private:
  TBeepHandler previousBeep_;
};

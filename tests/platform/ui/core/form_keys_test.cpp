// Keys and focus on a shown form: tab order, the order of OnExit and
// OnEnter, key preview, dialog keys for default buttons, input-method text,
// and keys reaching a wrapped Qt widget only when the handlers hand them on.
#include "core_test_support.h"

#include "platform/rtl/exceptions.h"
#include "platform/ui/controls/button.h"
#include "platform/ui/controls/check_box.h"
#include "platform/ui/core/control_widget.h"
#include "platform/ui/core/dialog_sink.h"

#include <QtCore/QDir>
#include <QtGui/QColor>
#include <QtGui/QImage>
#include <QtGui/QPixmap>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLineEdit>
#include <functional>
#include <gtest/gtest.h>
#include <utility>

namespace {

// A stand-in for a default button: Enter anywhere on the form clicks it.
class TDefaultProbe : public TProbeControl {
public:
  using TProbeControl::TProbeControl;
  int clicks = 0;

protected:
  void CMDialogKey(TMessage& message) override {
    if (message.WParam == VK_RETURN) {
      ++clicks;
      message.Result = 1;
      return;
    }
    TProbeControl::CMDialogKey(message);
  }
};

class FormKeys : public ::testing::Test {
protected:
  void SetUp() override {
    form = new TProbeForm(nullptr);
    first = new TProbeControl(form, &log, QStringLiteral("first"));
    first->SetParent(form);
    second = new TProbeControl(form, &log, QStringLiteral("second"));
    second->SetParent(form);
    second->SetLeft(100);
    button = new TDefaultProbe(form, &log, QStringLiteral("button"));
    button->SetParent(form);
    button->SetLeft(200);
    button->SetTabStop(false);
    ASSERT_TRUE(ShowActive(form));
    ASSERT_TRUE(WaitFor([this] { return FocusedControl() == first; }));
    log.clear();
  }
  void TearDown() override { delete form; }

  QStringList log;
  TProbeForm* form = nullptr;
  TProbeControl* first = nullptr;
  TProbeControl* second = nullptr;
  TDefaultProbe* button = nullptr;
};

TEST_F(FormKeys, TabFollowsTabOrderWithExitBeforeEnter) {
  EXPECT_EQ(form->ActiveControl(), first);
  KeyClick(Qt::Key_Tab);
  EXPECT_EQ(FocusedControl(), second);
  EXPECT_EQ(log, QStringList({"first:exit", "second:enter"}));
  log.clear();
  KeyClick(Qt::Key_Tab);  // the button has no tab stop: round to the first
  EXPECT_EQ(FocusedControl(), first);
  KeyClick(Qt::Key_Backtab, Qt::ShiftModifier);
  EXPECT_EQ(FocusedControl(), second);
  EXPECT_EQ(log, QStringList({"second:exit", "first:enter", "first:exit", "second:enter"}));
}

TEST_F(FormKeys, TabOrderCanBeRearranged) {
  second->SetTabOrder(0);
  EXPECT_EQ(first->TabOrder(), 1);
  KeyClick(Qt::Key_Tab);
  EXPECT_EQ(FocusedControl(), second);  // after the first comes the button, which has no tab stop
}

TEST_F(FormKeys, KeyPreviewSeesKeysFirstAndCanSwallowThem) {
  form->SetKeyPreview(true);
  form->OnKeyDown = [this](TObject*, Word& key, TShiftState) {
    log << QStringLiteral("form:down:%1").arg(key);
    if (key == VK_F2) key = 0;
  };
  form->OnKeyPress = [this](TObject*, QChar& key) {
    log << QStringLiteral("form:press:") + key;
    if (key == u'x') key = QChar();
  };
  KeyClick(Qt::Key_F2);
  KeyClick(Qt::Key_X, Qt::NoModifier, QStringLiteral("x"));
  KeyClick(Qt::Key_Y, Qt::NoModifier, QStringLiteral("y"));
  EXPECT_EQ(log, QStringList({"form:down:113",
                              "form:down:88", "first:down:88", "form:press:x",
                              "form:down:89", "first:down:89", "form:press:y", "first:press:y"}));
}

TEST_F(FormKeys, EnterGoesToTheDefaultButtonUnlessTheControlWantsIt) {
  KeyClick(Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
  EXPECT_EQ(button->clicks, 1);
  EXPECT_FALSE(log.contains(QStringLiteral("first:down:13")));
  first->DialogCode = DLGC_WANTALLKEYS;
  KeyClick(Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
  EXPECT_EQ(button->clicks, 1);
  EXPECT_TRUE(log.contains(QStringLiteral("first:down:13")));
  EXPECT_TRUE(log.contains(QStringLiteral("first:press:\r")));
}

TEST_F(FormKeys, ArrowsMoveAmongSiblingsUnlessWanted) {
  KeyClick(Qt::Key_Right);
  EXPECT_EQ(FocusedControl(), second);
  second->DialogCode = DLGC_WANTARROWS;
  KeyClick(Qt::Key_Right);
  EXPECT_EQ(FocusedControl(), second);
  EXPECT_TRUE(log.contains(QStringLiteral("second:down:%1").arg(VK_RIGHT)));
}

TEST_F(FormKeys, ClickFocusesAndExitRunsBeforeEnter) {
  Click(second->Handle(), 5, 5);
  EXPECT_EQ(FocusedControl(), second);
  EXPECT_EQ(log, QStringList({"first:exit", "second:enter"}));
}

// The box of a refused exit comes while the focus is already on its way: the
// focus goes back to the control left, and the one asked for (by a key or a
// press, which then does nothing more) is not entered, so no check of its
// own can answer the refusal.
TEST_F(FormKeys, AnExitThatRaisesKeepsTheFocusAndEntersNothingElse) {
  TTestDialogSink sink;
  first->OnExit = [](TObject*) { throw Exception(QStringLiteral("Refused")); };
  const std::pair<const char*, std::function<void()>> leaves[] = {
      {"Tab", [] { KeyClick(Qt::Key_Tab); }},
      {"click", [this] { Click(second->Handle(), 5, 5); }},
  };
  for (const auto& [way, leave] : leaves) {
    SCOPED_TRACE(way);
    log.clear();
    sink.Calls.clear();
    leave();
    EXPECT_EQ(FocusedControl(), first);
    EXPECT_EQ(form->ActiveControl(), first);
    EXPECT_EQ(log, QStringList({"first:exit", "first:enter"}));
    EXPECT_EQ(sink.Calls.size(), 1u);
  }
}

TEST_F(FormKeys, SetFocusOnAHiddenControlRaises) {
  second->SetVisible(false);
  EXPECT_THROW(second->SetFocus(), EInvalidOperation);
}

TEST_F(FormKeys, InputMethodTextComesWholeAndAsKeyPresses) {
  class TImeProbe : public TProbeControl {
  public:
    using TProbeControl::TProbeControl;
    QString whole;

  protected:
    void ImeCommit(const QString& text) override {
      whole += text;
      TProbeControl::ImeCommit(text);
    }
  };
  auto* ime = new TImeProbe(form, &log, QStringLiteral("ime"));
  ime->SetParent(form);
  ime->SetTop(50);
  ime->SetFocus();
  ASSERT_TRUE(WaitFor([ime] { return FocusedControl() == ime; }));
  log.clear();
  ImeCommit(QStringLiteral("办公"));
  EXPECT_EQ(ime->whole, QStringLiteral("办公"));
  EXPECT_EQ(log, QStringList({"ime:press:办", "ime:press:公"}));
}

// An edit made from a Qt line edit, as the standard controls make theirs.
class TLineProbe : public TWinControl {
public:
  using TWinControl::TWinControl;
  QLineEdit* Edit() { return static_cast<QLineEdit*>(Handle()); }

protected:
  QWidget* CreateWindowHandle(const TCreateParams& params) override {
    return new TControlWidget<QLineEdit>(this, params.WndParent);
  }
  void WMGetDlgCode(TMessage& message) override { message.Result = DLGC_WANTARROWS | DLGC_WANTCHARS; }
};

TEST_F(FormKeys, WrappedWidgetTypesOnlyWhatTheHandlersHandOn) {
  auto* edit = new TLineProbe(form);
  edit->SetParent(form);
  edit->SetBounds(0, 100, 120, 24);
  edit->SetTabStop(true);
  edit->OnKeyPress = [](TObject*, QChar& key) {
    if (key == u'a') key = u'A';  // as an upper-case edit does
    if (key == u'b') key = QChar();
  };
  edit->OnKeyDown = [](TObject*, Word& key, TShiftState) {
    if (key == VK_DELETE) key = 0;
  };
  edit->SetFocus();
  ASSERT_TRUE(WaitFor([edit] { return FocusedControl() == edit; }));
  for (const char* c : {"a", "b", "c"})
    KeyClick(Qt::Key_A + (c[0] - 'a'), Qt::NoModifier, QString::fromLatin1(c));
  EXPECT_EQ(edit->Edit()->text(), QStringLiteral("Ac"));
  KeyClick(Qt::Key_Home);
  KeyClick(Qt::Key_Delete);  // swallowed by OnKeyDown
  EXPECT_EQ(edit->Edit()->text(), QStringLiteral("Ac"));
  ImeCommit(QStringLiteral("纸b"));  // each character through KeyPress
  EXPECT_EQ(edit->Edit()->text(), QStringLiteral("纸Ac"));
  edit->Perform(WM_CHAR, u'z');  // sent by code: typed as well
  EXPECT_EQ(edit->Edit()->text(), QStringLiteral("纸zAc"));
  KeyClick(Qt::Key_End);
  KeyClick(Qt::Key_Period, Qt::NoModifier, QStringLiteral("."));
  KeyClick(Qt::Key_5, Qt::KeypadModifier, QStringLiteral("5"));
  EXPECT_EQ(edit->Edit()->text(), QStringLiteral("纸zAc.5"));
}

// Pixels as dark as text: the dotted focus rectangle adds them.
int DarkPixels(const QImage& image) {
  int count = 0;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) count += QColor(image.pixel(x, y)).lightness() < 80;
  return count;
}

// The focus rectangle: a control reached with Tab is drawn with the classic
// dotted frame, the sign of where typing goes.
TEST(KeyboardFocus, TabShowsTheFocusOnCheckBoxesAndButtons) {
  QStringList log;
  TProbeForm form(nullptr);
  auto* first = new TProbeControl(&form, &log, QStringLiteral("first"));
  first->SetParent(&form);
  auto* box = new TCheckBox(&form);
  box->SetParent(&form);
  box->SetBounds(10, 60, 120, 20);
  box->SetCaption(QStringLiteral("保存密码"));
  auto* button = new TButton(&form);
  button->SetParent(&form);
  button->SetBounds(10, 90, 75, 25);
  button->SetCaption(QStringLiteral("确定"));
  ASSERT_TRUE(ShowActive(&form));
  ASSERT_TRUE(WaitFor([&] { return FocusedControl() == first; }));
  const QImage boxUnfocused = box->Handle()->grab().toImage();
  const QImage buttonUnfocused = button->Handle()->grab().toImage();
  KeyClick(Qt::Key_Tab);
  ASSERT_EQ(FocusedControl(), box);
  EXPECT_GT(DarkPixels(box->Handle()->grab().toImage()), DarkPixels(boxUnfocused) + 20);
  KeyClick(Qt::Key_Tab);
  ASSERT_EQ(FocusedControl(), button);
  const QImage buttonFocused = button->Handle()->grab().toImage();
  EXPECT_GT(DarkPixels(buttonFocused), DarkPixels(buttonUnfocused) + 20);
  buttonFocused.save(QDir::temp().filePath(QStringLiteral("velmora-focused-button.png")));
  EXPECT_EQ(box->Handle()->grab().toImage(), boxUnfocused) << "the rectangle leaves with the focus";
}

}  // namespace

/*
 * Drives a report whose second page is a dialog, from the modal window through to the finished
 * page text. Two small stub controls are registered with the object factory during static
 * initialisation, so both the fixture and the stream loader can create them by class name. The
 * fixture builds a title memo that quotes the dialog's edit, and a test sink answers the modal
 * window in place of a user. The tests then check the built text, the cases that skip the window,
 * a save and load round trip, and the drawn pixels.
 */
#include "platform/rtl/component.h"
#include "platform/rtl/stream.h"
#include "platform/rtl/string_list.h"
#include "platform/ui/controls/edit.h"
#include "platform/ui/core/dialog_sink.h"
#include "platform/ui/core/form.h"
#include "platform/ui/graphics/bitmap.h"
#include "platform/ui/graphics/canvas.h"
#include "report/engine/globals.h"
#include "report/engine/object_factory.h"
#include "report/engine/page.h"
#include "report/engine/report.h"
#include "report/objects/control_view.h"
#include "report_test_support.h"

#include <gtest/gtest.h>
#include <memory>

namespace {

// A dialog control as a concrete class would be: an edit whose text
// expressions read as "<name>.Text".
class TbrTestEdit : public TbrControl {
public:
  // The edit is created without an owner, so edit_ is what frees it; the base class is handed a
  // bare pointer to it.
  TbrTestEdit() : edit_(std::make_unique<TEdit>(nullptr)) {
    AddInClass = QStringLiteral("TbrTestEdit");
    SetControl(edit_.get());
  }
  TEdit& Edit() const { return *edit_; }
  // The name is compared in upper case, so "Text" and "text" both give the edit's current content;
  // other names go to the base class. This is the path by which [Edit1.Text] gets its value.
  Variant ReadProperty(const QString& name) override {
    if (name.toUpper() == u"TEXT") return Variant(edit_->Text());
    return TbrControl::ReadProperty(name);
  }
  void BuildPropertyList() override {
    TbrControl::BuildPropertyList();
    AddProperty(QStringLiteral("Text"), brprop::Text);
  }

private:
  std::unique_ptr<TEdit> edit_;
};

class TbrTestComponent : public TbrNonVisualControl {
public:
  TbrTestComponent() : component_(std::make_unique<TComponent>()) {
    AddInClass = QStringLiteral("TbrTestComponent");
    SetComponent(component_.get());
  }

private:
  std::unique_ptr<TComponent> component_;
};

// The bool exists to run the lambda at static initialisation, ahead of the tests that create these
// classes by name.
const bool dialog_test_controls_registered = [] {
  RegisterDialogControl(QStringLiteral("TbrTestEdit"), [] { return std::make_unique<TbrTestEdit>(); }, nullptr,
                        QString());
  RegisterDialogControl(QStringLiteral("TbrTestComponent"), [] { return std::make_unique<TbrTestComponent>(); },
                        nullptr, QString());
  return true;
}();

class DialogPageTest : public ::testing::Test {
protected:
  void SetUp() override {
    ResetRunState();
    report_.ShowProgress = false;  // the windows these tests answer are the designer's and the dialog page's
    build_.AddBand(btReportTitle, QStringLiteral("Title1"), 0, 40);
    build_.AddMemo(QStringLiteral("库房：[Edit1.Text]"), 20, 0, 300, 20);
    // The new page has to land at index 1, since Dialog() looks for it there.
    TbrPage* dialog = report_.Pages().GetPage(report_.Pages().Add());
    dialog->PageType = ptDialog;
    dialog->Caption = QStringLiteral("选择库房");
    auto edit = CreateObjectOfType(brtype::AddIn, QStringLiteral("TbrTestEdit"));
    edit->Name = QStringLiteral("Edit1");
    edit->SetBounds(10, 10, 150, 22);
    dialog->Add(std::move(edit));
  }
  // Looked up each time: a build reloads the template, which replaces its pages.
  TbrPage* Dialog() const { return report_.Pages().GetPage(1); }
  TbrTestEdit* Edit1() const { return static_cast<TbrTestEdit*>(Dialog()->FindObject(QStringLiteral("Edit1"))); }

  TTestDialogSink sink_;
  TComponent owner_;
  // Declaration order matters here: report_ is built from owner_ and build_ from report_, and
  // destruction runs the other way round.
  TbrReport report_{&owner_};
  ReportBuilder build_{report_};
};

// The window shows before the build with the page's controls; what the user
// typed reaches the report's expressions.
TEST_F(DialogPageTest, ShownBeforeTheBuildItsAnswerReachesTheReport) {
  QString shownCaption;
  sink_.OnModal = [&](TCustomForm* window) {
    shownCaption = window->Caption();
    // While the window is up, the edit is parented to it; after PrepareReport returns, the parent
    // is null again.
    EXPECT_EQ(Edit1()->Edit().Parent(), window);
    Edit1()->Edit().SetText(QStringLiteral("三号库房"));
    window->SetModalResult(mrOk);
  };
  ASSERT_TRUE(report_.PrepareReport()) << RunState().ErrorMessage.toStdString();
  EXPECT_EQ(sink_.ModalCount, 1);
  EXPECT_EQ(shownCaption, QStringLiteral("选择库房"));
  EXPECT_EQ(TextsOfPage(report_, 0), QStringList{QStringLiteral("库房：三号库房")});
  EXPECT_EQ(Edit1()->Edit().Parent(), nullptr) << "the control is taken back from the window";
}

// The sink answers mrCancel throughout, so a window shown in the second or third build would make
// that build fail. ModalCount therefore stays at 1 from the first, cancelled run.
TEST_F(DialogPageTest, CancelledOrAnsweredByItsScriptTheWindowDecidesTheBuild) {
  sink_.OnModal = [](TCustomForm* window) { window->SetModalResult(mrCancel); };
  EXPECT_FALSE(report_.PrepareReport());
  EXPECT_EQ(report_.EMFPages.Count(), 0);

  Dialog()->Script->SetText(QStringLiteral("MODALRESULT := mrOk"));
  EXPECT_TRUE(report_.PrepareReport()) << RunState().ErrorMessage.toStdString();
  EXPECT_EQ(sink_.ModalCount, 1) << "a result set by the script closes the page unseen";

  Dialog()->Visible = false;
  // With the script cleared, the last success rests on the page being invisible, not on a result
  // set by the script.
  Dialog()->Script->Clear();
  EXPECT_TRUE(report_.PrepareReport());
  EXPECT_EQ(sink_.ModalCount, 1);
}

TEST_F(DialogPageTest, ControlsAreWrittenAndReadWithTheirClassNames) {
  auto component = CreateObjectOfType(brtype::AddIn, QStringLiteral("TbrTestComponent"));
  component->Name = QStringLiteral("Component1");
  Dialog()->Add(std::move(component));
  TMemoryStream first;
  report_.SaveToStream(first);
  // Saving leaves the position at the end of the stream, so it is rewound before loading.
  first.SetPosition(0);
  TbrReport loaded;
  loaded.LoadFromStream(first);
  EXPECT_NE(dynamic_cast<TbrTestEdit*>(loaded.FindObject(QStringLiteral("Edit1"))), nullptr);
  EXPECT_NE(dynamic_cast<TbrTestComponent*>(loaded.FindObject(QStringLiteral("Component1"))), nullptr);
  TMemoryStream second;
  loaded.SaveToStream(second);
  // Save, load and save again must give identical bytes, which also catches properties lost or
  // reordered on the way.
  EXPECT_EQ(second.Bytes(), first.Bytes());
}

// The designer's page shows a picture of the control; a non-visual one
// keeps its 28-pixel tile whatever size it was given.
TEST_F(DialogPageTest, ControlsDrawTheirPictureOnThePage) {
  RunState().CurrentPage = Dialog();
  TbrTestEdit* edit = Edit1();
  edit->Edit().SetText(QStringLiteral("WWWW"));
  TBitmap bitmap(200, 60);
  TCanvas* canvas = bitmap.Canvas();
  // Fuchsia marks pixels that no control has painted.
  canvas->Brush()->SetColor(clFuchsia);
  canvas->FillRect(Rect(0, 0, 200, 60));
  edit->Draw(canvas);
  int white = 0, dark = 0;
  // The loops cover the edit's bounds, x 10 to 159 and y 10 to 31: 150 * 22 = 3300 pixels, of
  // which more than 1650 must be white.
  for (int y = 10; y < 32; ++y)
    for (int x = 10; x < 160; ++x) {
      const TColor pixel = canvas->Pixels(x, y);
      white += pixel == clWhite;
      // Dark means the two low colour bytes are both below 0x60; fuchsia and white have 0xFF in
      // the lowest byte and so are not counted.
      dark += (pixel & 0xFF) < 0x60 && ((pixel >> 8) & 0xFF) < 0x60;
    }
  EXPECT_GT(white, 150 * 22 / 2) << "the edit's field";
  EXPECT_GT(dark, 20) << "its text";
  EXPECT_EQ(canvas->Pixels(5, 5), clFuchsia);

  edit->WriteProperty(QStringLiteral("Visible"), Variant(false));
  EXPECT_FALSE(edit->Edit().Visible());

  TbrTestComponent component;
  component.SetBounds(100, 5, 60, 50);
  component.Draw(canvas);
  EXPECT_EQ(std::pair(component.Width, component.Height), std::pair(28, 28));
  EXPECT_NE(canvas->Pixels(110, 15), clFuchsia);
  // The point lies inside the requested 60 by 50 area but outside the 28-pixel tile, which ends at
  // x 127 and y 32, so it must still be background.
  EXPECT_EQ(canvas->Pixels(140, 40), clFuchsia);
}

}  // namespace

/*
 * Checks how the designer form handles dialog pages: the tools offered, inserting controls, the
 * page colour and grid, keys pressed in the page's own window, and the command that adds such a
 * page. A small button control is registered as an add-in so that the object toolbar has a dialog
 * tool to offer. The fixture makes a report with one ordinary page, names it as the current report
 * and only then builds the designer form; DialogPage adds the dialog page and makes it current.
 * Mouse actions go straight to the workspace, while keys are sent to the widget.
 */
#include "platform/rtl/variant.h"
#include "platform/ui/controls/button.h"
#include "platform/ui/graphics/color.h"
#include "report/designer/designer_clipboard.h"
#include "report/designer/designer_form.h"
#include "report/designer/designer_page.h"
#include "report/designer/editor_settings.h"
#include "report/designer/workspace_state.h"
#include "report/engine/globals.h"
#include "report/engine/object_factory.h"
#include "report/engine/page.h"
#include "report/engine/report.h"
#include "report/engine/strings.h"
#include "report/objects/control_view.h"
#include "report/objects/view.h"
#include "report/windows/docking.h"
#include "tests/report/designer_dialog_support.h"
#include "tests/support/key_input.h"

#include <QtCore/QDir>
#include <QtCore/QString>
#include <QtGui/QColor>
#include <QtGui/QImage>
#include <QtWidgets/QWidget>
#include <array>
#include <cstdint>
#include <gtest/gtest.h>
#include <memory>

namespace {

// A dialog control as a concrete class would be: a button of its own size.
class TbrTestButtonControl : public TbrControl {
public:
  // AddInClass carries the name under which the class is registered. The 75 by 25 set here is the
  // size a plain click has to give the inserted control.
  TbrTestButtonControl() : button_(std::make_unique<TButton>(nullptr)) {
    AddInClass = QStringLiteral("TbrTestButtonControl");
    button_->SetCaption(QStringLiteral("确定"));
    SetControl(button_.get());
    Width = 75;
    Height = 25;
  }

private:
  std::unique_ptr<TButton> button_;
};

// The object toolbar's tool of the test control.
int ButtonControlTool() {
  // The static initialiser registers the control once per process, however many tests ask for it.
  // A tool's number is AddInToolBase plus the class's index in the add-in list, so it is looked up
  // by class name; -1 means it was not found.
  static const int tool = [] {
    RegisterDialogControl(
        QStringLiteral("TbrTestButtonControl"), [] { return std::make_unique<TbrTestButtonControl>(); }, nullptr,
        QStringLiteral("按钮"));
    for (int i = 0; i < AddInObjectCount(); ++i)
      if (AddInObject(i).ClassName == u"TbrTestButtonControl") return AddInToolBase + i;
    return -1;
  }();
  return tool;
}

int BarCodeTool() {
  for (int i = 0; i < AddInObjectCount(); ++i)
    if (AddInObject(i).ClassName == u"TbrBarCodeView") return AddInToolBase + i;
  return -1;
}

class DesignerDialogFormTest : public ::testing::Test {
protected:
  void SetUp() override {
    ResetRunState();
    // Registration comes before the designer form is built, so that its object toolbar can include
    // a button for the control.
    buttonTool_ = ButtonControlTool();
    report_.Pages().Add();
    RunState().CurrentReport = &report_;
    // The form is given only the mode, 1 for a template; the report it works on is the one set in
    // RunState just before.
    form_ = std::make_unique<TbrDesignerForm>(1);
  }
  // The restrictions are global and would otherwise carry over to designers made by later tests.
  void TearDown() override { DesignerRestrictions() = 0; }

  TbrPage& DialogPage() {
    form_->AddDialogForm();
    return *form_->CurPage();
  }
  TbrView* InsertButtonControl(int left, int top) {
    form_->SetTool(buttonTool_, false);
    // Pressing and releasing at the same point is a click, not a drag. The inserted control is
    // left selected, which is how the caller gets it.
    form_->Workspace().MouseDown(left, top, false, false);
    form_->Workspace().MouseUp(left, top);
    return form_->Workspace().Selection().back();
  }
  // The standard toolbar's button with the hint.
  TbrTBButton* StandardButton(TbrDesignerForm& form, int hint) {
    for (int i = 0; i < form.ComponentCount(); ++i) {
      auto* button = dynamic_cast<TbrTBButton*>(form.Components(i));
      // Hints are compared as localized text, and the parent's name limits the search to the
      // standard toolbar, as another bar could have a button with the same hint.
      if (button && button->Parent()->Name() == u"StandardBar" && button->Hint() == LoadLocalizedString(hint))
        return button;
    }
    return nullptr;
  }

  // Declared first, so the settings folder is in place before the report and the form exist and
  // outlasts both. form_ comes last and is destroyed before the report it shows.
  ConfigDirScope config_;
  TbrReport report_;
  int buttonTool_ = -1;
  std::unique_ptr<TbrDesignerForm> form_;
};

TEST_F(DesignerDialogFormTest, TheObjectToolbarOffersTheDialogControlsOnADialogFormOnly) {
  ASSERT_GE(buttonTool_, AddInToolBase);
  const int reportTools[] = {brtype::Memo, brtype::Band, brtype::Picture, brtype::SubReport, LineTool, BarCodeTool()};
  const auto expectTools = [&](bool dialogForm) {
    EXPECT_TRUE(form_->ToolButton(SelectTool)->Visible());
    for (int tool : reportTools) EXPECT_EQ(form_->ToolButton(tool)->Visible(), !dialogForm) << tool;
    EXPECT_EQ(form_->ToolButton(buttonTool_)->Visible(), dialogForm);
  };
  expectTools(false);
  // Picks the text tool on the report page, so that switching to the dialog page has to drop a
  // tool that is about to be hidden.
  form_->SetTool(brtype::Memo, true);
  DialogPage();
  expectTools(true);
  EXPECT_EQ(form_->Workspace().Tool, SelectTool) << "the hidden text tool no longer inserts";
  form_->SetCurPage(0);
  expectTools(false);
  form_->SetCurPage(1);
  expectTools(true);
  // A floating toolbar's window follows the bar's new length.
  auto* bar = dynamic_cast<TbrToolBar*>(form_->FindComponent(QStringLiteral("ObjectsBar")));
  bar->Float(300, 200);
  // Measured on the dialog page, which offers fewer tools; the report page must make the bar
  // longer.
  const int dialogLength = bar->Width();
  form_->SetCurPage(0);
  EXPECT_GT(bar->Width(), dialogLength);
  // The bar's Left is the margin on either side: a bar 200 wide at Left 3 needs a client width of
  // 206.
  EXPECT_EQ(bar->GetFloatWindow()->ClientWidth(), bar->Width() + 2 * bar->Left()) << "the bar fills it within its frame";

  // The old form goes before the pages are reordered, so it never holds a page index that has
  // changed under it. The new form must choose the right tools from its first page, without a page
  // switch.
  form_.reset();
  report_.Pages().Move(1, 0);  // a report that starts with its dialog form
  form_ = std::make_unique<TbrDesignerForm>(1);
  expectTools(true);
}

// A click inserts the control at its own size, a drag at the dragged
// rectangle; neither opens an editor, and each insertion undoes.
TEST_F(DesignerDialogFormTest, DialogControlsGoInAtTheirOwnSizeOrTheDraggedOne) {
  TbrPage& dialog = DialogPage();
  TbrView* clicked = InsertButtonControl(48, 64);
  EXPECT_EQ((std::array{clicked->Left, clicked->Top, clicked->Width, clicked->Height}), (std::array{48, 64, 75, 25}));
  EXPECT_NE(dynamic_cast<TbrTestButtonControl*>(clicked), nullptr);
  EXPECT_EQ(form_->Workspace().Tool, SelectTool);

  form_->SetTool(buttonTool_, false);
  // The drag from 160,40 to 240,80 gives a size of 80 by 40 in place of the control's own 75 by
  // 25. The tool was set again because each insertion returns to the selection tool.
  form_->Workspace().MouseDown(160, 40, false, false);
  form_->Workspace().MouseMove(240, 80, false);
  form_->Workspace().MouseUp(240, 80);
  ASSERT_EQ(dialog.Count(), 2);
  const TbrView* dragged = dialog.Object(1);
  EXPECT_EQ((std::array{dragged->Left, dragged->Top, dragged->Width, dragged->Height}), (std::array{160, 40, 80, 40}));
  form_->Undo();
  form_->Undo();
  EXPECT_EQ(dialog.Count(), 0);
}

TEST_F(DesignerDialogFormTest, TheWorkspaceShowsTheFormsColourUnderTheGrid) {
  form_->Show();
  TbrPage& dialog = DialogPage();
  // Moving between windows gives the workspace a new widget.
  const auto pixel = [this](int x, int y) { return QColor(form_->PageView()->Handle()->grab().toImage().pixel(x, y)); };
  EXPECT_EQ(pixel(2, 2), ColorToQColor(clBtnFace)) << "a new form has the button face";
  // Goes through the designer's property command, not the page's field, so the test covers the way
  // from a property edit to the drawn colour.
  form_->ApplyProperty(QStringLiteral("Color"), Variant(static_cast<int>(clYellow)));
  ASSERT_EQ(static_cast<TColor>(dialog.Color), clYellow);
  struct Case {
    bool gridShown;
    int gridSize;
  } cases[] = {{false, 4}, {true, 4}, {true, 18}, {true, 8}};
  for (const Case& c : cases) {
    TbrDesignerSettings settings = form_->Settings();
    settings.GridShow = c.gridShown;
    settings.GridSize = c.gridSize;
    form_->ApplySettings(settings);
    form_->SetCurPage(1);
    // Pixel 2,2 lies off the grid for each size used, so it shows the form's colour. The pixel at
    // gridSize on both axes is on the grid and turns black only while the grid is shown.
    EXPECT_EQ(pixel(2, 2), QColor(Qt::yellow)) << c.gridSize;
    EXPECT_EQ(pixel(c.gridSize, c.gridSize), c.gridShown ? QColor(Qt::black) : QColor(Qt::yellow)) << c.gridSize;
  }
  InsertButtonControl(16, 16);
  form_->PageView()->Invalidate();
  // The two pictures are for looking at; nothing is checked against them.
  form_->PageView()->Handle()->window()->grab().save(QDir::temp().filePath(QStringLiteral("designer-dialog-form.png")));
  form_->Handle()->grab().save(QDir::temp().filePath(QStringLiteral("designer-dialog-tools.png")));
  form_->SetCurPage(0);
  EXPECT_EQ(pixel(2, 2), QColor(Qt::white)) << "a report page stays white";
}

// The form's own window has no menu: its keys run the designer's key commands once each.
TEST_F(DesignerDialogFormTest, TheFormsWindowTakesTheDesignersKeys) {
  form_->Show();
  TbrPage& dialog = DialogPage();
  // The control is followed by name, not by pointer, because it is cut from the page and brought
  // back by undo before it is looked up again.
  const QString name = InsertButtonControl(48, 64)->Name;
  QWidget* view = form_->PageView()->Handle();
  ASSERT_NE(view->window(), form_->Handle()) << "the workspace sits in the form's window";
  // The counts show that each key acts once: a paste run twice would leave three controls, and
  // Ctrl+Right run twice would move Left from 48 to 50 instead of 49. One undo brings back both
  // controls of the cut.
  PressKey(view, Qt::Key_C, Qt::ControlModifier);
  EXPECT_FALSE(ClipboardEmpty());
  PressKey(view, Qt::Key_V, Qt::ControlModifier);
  ASSERT_EQ(dialog.Count(), 2);
  PressKey(view, Qt::Key_A, Qt::ControlModifier);
  EXPECT_EQ(form_->Workspace().Selection().size(), 2U);
  PressKey(view, Qt::Key_X, Qt::ControlModifier);
  EXPECT_EQ(dialog.Count(), 0);
  PressKey(view, Qt::Key_Z, Qt::ControlModifier);
  ASSERT_EQ(dialog.Count(), 2);
  form_->SelectObject(name);
  PressKey(view, Qt::Key_Right, Qt::ControlModifier);
  EXPECT_EQ(dialog.FindObject(name)->Left, 49);
  PressKey(view, Qt::Key_Delete);
  EXPECT_EQ(dialog.Count(), 1);
}

TEST_F(DesignerDialogFormTest, TheStandardToolbarAddsADialogFormInFullModeWithoutTheRestriction) {
  TbrTBButton* button = StandardButton(*form_, 53193);
  ASSERT_NE(button, nullptr);
  EXPECT_EQ(button->Hint(), QStringLiteral("添加对话框"));
  ASSERT_NE(button->Glyph(), nullptr);
  button->Click();
  ASSERT_EQ(report_.Pages().Count(), 2);
  EXPECT_EQ(report_.Pages().GetPage(1)->PageType, ptDialog);
  EXPECT_EQ(form_->CurPageIndex(), 1);
  EXPECT_TRUE(form_->GetModified());

  // Either condition alone disables the button: the page restriction in full mode, or mode 0
  // without restrictions. The restriction is set before each designer is built.
  struct Case {
    std::uint8_t mode;
    std::uint16_t restrictions;
  } barred[] = {{1, drAddPages}, {0, 0}};
  for (const Case& c : barred) {
    DesignerRestrictions() = c.restrictions;
    TbrDesignerForm other(c.mode);
    EXPECT_FALSE(StandardButton(other, 53193)->Enabled()) << int(c.mode);
  }
}

}  // namespace

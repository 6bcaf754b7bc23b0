/*
 * Tests the designer window as a user meets it: settings, toolbars, menus, inspector, field list,
 * status bar and mouse handling. The fixture puts a one-page report with one memo into the shared
 * run state and opens a designer on it; replacing that designer with a new one is how the tests
 * find out what was remembered. Input is sent as Qt events or menu clicks, and drawing is checked
 * by grabbing widgets into images and comparing single pixels. The window hooks and the locale
 * object are shared between tests, so a test that changes them puts them back at its end.
 */
#include "platform/rtl/registry.h"
#include "platform/ui/controls/menus.h"
#include "platform/ui/controls/shortcut.h"
#include "platform/ui/controls/status_bar.h"
#include "platform/ui/core/control.h"
#include "platform/ui/core/form.h"
#include "platform/ui/core/keys.h"
#include "platform/ui/core/screen.h"
#include "platform/ui/core/win_control.h"
#include "platform/ui/graphics/bitmap.h"
#include "platform/ui/graphics/canvas.h"
#include "platform/ui/graphics/color.h"
#include "report/designer/designer_form.h"
#include "report/designer/designer_glyphs.h"
#include "report/designer/designer_page.h"
#include "report/designer/designer_windows.h"
#include "report/designer/workspace_state.h"
#include "report/designer/editor_settings.h"
#include "report/designer/field_windows.h"
#include "report/designer/inspector.h"
#include "report/engine/globals.h"
#include "report/engine/object_factory.h"
#include "report/engine/page.h"
#include "report/engine/strings.h"
#include "report/engine/report.h"
#include "report/objects/memo_view.h"
#include "report/windows/docking.h"
#include "report/windows/placement.h"

#include "tests/report/designer_dialog_support.h"
#include "tests/report/report_test_support.h"
#include "tests/support/qstring_printer.h"

#include <QtCore/QDir>
#include <QtCore/QStringList>
#include <QtGui/QColor>
#include <QtGui/QCursor>
#include <QtGui/QImage>
#include <QtGui/QMouseEvent>
#include <QtGui/QWheelEvent>
#include <QtWidgets/QApplication>
#include <QtWidgets/QMenu>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QScrollBar>
#include <QtWidgets/QWhatsThis>
#include <QtWidgets/QWidget>
#include <algorithm>
#include <array>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <utility>
#include <vector>

namespace {

// A picture that shows something: more than its background colour.
bool ShowsSomething(const TBitmap& bitmap) {
  const QImage image = bitmap.ToImage();
  if (image.isNull()) return false;
  // The bottom-left pixel is taken as the background, so a picture of one flat colour counts as
  // showing nothing.
  const QRgb background = image.pixel(0, image.height() - 1);
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x)
      if (image.pixel(x, y) != background) return true;
  return false;
}

// Compares the whole value including alpha. Colours made with qRgb are opaque, so a transparent
// pixel of the same red, green and blue does not match.
bool HasPixel(const QImage& image, QRgb colour) {
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x)
      if (image.pixel(x, y) == colour) return true;
  return false;
}

// A designer on a one-page report, with the settings store in a folder of its own.
class DesignerSettingsTest : public ::testing::Test {
protected:
  void SetUp() override {
    ResetRunState();
    page_ = report_.Pages().GetPage(report_.Pages().Add());
    // The designer's constructor is given a number and no report, so the report must be in the run
    // state before OpenNew is called.
    RunState().CurrentReport = &report_;
    // The page owns the object; memo_ is a borrowed pointer that is good as long as the page keeps
    // it.
    memo_ = static_cast<TbrMemoView*>(page_->Add(CreateObjectOfType(brtype::Memo, QString())));
    memo_->SetBounds(36, 72, 72, 36);
    memo_->CreateUniqueName();
    OpenNew();
  }
  void OpenNew() {
    // The old designer must be gone before the new one is built. Without this line make_unique
    // would run first, and the new designer would read the store while the old one was still alive
    // and had not yet saved what it saves on its way out.
    form_.reset();
    form_ = std::make_unique<TbrDesignerForm>(1);
  }

  // The order of these members matters: they are destroyed from the last to the first, so the
  // designer goes while its report and the settings folder still exist.
  ConfigDirScope config_;
  TbrReport report_;
  TbrPage* page_ = nullptr;
  TbrMemoView* memo_ = nullptr;
  std::unique_ptr<TbrDesignerForm> form_;
};

TEST_F(DesignerSettingsTest, EveryToolbarButtonShowsAPictureOrItsCaptionAndHasAHint) {
  int buttons = 0;
  for (int i = 0; i < form_->ComponentCount(); ++i) {
    const auto* button = dynamic_cast<const TbrTBButton*>(form_->Components(i));
    if (!button) continue;
    ++buttons;
    const bool pictured = button->Glyph() && ShowsSomething(*button->Glyph());
    EXPECT_TRUE(pictured || !button->Caption().isEmpty()) << button->Hint().toStdString();
    const bool addIn = button->Parent()->Name() == u"ObjectsBar" && button->Tag() >= AddInToolBase;
    EXPECT_TRUE(addIn || !button->Hint().isEmpty()) << i;  // an add-in brings its own hint
  }
  // Guards the loop itself: if the cast matched no component, the checks above would pass without
  // testing anything.
  EXPECT_GT(buttons, 50);
}

TEST_F(DesignerSettingsTest, ColourButtonsShowTheirColourAndNoColourLeavesTheBarEmpty) {
  const QRgb mark = qRgb(255, 0, 0), blue = qRgb(0, 0, 255);
  for (int button = 0; button < 3; ++button) {
    // The glyph holds two 16 x 16 frames side by side, the normal one on the left and the disabled
    // one on the right, hence 32 x 16. The chosen colour belongs in the left frame alone.
    const QImage coloured = ColorButtonGlyph(button, clBlue)->ToImage();
    EXPECT_EQ(coloured.size(), QSize(32, 16));
    EXPECT_TRUE(HasPixel(coloured.copy(0, 0, 16, 16), blue)) << button;
    EXPECT_FALSE(HasPixel(coloured.copy(16, 0, 16, 16), blue)) << button;  // the disabled frame stays grey
    const QImage empty = ColorButtonGlyph(button, clNone)->ToImage();
    EXPECT_FALSE(HasPixel(empty, mark) || HasPixel(empty, blue)) << button;
  }
}

TEST_F(DesignerSettingsTest, TheLineToolShowsThePencil) {
  const QCursor pencil = Screen->Cursors(crPencil);
  // BitmapCursor is the shape Qt reports for a cursor made from a picture; a standard shape here
  // would mean that the pencil was not registered. The hot spot is the pixel that counts as the
  // mouse position, so it decides where a drawn line starts.
  EXPECT_EQ(pencil.shape(), Qt::BitmapCursor);
  EXPECT_FALSE(pencil.pixmap().isNull());
  EXPECT_EQ(pencil.hotSpot(), QPoint(0, 15));
}

TEST_F(DesignerSettingsTest, SettingsRoundTripAndValuesOutOfRangeReadAsTheirDefaults) {
  // The numbers chosen here differ from the defaults that the table below shows (4, 0, 1 and 5),
  // so a field that was not saved would come back different.
  TbrDesignerSettings changed;
  changed.GridSize = 18;
  changed.GridAlign = changed.GridShow = changed.EditAfterInsert = changed.BandTitles = false;
  changed.Units = unInches;
  changed.GrayButtons = changed.LocalizedPropNames = changed.UnlimitedHeight = true;
  changed.Selection = 0;
  changed.PagePosition = 4;
  changed.Save();
  EXPECT_TRUE(TbrDesignerSettings::Load() == changed);

  // A row names the key, the number stored, the field to look at and the number that must be read.
  // A grid size of 5 lies between accepted sizes and still reads as 4, so a range check would not
  // do. Selection 0 stays 0 while 2 reads as 1, so zero must not be taken for a missing value.
  struct Case { const char* ident; int stored; int TbrDesignerSettings::*field; int read; } cases[] = {
      {"GridSize", 0, &TbrDesignerSettings::GridSize, 4},      {"GridSize", 5, &TbrDesignerSettings::GridSize, 4},
      {"GridSize", 8, &TbrDesignerSettings::GridSize, 8},      {"Units", 3, &TbrDesignerSettings::Units, 0},
      {"Units", -1, &TbrDesignerSettings::Units, 0},           {"Units", 1, &TbrDesignerSettings::Units, 1},
      {"Selection", 2, &TbrDesignerSettings::Selection, 1},    {"Selection", 0, &TbrDesignerSettings::Selection, 0},
      {"PagePosition", 7, &TbrDesignerSettings::PagePosition, 5}, {"PagePosition", 3, &TbrDesignerSettings::PagePosition, 3},
  };
  for (const Case& c : cases) {
    TRegistryIniFile(RegistryRoot()).WriteInteger(DesignerSettingsSection(), QString::fromLatin1(c.ident), c.stored);
    EXPECT_EQ(TbrDesignerSettings::Load().*c.field, c.read) << c.ident << ' ' << c.stored;
  }
}

TEST_F(DesignerSettingsTest, LengthsShowInTheUnitsInTheInspectorAndTheStatusBarAndAreTypedInThem) {
  form_->Show();
  form_->SelectObject(memo_->Name);
  TbrInspForm& inspector = *form_->Inspector();
  // Gives the row's index by property name, or -1 when the inspector has no such row.
  const auto row = [&inspector](const char* name) {
    for (int i = 0; i < inspector.RowCount(); ++i)
      if (inspector.RowName(i) == QLatin1String(name)) return i;
    return -1;
  };
  // The memo's 36 pixels are 10 mm, and 10 / 25.4 shows as 0.39 inches; 72 pixels are 20 mm or
  // 0.79 inches. The bounds themselves stay in pixels, and the unit changes just the text.
  struct Case { int units; const char* name; const char* left; const char* place; const char* size; } cases[] = {
      {unPixels, "象素", "36", "36;72", "72;36"},
      {unMillimetres, "MM", "10.00", "10.00; 20.00", "20.00; 10.00"},
      {unInches, "英寸", "0.39", "0.39; 0.79", "0.79; 0.39"},
  };
  for (const Case& c : cases) {
    form_->SetUnits(c.units);
    EXPECT_EQ(form_->StatusBar()->Panels()->Items(0)->Text(), QString::fromUtf8(c.name));
    EXPECT_EQ(form_->StatusBar()->Panels()->Items(1)->Text(), QString::fromLatin1(c.place)) << c.units;
    EXPECT_EQ(form_->StatusBar()->Panels()->Items(2)->Text(), QString::fromLatin1(c.size)) << c.units;
    EXPECT_EQ(inspector.RowText(row("Left")), QString::fromLatin1(c.left)) << c.units;
  }
  form_->SetUnits(unMillimetres);
  inspector.SelectRow(row("Width"));
  // The typed number is taken in the current unit: 5 mm x 36 / 10 gives 18 pixels.
  inspector.CommitRowText(QStringLiteral("5"));
  EXPECT_EQ(memo_->Width, 18);
}

TEST_F(DesignerSettingsTest, ToolbarPlacementsAndVisibilitySurviveANewDesigner) {
  // Looks the bar up in form_ at the time of the call, so after OpenNew it finds the new
  // designer's bars. A pointer kept from before, such as leftDock, belongs to the old designer and
  // must not be used after that.
  const auto bar = [this](const char* name) {
    return dynamic_cast<TbrToolBar*>(form_->FindComponent(QString::fromLatin1(name)));
  };
  auto* leftDock = dynamic_cast<TbrDock*>(form_->FindComponent(QStringLiteral("LeftDock")));
  // Never placed: the standard toolbar keeps its row above the text toolbar.
  EXPECT_TRUE(bar("StandardBar")->IsVisible());
  EXPECT_LT(bar("StandardBar")->Top(), bar("TextBar")->Top());
  bar("AlignmentBar")->DockTo(leftDock, 0, 300);
  bar("TextBar")->SetIsVisible(false);
  OpenNew();
  EXPECT_EQ(bar("AlignmentBar")->Dock()->Name(), QStringLiteral("LeftDock"));
  EXPECT_FALSE(bar("TextBar")->IsVisible());
  EXPECT_TRUE(bar("FrameBar")->IsVisible());
}

TEST_F(DesignerSettingsTest, TheExtraToolsToolbarShowsOnlyWithTheInsertFieldsTool) {
  const auto extraTools = [this] {
    return dynamic_cast<TbrToolBar*>(form_->FindComponent(QStringLiteral("ExtraToolsBar")));
  };
  EXPECT_FALSE(extraTools()->IsVisible());
  // The hook is set before OpenNew because a new designer is what is checked for the toolbar. An
  // empty function is enough: its presence decides, not what it does.
  DesignerWindows().InsertFields = [](TbrDesignerForm&) {};
  OpenNew();
  EXPECT_TRUE(extraTools()->IsVisible());
  // The hooks outlive the fixture, so they are cleared for the tests that follow.
  DesignerWindows() = {};
}

TEST_F(DesignerSettingsTest, EachNotchOfTheWheelScrollsThePageEightPixels) {
  form_->Show();
  QWidget* page = form_->PageView()->Handle();
  auto* scroller = form_->Handle()->findChild<QScrollArea*>();
  ASSERT_NE(scroller, nullptr);
  // Starting at 40 leaves room to scroll both ways without reaching the upper end.
  scroller->verticalScrollBar()->setValue(40);
  // Qt counts 120 for one notch, and a negative delta turns towards the user. So -120 moves the
  // bar from 40 to 48, and 240, two notches back, from 48 to 32.
  const auto turn = [page](int delta) {
    QWheelEvent wheel(QPointF(5, 5), page->mapToGlobal(QPointF(5, 5)), QPoint(), QPoint(0, delta), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(page, &wheel);
  };
  turn(-120);
  EXPECT_EQ(scroller->verticalScrollBar()->value(), 48);
  turn(240);
  EXPECT_EQ(scroller->verticalScrollBar()->value(), 32);
}

TEST_F(DesignerSettingsTest, TheFieldListOverTheInspectorsColumnSharesTheWorkspaceHeightWithIt) {
  form_->Show();
  TbrInspForm& inspector = *form_->Inspector();
  // The designer is passed as the owner, so the test does not delete the window itself.
  auto* fields = new TbrInsFieldsForm(form_.get());
  // The inspector spans 600 to 780 across and the field list 650 to 830, so they share a column.
  // The field list starts higher and therefore gets the upper place.
  inspector.SetBounds(600, 300, 180, 200);
  fields->SetBounds(650, 100, 180, 150);  // above the inspector, over its right edge
  form_->StackToolWindows();
  const int top = form_->PageView()->Parent()->ClientToScreen(TPoint{0, 0}).Y;
  // The two windows share the workspace's height less 2. The field list keeps its 150 and moves to
  // the top; the inspector starts right below it and takes what is left. Neither changes its left
  // edge.
  const int height = form_->PageView()->Parent()->Height() - 2;
  EXPECT_EQ((std::array{fields->Left(), fields->Top(), fields->Height()}), (std::array{650, top, 150}));
  EXPECT_EQ((std::array{inspector.Left(), inspector.Top(), inspector.Height()}),
            (std::array{600, top + 150, height - 150}));

  fields->SetBounds(100, 100, 180, 150);  // elsewhere: nothing moves
  form_->StackToolWindows();
  EXPECT_EQ(fields->Top(), 100);
  EXPECT_EQ(inspector.Top(), top + 150);
}

TEST_F(DesignerSettingsTest, TheInspectorKeepsItsSplitAtLeastTwentyItsPlaceAndBeingClosed) {
  const QString section = QStringLiteral("Form\\TbrInspForm");
  // SetUp has already built the designer, so the stored split has to be picked up when the
  // inspector is shown. The 10 is below the least split and comes out as 20.
  TRegistryIniFile(RegistryRoot()).WriteInteger(section, QStringLiteral("SplitPos"), 10);
  form_->Show();
  EXPECT_EQ(form_->Inspector()->SplitPosition(), 20);
  form_->Inspector()->SetSplitPosition(120);
  form_->Inspector()->SetBounds(40, 50, 200, 300);
  OpenNew();
  form_->Show();
  EXPECT_EQ(form_->Inspector()->SplitPosition(), 120);
  EXPECT_EQ((std::array{form_->Inspector()->Left(), form_->Inspector()->Top()}), (std::array{40, 50}));
  form_->Inspector()->Hide();
  OpenNew();
  form_->Show();
  // An inspector that was hidden at the last close is not created again, so Inspector() may return
  // null and callers have to allow for it.
  EXPECT_EQ(form_->Inspector(), nullptr);
}

TEST_F(DesignerSettingsTest, ADoubleClickOnTheUnitsPanelCyclesTheUnitsAndElsewhereDoesNot) {
  form_->Show();
  QWidget* bar = form_->StatusBar()->Handle();
  const auto doubleClick = [bar](int x) {
    // Sends a press, a release and then the double-click event that Qt delivers in place of a
    // second press. The release reports no button as held.
    for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease, QEvent::MouseButtonDblClick}) {
      QMouseEvent event(type, QPointF(x, 5), bar->mapToGlobal(QPointF(x, 5)), Qt::LeftButton,
                        type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton, Qt::NoModifier);
      QApplication::sendEvent(bar, &event);
    }
  };
  // The rows build on one another. Starting from pixels, x = 20 gives millimetres, x = 100 lies
  // outside the units panel and changes nothing, and two more at 20 go on to inches and back to
  // pixels.
  struct Case { int x; int units; } cases[] = {{20, unMillimetres}, {100, unMillimetres}, {20, unInches}, {20, unPixels}};
  for (const Case& c : cases) {
    doubleClick(c.x);
    EXPECT_EQ(form_->Settings().Units, c.units) << c.x;
  }
}

TEST_F(DesignerSettingsTest, TheGridShowsADotAtEachGridPointWhileItIsShown) {
  form_->Show();
  // Dots stand where both coordinates are multiples of the grid size: 204 and 404 for 4, 200 and
  // 400 for 8, 198 = 11 x 18 and 396 = 22 x 18 for 18. The other points miss by a few pixels, and
  // the last row repeats the first with the grid hidden.
  struct Case { int grid; bool shown; int x, y; bool black; } cases[] = {
      {4, true, 204, 404, true},   {4, true, 206, 404, false}, {8, true, 200, 400, true}, {8, true, 204, 400, false},
      {18, true, 198, 396, true},  {18, true, 200, 400, false}, {4, false, 204, 404, false},
  };
  for (const Case& c : cases) {
    TbrDesignerSettings settings = form_->Settings();
    settings.GridSize = c.grid;
    settings.GridShow = c.shown;
    form_->ApplySettings(settings);
    const QImage page = form_->PageView()->Handle()->grab().toImage();
    EXPECT_EQ(page.pixel(c.x, c.y) == qRgb(0, 0, 0), c.black) << c.grid << ' ' << c.x;
  }
}

TEST_F(DesignerSettingsTest, TheToolbarsMenuTicksHidesAndShowsTheInspector) {
  form_->Show();
  TMenuItem* item = nullptr;
  // A std::function, since a lambda cannot call itself by name. The search does not stop at a
  // match, so the last item with the caption wins.
  const std::function<void(TMenuItem*)> find = [&](TMenuItem* parent) {
    for (int i = 0; i < parent->Count(); ++i) {
      if (parent->Items(i)->Caption() == LoadLocalizedString(53184)) item = parent->Items(i);
      find(parent->Items(i));
    }
  };
  find(form_->Menu()->Items());
  ASSERT_NE(item, nullptr);
  EXPECT_TRUE(item->Checked());
  // The first click hides the inspector and the second shows it again. Hiding it from the menu
  // keeps the window, so Inspector() can still be asked.
  for (bool shown : {false, true}) {
    item->Click();
    EXPECT_EQ(form_->Inspector()->Visible(), shown);
    EXPECT_EQ(item->Checked(), shown);
  }
}

// Follows Qt's rule for mouse events: a move names no button as its cause but reports the left one
// as held, while a release names the left one and reports none as held.
void SendLeftButton(QWidget* widget, QEvent::Type type, const QPoint& at) {
  const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
  QMouseEvent event(type, QPointF(at), QPointF(widget->mapToGlobal(at)), type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton,
                    held, Qt::NoModifier);
  QApplication::sendEvent(widget, &event);
}

TEST_F(DesignerSettingsTest, WithoutContentsWhileMovingADragShowsThePageAsPressedUnderTheSelectionsOutline) {
  // A solid red fill lets a single pixel tell whether the memo's contents were drawn there.
  memo_->FillColor = clRed;
  form_->Show();
  QWidget* view = form_->PageView()->Handle();
  const QRgb red = qRgb(255, 0, 0), silver = qRgb(192, 192, 192);
  // The memo stands at (36, 72), 72 x 36: moved by its middle, sized by its bottom-right corner.
  struct Case {
    QPoint press, release;
    TRect bounds;        // after the drag
    QPoint leftBehind;   // covered at the press only
    QPoint reached;      // covered after the drag only
    QPoint outline;      // on the new bounds' left or right edge
  } cases[] = {
      {{50, 90}, {90, 130}, {76, 112, 148, 148}, {40, 80}, {100, 130}, {76, 130}},
      {{108, 108}, {148, 148}, {36, 72, 148, 148}, {}, {130, 130}, {148, 130}},
  };
  // Both drags go 40 right and 40 down. Moving takes (36, 72) to (76, 112) with the size
  // unchanged; sizing takes the corner from (108, 108) to (148, 148) and leaves the top left
  // alone. A growing object uncovers nothing, so that row has a null leftBehind and skips those
  // checks.
  for (const Case& c : cases)
    for (int selection : {0, 1}) {
      TbrDesignerSettings settings = form_->Settings();
      settings.Selection = selection;
      form_->ApplySettings(settings);
      // The round before has moved or resized the memo, so it is put back before it is selected
      // and pressed.
      memo_->SetBounds(36, 72, 72, 36);
      form_->SelectObject(memo_->Name);
      SendLeftButton(view, QEvent::MouseButtonPress, c.press);
      SendLeftButton(view, QEvent::MouseMove, c.release);
      const QImage during = view->grab().toImage();
      const TRect bounds{memo_->Left, memo_->Top, memo_->Left + memo_->Width, memo_->Top + memo_->Height};
      EXPECT_EQ(bounds, c.bounds) << "the object follows the mouse either way";
      if (!c.leftBehind.isNull()) {
        // Comparing two conditions checks both modes at once: with selection 0 the pixel must be
        // red, with 1 it must not. Further down the same form is used for the new place and for
        // the silver outline.
        EXPECT_EQ(during.pixel(c.leftBehind) == red, selection == 0) << "the object as it was at the press";
      }
      EXPECT_EQ(during.pixel(c.reached) == red, selection == 1) << "the object with its contents where it goes";
      EXPECT_EQ(during.pixel(c.outline) == silver, selection == 0) << "the outline where it goes";
      SendLeftButton(view, QEvent::MouseButtonRelease, c.release);
      const QImage after = view->grab().toImage();
      if (!c.leftBehind.isNull()) {
        // After the release both modes must look alike, with the memo gone from the old place and
        // drawn in the new one.
        EXPECT_NE(after.pixel(c.leftBehind), red) << selection;
      }
      EXPECT_EQ(after.pixel(c.reached), red) << selection;
      if (selection == 0) during.save(QDir::temp().filePath(QStringLiteral("designer-outline-drag.png")));
    }
}

TEST_F(DesignerSettingsTest, LocalizedPropertyNamesShowTheTranslationsOfTheStringTableWhileTheOptionIsOn) {
  // The table's entries run to the first empty one; those without a translation change nothing.
  GetLocaleObject().OnLocalize = [](int id, QString& text) {
    const char* entries[] = {"Left=左边", "Nothing", "Top=", "Width=宽度"};
    // Id 58005 gets no text and so ends the table. The entry for Height at 58006 lies behind that
    // gap and must not be found, which is why Height stays untranslated in both cases.
    if (id >= 58001 && id <= 58004) text = QString::fromUtf8(entries[id - 58001]);
    if (id == 58006) text = QStringLiteral("Height=高度");
  };
  form_->Show();
  form_->SelectObject(memo_->Name);
  TbrInspForm& inspector = *form_->Inspector();
  // Finds the row by its internal name, which translation must leave alone, and returns the name
  // on display.
  const auto shown = [&inspector](const char* name) {
    for (int i = 0; i < inspector.RowCount(); ++i)
      if (inspector.RowName(i) == QLatin1String(name)) return inspector.RowDisplayName(i);
    return QString();
  };
  struct Case { bool on; const char* left; const char* top; const char* width; const char* height; } cases[] = {
      {false, "Left", "Top", "Width", "Height"}, {true, "左边", "Top", "宽度", "Height"}};
  for (const Case& c : cases) {
    TbrDesignerSettings settings = form_->Settings();
    settings.LocalizedPropNames = c.on;
    form_->ApplySettings(settings);
    EXPECT_EQ(shown("Left"), QString::fromUtf8(c.left)) << c.on;
    EXPECT_EQ(shown("Top"), QString::fromUtf8(c.top)) << c.on;
    EXPECT_EQ(shown("Width"), QString::fromUtf8(c.width)) << c.on;
    EXPECT_EQ(shown("Height"), QString::fromUtf8(c.height)) << c.on;
  }
  inspector.Handle()->grab().save(QDir::temp().filePath(QStringLiteral("designer-inspector-localized.png")));
  // The callback and the flag belong to the shared locale object, so both are put back for later
  // tests.
  GetLocaleObject().OnLocalize = {};
  GetLocaleObject().LocalizedPropNames = false;
}

TEST_F(DesignerSettingsTest, TheFieldListReopensWithATemplatesDesignerWhenItWasOpenAtTheLastClose) {
  // The designer has already been built by SetUp, yet its Show opens the field list, so the hooks
  // are looked up no earlier than that.
  InstallDesignerWindows();
  const auto fieldList = [this] { return dynamic_cast<TForm*>(form_->FindComponent(QStringLiteral("brInsFieldsForm"))); };
  form_->Show();
  ASSERT_NE(fieldList(), nullptr) << "open by default";
  EXPECT_TRUE(fieldList()->Visible());
  fieldList()->Close();
  QApplication::processEvents();
  // The closed window is deleted later, through a DeferredDelete event. processEvents does not
  // deliver that event when it is called outside an event loop, so it is sent explicitly;
  // otherwise the lookup below could still find the window.
  QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_EQ(fieldList(), nullptr);
  OpenNew();
  form_->Show();
  EXPECT_EQ(fieldList(), nullptr) << "closed at the last close";
  // Opens the list again, so that this time it is open when the designer closes and must come back
  // with the next one.
  DesignerWindows().FieldList(*form_);
  form_->Close();  // the designer's window goes before the designer
  OpenNew();
  form_->Show();
  ASSERT_NE(fieldList(), nullptr);
  EXPECT_TRUE(fieldList()->Visible());
  form_.reset();
  // The list was open at the last close, but a designer on prepared pages must not bring it up.
  form_ = std::make_unique<TbrDesignerForm>(0);  // one prepared page
  form_->Show();
  EXPECT_EQ(fieldList(), nullptr);
  DesignerWindows() = {};
}

// The menu item of the caption below parent, at any depth.
TMenuItem* MenuItemOf(TMenuItem* parent, int caption) {
  // Checks an item before the items below it and stops at the first match, so a caption used twice
  // finds the earlier one. Returns null when nothing matches.
  for (int i = 0; i < parent->Count(); ++i) {
    if (parent->Items(i)->Caption() == LoadLocalizedString(caption)) return parent->Items(i);
    if (TMenuItem* found = MenuItemOf(parent->Items(i), caption)) return found;
  }
  return nullptr;
}

// The drop-down of parent, shown, with the picture of the item's row.
struct ShownDropDown {
  // The image is a copy from the moment of showing, while Row asks the live menu. Rows and pixels
  // agree as long as the menu is not laid out again.
  QImage image;
  QMenu* menu;
  QRect Row(TMenuItem* item) const { return menu->actionGeometry(item->QtAction()); }
};

ShownDropDown ShowDropDown(QMenu* menu, const QString& pictureName) {
  // popup returns at once, unlike exec, and processEvents gives the menu its chance to lay itself
  // out before the grab. The menu stays open; the caller hides it.
  menu->popup(QPoint(10, 10));
  QApplication::processEvents();
  ShownDropDown shown{menu->grab().toImage(), menu};
  shown.image.save(QDir::temp().filePath(pictureName));
  return shown;
}

// Whether the glyph's drawn pixels (not its key colour) show at the corner.
bool ShowsGlyph(const QImage& image, const QPoint& corner, const QString& glyph) {
  const QImage picture = DesignerGlyph(glyph)->ToImage();
  // The glyph's bottom-left pixel gives its key colour, and pixels of that colour are skipped
  // because the menu shows through there. Counting the rest keeps a glyph made of nothing but key
  // colour from passing as shown.
  const QRgb key = picture.pixel(0, picture.height() - 1);
  int drawn = 0;
  for (int y = 0; y < picture.height(); ++y)
    for (int x = 0; x < picture.width(); ++x) {
      if (picture.pixel(x, y) == key) continue;
      if (image.pixel(corner + QPoint(x, y)) != picture.pixel(x, y)) return false;
      ++drawn;
    }
  return drawn > 0;
}

// Dark means a grey value below 100, enough to find text or a glyph without knowing its exact
// pixels. The loops include bottom() and right(), which for a QRect are the last row and column
// inside it.
bool DarkIn(const QImage& image, const QRect& area) {
  for (int y = area.top(); y <= area.bottom(); ++y)
    for (int x = area.left(); x <= area.right(); ++x)
      if (qGray(image.pixel(x, y)) < 100) return true;
  return false;
}

TEST_F(DesignerSettingsTest, MenuItemsShowTheGlyphsOfTheirCommandsTheirTicksAndTheirShortcutsInAColumn) {
  form_->InsertObjectAt(LineTool, TRect{10, 10, 100, 10});  // a step to undo
  // With nothing selected, Cut is disabled, which the check of its greyed glyph needs.
  form_->Workspace().ClearSelection();
  form_->RedrawPage();
  form_->Show();
  TMenuItem* root = form_->Menu()->Items();
  TMenuItem* edit = root->Items(1);
  const ShownDropDown editMenu = ShowDropDown(edit->QtMenu(), QStringLiteral("designer-edit-menu.png"));
  TMenuItem* undo = MenuItemOf(edit, 53164);
  TMenuItem* cut = MenuItemOf(edit, 53166);
  TMenuItem* remove = MenuItemOf(edit, 53169);
  const QRect undoRow = editMenu.Row(undo);
  EXPECT_EQ(undoRow.height(), 19);
  EXPECT_EQ(editMenu.Row(edit->Items(2)).height(), 10) << "a line";
  EXPECT_EQ(undoRow.width(), editMenu.Row(remove).width());
  // Centres the 16-pixel glyph in its row: for a height of 19, (19 - 16) / 2 is 1, so the corner
  // lies one pixel in and one down.
  const auto iconCorner = [](const QRect& row) { return row.topLeft() + QPoint(1, (row.height() - 16) / 2); };
  EXPECT_TRUE(ShowsGlyph(editMenu.image, iconCorner(undoRow), QStringLiteral("UNDO")));
  EXPECT_FALSE(cut->Enabled()) << "nothing is selected";
  EXPECT_FALSE(ShowsGlyph(editMenu.image, iconCorner(editMenu.Row(cut)), QStringLiteral("CUT"))) << "its disabled look";
  // The disabled glyph differs from the plain one but must still be there, so dark pixels are
  // looked for instead of an exact match.
  EXPECT_TRUE(DarkIn(editMenu.image, QRect(iconCorner(editMenu.Row(cut)), QSize(16, 16))));
  // The shortcuts' column starts right of the widest caption and its room.
  QImage measure(1, 1, QImage::Format_RGB32);
  // The one-pixel image merely gives the canvas a device to measure text with; nothing is drawn on
  // it.
  TCanvas canvas;
  canvas.AttachDevice(&measure);
  int widestCaption = 0;
  for (int i = 0; i < edit->Count(); ++i)
    widestCaption = std::max(widestCaption, canvas.TextWidth(StripHotkey(edit->Items(i)->Caption())) + 31);
  canvas.Detach();
  // With a widest caption of 60 pixels the column would start 60 + 31 + 6 = 97 pixels from the
  // row's left edge. The strip from 8 to 2 pixels before it must stay empty, so that captions and
  // shortcuts do not run together.
  const int shortcutLeft = undoRow.left() + widestCaption + 6;
  EXPECT_TRUE(DarkIn(editMenu.image, QRect(shortcutLeft, undoRow.top() + 2, 30, 14))) << "Ctrl+Z";
  EXPECT_FALSE(DarkIn(editMenu.image, QRect(shortcutLeft - 8, undoRow.top(), 7, 19)));
  const QRect removeRow = editMenu.Row(remove);
  EXPECT_FALSE(DarkIn(editMenu.image, QRect(QPoint(shortcutLeft - 8, removeRow.top()), removeRow.bottomRight())))
      << "no shortcut";
  editMenu.menu->hide();

  // A ticked item shows the tick, the selected one the highlight.
  TMenuItem* bars = MenuItemOf(root, 53177);
  QMenu* barsMenu = bars->QtMenu();
  // Made active before the picture is taken, so that one image holds both a ticked row and a
  // highlighted one.
  barsMenu->setActiveAction(bars->Items(1)->QtAction());
  const ShownDropDown toolbars = ShowDropDown(barsMenu, QStringLiteral("designer-toolbars-menu.png"));
  EXPECT_TRUE(bars->Items(0)->Checked());
  EXPECT_TRUE(ShowsGlyph(toolbars.image, iconCorner(toolbars.Row(bars->Items(0))), QStringLiteral("CHECK")));
  const QRect selected = toolbars.Row(bars->Items(1));
  // Sampled close to the top right corner, away from the caption, where the row shows its plain
  // background.
  EXPECT_EQ(toolbars.image.pixel(selected.right() - 2, selected.top() + 1), ColorToQColor(clHighlight).rgb());
  barsMenu->hide();

  // The page's right-button menu and the tabs' menu show theirs too.
  form_->SelectObject(memo_->Name);
  TPopupMenu* objectMenu = form_->PageView()->PopupMenu();
  // The menu is shown through its widget here, so its OnPopup handler is called by hand first. The
  // memo is now selected, and Cut must show its plain glyph instead of the disabled one.
  objectMenu->OnPopup(objectMenu);
  const ShownDropDown popup = ShowDropDown(objectMenu->PopupWidget(), QStringLiteral("designer-object-menu.png"));
  EXPECT_TRUE(ShowsGlyph(popup.image, iconCorner(popup.Row(objectMenu->Items()->Items(0))), QStringLiteral("CUT")));
  EXPECT_EQ(popup.Row(objectMenu->Items()->Items(0)).height(), 19);
  popup.menu->hide();
}

}  // namespace

namespace {

// The hints of a toolbar's controls from left to right.
QStringList HintsInOrder(TbrDesignerForm& form, const QString& barName) {
  auto* bar = dynamic_cast<TWinControl*>(form.FindComponent(barName));
  std::vector<TControl*> controls;
  for (int i = 0; i < bar->ControlCount(); ++i)
    if (!bar->Controls(i)->Hint().isEmpty()) controls.push_back(bar->Controls(i));
  // The order of Controls need not be the order on screen, so the controls are sorted by their
  // left edge. Those without a hint have been left out before this.
  std::sort(controls.begin(), controls.end(), [](TControl* a, TControl* b) { return a->Left() < b->Left(); });
  QStringList hints;
  for (TControl* control : controls) hints << control->Hint();
  return hints;
}

// Turns string ids into the texts in use, in the same order, so that a toolbar's hints can be
// compared with a list of ids.
QStringList Texts(const std::vector<int>& ids) {
  QStringList texts;
  for (int id : ids) texts << LoadLocalizedString(id);
  return texts;
}

// The captions' ids of a drop-down's items, 0 for a line.
std::vector<int> CaptionsInOrder(const TMenuItem& dropDown) {
  std::vector<int> ids;
  for (int i = 0; i < dropDown.Count(); ++i) {
    const QString caption = dropDown.Items(i)->Caption();
    int id = 0;
    // Looks the caption up among the known ids. One that is not listed gives 0, just like a line,
    // so a new item in these menus needs its id added here as well as in the expected order.
    for (int candidate : {53155, 53156, 53157, 53188, 53158, 53159, 53160, 53161, 53162, 53180, 53181, 53182, 53183,
                          53184, 53185, 53186, 53450})
      if (LoadLocalizedString(candidate) == caption) id = candidate;
    ids.push_back(id);
  }
  return ids;
}

}  // namespace

TEST_F(DesignerSettingsTest, ToolbarsAndMenusHoldTheirItemsInOrderWithTheirShortcuts) {
  // The page options button comes with its dialog, which this designer lacks.
  EXPECT_EQ(HintsInOrder(*form_, QStringLiteral("StandardBar")),
            Texts({53087, 53088, 53089, 53090, 53091, 53092, 53093, 53094, 53095, 53096, 53097, 53098, 53099, 53193,
                   53100, 53102, 53103, 53104, 53032, 53106}));
  EXPECT_EQ(HintsInOrder(*form_, QStringLiteral("TextBar")),
            Texts({53121, 53120, 53115, 53116, 53117, 53118, 53119, 53107, 53109, 53108, 53114, 53112, 53111, 53113,
                   53110}));
  TMenuItem* root = form_->Menu()->Items();
  EXPECT_EQ(CaptionsInOrder(*root->Items(0)),
            (std::vector<int>{53155, 53156, 53157, 53188, 0, 53158, 53159, 53160, 0, 53161, 0, 53162}));
  EXPECT_EQ(CaptionsInOrder(*MenuItemOf(root, 53177)),
            (std::vector<int>{53180, 53181, 53182, 53183, 53184, 53185, 53186, 53450}));

  // The item is taken by position, so its caption is asserted before its shortcut is trusted to be
  // the right one.
  TMenuItem* popupDelete = form_->PageView()->PopupMenu()->Items()->Items(3);
  ASSERT_EQ(popupDelete->Caption(), LoadLocalizedString(53151));
  // The Delete key belongs to the page's popup item; the item 53169 in the main menu has no
  // shortcut, which agrees with the empty shortcut column checked for it in the picture of the
  // Edit menu.
  const std::pair<const TMenuItem*, TShortCut> shortCuts[] = {
      {MenuItemOf(root, 53155), scCtrl | 'N'}, {MenuItemOf(root, 53189), VK_F1},
      {MenuItemOf(root, 53190), scShift | VK_F1}, {MenuItemOf(root, 53169), scNone}, {popupDelete, VK_DELETE}};
  for (const auto& [item, shortCut] : shortCuts) EXPECT_EQ(item->ShortCut(), shortCut) << item->Caption().toStdString();
}

// The help tool's button stays down while the what's-this mode lasts, from
// the button or from its menu item, which shows the button's glyph.
TEST_F(DesignerSettingsTest, TheHelpToolButtonStaysDownWhileTheHelpModeLasts) {
  form_->Show();
  TbrTBButton* button = nullptr;
  for (int i = 0; i < form_->ComponentCount(); ++i)
    if (auto* candidate = dynamic_cast<TbrTBButton*>(form_->Components(i)))
      if (candidate->Hint() == u"显示帮助") button = candidate;
  ASSERT_NE(button, nullptr);
  TMenuItem* helpTool = MenuItemOf(form_->Menu()->Items(), 53190);
  // Both ways of starting go through the same checks. The mode has to be left at the end of a
  // round, or the second start would find it already on.
  const std::function<void()> starts[] = {[button] { button->Click(); }, [helpTool] { helpTool->Click(); }};
  for (const auto& start : starts) {
    start();
    EXPECT_TRUE(button->Down());
    EXPECT_TRUE(QWhatsThis::inWhatsThisMode());
    // Ends the mode through Qt and not through the button, so the button has to notice by itself
    // that it must come up.
    QWhatsThis::leaveWhatsThisMode();
    EXPECT_FALSE(button->Down());
  }

  TMenuItem* help = helpTool->Parent();
  const ShownDropDown helpMenu = ShowDropDown(help->QtMenu(), QStringLiteral("designer-help-menu.png"));
  const QRect row = helpMenu.Row(helpTool);
  const QPoint iconCorner = row.topLeft() + QPoint(1, (row.height() - 16) / 2);
  EXPECT_TRUE(ShowsGlyph(helpMenu.image, iconCorner, QStringLiteral("HELPTOOL")));
  helpMenu.menu->hide();
  form_->Handle()->grab().save(QDir::temp().filePath(QStringLiteral("designer-toolbars.png")));
}

// A toolbar, the inspector or the field list closed by its own window leaves
// its item unticked the next time the Toolbars menu opens.
TEST_F(DesignerSettingsTest, TheToolbarsMenuTicksWhatShowsWhenItOpens) {
  InstallDesignerWindows();
  OpenNew();
  form_->Show();
  TMenuItem* bars = MenuItemOf(form_->Menu()->Items(), 53177);
  TMenuItem* frameItem = MenuItemOf(bars, 53180);
  TMenuItem* inspectorItem = MenuItemOf(bars, 53184);
  TMenuItem* fieldListItem = MenuItemOf(bars, 53450);
  ASSERT_TRUE(frameItem->Checked());
  ASSERT_TRUE(inspectorItem->Checked());
  fieldListItem->Click();
  // Opening the menu is what brings the ticks up to date, so it is shown and hidden again before
  // they are read.
  ShowDropDown(bars->QtMenu(), QStringLiteral("designer-toolbars-ticks.png")).menu->hide();
  EXPECT_TRUE(fieldListItem->Checked()) << "the field list shows";
  // These three windows are closed directly, without their menu items, so the items learn of it
  // when the menu next opens.
  dynamic_cast<TbrToolBar*>(form_->FindComponent(QStringLiteral("FrameBar")))->SetIsVisible(false);
  form_->Inspector()->Close();
  dynamic_cast<TForm*>(form_->FindComponent(QStringLiteral("brInsFieldsForm")))->Close();
  QApplication::processEvents();
  // Delivers the pending deletion of the closed field list, so that the menu opens when that
  // window is really gone.
  QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  ShowDropDown(bars->QtMenu(), QStringLiteral("designer-toolbars-ticks.png")).menu->hide();
  EXPECT_FALSE(frameItem->Checked());
  EXPECT_FALSE(inspectorItem->Checked());
  EXPECT_FALSE(fieldListItem->Checked());
  // A toolbar that was left alone keeps its tick, so the refresh cannot simply have cleared them
  // all.
  EXPECT_TRUE(MenuItemOf(bars, 53181)->Checked()) << "the standard toolbar shows";
  DesignerWindows() = {};
}

// The report designer driven through the X server with a window manager:
// arrow keys move, size and select objects whichever control has the focus;
// a double-click on a barcode opens the barcode editor and the object stays
// put afterwards; a toolbar dragged out of its dock floats in a window of
// its own (every toolbar at once), and dragged by its window's caption over
// a dock docks again, while a click on that caption moves nothing; a drag
// whose press is handled late keeps its grab point, and one handled late as
// a whole ends where the button went up; a field dragged from the
// field list becomes a text object; a text object's own right-button item
// changes every selected text object that may be modified, undone in one
// step; its 打开 of a report or a dictionary where a pipe or a link to a
// device stands names that file at once. The designer is opened on its
// own, modal, as the engine opens it.
#include "pointer.h"

#include "app/data_module/failure_report.h"
#include "platform/rtl/string_list.h"
#include "platform/ui/controls/button.h"
#include "platform/ui/controls/combo_box.h"
#include "platform/ui/controls/list_box.h"
#include "platform/ui/core/dialog_sink.h"
#include "platform/ui/core/form.h"
#include "platform/ui/core/modal_result.h"
#include "platform/ui/graphics/color.h"
#include "platform/ui/core/application.h"
#include "platform/ui/services/file_dialogs.h"
#include "platform/ui/services/font_dialog.h"
#include "report/designer/designer_contract.h"
#include "report/designer/designer_form.h"
#include "report/designer/designer_page.h"
#include "report/designer/designer_windows.h"
#include "report/designer/editor_hooks.h"
#include "report/designer/field_windows.h"
#include "report/designer/toolbar_combos.h"
#include "report/engine/globals.h"
#include "report/engine/object_factory.h"
#include "report/engine/page.h"
#include "report/engine/report.h"
#include "report/engine/strings.h"
#include "report/objects/barcode_view.h"
#include "report/objects/memo_view.h"
#include "report/objects/view.h"
#include "report/windows/barcode_form.h"
#include "report/windows/docking.h"
#include "tests/support/open_roads.h"
#include "tests/support/qstring_printer.h"

#include <QtGui/QAction>
#include <QtGui/QColor>
#include <QtGui/QImage>
#include <QtGui/QPixmap>
#include <QtGui/QWindow>
#include <QtCore/QByteArray>
#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>
#include <QtWidgets/QApplication>
#include <QtWidgets/QFileDialog>
#include <QtWidgets/QMenu>
#include <QtWidgets/QWidget>
#include <array>
#include <cstddef>
#include <cstdlib>
#include <functional>
#include <gtest/gtest.h>
#include <utility>
#include <vector>

namespace {

class DesignerOnTheDesktop : public ::testing::Test {
protected:
  DesignerOnTheDesktop() {
    ResetRunState();
    page_ = report_.Pages().GetPage(report_.Pages().Add());
    left_ = Add(brtype::Memo, QString(), 40, 60, 160, 24);
    right_ = Add(brtype::Memo, QString(), 320, 60, 160, 24);
    barcode_ = static_cast<TbrBarCodeView*>(Add(brtype::AddIn, QStringLiteral("TbrBarCodeView"), 40, 200, 200, 80));
    RunState().CurrentReport = &report_;
    RegisterDesignerForm();
    InstallEditorHooks();
    InstallDesignerWindows();
  }
  ~DesignerOnTheDesktop() override {
    DesignerWindows() = {};
    DesignerEditorHooks() = {};
    DesignerClass() = {};
  }

  TbrView* Add(std::uint8_t type, const QString& addInClass, int left, int top, int width, int height) {
    TbrView* object = page_->Add(CreateObjectOfType(type, addInClass));
    object->SetBounds(left, top, width, height);
    object->CreateUniqueName();
    return object;
  }

  // Opens the designer and runs steps once the window manager made it, or
  // a tool window of it (the inspector opens with it), the active window;
  // other modal windows go to Dialog.
  void InDesigner(const std::function<void(TbrDesignerForm&)>& steps) {
    sink_.OnModal = [this, steps](TCustomForm* form) {
      auto* designer = dynamic_cast<TbrDesignerForm*>(form);
      if (!designer) {
        if (Dialog) Dialog(form);
        return;
      }
      designer_ = designer;
      if (WaitFor([designer] { return designer->Handle()->isVisible() && QApplication::activeWindow(); })) {
        InputTaken();  // the window manager's maximising has been read
        steps(*designer);
      } else {
        ADD_FAILURE() << "the designer never became active";
      }
      designer->SetModified(false);
      designer->SetModalResult(mrCancel);
    };
    OpenDesigner(report_);
  }

  // A point of the page on the screen.
  QPoint OnPage(int x, int y) const {
    const TPoint point = designer_->PageView()->ClientToScreen(TPoint{x, y});
    return {point.X, point.Y};
  }
  // Floats the toolbar at (400, 400) in its window, once that shows (null if it never does).
  static TbrFloatWindow* FloatShown(TbrToolBar* bar) {
    bar->Float(400, 400);
    bar->SetIsVisible(true);
    TbrFloatWindow* window = bar->GetFloatWindow();
    if (!WaitFor([&] { return window->Handle()->isVisible(); })) return nullptr;
    InputTaken();  // the window manager's placing has been read
    return window;
  }
  // A point of a float window's caption, clear of its close box.
  static QPoint OnCaption(TbrFloatWindow* window) {
    const TRect caption = window->CaptionRect();
    return CentreOf(window, Rect(caption.Left + 30, caption.Top, caption.Left + 40, caption.Bottom));
  }
  // The text toolbar dragged by drag(from, way), floating by its window's
  // caption and docked by its grip (alone in a row, where nothing pushes it
  // along), lands exactly the way further; then it goes back to its place.
  static void ExpectTheTextToolbarLandsTheWayFurther(TbrDesignerForm& designer,
                                                     const std::function<void(const QPoint&, const QPoint&)>& drag) {
    auto* bar = dynamic_cast<TbrToolBar*>(designer.FindComponent(QStringLiteral("TextBar")));
    auto* topDock = dynamic_cast<TbrDock*>(designer.FindComponent(QStringLiteral("TopDock")));
    ASSERT_TRUE(bar && topDock);
    const TRect home = bar->BoundsRect();
    TbrFloatWindow* window = FloatShown(bar);
    ASSERT_NE(window, nullptr);
    const QPoint floatingWay(90, 120);
    const QPoint expected = window->Handle()->geometry().topLeft() + floatingWay;
    drag(OnCaption(window), floatingWay);
    EXPECT_TRUE(WaitFor([&] { return !window->OutlineDragging() && window->Handle()->geometry().topLeft() == expected; }))
        << "the float window stands at " << window->Handle()->geometry().x() << "," << window->Handle()->geometry().y()
        << ", not " << expected.x() << "," << expected.y();

    bar->AddToDock(topDock);
    InputTaken();
    const int left = bar->Left();
    drag(CentreOf(bar, TRect{0, 0, 11, 11}), QPoint(90, 0));
    EXPECT_TRUE(WaitFor([&] { return bar->Left() == left + 90; }))
        << "the docked toolbar stands " << bar->Left() - left << " px along its row";
    bar->DockTo(topDock, home.Left, home.Top);  // back for the next run
  }
  static std::array<int, 4> Bounds(const TbrView* o) { return {o->Left, o->Top, o->Width, o->Height}; }
  TTestDialogSink sink_;
  TbrReport report_;
  TbrPage* page_ = nullptr;
  TbrView* left_ = nullptr;
  TbrView* right_ = nullptr;
  TbrBarCodeView* barcode_ = nullptr;
  TbrDesignerForm* designer_ = nullptr;
  std::function<void(TCustomForm*)> Dialog;
};

TEST_F(DesignerOnTheDesktop, ArrowKeysMoveSizeSelectAndPlaceAgainstTheNeighbour) {
  InDesigner([&](TbrDesignerForm& designer) {
    PointerClick(OnPage(100, 72));
    ASSERT_TRUE(WaitFor([&] { return designer.Workspace().Selection() == std::vector<TbrView*>{left_}; }));
    KeyboardKeys({QStringLiteral("ctrl+Right"), QStringLiteral("ctrl+Right"), QStringLiteral("ctrl+Down")});
    EXPECT_TRUE(WaitFor([&] { return left_->Left == 42 && left_->Top == 61; })) << left_->Left << "," << left_->Top;
    KeyboardKeys({QStringLiteral("shift+Right"), QStringLiteral("shift+Down")});
    EXPECT_TRUE(WaitFor([&] { return left_->Width == 161 && left_->Height == 25; }));
    KeyboardKeys({QStringLiteral("Right")});
    EXPECT_TRUE(WaitFor([&] { return designer.Workspace().Selection() == std::vector<TbrView*>{right_}; }))
        << "the nearest object to the right is selected";
    KeyboardKeys({QStringLiteral("alt+Left")});
    EXPECT_TRUE(WaitFor([&] { return right_->Left == left_->Left + left_->Width; })) << right_->Left;
  });
}

TEST_F(DesignerOnTheDesktop, ADoubleClickedBarcodeTakesItsEditorsTypeAndStaysWhereItWas) {
  InDesigner([&](TbrDesignerForm& designer) {
    bool edited = false;
    Dialog = [&edited](TCustomForm* form) {
      auto* editor = dynamic_cast<TbrBarCodeForm*>(form);
      ASSERT_NE(editor, nullptr) << "the barcode's own editor opens";
      ASSERT_TRUE(WaitFor([editor] { return editor->Handle()->isActiveWindow(); }));
      editor->cbType->SetItemIndex(4);
      PointerClick(CentreOf(editor->bOk));
      edited = WaitFor([editor] { return editor->ModalResult() == mrOk; });
    };
    const std::array<int, 4> before = Bounds(barcode_);
    PointerDoubleClick(OnPage(120, 240));
    ASSERT_TRUE(WaitFor([&] { return edited; }));
    EXPECT_EQ(barcode_->Params.BarType, 4);
    // The release went to the editor: no drag goes on without the button.
    PointerMove(OnPage(400, 500));
    EXPECT_EQ(Bounds(barcode_), before) << "the barcode followed the pointer";
    PointerClick(OnPage(600, 600));
    EXPECT_EQ(Bounds(barcode_), before) << "the next click moved the barcode";
    EXPECT_FALSE(designer.Workspace().Pressed());
  });
}

// The toolbar floats and comes back floating above the next designer.
TEST_F(DesignerOnTheDesktop, AToolbarDraggedOutOfItsDockFloatsInAWindowOfItsOwn) {
  const auto standardBar = [](TbrDesignerForm& designer) {
    return dynamic_cast<TbrToolBar*>(designer.FindComponent(QStringLiteral("StandardBar")));
  };
  // Floating, its window shown and not under the designer (the other tool windows may cover a part).
  const auto floatsAbove = [](TbrToolBar* bar) {
    TbrFloatWindow* window = bar->GetFloatWindow();
    if (!bar->Floating() || !window || window->OutlineDragging() || !window->Handle()->isVisible()) return false;
    const QRect frame = window->Handle()->geometry();
    return QApplication::topLevelAt(QPoint(frame.left() + 10, frame.center().y())) == window->Handle();
  };
  InDesigner([&](TbrDesignerForm& designer) {
    TbrToolBar* bar = standardBar(designer);
    ASSERT_NE(bar, nullptr);
    if (bar->Floating()) bar->AddToDock(dynamic_cast<TbrDock*>(designer.FindComponent(QStringLiteral("TopDock"))));
    const QPoint drop = OnPage(300, 300);
    PointerDrag(CentreOf(bar, TRect{0, 0, 11, 11}), drop);
    ASSERT_TRUE(WaitFor([&] { return floatsAbove(bar); })) << "the toolbar floats above the designer once the button is up";
    SaveScreen(QStringLiteral("floating-toolbar"));
    const QRect frame = bar->GetFloatWindow()->Handle()->geometry();
    EXPECT_LT((frame.topLeft() - drop).manhattanLength(), 80) << "the window stands where the toolbar was dropped";
    EXPECT_TRUE(bar->Handle()->isVisible()) << "the window shows the toolbar";
  });
  InDesigner([&](TbrDesignerForm& designer) {
    TbrToolBar* bar = standardBar(designer);
    ASSERT_TRUE(WaitFor([&] { return floatsAbove(bar); })) << "the next designer shows it floating";
    // Docked again for the next run: the placement is kept in the settings.
    bar->AddToDock(dynamic_cast<TbrDock*>(designer.FindComponent(QStringLiteral("TopDock"))));
  });
}

// One toolbar after another dragged out by its grip: each floats in a window
// of its own and all stay shown, with no error on the way.
TEST_F(DesignerOnTheDesktop, EveryToolbarMayFloatAtOnceEachInAWindowOfItsOwn) {
  InDesigner([&](TbrDesignerForm& designer) {
    auto* topDock = dynamic_cast<TbrDock*>(designer.FindComponent(QStringLiteral("TopDock")));
    ASSERT_NE(topDock, nullptr);
    PointerClick(OnPage(100, 72));  // a text object: the text toolbar is enabled
    std::vector<TbrToolBar*> bars;
    std::vector<TRect> homes;
    for (const char* name : {"TextBar", "StandardBar", "FrameBar"}) {
      auto* bar = dynamic_cast<TbrToolBar*>(designer.FindComponent(QString::fromLatin1(name)));
      ASSERT_NE(bar, nullptr) << name;
      ASSERT_EQ(bar->Dock(), topDock) << name;
      homes.push_back(bar->BoundsRect());
      InputTaken();  // the dock laid out again after the bar before left it
      const int n = static_cast<int>(bars.size());
      PointerDrag(CentreOf(bar, TRect{0, 0, 11, 11}), OnPage(150 + 40 * n, 300 + 70 * n));
      EXPECT_TRUE(WaitFor([&] {
        return bar->Floating() && bar->GetFloatWindow() && bar->GetFloatWindow()->Handle()->isVisible() &&
               !bar->GetFloatWindow()->OutlineDragging();
      })) << name << " does not float";
      bars.push_back(bar);
    }
    SaveScreen(QStringLiteral("every-toolbar-floating"));
    EXPECT_TRUE(sink_.Calls.empty()) << sink_.LastText().toStdString();
    for (TbrToolBar* bar : bars) {
      EXPECT_TRUE(bar->IsVisible()) << bar->Name().toStdString();
      for (TbrToolBar* other : bars) {
        if (other != bar) {
          EXPECT_NE(bar->GetFloatWindow(), other->GetFloatWindow());
        }
      }
    }
    // Back in their rows for the next run, the last out first.
    for (std::size_t i = bars.size(); i-- > 0;) bars[i]->DockTo(topDock, homes[i].Left, homes[i].Top);
  });
}

// A toolbar docked right after the extra-tools toolbar (插入数据字段) shows
// its grip (the raised lines at its start): the frame toolbar's width box
// stays at its end.
TEST_F(DesignerOnTheDesktop, AToolbarDockedAfterTheExtraToolsShowsItsGrip) {
  InDesigner([&](TbrDesignerForm& designer) {
    auto* topDock = dynamic_cast<TbrDock*>(designer.FindComponent(QStringLiteral("TopDock")));
    auto* extra = dynamic_cast<TbrToolBar*>(designer.FindComponent(QStringLiteral("ExtraToolsBar")));
    auto* bar = dynamic_cast<TbrToolBar*>(designer.FindComponent(QStringLiteral("FrameBar")));
    ASSERT_TRUE(topDock && extra && bar);
    ASSERT_TRUE(extra->IsVisible() && extra->Dock() == topDock);
    const TRect home = bar->BoundsRect();
    bar->DockTo(topDock, extra->Left() + extra->Width(), extra->Top());
    InputTaken();  // the dock laid out and painted again
    SaveScreen(QStringLiteral("toolbar-after-extra-tools"));
    const QImage dock = topDock->Handle()->grab().toImage();
    const QPoint light(bar->Left() + 3, bar->Top() + bar->Height() / 2);
    EXPECT_EQ(dock.pixelColor(light), ColorToQColor(clBtnHighlight)) << "no grip";
    EXPECT_EQ(dock.pixelColor(light + QPoint(2, 0)), ColorToQColor(clBtnShadow)) << "no grip";
    bar->DockTo(topDock, home.Left, home.Top);  // back for the next run
  });
}

// Small steps first and then a jump well below the dock float the toolbar
// as even steps do: the dock grows no row.
TEST_F(DesignerOnTheDesktop, AToolbarDragThatJumpsAwayFromTheDockFloatsIt) {
  InDesigner([&](TbrDesignerForm& designer) {
    auto* bar = dynamic_cast<TbrToolBar*>(designer.FindComponent(QStringLiteral("StandardBar")));
    auto* topDock = dynamic_cast<TbrDock*>(designer.FindComponent(QStringLiteral("TopDock")));
    ASSERT_TRUE(bar && topDock);
    if (bar->Floating()) bar->AddToDock(topDock);
    InputTaken();
    const int depth = topDock->Height();
    const QPoint grip = CentreOf(bar, TRect{0, 0, 11, 11});
    PointerPress(grip);
    for (const QPoint step : {QPoint(0, 4), QPoint(0, 15), QPoint(40, 180)}) PointerMove(grip + step);
    PointerRelease();
    EXPECT_TRUE(WaitFor([&] { return bar->Floating() && bar->GetFloatWindow() && bar->GetFloatWindow()->Visible(); }))
        << "the toolbar stayed in the dock";
    EXPECT_LE(topDock->Height(), depth) << "the dock grew rows";
    bar->AddToDock(topDock);  // docked again for the next run
  });
}

// A double-click on the font name box opens the font dialog, not its list.
TEST_F(DesignerOnTheDesktop, ADoubleClickOnTheFontNameOpensTheFontDialog) {
  InDesigner([&](TbrDesignerForm& designer) {
    bool fontDialog = false;
    Dialog = [&fontDialog](TCustomForm* form) { fontDialog = dynamic_cast<TFontDialogForm*>(form) != nullptr; };
    PointerClick(OnPage(100, 72));
    TbrFontComboBox* names = designer.FontNameBox();
    ASSERT_TRUE(WaitFor([&] { return names->Enabled(); }));
    PointerDoubleClick(CentreOf(names, TRect{20, 0, 60, names->Height()}));
    EXPECT_TRUE(WaitFor([&] { return fontDialog; })) << "no font dialog opened";
    InputTaken();
    EXPECT_FALSE(names->DroppedDown()) << "the list opened as well";
  });
}

// The float window draws its own caption: dragged by it over a dock the
// toolbar docks again, and lets the pointer go with the button (the next
// click reaches the window under it); its close box hides it.
TEST_F(DesignerOnTheDesktop, AFloatingToolbarDraggedByItsCaptionOverADockDocksAgain) {
  InDesigner([&](TbrDesignerForm& designer) {
    auto* bar = dynamic_cast<TbrToolBar*>(designer.FindComponent(QStringLiteral("StandardBar")));
    auto* topDock = dynamic_cast<TbrDock*>(designer.FindComponent(QStringLiteral("TopDock")));
    ASSERT_TRUE(bar && topDock);
    for (int round = 0; round < 2; ++round) {
      bar->Float(400, 400);
      bar->SetIsVisible(true);
      TbrFloatWindow* window = bar->GetFloatWindow();
      ASSERT_TRUE(WaitFor([&] { return window->Handle()->isVisible(); }));
      InputTaken();  // the window manager's placing has been read
      SaveScreen(QStringLiteral("float-window-caption"));
      const TRect caption = window->CaptionRect();
      if (round == 0) {
        PointerDrag(CentreOf(window, Rect(caption.Left, caption.Top, caption.Left + 40, caption.Bottom)),
                    CentreOf(topDock, Rect(200, 2, 202, 4)));
        EXPECT_TRUE(WaitFor([&] { return !bar->Floating() && bar->Dock() == topDock; })) << "the toolbar docked again";
      } else {
        PointerClick(CentreOf(window, window->CloseBox()));
        EXPECT_TRUE(WaitFor([&] { return !bar->IsVisible(); })) << "the close box hides the toolbar";
        bar->AddToDock(topDock);
        bar->SetIsVisible(true);
      }
    }
  });
}

// A click on the float window's caption (press and release in one batch, as
// a tap gives them) moves nothing and leaves no outline; a drag afterwards
// moves the window by the pointer's way, held where it was grabbed.
TEST_F(DesignerOnTheDesktop, AClickOnAFloatingToolbarsCaptionMovesNothingAndADragKeepsTheGrab) {
  InDesigner([&](TbrDesignerForm& designer) {
    auto* bar = dynamic_cast<TbrToolBar*>(designer.FindComponent(QStringLiteral("StandardBar")));
    auto* topDock = dynamic_cast<TbrDock*>(designer.FindComponent(QStringLiteral("TopDock")));
    ASSERT_TRUE(bar && topDock);
    TbrFloatWindow* window = FloatShown(bar);
    ASSERT_NE(window, nullptr);
    const QPoint home = window->Handle()->geometry().topLeft();
    const QPoint grab = OnCaption(window);
    PointerClick(grab);
    InputTaken();
    SaveScreen(QStringLiteral("float-window-clicked"));
    EXPECT_FALSE(window->OutlineDragging()) << "the click left an outline";
    EXPECT_EQ(window->Handle()->geometry().topLeft(), home) << "the click moved the window";
    const QPoint way(-70, 140);
    PointerDrag(grab, grab + way);
    EXPECT_TRUE(WaitFor([&] { return !window->OutlineDragging() && window->Handle()->geometry().topLeft() == home + way; }))
        << "the window stands at " << window->Handle()->geometry().x() << "," << window->Handle()->geometry().y();
    SaveScreen(QStringLiteral("float-window-dragged"));
    bar->AddToDock(topDock);  // docked again for the next run
  });
}

// The X server takes a press and the pointer's first 50 px while the program
// is busy, then the drag goes on in handled steps: the
// toolbar keeps the distance from where it was pressed, floating (dragged
// by its window's caption) and docked (by its grip, alone in a row).
TEST_F(DesignerOnTheDesktop, AToolbarDragWhosePressIsHandledLateKeepsTheGrabPoint) {
  InDesigner([&](TbrDesignerForm& designer) {
    const QPoint lag(50, 0);
    ExpectTheTextToolbarLandsTheWayFurther(designer, [&lag](const QPoint& from, const QPoint& way) {
      {
        const TInputWhileBusy busy;
        PointerPress(from);
        PointerMove(from + lag);
      }
      for (int step = 1; step <= 4; ++step) PointerMove(from + lag + (way - lag) * step / 4);
      PointerRelease();
    });
  });
}

// The X server takes a whole drag while the program is busy, and the pointer
// goes on after the release before the program handles any of it: the
// toolbar lands where the button went up, floating and docked, pulled out
// of its dock by the grip and dropped into a dock by its window's caption.
TEST_F(DesignerOnTheDesktop, AToolbarDragHandledLateEndsWhereTheButtonWentUp) {
  InDesigner([&](TbrDesignerForm& designer) {
    const auto dragLate = [](const QPoint& from, const QPoint& way) {
      const TInputWhileBusy busy;
      PointerPress(from);
      for (int step = 1; step <= 4; ++step) PointerMove(from + way * step / 4);
      PointerRelease();
      PointerMove(from + way + QPoint(70, 50));
    };
    ExpectTheTextToolbarLandsTheWayFurther(designer, dragLate);

    auto* bar = dynamic_cast<TbrToolBar*>(designer.FindComponent(QStringLiteral("TextBar")));
    auto* topDock = dynamic_cast<TbrDock*>(designer.FindComponent(QStringLiteral("TopDock")));
    ASSERT_TRUE(bar && topDock);
    const TRect home = bar->BoundsRect();
    const QPoint grip = CentreOf(bar, TRect{0, 0, 11, 11}), out(60, 200);
    dragLate(grip, out);
    TbrFloatWindow* window = nullptr;
    EXPECT_TRUE(WaitFor([&] {
      window = bar->GetFloatWindow();
      return window && window->Handle()->isVisible() && !window->OutlineDragging() &&
             window->Handle()->geometry().topLeft() == grip + out;
    })) << "pulled out by the grip, the window stands at "
        << (window ? window->Handle()->geometry().x() : -1) << "," << (window ? window->Handle()->geometry().y() : -1)
        << ", not " << (grip + out).x() << "," << (grip + out).y();

    ASSERT_NE(window, nullptr);
    const QPoint caption = OnCaption(window), inDock = CentreOf(topDock, Rect(300, 2, 302, 4));
    dragLate(caption, inDock - caption);
    EXPECT_TRUE(WaitFor([&] { return !bar->Floating() && bar->Dock() == topDock; })) << "dropped into the dock";
    EXPECT_EQ(bar->Left(), 301) << "docked where the button went up";
    bar->DockTo(topDock, home.Left, home.Top);  // back for the next run
  });
}

TEST_F(DesignerOnTheDesktop, AFieldDraggedFromTheFieldListBecomesATextObject) {
  InDesigner([&](TbrDesignerForm& designer) {
    designer.Workspace().ClearSelection();
    DesignerWindows().FieldList(designer);
    auto* fields = dynamic_cast<TbrInsFieldsForm*>(designer.FindComponent(QStringLiteral("brInsFieldsForm")));
    ASSERT_NE(fields, nullptr);
    ASSERT_TRUE(WaitFor([fields] { return fields->Handle()->isVisible(); }));
    // The lists as a variable category fills them (the report has no dictionary).
    fields->DatasetsLB->Items()->Add(QStringLiteral("Goods"));
    fields->DatasetsLB->SetItemIndex(0);
    fields->FieldsLB->Items()->Add(QStringLiteral("code"));
    fields->FieldsLB->Items()->Add(QStringLiteral("name"));
    InputTaken();  // the lists laid out
    const int count = page_->Count();
    const TRect second = fields->FieldsLB->ItemRect(1);
    PointerDrag(CentreOf(fields->FieldsLB, second), OnPage(300, 400));
    ASSERT_TRUE(WaitFor([&] { return page_->Count() == count + 1; })) << "the drop made no object";
    const TbrView* dropped = page_->Object(page_->Count() - 1);
    EXPECT_EQ(dropped->Memo->Text().trimmed(), QStringLiteral("[name]")) << "the field under the press";
    EXPECT_LT(std::abs(dropped->Left - 296), 9) << dropped->Left;
    EXPECT_EQ(sink_.ModalCount, 1) << "no editor opens for a dropped field";
  });
}

// The open pop-up menu's item of that caption, on the screen; null point when none shows.
QPoint PopupItemCentre(const QString& caption) {
  auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
  if (!menu) return {};
  for (QAction* action : menu->actions())
    if (action->text() == caption) return menu->mapToGlobal(menu->actionGeometry(action).center());
  return {};
}

TEST_F(DesignerOnTheDesktop, ATextObjectsFlagItemChangesTheSelectedTextObjectsThatMayBeModifiedInOneUndoStep) {
  auto* locked = static_cast<TbrMemoView*>(right_);
  locked->Restrictions = rfDontModify;
  InDesigner([&](TbrDesignerForm& designer) {
    PointerDrag(OnPage(20, 40), OnPage(500, 90));
    ASSERT_TRUE(WaitFor([&] { return designer.Workspace().Selection().size() == 2; }));
    PointerRightClick(OnPage(100, 72));
    const QString wordWrap = LoadLocalizedString(55192);
    ASSERT_TRUE(WaitFor([&] { return !PopupItemCentre(wordWrap).isNull(); })) << "the menu offers word wrap";
    SaveScreen(QStringLiteral("text-object-menu"));
    PointerClick(PopupItemCentre(wordWrap));
    EXPECT_TRUE(WaitFor([&] { return !(left_->Flags & mfWordWrap); })) << "word wrap went off";
    EXPECT_TRUE(locked->Flags & mfWordWrap) << "an object that may not be modified keeps it";
    KeyboardKeys({QStringLiteral("ctrl+z")});
    EXPECT_TRUE(WaitFor([&] { return left_->Flags & mfWordWrap; })) << "one undo step brings it back";
  });
}

// The toolbar's font size box is flat while the mouse is away, hot (sunken
// frame, raised button) under the mouse and pressed while its list is open.
// It is disabled until a text object is selected.
TEST_F(DesignerOnTheDesktop, AToolbarComboIsFlatUntilTheMouseComesAndPressedWhileOpen) {
  InDesigner([&](TbrDesignerForm& designer) {
    TbrComboBox* box = designer.FontSizeBox();
    PointerClick(OnPage(100, 72));  // a text object: the text toolbar is enabled
    ASSERT_TRUE(WaitFor([&] { return box->Enabled(); }));
    QWidget* widget = box->Handle();
    const QPoint buttonTopLeft(widget->width() - 13, 2), buttonBottomRight(widget->width() - 3, widget->height() - 3);
    // The frame's top-left pixel and the button's corners, as the box paints them now.
    const auto looks = [&](TColor frame, TColor buttonTop, TColor buttonBottom) {
      const QImage picture = widget->grab().toImage();
      return picture.pixelColor(0, 0) == ColorToQColor(frame) &&
             picture.pixelColor(buttonTopLeft) == ColorToQColor(buttonTop) &&
             picture.pixelColor(buttonBottomRight) == ColorToQColor(buttonBottom);
    };
    struct Step { const char* what; std::function<void()> act; TColor frame, buttonTop, buttonBottom; } steps[] = {
        {"away", [&] { PointerMove(OnPage(600, 600)); }, clBtnFace, clWindow, clWindow},
        {"under the mouse", [&] { PointerMove(CentreOf(box)); }, clBtnShadow, clBtnHighlight, clBtnShadow},
        {"open", [&] { PointerClick(widget->mapToGlobal(buttonTopLeft + QPoint(5, 5))); }, clBtnShadow, clBtnShadow,
         clBtnHighlight},
    };
    for (const Step& step : steps) {
      step.act();
      EXPECT_TRUE(WaitFor([&] { return looks(step.frame, step.buttonTop, step.buttonBottom); })) << step.what;
    }
    KeyboardKeys({QStringLiteral("Escape")});
  });
}

// A size typed into the toolbar's size box takes effect on Enter, in one
// undo step, and nothing before it.
TEST_F(DesignerOnTheDesktop, ASizeTypedIntoTheSizeBoxIsOneUndoStepOnEnter) {
  InDesigner([&](TbrDesignerForm& designer) {
    PointerClick(OnPage(100, 72));
    ASSERT_TRUE(WaitFor([&] { return designer.FontSizeBox()->Enabled(); }));
    const int steps = designer.History().UndoCount();
    const int size = static_cast<TbrMemoView*>(left_)->Font().Size();
    PointerClick(CentreOf(designer.FontSizeBox(), TRect{0, 0, 20, designer.FontSizeBox()->Height()}));
    KeyboardKeys({QStringLiteral("ctrl+a"), QStringLiteral("1"), QStringLiteral("4")});
    EXPECT_EQ(designer.History().UndoCount(), steps) << "typing made a step";
    EXPECT_EQ(static_cast<TbrMemoView*>(left_)->Font().Size(), size);
    KeyboardKeys({QStringLiteral("Return")});
    EXPECT_TRUE(WaitFor([&] { return static_cast<TbrMemoView*>(left_)->Font().Size() == 14; }));
    InputTaken();
    EXPECT_EQ(designer.History().UndoCount(), steps + 1) << "Enter made one step";
  });
}

// Failures leaving the designer's handlers meet the program's own handler,
// as the program runs.
class DesignerOpensOnTheDesktop : public DesignerOnTheDesktop {
protected:
  DesignerOpensOnTheDesktop() : handler_(std::exchange(Application->OnException, ReportUnhandledException)) {}
  ~DesignerOpensOnTheDesktop() override { Application->OnException = handler_; }

private:
  TExceptionEvent handler_;
};

bool MakeEmptyFile(const QByteArray& path) { return QFile(QFile::decodeName(path)).open(QIODevice::WriteOnly); }

// An empty file holds no report: the designer must not open it as one.
const TSpecialFile kEmptyFile{"an empty file", MakeEmptyFile, "不支持的BRF格式", "", false};

// 打开 clicked on the designer's toolbar, a report (.brf) or a data
// dictionary (.brd) chosen where a pipe nobody writes, a link to /dev/zero
// or an empty file stands: one box at once, naming the file and its cause
// rather than the program's sentence for an unexpected failure; the pages
// being designed and the window's title stay.
TEST_F(DesignerOpensOnTheDesktop, OpenNamesAReportOrDictionaryFileItCannotRead) {
  QTemporaryDir dir;
  InDesigner([&](TbrDesignerForm& designer) {
    const QString title = designer.Caption();
    TbrTBButton* open = nullptr;
    for (int i = 0; i < designer.ComponentCount(); ++i)
      if (auto* button = dynamic_cast<TbrTBButton*>(designer.Components(i)))
        if (button->Hint() == LoadLocalizedString(53088)) open = button;
    ASSERT_NE(open, nullptr);
    for (const auto& [name, filter] : {std::pair{"special.brf", 1}, std::pair{"special.brd", 2}}) {
      const QString file = dir.filePath(QString::fromLatin1(name));
      for (const TSpecialFile& kind : {kPipeNobodyWrites, kLinkToDevZero, kEmptyFile}) {
        SCOPED_TRACE(file.toStdString() + ": " + kind.name);
        ASSERT_TRUE(PutSpecialFile(kind, file));
        sink_.Calls.clear();
        Dialog = [file, filterNumber = filter](TCustomForm* form) {
          auto* dialog = dynamic_cast<TFileDialogForm*>(form);
          ASSERT_NE(dialog, nullptr) << "no window but the file dialog";
          dialog->FileDialog()->selectNameFilter(dialog->FileDialog()->nameFilters().at(filterNumber - 1));
          dialog->FileDialog()->selectFile(file);
          dialog->Accept();
        };
        {
          const THangWatchdog watchdog(kind.name);
          PointerClick(CentreOf(open, TRect{0, 0, open->Width(), open->Height()}));
          EXPECT_TRUE(WaitFor([&] { return !sink_.Calls.empty(); }));
        }
        RemoveSpecialFile(file);
        ASSERT_EQ(sink_.Calls.size(), 1u);
        EXPECT_EQ(sink_.Calls[0].Text,
                  QStringLiteral("文件“%1”无法读取：%2").arg(file, QString::fromUtf8(kind.cause)));
        EXPECT_EQ(page_->Count(), 3) << "the pages being designed stay";
        EXPECT_EQ(designer.Caption(), title);
      }
    }
  });
}

}  // namespace

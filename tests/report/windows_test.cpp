// The report library's windows: the speed button's states as pictures and
// its shared glyph lists, the docking kit's rows, docks, floating and kept
// placements, and the print dialog's checks.
#include "platform/rtl/component.h"
#include "platform/rtl/registry.h"
#include "platform/ui/controls/button.h"
#include "platform/ui/controls/check_box.h"
#include "platform/ui/controls/combo_box.h"
#include "platform/ui/controls/edit.h"
#include "platform/ui/core/application.h"
#include "platform/ui/core/dialog_sink.h"
#include "platform/ui/core/form.h"
#include "platform/ui/core/messages.h"
#include "platform/ui/graphics/bitmap.h"
#include "platform/ui/graphics/canvas.h"
#include "platform/ui/graphics/glyph_cache.h"
#include "platform/ui/services/printer.h"
#include "report/engine/strings.h"
#include "report/printing/report_printer.h"
#include "report/windows/combo_edit.h"
#include "report/windows/docking.h"
#include "report/windows/placement.h"
#include "report/windows/print_form.h"
#include "report/windows/speed_button.h"
#include "tests/support/key_input.h"
#include "tests/support/replaced_printer.h"
#include "tests/support/scoped_process_state.h"
#include "private_cups_queue.h"

#include <QtCore/QByteArray>
#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>
#include <QtGui/QImage>
#include <QtGui/QCursor>
#include <QtGui/QMouseEvent>
#include <QtWidgets/QApplication>
#include <QtWidgets/QWidget>
#include <gtest/gtest.h>

#include <memory>

namespace {

// A red square on olive (the transparent colour), cells side by side.
std::unique_ptr<TBitmap> Strip(int width, int height) {
  // Cells are as wide as the strip is high, each with a red square set in by 3. A 16 x 16 cell is
  // red from 3 up to 13, so its centre is red and its corners are olive. At 40 x 16 the third cell
  // is cut off.
  auto bitmap = std::make_unique<TBitmap>();
  bitmap->SetSize(width, height);
  bitmap->Canvas()->Brush()->SetColor(clOlive);
  bitmap->Canvas()->FillRect(Rect(0, 0, width, height));
  bitmap->Canvas()->Brush()->SetColor(clRed);
  for (int x = 0; x < width; x += height) bitmap->Canvas()->FillRect(Rect(x + 3, 3, x + height - 3, height - 3));
  return bitmap;
}

// The fixed pixel format leaves no transparency in the picture, so its pixels compare directly
// with plain colours.
QImage Grab(TWinControl* control) {
  return control->Handle()->grab().toImage().convertToFormat(QImage::Format_RGB32);
}

// Pictures to look at, kept in the folder REPORT_WINDOWS_KEEP names.
void Keep(const QImage& image, const QString& name) {
  // Without the variable this does nothing, and no test reads the saved files. The folder has to
  // exist already.
  if (qEnvironmentVariableIsSet("REPORT_WINDOWS_KEEP"))
    image.save(qEnvironmentVariable("REPORT_WINDOWS_KEEP") + QLatin1Char('/') + name + QStringLiteral(".png"));
}

TEST(ReportSpeedButtonTest, GlyphStripsTellTheirPicturesAndSameSizesShareOneList) {
  struct Case {
    int width;
    int expected;
  };
  // 64 is four cells of 16. 96 would be six, more than the four a button may have, and 40 is no
  // multiple of 16, so both count as one picture.
  for (const Case c : {Case{64, 4}, Case{96, 1}, Case{40, 1}}) {
    TbrSpeedButton button(nullptr);
    button.SetGlyph(Strip(c.width, 16).get());
    EXPECT_EQ(button.NumGlyphs(), c.expected) << c.width << " x 16";
  }
  TbrSpeedButton clamped(nullptr);
  clamped.SetNumGlyphs(7);
  EXPECT_EQ(clamped.NumGlyphs(), 4);

  TForm form(nullptr);
  // Made without an owner, so the test can delete them while the form lives. Being declared after
  // the form, they would also go before it if an assertion ended the test early.
  auto first = std::make_unique<TbrSpeedButton>(nullptr);
  auto second = std::make_unique<TbrSpeedButton>(nullptr);
  for (TbrSpeedButton* button : {first.get(), second.get()}) {
    button->SetParent(&form);
    button->SetGlyph(Strip(16, 16).get());
  }
  form.Show();
  // Painting comes before the cache is looked at, so that both buttons have drawn their glyphs.
  Grab(&form);
  ASSERT_NE(CurrentGlyphCache(), nullptr);
  EXPECT_EQ(CurrentGlyphCache()->ListCount(), 1) << "one list for the glyphs of one size";
  // With the first button gone the second still holds the list; the cache may go only after the
  // second reset.
  first.reset();
  second.reset();
  EXPECT_EQ(CurrentGlyphCache(), nullptr) << "the cache goes with its last glyph";
}

// The states as the user sees them, saved for a look and checked at the
// glyph's centre: grey while the mouse is away from a flat button, red under it.
TEST(ReportSpeedButtonTest, FlatButtonsShowTheirGlyphGreyUntilTheMouseComes) {
  TForm form(nullptr);
  form.SetClientWidth(200);
  form.SetClientHeight(40);
  // The form owns the four buttons, hence the plain pointers.
  auto* flat = new TbrSpeedButton(&form);
  auto* plain = new TbrSpeedButton(&form);
  auto* disabled = new TbrSpeedButton(&form);
  auto* down = new TbrSpeedButton(&form);
  int left = 4;
  for (TbrSpeedButton* button : {flat, plain, disabled, down}) {
    button->SetParent(&form);
    button->SetBounds(left, 4, 30, 30);
    button->SetGlyph(Strip(16, 16).get());
    left += 40;
  }
  flat->SetFlat(true);
  disabled->SetEnabled(false);
  down->SetGroupIndex(1);
  down->SetDown(true);
  form.Show();
  auto centre = [](const QImage& image, TControl* button) {
    // The buttons are 30 wide and high, so 15 in from the corner is the middle. The red square is
    // 10 pixels across, which leaves room for a glyph shifted by a pixel or so.
    return QColor(image.pixel(button->Left() + 15, button->Top() + 15));
  };
  const QImage away = Grab(&form);
  Keep(away, QStringLiteral("speed_buttons_away"));
  EXPECT_EQ(flat->PaintState(), bsInactive);
  const QColor grey = centre(away, flat);
  // Equal parts of red, green and blue mean grey; the shade itself is left open.
  EXPECT_TRUE(grey.red() == grey.green() && grey.green() == grey.blue()) << grey.name().toStdString();
  EXPECT_EQ(centre(away, plain), QColor(Qt::red)) << "a button that is not flat stays coloured";
  EXPECT_NE(centre(away, disabled), QColor(Qt::red));
  EXPECT_EQ(down->PaintState(), bsExclusive);

  // The message is sent straight to the button, so the test does not depend on where the real
  // cursor is.
  flat->Perform(CM_MOUSEENTER, 0, 0);
  const QImage over = Grab(&form);
  Keep(over, QStringLiteral("speed_buttons_over"));
  EXPECT_EQ(centre(over, flat), QColor(Qt::red));
  flat->Perform(CM_MOUSELEAVE, 0, 0);
  EXPECT_EQ(flat->PaintState(), bsInactive);
}

TEST(ReportComboEditTest, ItsButtonStaysAtTheRightEndFollowsTheComboAndEnterReachesTheForm) {
  TForm form(nullptr);
  auto* combo = new TbrComboEdit(&form);
  combo->SetParent(&form);
  combo->SetBounds(10, 10, 150, 21);
  combo->SetGlyph(Strip(8, 8).get());
  auto* ok = new TButton(&form);
  ok->SetParent(&form);
  ok->SetBounds(10, 40, 75, 25);
  ok->SetDefault(true);
  ok->SetModalResult(mrOk);
  int clicks = 0;
  combo->OnButtonClick = [&clicks](TObject*) { ++clicks; };
  form.Show();
  // Widened after the form is shown, so the checks below see the button follow the new width and
  // not just its first layout.
  combo->SetWidth(200);
  const TControl* panel = combo->Button()->Parent();
  // The panel keeps 2 pixels off the edges: with a height of 21 it is 17 wide and starts at 181,
  // ending at 198 of 200.
  EXPECT_EQ(panel->Left(), 200 - 21 + 2);
  EXPECT_EQ(panel->Width(), 21 - 4);
  combo->Button()->Click();
  EXPECT_EQ(clicks, 1);
  combo->SetEnabled(false);
  EXPECT_FALSE(combo->Button()->Enabled());
  combo->SetEnabled(true);
  // The button can be off while the combo is on; the lines before show that turning off the combo
  // takes the button along.
  combo->SetButtonEnabled(false);
  EXPECT_FALSE(combo->Button()->Enabled());
  Keep(Grab(&form), QStringLiteral("combo_edit"));
  // The key goes to the combo, not the button, so mrOk shows that the combo passed Enter on to the
  // form.
  PressKey(combo->Handle(), Qt::Key_Return);
  EXPECT_EQ(form.ModalResult(), mrOk) << "the default button took Enter";
}

// A window with a top and a left dock and the settings store of its own.
class DockingTest : public ::testing::Test {
protected:
  // The window writes its docks while the test's settings store is set.
  ~DockingTest() override { form_.reset(); }
  void SetUp() override { MakeWindow(); }

  // Also plays the next run of the program: calling it again replaces the form, and the old docks
  // and toolbars go with it. Pointers taken from them before are then dead; only the three members
  // are renewed. The docks are made before the toolbar because MakeToolBar docks into top_.
  void MakeWindow() {
    form_ = std::make_unique<TForm>(nullptr);
    form_->SetBounds(100, 100, 600, 400);
    top_ = MakeDock(QStringLiteral("TopDock"), alTop);
    left_ = MakeDock(QStringLiteral("LeftDock"), alLeft);
    toolBar_ = MakeToolBar(QStringLiteral("ToolBar1"));
    form_->Show();
  }
  TbrDock* MakeDock(const QString& name, TAlign align) {
    auto* dock = new TbrDock(form_.get());
    dock->SetName(name);
    dock->SetParent(form_.get());
    dock->SetAlign(align);
    dock->AdjustBounds();
    return dock;
  }
  TbrToolBar* MakeToolBar(const QString& name) {
    auto* toolBar = new TbrToolBar(form_.get());
    toolBar->SetName(name);
    toolBar->SetParent(form_.get());
    for (int i = 0; i < 3; ++i) {
      auto* button = new TbrTBButton(form_.get());
      button->SetParent(toolBar);
      // Rising positions, 20, 50 and 80, set the order of the buttons. The toolbar closes the gaps
      // between them, as its width in the first test shows.
      button->SetLeft(20 + i * 30);
    }
    toolBar->AddToDock(top_);
    return toolBar;
  }

  // The order of these members matters. The folder exists before the variable names it, and on the
  // way out the variable is restored before the folder is deleted. The destructor drops the form
  // ahead of both, so its last writes still land in this folder.
  QTemporaryDir dir_;
  const TScopedEnvironmentVariable configFolder_{"VELMORA_CONFIG_DIR", QFile::encodeName(dir_.path())};
  TTestDialogSink sink_;
  std::unique_ptr<TForm> form_;
  TbrDock* top_ = nullptr;
  TbrDock* left_ = nullptr;
  TbrToolBar* toolBar_ = nullptr;
};

TEST_F(DockingTest, RowsSetTheDepthAndAnEmptiedRowCloses) {
  // A dock is 1 pixel deep when empty and grows by 26 for each row: 27 with one, 53 with two.
  EXPECT_EQ(top_->Height(), 27);
  EXPECT_EQ(toolBar_->Width(), 4 + 11 + 3 * 22) << "the grip and three buttons";
  TbrToolBar* second = MakeToolBar(QStringLiteral("ToolBar2"));
  EXPECT_EQ(top_->Height(), 53);
  EXPECT_EQ(second->Top(), 26);
  // Asks for a place at 10, which the first toolbar covers from 0 to 81, so the second ends up at
  // 81 in the same row.
  ASSERT_TRUE(second->MoveTo(10, 0));
  EXPECT_EQ(second->Top(), 0);
  EXPECT_EQ(second->Left(), toolBar_->Left() + toolBar_->Width()) << "pushed off the toolbar in the way";
  EXPECT_EQ(top_->Height(), 27) << "the empty second row is gone";
  EXPECT_EQ(left_->Width(), 1);
}

TEST_F(DockingTest, DraggedBeforeTheRowStartItFloatsUnlessItMayNot) {
  toolBar_->SetCanFloat(false);
  // With floating off, the same move that floats the toolbar below just stops at the row start.
  ASSERT_TRUE(toolBar_->MoveTo(-30, 0));
  EXPECT_EQ(toolBar_->Left(), 0);
  EXPECT_FALSE(toolBar_->Floating());
  toolBar_->SetCanFloat(true);
  ASSERT_TRUE(toolBar_->MoveTo(-30, 0));
  ASSERT_TRUE(toolBar_->Floating());
  // The float window is made by a posted message, so it exists only once the messages have been
  // handled.
  Application->ProcessMessages();
  ASSERT_NE(toolBar_->GetFloatWindow(), nullptr);
  EXPECT_TRUE(toolBar_->GetFloatWindow()->OutlineDragging()) << "the outline follows the cursor";
  toolBar_->GetFloatWindow()->EndOutlineDrag();
  EXPECT_TRUE(toolBar_->GetFloatWindow()->Visible());
  EXPECT_EQ(top_->Height(), 1);
}

// The button went up before the posted float made the window: the window
// shows where it floated and no outline waits for a release already gone.
TEST_F(DockingTest, AReleaseBeforeTheFloatWindowIsMadeEndsItsDrag) {
  ASSERT_TRUE(toolBar_->MoveTo(-30, 0));
  ASSERT_TRUE(toolBar_->Floating());
  // Ends the move while the message that makes the window is still waiting. The order of this line
  // and the next is the whole point of the test.
  toolBar_->EndMove();
  Application->ProcessMessages();
  TbrFloatWindow* window = toolBar_->GetFloatWindow();
  ASSERT_NE(window, nullptr);
  EXPECT_FALSE(window->OutlineDragging());
  EXPECT_TRUE(window->Visible());
}

// The cursor goes to a point of widget, and the widget gets the mouse event.
void MouseAt(QWidget* widget, QEvent::Type type, const QPoint& local) {
  // Taken before the event is sent, since handling it may move or replace the widget. The real
  // cursor is moved as well, for code that asks for its position instead of reading the event.
  const QPoint global = widget->mapToGlobal(local);
  QCursor::setPos(global);
  // On a release the button is no longer held; a move is a drag, so it still is.
  const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
  QMouseEvent event(type, QPointF(local), QPointF(global), Qt::LeftButton, held, Qt::NoModifier);
  QApplication::sendEvent(widget, &event);
  // Runs posted work, such as the making of the float window, before the caller checks the result.
  Application->ProcessMessages();
}

TEST_F(DockingTest, DraggedByItsGripPastTheRowStartItFloatsAndItsOutlineDocksWhereItIsDropped) {
  QWidget* bar = toolBar_->Handle();
  // 5 lies within the grip, which takes up the first 11 pixels of the bar.
  MouseAt(bar, QEvent::MouseButtonPress, QPoint(5, 5));
  // 13 is half of a row's 26, just too little to change rows.
  MouseAt(bar, QEvent::MouseMove, QPoint(5, 5 + 13));
  EXPECT_EQ(toolBar_->Top(), 0) << "half a row down is no row";
  // From 5 to -25 is the 30 pixels before the row start at which the toolbar comes loose.
  MouseAt(bar, QEvent::MouseMove, QPoint(-25, 18));
  ASSERT_TRUE(toolBar_->Floating()) << "30 pixels before the row start";
  TbrFloatWindow* window = toolBar_->GetFloatWindow();
  ASSERT_TRUE(window && window->OutlineDragging());
  EXPECT_EQ(top_->Height(), 1);

  QWidget* floating = window->Handle();
  const QPoint free = form_->Handle()->mapToGlobal(QPoint(300, 200));
  // MouseAt wants a point local to the widget, so the place on the form is mapped to the screen
  // and then into the float window.
  MouseAt(floating, QEvent::MouseMove, floating->mapFromGlobal(free));
  EXPECT_EQ(window->Outline().Left, free.x()) << "the outline follows the cursor";
  EXPECT_TRUE(toolBar_->Floating());
  const QPoint overLeftDock = form_->Handle()->mapToGlobal(QPoint(left_->Left(), left_->Top() + 50));
  MouseAt(floating, QEvent::MouseMove, floating->mapFromGlobal(overLeftDock));
  // The toolbar docks during the move, before the button is released.
  EXPECT_EQ(toolBar_->Dock(), left_);
  EXPECT_FALSE(toolBar_->Floating());
  // The release goes to the docked toolbar, because the float window no longer carries the drag.
  MouseAt(toolBar_->Handle(), QEvent::MouseButtonRelease, QPoint(5, 5));
  EXPECT_EQ(left_->Width(), 27);
}

TEST_F(DockingTest, AToolbarDockedLeftTurnsAndItsPlacementComesBack) {
  toolBar_->SetOrientation(toHorzOnly);
  const TPoint inLeftDock{left_->Left(), left_->Top() + 40};
  // The left dock needs a vertical toolbar, so the refusal comes from the orientation and not from
  // the point: the same point works once any orientation is allowed.
  EXPECT_FALSE(toolBar_->DockAtPoint(form_.get(), inLeftDock)) << "a horizontal-only toolbar";
  toolBar_->SetOrientation(toAny);
  ASSERT_TRUE(toolBar_->DockAtPoint(form_.get(), inLeftDock));
  toolBar_->EndMove();
  EXPECT_EQ(toolBar_->Dock(), left_);
  EXPECT_GT(toolBar_->Height(), toolBar_->Width()) << "vertical in a left dock";
  EXPECT_EQ(toolBar_->Controls(1)->Align(), alTop);
  EXPECT_EQ(left_->Width(), 27);
  EXPECT_EQ(top_->Height(), 1);
  Keep(Grab(form_.get()), QStringLiteral("docked_left"));
  // Saved before MakeWindow, which destroys this toolbar.
  SaveToolbarPlacement(toolBar_);
  SaveFormPlacement(form_.get(), QStringLiteral("TTestWindow"));

  MakeWindow();  // the next run
  // A new window starts with its toolbar on top, so finding it on the left afterwards can only
  // come from the stored placement.
  ASSERT_EQ(toolBar_->Dock(), top_);
  RestoreToolbarPlacement(toolBar_);
  EXPECT_EQ(toolBar_->Dock(), left_);
  EXPECT_TRUE(toolBar_->IsVisible());

  toolBar_->Float(250, 260);
  toolBar_->SetIsVisible(true);
  // The second round stores a floating toolbar over the docked placement saved before; restoring
  // must bring back the window and its exact position.
  SaveToolbarPlacement(toolBar_);
  MakeWindow();
  RestoreToolbarPlacement(toolBar_);
  ASSERT_TRUE(toolBar_->Floating());
  EXPECT_EQ(toolBar_->GetFloatWindow()->Left(), 250);
  EXPECT_EQ(toolBar_->GetFloatWindow()->Top(), 260);
  EXPECT_TRUE(toolBar_->IsVisible());
}

TEST_F(DockingTest, ADamagedPlacementIsIgnoredAndTheWindowStillOpens) {
  // A real control of the form, so the stored dock name is found but belongs to something that is
  // no dock.
  auto* notADock = new TButton(form_.get());
  notADock->SetName(QStringLiteral("Button1"));
  const QString section = QStringLiteral("ToolBar\\ToolBar1");
  {
    // The store is closed at the end of this block, before the restoring below opens it again.
    TRegistryIniFile ini(RegistryRoot());
    ini.WriteString(section, QStringLiteral("DockName"), QStringLiteral("Button1"));
    ini.WriteString(section, QStringLiteral("XPosition"), QStringLiteral("left"));
    ini.WriteString(section, QStringLiteral("Width"), QStringLiteral("-40"));
    ini.WriteString(section, QStringLiteral("isVisible"), QStringLiteral("perhaps"));
    // Reads as a number but is far beyond any window height, unlike the words above, which are no
    // numbers at all.
    ini.WriteString(QStringLiteral("Form\\TTestWindow"), QStringLiteral("Height"), QStringLiteral("9e99"));
  }
  // Taken before restoring, so the stored width of -40 is seen to have no effect.
  const int width = toolBar_->Width();
  RestoreToolbarPlacement(toolBar_);
  RestoreFormPlacement(form_.get(), QStringLiteral("TTestWindow"));
  EXPECT_EQ(toolBar_->Dock(), top_);
  EXPECT_EQ(toolBar_->Width(), width);
  EXPECT_EQ(toolBar_->Left(), 0);
  EXPECT_TRUE(toolBar_->IsVisible());
  EXPECT_EQ(form_->Height(), 400);
  // Bad settings are passed over in silence; the user gets no box.
  EXPECT_TRUE(sink_.Calls.empty());
}

class PrintFormTest : public ::testing::Test {
protected:
  TTestDialogSink sink_;
  // Declared after the sink, so the form is destroyed while the sink is still in place.
  std::unique_ptr<TbrPrintForm> form_ = std::make_unique<TbrPrintForm>(nullptr);
};

TEST_F(PrintFormTest, CopiesStepDownToOneAndTheChoiceReadsBack) {
  // The count starts at 1 and stays there. Later 5 steps down to 4, and the other button brings it
  // back to the 5 that Choice reports.
  form_->brSpeedButton2->Click();
  EXPECT_EQ(form_->E1->Text(), QStringLiteral("1"));
  form_->E1->SetText(QStringLiteral("5"));
  form_->brSpeedButton2->Click();
  EXPECT_EQ(form_->E1->Text(), QStringLiteral("4"));
  form_->brSpeedButton1->Click();
  form_->CollateCB->SetChecked(false);
  form_->CB2->SetItemIndex(2);
  form_->CurrentPage = 7;
  // With this choice the page list is the current page alone, here 7.
  form_->RB2->SetChecked(true);
  const TbrPrintChoice choice = form_->Choice();
  EXPECT_EQ(choice.PageList, QStringLiteral("7"));
  EXPECT_EQ(choice.Copies, 5);
  EXPECT_FALSE(choice.Collate);
  EXPECT_EQ(choice.Parity, 2);
  EXPECT_EQ(form_->CB2->Items()->Get(1), QStringLiteral("奇数页"));
  EXPECT_EQ(form_->Caption(), QStringLiteral("打印"));
  form_->Show();
  Keep(Grab(form_.get()), QStringLiteral("print_dialog"));
}

TEST_F(PrintFormTest, ABadPageListKeepsTheDialogOpenWithItsReason) {
  form_->PageCount = 5;
  int tries = 0;
  // The hook plays the user and is called again when the dialog stays open. The first time it
  // enters a list with an empty item, the second time a good one; without the second entry the
  // dialog would never close.
  sink_.OnModal = [this, &tries](TCustomForm*) {
    form_->RB3->SetChecked(true);
    form_->E2->SetText(++tries == 1 ? QStringLiteral("1,,2") : QStringLiteral("2-3"));
    form_->Button1->Click();
  };
  EXPECT_EQ(form_->ShowModal(), mrOk);
  EXPECT_EQ(tries, 2) << "the first OK was refused";
  // One box for the refused list, none for the accepted one.
  ASSERT_EQ(sink_.Calls.size(), 1u);
  EXPECT_TRUE(sink_.Calls[0].Text.contains(QStringLiteral("empty item")));
  EXPECT_EQ(form_->Choice().PageList, QStringLiteral("2-3"));
}

TEST_F(PrintFormTest, ACancelledDialogLeavesThePrinterAsItWas) {
  TbrPrinter& printer = ReportPrinter();
  const int before = printer.PrinterIndex();
  sink_.OnModal = [this](TCustomForm*) {
    // Picks another entry before cancelling, so an unchanged printer shows that the choice was
    // dropped.
    form_->CB1->SetItemIndex(0);
    form_->Button2->Click();
  };
  EXPECT_EQ(form_->ShowModal(), mrCancel);
  EXPECT_EQ(printer.PrinterIndex(), before);
}

// The virtual printer prints nowhere: the dialog lists the installed
// printers only, and opens on the system's current one while the engine is
// on the virtual printer, which a cancelled dialog leaves it on.
TEST(PrintFormPrinters, TheDialogOffersTheInstalledPrintersOnly) {
  TTestDialogSink sink;
  // Declared before the replaced printer, so the queue is still running when that one is taken
  // down.
  PrivateCupsQueue queue;
  ASSERT_TRUE(queue.Started()) << queue.Error().toStdString();
  const TReplacedPrinter onTheQueue;
  TbrPrinter& printer = ReportPrinter();
  // The engine starts on the virtual printer, so what the dialog selects on opening and puts back
  // on cancelling can be told apart.
  printer.SetPrinterIndex(printer.VirtualPrinterIndex());
  {
    TbrPrintForm form(nullptr);
    // The virtual printer comes right after the installed ones, so its index equals their number.
    ASSERT_EQ(form.CB1->Items()->Count(), printer.VirtualPrinterIndex());
    EXPECT_EQ(form.CB1->Items()->IndexOf(LoadLocalizedString(brstr::VirtualPrinter)), -1);
    EXPECT_EQ(form.CB1->Items()->Get(form.CB1->ItemIndex()), PrivateCupsQueue::QueueName());
    EXPECT_FALSE(printer.IsVirtual()) << "the chosen printer prints";
    sink.OnModal = [&form](TCustomForm*) { form.Button2->Click(); };
    EXPECT_EQ(form.ShowModal(), mrCancel);
    // Creating the dialog had already moved the engine to the installed printer, so cancelling
    // must switch it back.
    EXPECT_TRUE(printer.IsVirtual());
  }
}

}  // namespace

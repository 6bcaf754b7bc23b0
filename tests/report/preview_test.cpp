/*
 * Drives the report preview as a user would, with synthetic keys, mouse events and button clicks,
 * and reads the outcome from scroll positions, page rectangles, the page label and page counts.
 * The fixture prepares a report of several pages and hands it to a window. While a window shows
 * the pages the report holds none; they go back to it for printing and page editing, and when the
 * window closes. Modal dialogs are answered by a callback on the dialog sink, which has to be set
 * before the action that opens the dialog. Page numbers in labels and CurrentPageNo start at 1,
 * while indexes into Pages and PageRects start at 0.
 */
#include "platform/rtl/component.h"
#include "platform/rtl/string_list.h"
#include "platform/ui/controls/check_box.h"
#include "platform/ui/controls/edit.h"
#include "platform/ui/controls/label.h"
#include "platform/ui/controls/menus.h"
#include "platform/ui/controls/scroll_bar.h"
#include "platform/ui/controls/button.h"
#include "platform/ui/core/application.h"
#include "platform/ui/core/dialog_sink.h"
#include "platform/ui/core/screen.h"
#include "platform/ui/services/printer.h"
#include "report/designer/designer_contract.h"
#include "report/engine/globals.h"
#include "report/printing/report_printer.h"
#include "report/windows/docking.h"
#include "report/windows/print_form.h"
#include "report/engine/page.h"
#include "report/objects/memo_view.h"
#include "report/windows/preview_form.h"
#include "report/windows/preview_page_box.h"
#include "report/windows/preview_panel.h"
#include "report/windows/preview_search_form.h"
#include "print_output.h"
#include "private_cups_queue.h"
#include "report_test_support.h"
#include "test_designer.h"

#include "tests/support/file_size_limit.h"
#include "tests/support/key_input.h"
#include "tests/support/replaced_printer.h"
#include "tests/support/save_roads.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QPointer>
#include <QtCore/QTemporaryDir>
#include <QtCore/QTimer>
#include <QtGui/QGuiApplication>
#include <QtGui/QMouseEvent>
#include <QtGui/QScreen>
#include <QtGui/QWheelEvent>
#include <QtWidgets/QApplication>
#include <QtWidgets/QMenu>
#include <QtPrintSupport/QPageSetupDialog>
#include <QtWidgets/QWidget>
#include <gtest/gtest.h>

namespace {

// Sends the event synchronously, so a test can check the result on the next line. A move names no
// button of its own and tells of a drag through the held buttons; a release passes no held button.
void SendMouse(QWidget* widget, QEvent::Type type, const QPoint& at, Qt::MouseButtons held) {
  const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
  QMouseEvent event(type, QPointF(at), QPointF(widget->mapToGlobal(at)), button, held, Qt::NoModifier);
  QApplication::sendEvent(widget, &event);
}

// Leaves the button down: the caller has to send the release, or later moves count as dragging.
void Press(QWidget* widget, const QPoint& at) { SendMouse(widget, QEvent::MouseButtonPress, at, Qt::LeftButton); }

// A left click in the middle of a windowless control.
void ClickControlOf(TControl* control) {
  // Such a control has no widget to receive events, so the click goes to its parent's widget in
  // the parent's coordinates. A control at Left 100 with Width 20 is hit at x 110.
  QWidget* parent = control->Parent()->ContainerWidget();
  const QPoint at(control->Left() + control->Width() / 2, control->Top() + control->Height() / 2);
  SendMouse(parent, QEvent::MouseButtonPress, at, Qt::LeftButton);
  SendMouse(parent, QEvent::MouseButtonRelease, at, Qt::NoButton);
}

// A list of 150 rows under a mixed-case title, closed by a summary line on
// its last page; the preview windows opened on it are modeless.
class PreviewTest : public ::testing::Test {
protected:
  void SetUp() override {
    ResetRunState();
    // The last zoom is kept outside the window for the next one to open, so without this a test
    // would start at the zoom an earlier test chose.
    LastPreviewZoom() = {};
    build_.AddBand(btReportTitle, QStringLiteral("Title1"), 0, 40);
    build_.AddMemo(QStringLiteral("货品一览表 Stock LIST"), 20, 0, 300, 40);
    build_.AddBand(btMasterData, QStringLiteral("MasterData1"), 60, 20, QStringLiteral("150"));
    build_.AddMemo(QStringLiteral("Row [LINE#]"), 20, 60, 200, 20);
    build_.AddBand(btReportSummary, QStringLiteral("Summary1"), 100, 20);
    build_.AddMemo(QStringLiteral("Closing mark"), 20, 100, 200, 20);
    ASSERT_TRUE(report_.PrepareReport()) << RunState().ErrorMessage.toStdString();
    pageCount_ = report_.EMFPages.Count();
    // The tests step to a second page and to the one before the last, and expect these to differ
    // from the first and the last.
    ASSERT_GE(pageCount_, 3);
    report_.ModalPreview = false;
  }

  // The registered designer is shared by the whole program; clearing it keeps later tests without
  // one.
  void TearDown() override { DesignerClass() = {}; }

  // The window stays owned by window_, and destroying it returns the pages to the report. A test
  // that opens a second window therefore resets window_ first.
  TbrPreviewForm& Open(int width = 800, int height = 600) {
    window_ = std::make_unique<TbrPreviewForm>(nullptr);
    window_->ShowPreview(report_);
    // After showing, which restores the placement a closed preview left.
    window_->SetWindowState(wsNormal);
    window_->SetClientWidth(width);
    window_->SetClientHeight(height);
    return *window_;
  }

  QString Label() const { return window_->Label1->Caption(); }
  QString PageLabel(int page) const { return QStringLiteral("页 %1/%2").arg(page).arg(pageCount_); }

  // Answers the find dialog with the text and choices.
  void AnswerFind(const QString& text, bool caseSensitive, bool fromCurrentPage = false) {
    // Captures by value, because the callback runs when the find dialog opens, long after this
    // function has returned. The assertion inside ends the callback alone, not the test.
    sink_.OnModal = [=](TCustomForm* form) {
      auto* dialog = dynamic_cast<TbrPreviewSearchForm*>(form);
      ASSERT_NE(dialog, nullptr);
      dialog->Edit1->SetText(text);
      dialog->CB1->SetChecked(caseSensitive);
      (fromCurrentPage ? dialog->RB2 : dialog->RB1)->SetChecked(true);
      form->SetModalResult(mrOk);
    };
  }

  // The view point over the middle of the first object of page index whose text starts so.
  QPoint ObjectOnScreen(int index, const QString& text) {
    TbrPreviewForm& w = *window_;
    TbrPage& page = w.Pages()->ObjectsToPage(index);
    const TbrPreparedPage& record = w.Pages()->Get(index);
    // Takes the first object that matches and does not scroll, so the page has to be in view
    // already for a press at the returned point to land on it.
    for (int i = 0; i < page.Count(); ++i) {
      const TbrView* object = page.Object(i);
      if (!object->Memo->Text().startsWith(text)) continue;
      const TbrPrnInfo& info = record.PrnInfo;
      // Object coordinates span the physical page, but drawing fits them between the margins, so
      // they are shrunk first and then shifted by margin and offset. Take an object at Left 20
      // with Width 200, sx 0.95, margin 30 and offset 10: its centre 120 becomes 114 + 40 = 154.
      // At Scale 0.5 that is 77 pixels right of the page's left edge.
      const double sx = double(info.PrintWidth - record.MarginLeft - record.MarginRight) / info.PhysWidth;
      const double sy = double(info.PrintHeight - record.MarginTop - record.MarginBottom) / info.PhysHeight;
      const double x = (object->Left + object->Width / 2.0) * sx + record.MarginLeft + info.OffsetX;
      const double y = (object->Top + object->Height / 2.0) * sy + record.MarginTop + info.OffsetY;
      const TRect& r = w.PageRects()[index];
      return QPoint(r.Left + int(x * w.Scale) + w.DrawOffsetX, r.Top + int(y * w.Scale) + w.DrawOffsetY);
    }
    // Marks the test failed without stopping it; the caller goes on with the point (0, 0).
    ADD_FAILURE() << "no object " << text.toStdString();
    return {};
  }

  QTemporaryDir dir_;
  TTestDialogSink sink_;
  TComponent owner_;
  TbrReport report_{&owner_};
  ReportBuilder build_{report_};
  int pageCount_ = 0;
  std::unique_ptr<TbrPreviewForm> window_;
};

TEST_F(PreviewTest, ZoomModesScaleThePagesToTheView) {
  TbrPreviewForm& w = Open(800, 600);
  ASSERT_EQ(w.PBox->ClientWidth(), 784) << "the vertical bar's 16 pixels are not page area";
  const int viewHeight = w.PBox->ClientHeight();
  const TbrPrnInfo& a4 = w.Pages()->Get(0).PrnInfo;
  // The subtracted pixels are gaps of 10: two beside or above and below one page, three around two
  // pages in a row. In a 784 pixel view a page 764 wide would get scale 1 by page width, and a
  // page 754 wide would get 0.5 with two to a row.
  const struct {
    int tag;
    double scale;
    TbrZoomMode mode;
  } cases[] = {
      {zmPageWidth, (784 - 20.0) / a4.PhysWidth, zmPageWidth},
      {zmWholePage, (viewHeight - 20.0) / a4.PhysHeight, zmWholePage},
      {zmTwoPages, (784 - 30.0) / (2.0 * a4.PhysWidth), zmTwoPages},
      {50, 0.5, zmFree},
      {200, 2.0, zmFree},
  };
  for (const auto& c : cases) {
    // One number carries both kinds of zoom: a mode tag fits the pages to the view, while a plain
    // percentage such as 50 gives scale 0.5 and the free mode.
    w.ZoomTo(c.tag);
    EXPECT_DOUBLE_EQ(w.Scale, c.scale) << "zoom " << c.tag;
    EXPECT_EQ(w.ZoomMode, c.mode);
    EXPECT_DOUBLE_EQ(LastPreviewZoom().Scale, c.scale) << "kept for the next window";
  }

  w.ZoomTo(zmTwoPages);
  const std::vector<TRect>& r = w.PageRects();
  EXPECT_EQ(r[0].Left, 10);
  EXPECT_EQ(r[1].Left, r[0].Right + 10) << "two pages side by side";
  EXPECT_EQ(r[1].Top, r[0].Top);
  // The third page opens the second row, one gap below the first.
  EXPECT_EQ(r[2].Top, r[0].Bottom + 10);
  EXPECT_FALSE(w.HScrollBar->Enabled());

  w.ZoomTo(100);
  EXPECT_EQ(w.ZoomBtn->Caption(), QStringLiteral("100%"));
  EXPECT_EQ(w.PageRects()[0].Left, (784 - a4.PhysWidth) / 2) << "one page to a row stands in the middle";
  w.ZoomTo(200);
  EXPECT_EQ(w.PageRects()[0].Left, 10);
  // The bar reaches just far enough to show the gap right of the page. A right edge at 1598 would
  // give 1598 - 784 + 10 = 824.
  EXPECT_EQ(w.HScrollBar->Max(), w.PageRects()[0].Right - 784 + 10);

  // A new window opens at the zoom last chosen; pzDefault keeps it, another initial zoom sets it.
  w.ZoomTo(zmTwoPages);
  // Closing first gives the pages back to the report, so that the next window has something to
  // show.
  window_.reset();
  EXPECT_EQ(Open().ZoomMode, zmTwoPages);
  window_.reset();
  report_.InitialZoom = pzPageWidth;
  EXPECT_EQ(Open().ZoomMode, zmPageWidth);
}

TEST_F(PreviewTest, TheToolbarShowsTheReportsButtons) {
  // The buttons left out of this set, and the separators checked with them, have to disappear from
  // the toolbar.
  report_.PreviewButtons = pbLoad | pbSave | pbPrint | pbExit;
  TbrPreviewForm& w = Open();
  for (TControl* hidden : std::initializer_list<TControl*>{w.ZoomBtn, w.brTBSeparator1, w.FindBtn, w.brTBSeparator3,
                                                           w.PageSetupBtn})
    EXPECT_FALSE(hidden->Visible()) << hidden->Name().toStdString();
  for (TControl* shown : std::initializer_list<TControl*>{w.LoadBtn, w.SaveBtn, w.PrintBtn, w.ExitBtn})
    EXPECT_TRUE(shown->Visible()) << shown->Name().toStdString();
  // The expectation follows the machine, since the test may run with or without a printer; index 0
  // stands for none.
  EXPECT_EQ(w.PrintBtn->Enabled(), ReportPrinter().VirtualPrinterIndex() > 0) << "printing needs a printer";
  EXPECT_EQ(w.LoadBtn->Hint(), QStringLiteral("打开报表"));
  // Taken before the click: QPointer turns null when the widget is destroyed, which makes it
  // possible to ask afterwards whether the window is gone. Were window_ still the owner, the form
  // would be deleted a second time.
  const QPointer<QWidget> handle = w.Handle();
  window_.release();  // a modeless preview frees itself once closed
  ClickControlOf(w.ExitBtn);
  // The freeing is checked once pending events have run, not straight after the click.
  QApplication::processEvents();
  EXPECT_TRUE(handle.isNull()) << "the exit button closes a modeless preview";
}

TEST_F(PreviewTest, KeysPageAndScrollAndTheLabelFollows) {
  TbrPreviewForm& w = Open();
  QWidget* view = w.PBox->Handle();
  EXPECT_EQ(Label(), PageLabel(1));
  PressKey(view, Qt::Key_PageDown, Qt::ControlModifier);
  EXPECT_EQ(Label(), PageLabel(2));
  // The position stops 10 short of the page's top, so the gap above the page shows as well.
  EXPECT_EQ(w.VScrollBar->Position(), w.PageRects()[1].Top - 10) << "the page's top shows";
  PressKey(view, Qt::Key_End, Qt::ControlModifier);
  EXPECT_EQ(Label(), PageLabel(pageCount_));
  PressKey(view, Qt::Key_PageUp, Qt::ControlModifier);
  EXPECT_EQ(Label(), PageLabel(pageCount_ - 1));
  // Pressed while a page other than the first is current; on page 1 a Home that wrongly worked
  // would go unnoticed.
  PressKey(view, Qt::Key_Home);
  EXPECT_EQ(Label(), PageLabel(pageCount_ - 1)) << "Home alone does nothing";
  PressKey(view, Qt::Key_Home, Qt::ControlModifier);
  EXPECT_EQ(w.VScrollBar->Position(), 0);
  EXPECT_EQ(Label(), PageLabel(1));

  PressKey(view, Qt::Key_Down);
  // An arrow key moves by 10 pixels.
  EXPECT_EQ(w.VScrollBar->Position(), 10);
  PressKey(view, Qt::Key_PageDown);
  // A page step adds one large change, which is the view height less 10, so a strip of the old
  // view stays visible. With a view 570 high the position goes from 10 to 570, and the arrow up
  // then brings it to 560, the large change itself.
  EXPECT_EQ(w.VScrollBar->Position(), 10 + w.VScrollBar->LargeChange());
  EXPECT_EQ(w.VScrollBar->LargeChange(), w.PBox->ClientHeight() - 10);
  PressKey(view, Qt::Key_Up);
  EXPECT_EQ(w.VScrollBar->Position(), w.VScrollBar->LargeChange());
  // The drawing offset is the scroll position negated, because scrolling down moves the pages up.
  EXPECT_EQ(w.DrawOffsetY, -w.VScrollBar->Position());
}

TEST_F(PreviewTest, WheelAndHandScrollMoveTheView) {
  TbrPreviewForm& w = Open();
  QWidget* view = w.PBox->Handle();
  // An angle delta of -120 is one notch of a common wheel towards the user, and it moves the view
  // like one press of the arrow down.
  QWheelEvent down(QPointF(100, 100), view->mapToGlobal(QPointF(100, 100)), QPoint(), QPoint(0, -120), Qt::NoButton,
                   Qt::NoModifier, Qt::NoScrollPhase, false);
  QApplication::sendEvent(view, &down);
  EXPECT_EQ(w.VScrollBar->Position(), 10);

  // At this zoom the page is wider than the view, so the drag has room to scroll sideways too.
  w.ZoomTo(200);
  Press(view, QPoint(400, 300));
  EXPECT_TRUE(w.PBox->HandScrolling);
  // The pointer goes 30 left and 50 up. The page follows the hand, so both bars grow by those
  // amounts; the vertical one counts from the top of the first page, where the zoom left it.
  SendMouse(view, QEvent::MouseMove, QPoint(370, 250), Qt::LeftButton);
  EXPECT_EQ(w.HScrollBar->Position(), 30);
  EXPECT_EQ(w.VScrollBar->Position(), w.PageRects()[0].Top - 10 + 50);
  SendMouse(view, QEvent::MouseButtonRelease, QPoint(370, 250), Qt::NoButton);
  EXPECT_FALSE(w.PBox->HandScrolling);
  // The same kind of move, but with no button held, has to leave the bars alone.
  SendMouse(view, QEvent::MouseMove, QPoint(300, 200), Qt::NoButton);
  EXPECT_EQ(w.HScrollBar->Position(), 30) << "no scrolling once released";
}

TEST_F(PreviewTest, PressesReachObjectsPagesAndTheGray) {
  QString clicked;
  report_.OnObjectClick = [&](TbrView* view) { clicked = view->Memo->Text().trimmed(); };
  TbrPreviewForm& w = Open(800, 600);
  // Two pages side by side put the second page in view, so its objects can be pressed without
  // scrolling.
  w.ZoomTo(zmTwoPages);
  QWidget* view = w.PBox->Handle();

  Press(view, ObjectOnScreen(1, QStringLiteral("Row")));
  // Ends the press before the next one; the position of the release plays no part in the checks.
  SendMouse(view, QEvent::MouseButtonRelease, {}, Qt::NoButton);
  EXPECT_TRUE(clicked.startsWith(QStringLiteral("Row "))) << clicked.toStdString();
  EXPECT_FALSE(w.PBox->HandScrolling) << "a click on an object starts no hand scrolling";
  EXPECT_EQ(w.PBox->PressedPage, 2);

  clicked.clear();
  const TRect& second = w.PageRects()[1];
  // Three pixels inside the corner is on the page but clear of the objects, so the press falls
  // through to hand scrolling.
  Press(view, QPoint(second.Left + 3, second.Bottom - 3));  // the page's bottom margin: no object
  EXPECT_TRUE(clicked.isEmpty());
  EXPECT_TRUE(w.PBox->HandScrolling);
  EXPECT_EQ(Label(), PageLabel(2)) << "the pressed page becomes current";
  SendMouse(view, QEvent::MouseButtonRelease, {}, Qt::NoButton);

  Press(view, QPoint(second.Right + 5, second.Top + 20));  // the gray right of the pages
  EXPECT_TRUE(w.PBox->HandScrolling);
  // PressedPage counts from 1, which leaves 0 free to mean that no page was hit.
  EXPECT_EQ(w.PBox->PressedPage, 0);
  EXPECT_EQ(Label(), PageLabel(2)) << "the gray leaves the current page";
}

TEST_F(PreviewTest, HoverSetsTheCursorTheHandlerChooses) {
  // The handler answers through the cursor it gets by reference.
  report_.OnMouseOverObject = [](TbrView*, TCursor& cursor) { cursor = crHandPoint; };
  TbrPreviewForm& w = Open();
  QWidget* view = w.PBox->Handle();
  SendMouse(view, QEvent::MouseMove, ObjectOnScreen(0, QStringLiteral("Row")), Qt::NoButton);
  EXPECT_EQ(w.PBox->Cursor(), crHandPoint);
  const TRect& page = w.PageRects()[0];
  // The page's corner holds no object, so the cursor has to fall back to the default instead of
  // keeping the handler's last choice.
  SendMouse(view, QEvent::MouseMove, QPoint(page.Left + 3, page.Top + 3), Qt::NoButton);
  EXPECT_EQ(w.PBox->Cursor(), crDefault);
}

TEST_F(PreviewTest, SavedFileLoadsBackTheSamePagesAndBadFilesAreRefusedOnce) {
  TbrPreviewForm& w = Open();
  // The object bytes are taken before saving, to be compared with what the file gives back later.
  std::vector<QByteArray> shown;
  for (int i = 0; i < pageCount_; ++i) shown.push_back(w.Pages()->Get(i).ObjectBytes());

  const QString path = dir_.filePath(QStringLiteral("list.txt"));
  // The extension given is replaced, not added to: list.txt is written as list.brp.
  w.SavePreparedFile(path);
  EXPECT_TRUE(QFile::exists(dir_.filePath(QStringLiteral("list.brp")))) << "saved under the .brp extension";
  ASSERT_EQ(w.Pages()->Count(), pageCount_) << "the pages come back after saving";
  EXPECT_EQ(report_.EMFPages.Count(), 0) << "the report holds none while they are shown";

  // Answers the question that deleting a page asks. With one page gone and the view at the end,
  // the load below has to restore both the count and page 1, which it could not prove on an
  // unchanged window.
  sink_.Answers.push_back(mrYes);
  w.DelPageBtnClick();
  ASSERT_EQ(w.Pages()->Count(), pageCount_ - 1);
  PressKey(w.PBox->Handle(), Qt::Key_End, Qt::ControlModifier);
  w.LoadPreparedFile(dir_.filePath(QStringLiteral("list.brp")));
  ASSERT_EQ(w.Pages()->Count(), pageCount_);
  for (int i = 0; i < pageCount_; ++i) EXPECT_EQ(w.Pages()->Get(i).ObjectBytes(), shown[i]) << "page " << i;
  EXPECT_EQ(Label(), PageLabel(1));

  const QString damaged = dir_.filePath(QStringLiteral("damaged.brp"));
  QFile file(damaged);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  QFile original(dir_.filePath(QStringLiteral("list.brp")));
  ASSERT_TRUE(original.open(QIODevice::ReadOnly));
  // A valid beginning cut off after 300 bytes, so the failure shows up while reading and not at
  // the first look at the file.
  file.write(original.readAll().left(300));
  file.close();
  const QString otherKind = dir_.filePath(QStringLiteral("template.brp"));
  // A file this program wrote itself, but holding the report's template and not prepared pages;
  // the extension alone must not let it in.
  report_.SaveToFile(otherKind);
  const QString noise = dir_.filePath(QStringLiteral("noise.brp"));
  QFile noiseFile(noise);
  ASSERT_TRUE(noiseFile.open(QIODevice::WriteOnly));
  // The formula gives the same bytes on each run: i = 1 makes 7919 >> 3 = 989, which is stored as
  // the byte 0xDD. The largest product, 4095 * 7919, still fits an int.
  for (int i = 0; i < 4096; ++i) noiseFile.putChar(char((i * 7919) >> 3));  // bytes of no kind
  noiseFile.close();
  for (const QString& bad : {damaged, otherKind, noise}) {
    // Cleared for each file, so the count below means one message per refused file.
    sink_.Calls.clear();
    w.LoadPreparedFile(bad);
    ASSERT_EQ(sink_.Calls.size(), 1u) << bad.toStdString();
    EXPECT_EQ(sink_.LastText(), QStringLiteral("文件“%1”无法读取：该文件不是可以打开的报表文件").arg(bad));
    ASSERT_EQ(w.Pages()->Count(), pageCount_) << "the pages shown stay";
    EXPECT_EQ(report_.EMFPages.Count(), 0);
  }
  // Closing has to return the pages even after several refused loads.
  window_.reset();
  EXPECT_EQ(report_.EMFPages.Count(), pageCount_) << "closing gives the pages back";
}

// The window's box names the file and why; the old file stays and the pages
// stay shown.
TEST_F(PreviewTest, ASaveOntoAFullDiskSaysWhyAndKeepsTheOldFile) {
  TbrPreviewForm& w = Open();
  const QString path = dir_.filePath(QStringLiteral("list.brp"));
  // The old file has to be in place before the limit applies, as there would be nothing to keep
  // otherwise.
  ASSERT_TRUE(PutSavedBytes(path, "older report"));
  sink_.Calls.clear();
  {
    // Makes writing fail as soon as a file would pass 64 bytes. The inner block ends the limit
    // before the checks that follow.
    const TScopedFileSizeLimit full(64);
    ASSERT_TRUE(full.Limited());
    w.SavePreparedFile(path);
  }
  ASSERT_EQ(sink_.Calls.size(), 1u);
  EXPECT_EQ(sink_.LastText(), QStringLiteral("文件“%1”无法写入：文件超出了允许的大小").arg(path));
  EXPECT_EQ(SavedBytesOf(path), "older report");
  // The directory lists the old file alone, so a failed save may not leave a partial or temporary
  // file beside it.
  EXPECT_EQ(EntriesOf(dir_.path()), QStringList{QStringLiteral("list.brp")});
  EXPECT_EQ(w.Pages()->Count(), pageCount_);
}

TEST_F(PreviewTest, FindAndF3WalkTheMatchesAcrossPagesByTheCaseRule) {
  TbrPreviewForm& w = Open();
  QWidget* view = w.PBox->Handle();
  AnswerFind(QStringLiteral("row 12"), false);
  w.FindBtnClick();
  // The first hit is Row 12 itself; the ten rows from 120 to 129 hold the same text and are left
  // for F3.
  ASSERT_TRUE(w.Search.FindFound);
  EXPECT_EQ(Label(), PageLabel(1)) << "Row 12";

  std::vector<int> pages;
  // Eleven rounds for ten expected matches: the last press has to run off the end and leave the
  // loop through the break.
  for (int i = 0; i < 11; ++i) {
    PressKey(view, Qt::Key_F3);
    if (!w.Search.FindFound) break;
    pages.push_back(w.CurrentPageNo);
  }
  ASSERT_EQ(pages.size(), 10u) << "Row 120 .. Row 129, one match each";
  EXPECT_GT(pages.front(), 1) << "continued on a later page";
  const int lastMatchPage = pages.back();
  EXPECT_EQ(w.CurrentPageNo, lastMatchPage) << "the end of the search moves nothing";
  // An index one past the last page marks the search as finished.
  EXPECT_EQ(w.Search.FindPage, pageCount_);

  // Case counts: the printed "Row" does not hold "row".
  PressKey(view, Qt::Key_Home, Qt::ControlModifier);
  // The view was sent back to page 1 first, so the label checked after the failed search shows
  // that nothing moved.
  AnswerFind(QStringLiteral("row 1"), true);
  w.FindBtnClick();
  EXPECT_FALSE(w.Search.FindFound);
  EXPECT_EQ(Label(), PageLabel(1));

  // Case-blind over mixed Chinese and Latin text, and a word only on the last page.
  AnswerFind(QStringLiteral("货品一览表 stock list"), false);
  w.FindBtnClick();
  EXPECT_TRUE(w.Search.FindFound);
  EXPECT_EQ(Label(), PageLabel(1));
  // A new search from the first page has to skip all the pages of rows and scroll to the last one.
  AnswerFind(QStringLiteral("Closing"), true);
  w.FindBtnClick();
  EXPECT_TRUE(w.Search.FindFound);
  EXPECT_EQ(Label(), PageLabel(pageCount_));
}

TEST_F(PreviewTest, FindFromTheCurrentPageContinuesAfterTheLastMatchThere) {
  TbrPreviewForm& w = Open();
  QWidget* view = w.PBox->Handle();
  AnswerFind(QStringLiteral("Row 5"), true);
  w.FindBtnClick();
  EXPECT_EQ(w.CurrentPageNo, 1);
  // The last argument picks the dialog's other choice, searching from the current page. That page
  // holds the last match, so the search goes on behind it; a search begun afresh there would stop
  // at Row 5 again.
  AnswerFind(QStringLiteral("Row 5"), true, true);
  w.FindBtnClick();
  EXPECT_EQ(w.CurrentPageNo, 2) << "Row 50 after Row 5, not Row 5 again";

  PressKey(view, Qt::Key_Home, Qt::ControlModifier);
  ASSERT_EQ(w.CurrentPageNo, 1);
  // The last match was on page 2 but the view is now on page 1, so F3 drops the old place and
  // finds Row 5 once more. The second F3 continues from there to Row 50.
  PressKey(view, Qt::Key_F3);
  EXPECT_EQ(w.CurrentPageNo, 1) << "F3 on another page starts at that page's first text";
  PressKey(view, Qt::Key_F3);
  EXPECT_EQ(w.CurrentPageNo, 2);
}

TEST_F(PreviewTest, PageEditingNeedsARegisteredDesignerAndLendsThePagesToIt) {
  EXPECT_FALSE(Open().N5->Visible()) << "no designer in the program";
  window_.reset();

  // Registered while no window is open, so the next window starts out with a designer available.
  DesignerClass() = [](std::uint8_t mode) { return new TestDesigner(mode); };
  // -1 tells a designer that never opened apart from one that opened while the report held no
  // pages, which would give 0.
  int pagesWithTheReport = -1;
  sink_.OnModal = [&](TCustomForm* form) {
    pagesWithTheReport = report_.EMFPages.Count();
    // The designer is dismissed at once; the pages must come back after a cancelled edit as well.
    form->SetModalResult(mrCancel);
  };
  TbrPreviewForm& w = Open();
  EXPECT_FALSE(w.N5->Visible()) << "shown by the right button only";
  PressKey(w.PBox->Handle(), Qt::Key_E, Qt::ControlModifier);
  EXPECT_EQ(pagesWithTheReport, pageCount_) << "Ctrl+E opens the designer before any menu showed";
  pagesWithTheReport = -1;
  // Built by hand because SendMouse knows the left button only.
  QMouseEvent right(QEvent::MouseButtonPress, QPointF(5, 5), w.PBox->Handle()->mapToGlobal(QPointF(5, 5)),
                    Qt::RightButton, Qt::RightButton, Qt::NoModifier);
  QApplication::sendEvent(w.PBox->Handle(), &right);
  EXPECT_TRUE(w.N5->Visible());
  // The popup would otherwise stay open during the rest of the test.
  w.ProcMenu->PopupWidget()->close();
  PressKey(w.PBox->Handle(), Qt::Key_PageDown, Qt::ControlModifier);
  PressKey(w.PBox->Handle(), Qt::Key_E, Qt::ControlModifier);
  EXPECT_EQ(pagesWithTheReport, pageCount_) << "the designer edits the report's own pages";
  EXPECT_EQ(w.Pages()->Count(), pageCount_) << "and they come back";
  EXPECT_EQ(report_.EMFPages.Count(), 0);

  // Page 2 is current here, so the new page takes index 1 and pushes the old second page back.
  w.NewPageBtnClick();
  ASSERT_EQ(w.Pages()->Count(), pageCount_ + 1);
  EXPECT_EQ(w.Pages()->ObjectsToPage(1).Count(), 0) << "an empty page before the current one";
  // The designer is still registered, so the refusal comes from the report's own switch.
  report_.ModifyPrepared = false;
  EXPECT_FALSE(w.PageEditAllowed());
}

TEST_F(PreviewTest, PrintAndPageSetupLendThePagesToTheReportWithTheDialogsChoices) {
  // On a machine without a printer this checks the disabled buttons first; the rest then runs
  // there too, on a private queue.
  if (ReportPrinter().VirtualPrinterIndex() == 0) {
    TbrPreviewForm& w = Open();
    EXPECT_FALSE(w.PrintBtn->Enabled());
    EXPECT_FALSE(w.PageSetupBtn->Enabled());
    const int modals = sink_.ModalCount;
    PressKey(w.PBox->Handle(), Qt::Key_P, Qt::ControlModifier);
    EXPECT_EQ(sink_.ModalCount, modals) << "Ctrl+P does nothing without a printer";
    window_.reset();
  }
  PrivateCupsQueue queue;
  ASSERT_TRUE(queue.Started()) << queue.Error().toStdString();
  // Declared after the queue, so it is destroyed before the queue is.
  const TReplacedPrinter onTheQueue;
  const QString file = dir_.filePath(QStringLiteral("preview.pdf"));
  report_.DefaultCopies = 2;
  TbrPreviewForm& w = Open();
  ASSERT_TRUE(w.PrintBtn->Enabled());
  int pagesWithTheReport = -1;
  sink_.OnModal = [&](TCustomForm* form) {
    auto* dialog = dynamic_cast<TbrPrintForm*>(form);
    // The same callback serves each modal window that opens during printing. One that is not the
    // print dialog gets its messages processed, so the job can run.
    if (!dialog) return Application->ProcessMessages();  // the progress window runs the print
    pagesWithTheReport = report_.EMFPages.Count();
    EXPECT_EQ(dialog->E1->Text(), QStringLiteral("2"));
    // Chooses the current page alone, which the two pages in the PDF confirm: one page times two
    // copies.
    dialog->RB2->SetChecked(true);
    dialog->Button1->Click();
  };
  PressKey(w.PBox->Handle(), Qt::Key_PageDown, Qt::ControlModifier);
  // Sends the print into a file that can be inspected, and is cleared again after printing so
  // later output does not land there.
  Printer()->SetFileName(file);
  PressKey(w.PBox->Handle(), Qt::Key_P, Qt::ControlModifier);
  Printer()->SetFileName(QString());
  EXPECT_EQ(pagesWithTheReport, pageCount_);
  EXPECT_EQ(PdfPageSizes(file).size(), 2u) << "the current page, twice";
  EXPECT_EQ(w.Pages()->Count(), pageCount_) << "the pages come back";
  EXPECT_EQ(report_.EMFPages.Count(), 0);
  EXPECT_EQ(Label(), PageLabel(2));

  // An accepted page setup keeps the margins it was given and rebuilds the pages.
  const auto margins = [this] {
    const TbrPage& page = *report_.Pages().GetPage(0);
    return std::tuple(page.MarginLeft, page.MarginTop, page.MarginRight, page.MarginBottom);
  };
  const auto before = margins();
  // The page setup is a Qt dialog, not a form the sink answers, and its call does not return until
  // it closes. The timer is therefore queued beforehand and fires inside the dialog's own event
  // loop.
  QTimer::singleShot(0, [] {
    if (auto* dialog = qobject_cast<QPageSetupDialog*>(QApplication::activeModalWidget())) dialog->accept();
  });
  w.PageSetupBtnClick();
  EXPECT_EQ(margins(), before);
  EXPECT_EQ(w.Pages()->Count(), pageCount_);
  // Rebuilding the pages takes the view from page 2 back to the first one.
  EXPECT_EQ(Label(), PageLabel(1));

  // window_ belongs to the fixture and would outlive the queue and the replaced printer, so the
  // window is closed while both still exist.
  window_.reset();
}

TEST_F(PreviewTest, PagesOutOfSightAreReleased) {
  TbrPreviewForm& w = Open();
  // Painting is what builds a page's objects, and grab paints at once.
  w.PBox->Handle()->grab();  // painted, whether or not the window is on the screen yet
  EXPECT_TRUE(w.Pages()->Get(0).Live) << "the page in sight is built";
  PressKey(w.PBox->Handle(), Qt::Key_End, Qt::ControlModifier);
  // The second painting has to happen before the check, because scrolling alone need not have
  // painted the new view yet.
  w.PBox->Handle()->grab();
  EXPECT_FALSE(w.Pages()->Get(0).Live) << "the first page left the view";
  EXPECT_TRUE(w.Pages()->Get(pageCount_ - 1).Live);
}

TEST_F(PreviewTest, TwoPagesAndAHighlightLookRight) {
  TbrPreviewForm& w = Open(1000, 700);
  w.ZoomTo(zmTwoPages);
  AnswerFind(QStringLiteral("Row 30"), true);
  w.FindBtnClick();
  ASSERT_TRUE(w.Search.FindFound);
  // Takes the pixels from the screen, so the highlight is judged as it is shown and not as the
  // code computed it.
  const QImage picture = QGuiApplication::primaryScreen()->grabWindow(w.Handle()->winId()).toImage();
  const QString path = QDir::temp().filePath(QStringLiteral("preview_two_pages.png"));
  picture.save(path);
  const TRect& r = w.PageRects()[w.CurrentPageNo - 1];
  const TRect& found = w.Search.FoundRect;
  // The found rectangle is in page units. It is scaled, moved to the page's place in the view and
  // then mapped to the window, whose picture was taken. With found.Left 100, Scale 0.5, r.Left 10
  // and no offset, the match starts at x 60 in the view.
  const QRect match(w.PBox->Handle()->mapTo(w.Handle(), QPoint(r.Left + int(found.Left * w.Scale) + w.DrawOffsetX,
                                                              r.Top + int(found.Top * w.Scale) + w.DrawOffsetY)),
                    QSize(int((found.Right - found.Left) * w.Scale), int((found.Bottom - found.Top) * w.Scale)));
  // Counts pixels darker than middle gray, which must be over half of the match: for 100 by 10
  // pixels, more than 500. Black text on white paper alone would stay well below that.
  int dark = 0;
  for (int y = match.top(); y < match.bottom(); ++y)
    for (int x = match.left(); x < match.right(); ++x) dark += qGray(picture.pixel(x, y)) < 128;
  EXPECT_GT(dark * 2, match.width() * match.height()) << "mostly inverted white; picture at " << path.toStdString();
}

TEST_F(PreviewTest, ShowPreparedReportOpensAModalOrModelessWindowWithTheCaption) {
  report_.ModalPreview = true;
  report_.Title = QStringLiteral("货品清单");
  QString caption;
  int shown = 0;
  // Runs while the modal preview is open; the checks on the window's contents are made after it
  // has closed, from the values copied here.
  sink_.OnModal = [&](TCustomForm* form) {
    auto* preview = dynamic_cast<TbrPreviewForm*>(form);
    if (!preview) return;
    caption = preview->Caption();
    shown = preview->Pages()->Count();
    // Escape ends the modal preview, without which the call that opened it would not return.
    PressKey(preview->PBox->Handle(), Qt::Key_Escape);
  };
  report_.ShowPreparedReport();
  EXPECT_EQ(caption, QStringLiteral("预览 - 货品清单"));
  EXPECT_EQ(shown, pageCount_);
  EXPECT_EQ(report_.EMFPages.Count(), pageCount_) << "a closed preview gives the pages back";

  // A modeless window outlived by its report keeps the pages it shows and closes.
  report_.ModalPreview = false;
  // Held apart from the fixture's report so that it can be destroyed while its window is still
  // open.
  auto report = std::make_unique<TbrReport>(&owner_);
  ReportBuilder build(*report);
  build.AddBand(btMasterData, QStringLiteral("MasterData1"), 60, 20, QStringLiteral("3"));
  build.AddMemo(QStringLiteral("Row [LINE#]"), 20, 60, 200, 20);
  report->ModalPreview = false;
  report->ShowProgress = false;
  report->ShowReport();
  TbrPreviewForm* window = nullptr;
  // ShowReport hands back no window, so the new preview is looked up among the forms on the
  // screen.
  for (int i = 0; i < Screen->FormCount(); ++i)
    if (auto* preview = dynamic_cast<TbrPreviewForm*>(Screen->Forms(i))) window = preview;
  ASSERT_NE(window, nullptr);
  const QPointer<QWidget> handle = window->Handle();
  EXPECT_TRUE(window->Visible());
  ASSERT_EQ(window->Pages()->Count(), 1);
  EXPECT_FALSE(window->N7->Enabled()) << "a single page cannot be removed";
  // Called directly, past the disabled menu item, to show that the handler itself also refuses to
  // remove the last page.
  window->DelPageBtnClick();
  EXPECT_EQ(window->Pages()->Count(), 1);
  // Destroying the report must make the window close itself, since nothing in the test owns it.
  report.reset();
  QApplication::processEvents();
  EXPECT_TRUE(handle.isNull()) << "closed and freed";

  TbrReport empty;
  const int modals = sink_.ModalCount;
  // Nothing was prepared here, so the call has to return without opening a dialog.
  empty.ShowPreparedReport();
  EXPECT_EQ(sink_.ModalCount, modals) << "no pages, no preview";
}

TEST(PreviewPanelTest, ConnectShowsThePagesAndDisconnectGivesThemBack) {
  ResetRunState();
  TComponent owner;
  TbrReport report(&owner);
  ReportBuilder build(report);
  build.AddBand(btMasterData, QStringLiteral("MasterData1"), 60, 20, QStringLiteral("120"));
  build.AddMemo(QStringLiteral("Row [LINE#]"), 20, 60, 200, 20);
  ASSERT_TRUE(report.PrepareReport());
  const int count = report.EMFPages.Count();

  TForm host(nullptr);
  host.SetClientWidth(600);
  host.SetClientHeight(500);
  // The panel belongs to the host form but is deleted by hand below, before the host goes out of
  // scope.
  auto* panel = new TbrPreview(&host);
  panel->SetParent(&host);
  panel->SetAlign(alClient);
  std::vector<int> changes;
  panel->OnPageChanged = [&](TbrPreview*, int page) { changes.push_back(page); };
  // With a panel set, showing the prepared report fills that panel instead of opening a window of
  // its own.
  report.SetPreview(panel);
  host.Show();
  report.ShowPreparedReport();
  EXPECT_EQ(report.EMFPages.Count(), 0);
  EXPECT_EQ(panel->Window().Pages()->Count(), count);
  EXPECT_TRUE(panel->Window().PreviewPanel->Showing()) << "the page area stands in the panel";
  panel->Window().PgDownClick();
  // Stops the test here if no change was reported, as back() on an empty vector is undefined.
  ASSERT_FALSE(changes.empty());
  EXPECT_EQ(changes.back(), 2);
  EXPECT_EQ(panel->PageNo(), 2);

  // Returns the pages while the panel still exists, so deleting it afterwards takes none of them
  // along.
  panel->Disconnect();
  EXPECT_EQ(report.EMFPages.Count(), count);
  // The report still points to the panel after the disconnect, so freeing it has to clear that
  // pointer, or it would dangle.
  delete panel;
  EXPECT_EQ(report.Preview(), nullptr) << "a freed panel is forgotten";
}

}  // namespace

// TPageControl: pages, switching by code and by the tab bar, OnChanging veto,
// tabs along the top or the bottom.
#include "controls_fixture.h"
#include "controls_test_support.h"
#include "platform/ui/controls/page_control.h"

#include <QtWidgets/QTabBar>

namespace {

// The handlers write to events in the order they fire, and blocked decides the answer OnChanging
// gives, so a test can compare the whole course of a switch.
class StdCtrlPageControl : public ControlsFixture {
protected:
  // Members are initialised in this order, and AddPage uses pages, so pages must stay declared
  // above the three sheets.
  TPageControl* pages = Make<TPageControl>();
  TTabSheet* first = AddPage(QStringLiteral("基本资料"));
  TTabSheet* second = AddPage(QStringLiteral("库存"));
  TTabSheet* third = AddPage(QStringLiteral("备注"));
  std::vector<QString> events;

  // The form owns the sheet; SetPageControl is what makes it a page, so the order of the calls
  // gives the page indexes 0, 1 and 2.
  TTabSheet* AddPage(const QString& caption) {
    auto* sheet = new TTabSheet(Form());
    sheet->SetCaption(caption);
    sheet->SetPageControl(pages);
    return sheet;
  }
  // Looks the tab bar up anew at each call, which avoids holding a pointer to it across changes of
  // the page control.
  QTabBar* Tabs() { return WidgetOf(pages)->findChild<QTabBar*>(); }
  void ClickTab(int index) { ClickAt(Tabs(), Tabs()->tabRect(index).center()); }
  void SetUp() override {
    // Hooked after the three pages were added, so adding them leaves no entries. At this moment
    // ActivePage is still the page being left, and the entry is written even when the switch is
    // then refused.
    pages->OnChanging = [this](TObject*, bool& allow) {
      events.push_back(QStringLiteral("changing:") + pages->ActivePage()->Caption());
      allow = !blocked;
    };
    pages->OnChange = [this](TObject*) { events.push_back(QStringLiteral("change:") + pages->ActivePage()->Caption()); };
  }
  bool blocked = false;
};

TEST_F(StdCtrlPageControl, PagesAndActivePageByCode) {
  EXPECT_EQ(pages->PageCount(), 3);
  EXPECT_EQ(pages->ActivePage(), first);
  pages->SetActivePageIndex(2);
  EXPECT_EQ(pages->ActivePage(), third);
  EXPECT_TRUE(third->Visible());
  EXPECT_FALSE(first->Visible());
  EXPECT_EQ(Tabs()->currentIndex(), 2);
  EXPECT_TRUE(events.empty());  // code changes fire no events
  EXPECT_EQ(second->PageIndex(), 1);
}

TEST_F(StdCtrlPageControl, ClickingATabAsksAndReports) {
  ClickTab(1);
  EXPECT_EQ(pages->ActivePage(), second);
  EXPECT_EQ(events, (std::vector<QString>{QStringLiteral("changing:基本资料"), QStringLiteral("change:库存")}));
  blocked = true;
  ClickTab(2);
  EXPECT_EQ(pages->ActivePage(), second);
  EXPECT_EQ(Tabs()->currentIndex(), 1);
  // The two entries of the first click plus the refused "changing"; no "change" follows a veto.
  EXPECT_EQ(events.size(), 3u);
}

TEST_F(StdCtrlPageControl, HiddenTabsAreSkipped) {
  second->SetTabVisible(false);
  EXPECT_EQ(Tabs()->count(), 2);
  // The tab index counts shown tabs, so the third sheet moves up to 1 and the hidden one gets -1.
  EXPECT_EQ(third->TabIndex(), 1);
  EXPECT_EQ(second->TabIndex(), -1);
  pages->SelectNextPage(true);
  EXPECT_EQ(pages->ActivePage(), third);
  pages->SelectNextPage(true);  // wraps round
  EXPECT_EQ(pages->ActivePage(), first);
  // Deletes the active page: the control must drop the sheet and choose another, and the second is
  // still hidden, so the third becomes active.
  delete first;
  EXPECT_EQ(pages->PageCount(), 2);
  EXPECT_EQ(pages->ActivePage(), third);
}

TEST_F(StdCtrlPageControl, PagesFillTheAreaBelowTheTabs) {
  pages->SetBounds(0, 0, 300, 200);
  WidgetOf(pages);
  EXPECT_GT(first->Top(), 0);
  EXPECT_LT(first->Width(), 300);
  // A page that is not active gets the same bounds, so switching pages needs no new layout.
  EXPECT_EQ(first->BoundsRect(), second->BoundsRect());

  // Tabs at the bottom: the pages start at the top and the tabs sit below them.
  const int topWithTabsAbove = first->Top();
  pages->SetTabPosition(tpBottom);
  EXPECT_LT(first->Top(), topWithTabsAbove);
  EXPECT_EQ(first->Height(), second->Height());
  EXPECT_GE(Tabs()->geometry().top(), first->BoundsRect().Bottom);
  EXPECT_EQ(Tabs()->shape(), QTabBar::RoundedSouth);
}

}  // namespace

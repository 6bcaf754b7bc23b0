/*
 * Wraps a Qt tab bar as a control, passing the user's picks and drags on to OnChange and OnMove
 * and taking texts from SetTabs.
 */
#include "report/designer/page_tabs.h"

#include "platform/ui/core/control_widget.h"

#include <QtCore/QSignalBlocker>
#include <QtWidgets/QTabBar>

TbrPageTabs::TbrPageTabs(TComponent* owner) : TWinControl(owner) { SetHeight(24); }

QWidget* TbrPageTabs::CreateWindowHandle(const TCreateParams& params) {
  auto* bar = new TControlWidget<QTabBar>(this, params.WndParent);
  bar->setShape(QTabBar::RoundedSouth);
  bar->setExpanding(false);
  bar->setMovable(true);
  QObject::connect(bar, &QTabBar::tabMoved, bar, [this](int from, int to) {
    if (OnMove) OnMove(from, to);
  });
  QObject::connect(bar, &QTabBar::currentChanged, bar, [this](int index) {
    // Qt reports -1 when no tab is left; that is no pick.
    if (index >= 0 && OnChange) OnChange(index);
  });
  return bar;
}

QTabBar* TbrPageTabs::Bar() const { return static_cast<QTabBar*>(const_cast<TbrPageTabs*>(this)->Handle()); }

void TbrPageTabs::SetTabs(const QStringList& texts, int current) {
  QTabBar* bar = Bar();
  // Blocks OnChange and OnMove until return, since removing, adding and selecting tabs would
  // otherwise look like user actions. Existing tabs are reused.
  const QSignalBlocker quiet(bar);
  while (bar->count() > texts.size()) bar->removeTab(bar->count() - 1);
  for (int i = 0; i < texts.size(); ++i) {
    if (i < bar->count())
      bar->setTabText(i, texts[i]);
    else
      bar->addTab(texts[i]);
  }
  bar->setCurrentIndex(current);
}

int TbrPageTabs::TabIndex() const { return Bar()->currentIndex(); }

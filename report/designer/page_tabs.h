// TbrPageTabs: the designer's row of page tabs, one per report page; picking
// a tab fires OnChange with its index, dragging one to another place OnMove.
#pragma once

#include "platform/ui/core/win_control.h"

#include <QtCore/QStringList>
#include <functional>

class QTabBar;

class TbrPageTabs : public TWinControl {
public:
  explicit TbrPageTabs(TComponent* owner);

  // Rewrites the tab texts and selects the tab without firing OnChange.
  void SetTabs(const QStringList& texts, int current);
  int TabIndex() const;
  std::function<void(int index)> OnChange;
  std::function<void(int from, int to)> OnMove;

protected:
  QWidget* CreateWindowHandle(const TCreateParams& params) override;

private:
  QTabBar* Bar() const;
};

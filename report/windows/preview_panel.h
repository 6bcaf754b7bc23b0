// TbrPreview: a panel a form places where a report's pages should appear.
// It owns a hidden preview window and borrows its page area (and, with
// ShowToolbar, its toolbar strip); the report connects it instead of
// opening a preview window.
#pragma once

#include "platform/ui/controls/memo.h"  // TScrollStyle
#include "platform/ui/controls/panel.h"

#include <functional>
#include <memory>

class TbrPreview;
class TbrPreviewForm;
class TbrReport;

using TbrPageChangedEvent = std::function<void(TbrPreview* sender, int pageNo)>;

class TbrPreview : public TCustomPanel {
public:
  explicit TbrPreview(TComponent* owner);
  ~TbrPreview() override;

  TScrollStyle ScrollBars() const { return scrollBars_; }
  void SetScrollBars(TScrollStyle value);
  bool ShowToolbar() const { return showToolbar_; }
  void SetShowToolbar(bool value);
  int PageNo() const;
  TbrPreviewForm& Window() const { return *window_; }

  // Shows the report's pages here, taking them from the report.
  void Connect(TbrReport& report);
  // Gives the pages back to the report.
  void Disconnect();

  TbrPageChangedEvent OnPageChanged;

protected:
  void Resize() override;

private:
  void DoPageChanged();

  std::unique_ptr<TbrPreviewForm> window_;
  TScrollStyle scrollBars_ = ssBoth;
  bool showToolbar_ = false;
};

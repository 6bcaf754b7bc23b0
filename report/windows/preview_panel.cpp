/*
 * Hosts the page area of a hidden preview window inside another form by changing the parent of
 * that window's panels. The window keeps the pages and the view state, and the panel forwards its
 * properties, resizing and page number to it. Connect moves the controls over and takes the
 * report's pages, and Disconnect returns them.
 */
#include "report/windows/preview_panel.h"

#include "platform/rtl/class_registry.h"
#include "platform/ui/controls/control_property_types.h"
#include "platform/ui/controls/menus.h"
#include "platform/ui/core/form.h"
#include "report/engine/report.h"
#include "report/windows/preview_form.h"

namespace {

// The constant exists for its initializer, which registers the class before the program uses it by
// name.
const bool preview_panel_registered = [] {
  RegisterClassInfo<TbrPreview, TCustomPanel>(QStringLiteral("TbrPreview"))
      .Property(QStringLiteral("BevelOuter"), BevelCutType(), &TbrPreview::BevelOuter, &TbrPreview::SetBevelOuter,
                bvLowered)
      .Property(QStringLiteral("ScrollBars"), ScrollStyleType(), &TbrPreview::ScrollBars, &TbrPreview::SetScrollBars,
                ssBoth)
      .Property(QStringLiteral("ShowToolbar"), &TbrPreview::ShowToolbar, &TbrPreview::SetShowToolbar, false);
  return true;
}();

// A preview panel scrolls three wheel steps a notch.
constexpr int PanelWheelFactor = 3;

}  // namespace

// The window is created in the initializer list because the setters called in the body already
// reach into it.
TbrPreview::TbrPreview(TComponent* owner) : TCustomPanel(owner), window_(std::make_unique<TbrPreviewForm>(nullptr)) {
  window_->PageChangedHook = [this] { DoPageChanged(); };
  SetBevelInner(bvNone);
  SetBevelOuter(bvLowered);
  SetScrollBars(ssBoth);
}

TbrPreview::~TbrPreview() {
  // The borrowed controls belong to the window: they go back before it goes.
  window_->PreviewPanel->SetParent(window_.get());
  window_->ToolPanel->SetParent(window_.get());
}

void TbrPreview::SetScrollBars(TScrollStyle value) {
  scrollBars_ = value;
  window_->RPanel->SetVisible(value == ssBoth || value == ssVertical);
  window_->BPanel->SetVisible(value == ssBoth || value == ssHorizontal);
}

void TbrPreview::SetShowToolbar(bool value) {
  showToolbar_ = value;
  // Switched off, the strip goes back to the hidden window and so disappears from the panel
  // without being destroyed.
  window_->ToolPanel->SetParent(value ? static_cast<TWinControl*>(this) : window_.get());
}

int TbrPreview::PageNo() const { return window_->CurrentPageNo; }

void TbrPreview::Connect(TbrReport& report) {
  TbrPreviewForm& window = *window_;
  window.PreviewPanel->SetParent(this);
  if (showToolbar_) window.ToolPanel->SetParent(this);
  window.PreviewPanel->Show();
  // The pages are attached first, so the options and the reset view apply to this report's pages.
  window.AttachPages(report);
  window.ApplyReportOptions();
  window.ResetView(true);
  if (PopupMenu()) window.SetPopupMenu(PopupMenu());
  if (TCustomForm* form = ParentForm()) {
    // The wheel events are taken from the enclosing form; connecting another panel on the same
    // form replaces both handlers, so the wheel drives the panel connected last.
    form->OnMouseWheelDown = [&window](TObject*, TShiftState, TPoint, bool& handled) {
      window.WheelDown();
      handled = true;
    };
    form->OnMouseWheelUp = [&window](TObject*, TShiftState, TPoint, bool& handled) {
      window.WheelUp();
      handled = true;
    };
    window.WheelFactor = PanelWheelFactor;
  }
}

void TbrPreview::Disconnect() { window_->ReturnPages(); }

void TbrPreview::Resize() {
  TCustomPanel::Resize();
  // The hidden window does not change size with the panel, so the new layout is asked for here.
  window_->FormResize();
}

void TbrPreview::DoPageChanged() {
  if (OnPageChanged) OnPageChanged(this, PageNo());
}

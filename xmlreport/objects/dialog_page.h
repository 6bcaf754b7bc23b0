// Dialog pages: not printed, but a window with controls that the engine shows
// before the report is built, so that the user can enter parameters. The
// window (a stay-on-top form, hidden until a run shows it) refuses to close
// outside a run; during a run its events call the page's script procedures.
#pragma once

#include "platform/ui/core/form.h"
#include "xmlreport/objects/report_page.h"

#include <memory>

class TxrDialogForm : public TForm {
public:
  explicit TxrDialogForm(TComponent* owner);

  // Fired after the user moved or resized the window.
  TNotifyEvent OnChange;

protected:
  void Resize() override;
};

class TxrDialogPage : public TxrPage {
public:
  explicit TxrDialogPage(TComponent* owner);
  ~TxrDialogPage() override;

  QString OnActivate, OnClick, OnDeactivate, OnHide, OnKeyDown, OnKeyPress, OnKeyUp, OnResize, OnShow, OnCloseQuery;
  TPosition Position = poScreenCenter;
  TWindowState WindowState = wsNormal;

  TxrDialogForm* Form() const { return form_.get(); }
  TFormBorderStyle BorderStyle() const { return borderStyle_; }
  void SetBorderStyle(TFormBorderStyle value);
  const QString& Caption() const { return caption_; }
  void SetCaption(const QString& value);
  TColor Color() const { return color_; }
  void SetColor(TColor value);
  TModalResult ModalResult() const;
  void SetModalResult(TModalResult value);

  void WriteLeft(double value) override;
  void WriteTop(double value) override;
  void WriteWidth(double value) override;
  void WriteHeight(double value) override;
  // Hides the form and connects its events to the page's procedures.
  void PrepareDialogForm();
  // Shows the form modally (not on top meanwhile) and returns its result.
  TModalResult ShowDialogModal();
  TWinControl* ControlContainer() const override;
  QString DescriptionText() const override;

protected:
  void FontChanged() override;

private:
  void Forward(const QString& procedure, std::vector<Variant>& params);

  std::unique_ptr<TxrDialogForm> form_;
  TFormBorderStyle borderStyle_ = bsSizeable;
  QString caption_;
  TColor color_ = clBtnFace;
};

// Two small windows of the designer: the window that holds the workspace
// while a dialog page is edited (TbrPageForm), and the report library's
// about box (TbrAboutForm, "关于ZoraZerore").
#pragma once

#include "platform/ui/core/form.h"

class TButton;
class TLabel;
class TPaintBox;

class TbrPageForm : public TForm {
public:
  // Its window is owned by the open designer window.
  explicit TbrPageForm(TComponent* owner);

protected:
  // A move is reported as a resize, so that the designer records the new
  // position as it records a new size.
  void WMMove(TMessage& message) override;
};

class TbrAboutForm : public TForm {
public:
  explicit TbrAboutForm(TComponent* owner);

  TPaintBox* PBox;
  TLabel* VersionLabel;
  TButton* OkBtn;

private:
  void PaintPicture();
};

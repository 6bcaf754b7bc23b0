// The about box: a picture filling the window (a click closes it), the
// product name and version, and a text panel scrolling up through a
// viewport; a click on the text pauses or restarts the scrolling.
#pragma once

#include "platform/ui/core/form.h"

class TImage;
class TLabel;
class TPanel;
class TTimer;

class Tfrm_about : public TForm {
public:
  explicit Tfrm_about(TComponent* owner);

  TImage* Image2;
  TLabel* ProductName;
  TLabel* VersionName;
  TPanel* kj;    // the viewport
  TPanel* gdxx;  // the scrolling text, taller than the viewport
  TTimer* Timer1;

  // One pixel up per tick; once the text has left at the top it enters again
  // from the bottom.
  void Timer1Timer();
  void kjClick();
  void gdxxClick();
  void Image2Click();
};

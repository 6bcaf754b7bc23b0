// The splash window shown while the program opens its database. The entry
// creates it; the start-up connection closes it once the database is open.
#pragma once

#include "app/forms/base_forms.h"

class TImage;
class TLabel;

class Tfrm_logo : public TG_form {
public:
  explicit Tfrm_logo(TComponent* owner);

  TImage* Image1;
  TLabel* ProductShadow;
  TLabel* ProductName;
  TLabel* VersionShadow;
  TLabel* VersionName;
  TLabel* Loading;
};

// The splash of the running program, or null.
extern Tfrm_logo* frm_logo;

// Creates the splash, shows it and paints it at once.
void ShowSplash();
// Milliseconds CloseSplash keeps the splash up before it goes (3000 unless set).
int SplashCloseDelay();
void SetSplashCloseDelay(int milliseconds);
// Waits SplashCloseDelay, then closes and frees the splash; nothing without one.
void CloseSplash();

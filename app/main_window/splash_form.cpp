// The splash: a borderless picture with the product name and version, each
// drawn twice for a shadow, and "Loading...".
#include "app/main_window/splash_form.h"

#include "app/images/app_images.h"
#include "app/main_window/product_label.h"
#include "platform/ui/controls/image.h"
#include "platform/ui/controls/label.h"
#include "platform/ui/core/application.h"
#include "platform/ui/graphics/bitmap.h"
#include "platform/ui/graphics/graphics_objects.h"
#include "platform/ui/graphics/picture.h"

#include <QtCore/QElapsedTimer>
#include <QtCore/QThread>

Tfrm_logo* frm_logo = nullptr;

namespace {

int closeDelay = 3000;

}  // namespace

Tfrm_logo::Tfrm_logo(TComponent* owner) : TG_form(owner) {
  SetBorderStyle(bsNone);
  SetPosition(poScreenCenter);
  SetClientWidth(362);
  SetClientHeight(272);

  Image1 = new TImage(this);
  Image1->SetParent(this);
  Image1->SetAlign(alClient);
  TBitmap picture;
  picture.SetImage(SplashPicture());
  Image1->Picture()->Assign(&picture);

  const QString product = QStringLiteral("Velmora办公用品管理系统");
  const QString version = QStringLiteral("V2.0");
  // Regular weight: a bold face would be a second font file read before the
  // login window, for the splash alone.
  const TFontStyles regular;
  ProductShadow = PlaceProductLabel(this, product, 26, 38, 18, regular, clBlack);
  ProductName = PlaceProductLabel(this, product, 24, 36, 18, regular, clWhite);
  VersionShadow = PlaceProductLabel(this, version, 282, 80, 12, regular, clBlack);
  VersionName = PlaceProductLabel(this, version, 280, 78, 12, regular, clYellow);
  Loading = PlaceProductLabel(this, QStringLiteral("Loading..."), 16, 244, 9, regular, clWhite);
  DoCreate();
}

void ShowSplash() {
  frm_logo = new Tfrm_logo(Application);
  frm_logo->Show();
  frm_logo->Update();
  Application->ProcessMessages();
}

int SplashCloseDelay() { return closeDelay; }
void SetSplashCloseDelay(int milliseconds) { closeDelay = milliseconds; }

void CloseSplash() {
  if (!frm_logo) return;
  // Keep the splash painted while it waits.
  QElapsedTimer waited;
  waited.start();
  while (waited.elapsed() < closeDelay) {
    Application->ProcessMessages();
    QThread::msleep(20);
  }
  frm_logo->Close();
  delete frm_logo;
  frm_logo = nullptr;
}

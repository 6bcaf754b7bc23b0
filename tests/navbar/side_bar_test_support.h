// Helpers the side-bar tests share: a bar of known size with headers and
// buttons, a paint pass (which lays the bar out), and mouse messages.
#pragma once

#include "navbar/bar_settings.h"
#include "navbar/button.h"
#include "navbar/header.h"
#include "navbar/side_bar.h"
#include "platform/ui/graphics/bitmap.h"
#include "platform/ui/graphics/geometry.h"
#include "tests/support/qstring_printer.h"

#include <QtCore/QString>
#include <QtCore/QStringList>
#include <gtest/gtest.h>
#include <memory>
#include <ostream>

inline void PrintTo(const TRect& r, std::ostream* os) {
  *os << "(" << r.Left << ", " << r.Top << ", " << r.Right << ", " << r.Bottom << ")";
}
inline void PrintTo(const TPoint& p, std::ostream* os) { *os << "(" << p.X << ", " << p.Y << ")"; }

// Width and height of the bars the tests make.
constexpr int kBarWidth = 160;
constexpr int kBarHeight = 400;

class SideBarFixture : public ::testing::Test {
protected:
  SideBarFixture() : bar(std::make_unique<TnbSideBar>(nullptr)) {
    bar->SetAlign(alNone);
    bar->SetBounds(0, 0, kBarWidth, kBarHeight);
  }

  // One header per caption, each with `buttons` buttons captioned "<caption> n".
  void Fill(const QStringList& captions, int buttons) {
    bar->BeginUpdate();
    for (const QString& caption : captions) {
      TnbHeader* header = bar->AddHeader();
      header->SetCaption(caption);
      for (int i = 1; i <= buttons; ++i) header->AddButton()->SetCaption(caption + QStringLiteral(" %1").arg(i));
    }
    bar->EndUpdate();
  }

  // A paint pass: lays out every rectangle.
  std::unique_ptr<TBitmap> Layout() {
    std::unique_ptr<TBitmap> buffer = bar->PaintBuffer();
    EXPECT_TRUE(buffer) << "the bar did not paint";
    return buffer;
  }

  static TPoint Centre(const TRect& r) { return {(r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2}; }

  void Move(const TPoint& p, unsigned keys = 0) {
    bar->Perform(WM_MOUSEMOVE, keys, PointToLParam(p));
  }
  void Press(const TPoint& p, unsigned keys = MK_LBUTTON) {
    bar->Perform(WM_LBUTTONDOWN, keys, PointToLParam(p));
  }
  void Release(const TPoint& p) { bar->Perform(WM_LBUTTONUP, 0, PointToLParam(p)); }
  // Move there, press and release: a click.
  void Click(const TPoint& p) {
    Move(p);
    Press(p);
    Release(p);
  }
  void Wheel(int delta) {
    bar->Perform(WM_MOUSEWHEEL, MakeWParam(0, delta), PointToLParam(bar->ClientToScreen({10, 10})));
  }

  TnbHeader* H(int index) const { return bar->GetHeader(index); }
  TnbButton* B(int header, int button) const { return bar->GetHeader(header)->GetButton(button); }

  std::unique_ptr<TnbSideBar> bar;
};

// TnbCloseButton: the side bar's optional caption strip with a close box at
// its top; a wrapper around an internal header that belongs to no collection.
#pragma once

#include "navbar/side_bar_types.h"
#include "platform/rtl/events.h"
#include "platform/rtl/persistent.h"

#include <QtCore/QString>
#include <memory>

class TFont;
class TnbHeader;
class TnbSideBar;

class TnbCloseButton : public TPersistent {
public:
  explicit TnbCloseButton(TnbSideBar* bar);
  ~TnbCloseButton() override;

  // Copies caption, font, height, image index, margin, transparency and
  // visibility inside one update bracket of the bar.
  void Assign(TPersistent* source) override;

  QString Caption() const;
  void SetCaption(const QString& value);
  TFont* Font() const;
  void SetFont(TFont* value);  // copies
  int Height() const;
  void SetHeight(int value);
  int ImageIndex() const;
  void SetImageIndex(int value);
  int Margin() const;
  void SetMargin(int value);
  bool Transparent() const;
  void SetTransparent(bool value);
  bool Visible() const;
  void SetVisible(bool value);

  TnbHeader* Header() const { return header_.get(); }
  // 0 normal, 1 pressed, 2 hot.
  int VisualState() const { return state_; }
  void SetVisualState(int value) { state_ = value; }

  TNotifyEvent OnClose;

private:
  void Changed();

  TnbSideBar* bar_;
  std::unique_ptr<TnbHeader> header_;
  int state_ = 0;
};

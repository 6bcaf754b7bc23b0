// TStatusBar: the bar at the bottom of a window, painted in the classic
// look: panels with a text, a width, an alignment and a bevel, or one
// simple text across the whole bar. Other controls may sit on it.
#pragma once

#include "platform/data/alignment.h"
#include "platform/ui/core/custom_control.h"

#include <functional>
#include <memory>
#include <vector>

class TCanvas;
class TStatusBar;

enum TStatusPanelStyle { psText, psOwnerDraw };
enum TStatusPanelBevel { pbNone, pbLowered, pbRaised };

class TStatusPanel : public TPersistent {
public:
  const QString& Text() const { return text_; }
  void SetText(const QString& value);
  // Pixels; the last panel takes the rest of the bar.
  int Width() const { return width_; }
  void SetWidth(int value);
  TAlignment Alignment() const { return alignment_; }
  void SetAlignment(TAlignment value);
  TStatusPanelStyle Style() const { return style_; }
  void SetStyle(TStatusPanelStyle value);
  TStatusPanelBevel Bevel() const { return bevel_; }
  void SetBevel(TStatusPanelBevel value);
  int Index() const;

  void Assign(TPersistent* source) override;

private:
  friend class TStatusPanels;
  explicit TStatusPanel(TStatusBar* bar) : bar_(bar) {}
  void Changed();

  TStatusBar* bar_;
  QString text_;
  int width_ = 50;
  TAlignment alignment_ = taLeftJustify;
  TStatusPanelStyle style_ = psText;
  TStatusPanelBevel bevel_ = pbLowered;
};

class TStatusPanels : public TPersistent {
public:
  explicit TStatusPanels(TStatusBar* bar);
  ~TStatusPanels() override;

  int Count() const { return static_cast<int>(panels_.size()); }
  TStatusPanel* Items(int index) const;  // EListError out of range
  TStatusPanel* operator[](int index) const { return Items(index); }
  TStatusPanel* Add();
  TStatusPanel* Insert(int index);
  void Delete(int index);
  void Clear();
  void BeginUpdate();
  void EndUpdate();

  void Assign(TPersistent* source) override;

private:
  friend class TStatusPanel;
  void Changed();

  TStatusBar* bar_;
  std::vector<std::unique_ptr<TStatusPanel>> panels_;
  int updateCount_ = 0;
};

using TDrawPanelEvent = std::function<void(TStatusBar* StatusBar, TStatusPanel* Panel, const TRect& Rect)>;

// A panel's text on one line in rect, vertically centred, aligned and cut
// with an ellipsis where it is too long; owner-drawn panels use it too.
void DrawStatusPanelText(TCanvas* canvas, TRect rect, const QString& text, TAlignment alignment);

class TStatusBar : public TCustomControl {
public:
  explicit TStatusBar(TComponent* owner);
  ~TStatusBar() override;

  TStatusPanels* Panels() const { return panels_.get(); }
  void SetPanels(TStatusPanels* value);  // copies
  // One text across the bar instead of the panels.
  bool SimplePanel() const { return simplePanel_; }
  void SetSimplePanel(bool value);
  const QString& SimpleText() const { return simpleText_; }
  void SetSimpleText(const QString& value);
  // The grip drawn at the right end.
  bool SizeGrip() const { return sizeGrip_; }
  void SetSizeGrip(bool value);
  // The client rectangle of a panel.
  TRect PanelRect(int index) const;

  TDrawPanelEvent OnDrawPanel;

protected:
  void Paint() override;
  // OnDrawPanel for psOwnerDraw panels.
  virtual void DrawPanel(TStatusPanel* panel, const TRect& rect);

private:
  friend class TStatusPanels;
  std::unique_ptr<TStatusPanels> panels_;
  bool simplePanel_ = false;
  QString simpleText_;
  bool sizeGrip_ = true;
};

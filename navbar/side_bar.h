// TnbSideBar: the navigation side bar — an ordered list of headers, each
// with its buttons bound to actions. Two view styles: vsOutlook (only the
// active header's buttons show, the other headers stack above and below) and
// vsExplorerBar (every header opens and closes by itself). Eleven presets
// set the whole look at once; buttons can be dragged within and between
// bars; the bar saves and loads itself as a component stream.
#pragma once

#include "navbar/side_bar_types.h"
#include "platform/ui/controls/edit.h"
#include "platform/ui/controls/panel.h"
#include "platform/ui/core/custom_control.h"
#include "platform/ui/services/drag_drop.h"

#include <QtCore/QString>
#include <cstdint>
#include <memory>
#include <vector>

class TBitmap;
class TStream;
class TnbBackground;
class TnbBarSettings;
class TnbBorder;
class TnbButton;
class TnbCloseButton;
class TnbDragDropManager;
class TnbHeader;
class TnbHeaderImages;
class TnbHeaders;
class TnbInplaceEditor;

// The drag state passed to the drag events.
enum TnbDragState { nbDragEnter = 0, nbDragLeave = 1, nbDragMove = 2 };

// DataObject: the dragged data; Effect: DROPEFFECT_* bits.
using TnbDragEnterEvent =
    std::function<void(TObject* Sender, const TDragData* DataObject, TObject* Source,
                       TShiftState Shift, TnbDragState State, TPoint Pt, TnbDropMode Mode,
                       int& Effect, bool& Accept)>;
using TnbDragOverEvent =
    std::function<void(TObject* Sender, TObject* Source, TShiftState Shift, TnbDragState State,
                       TPoint Pt, TnbDropMode Mode, int& Effect, bool& Accept)>;
using TnbDragDropEvent = std::function<void(
    TObject* Sender, TObject* Source, const TDragData* DataObject,
    const QList<TClipFormat>& Formats, TShiftState Shift, TPoint Pt, int& Effect, TnbDropMode Mode)>;

class TnbSideBar : public TCustomControl {
public:
  explicit TnbSideBar(TComponent* owner);
  ~TnbSideBar() override;

  // --- Published properties ---
  TnbHeader* ActiveHeader() const;
  // Switches the active header (events, slide animation, or the open/close
  // toggle of vsExplorerBar).
  void SetActiveHeader(TnbHeader* value);
  TColor AlertColor() const;
  void SetAlertColor(TColor value);
  unsigned AlertInterval() const;
  void SetAlertInterval(unsigned value);
  unsigned AutoButtonScrollDelay() const;
  void SetAutoButtonScrollDelay(unsigned value);
  unsigned AutoChangeDelay() const;
  void SetAutoChangeDelay(unsigned value);
  unsigned AutoScrollDelay() const;
  void SetAutoScrollDelay(unsigned value);
  TnbBackground* Background() const;
  void SetBackground(TnbBackground* value);  // copies
  TBevelCut BevelInner() const;
  void SetBevelInner(TBevelCut value);
  TBevelCut BevelOuter() const;
  void SetBevelOuter(TBevelCut value);
  int BevelWidth() const;
  void SetBevelWidth(int value);
  TnbBorder* Border() const;
  void SetBorder(TnbBorder* value);  // copies
  TBorderStyle BorderStyle() const;
  void SetBorderStyle(TBorderStyle value);
  int BorderWidth() const;
  void SetBorderWidth(int value);
  TnbCloseButton* CloseButton() const;
  void SetCloseButton(TnbCloseButton* value);  // copies
  bool CommonStyle() const;
  void SetCommonStyle(bool value);
  TColor DropMarkColor() const;
  void SetDropMarkColor(TColor value);
  bool EachHeaderSelection() const;
  void SetEachHeaderSelection(bool value);
  TnbExplorerMethod ExplorerMethod() const;
  void SetExplorerMethod(TnbExplorerMethod value);
  bool Flat() const;
  void SetFlat(bool value);
  TnbHeaderImages* HeaderImages() const;
  void SetHeaderImages(TnbHeaderImages* value);  // copies
  TnbHeaders* Headers() const;
  void SetHeaders(TnbHeaders* value);  // copies the collection
  std::uint8_t HeaderScrollAcceleration() const;
  void SetHeaderScrollAcceleration(std::uint8_t value);  // 0 is stored as 1
  TnbHeaderScrollType HeaderScrollType() const;
  void SetHeaderScrollType(TnbHeaderScrollType value);
  std::uint8_t HeaderScrollValue() const;
  void SetHeaderScrollValue(std::uint8_t value);  // 0 is stored as 1
  TnbInplaceEditor* InplaceEditor() const;
  void SetInplaceEditor(TnbInplaceEditor* value);  // copies the settings
  TnbBarOptions Options() const;
  void SetOptions(TnbBarOptions value);
  TnbPreSet PreSet() const;
  // Applies the preset's whole look (also when it is the current one).
  void SetPreSet(TnbPreSet value);
  std::uint16_t ScrollBoxSize() const;
  void SetScrollBoxSize(std::uint16_t value);
  std::uint16_t ScrollChange() const;
  void SetScrollChange(std::uint16_t value);
  TnbScrollView ScrollView() const;
  void SetScrollView(TnbScrollView value);
  TnbBarSettings* Settings() const;
  void SetSettings(TnbBarSettings* value);  // copies
  QString Version() const;  // always "2.13"
  void SetVersion(const QString&) {}
  TnbViewStyle ViewStyle() const;
  void SetViewStyle(TnbViewStyle value);

  // --- Headers ---
  // Deletes every header, the last first, inside one update bracket.
  void ClearHeaders();
  int GetHeaderCount() const;
  int GetVisibleHeaderCount() const;
  // Adds a header with the current preset's header look.
  TnbHeader* AddHeader();
  // Null past the last header; EListError for a negative index.
  TnbHeader* GetHeader(int index) const;
  // Null outside the range.
  TnbHeader* HeaderByIndex(int index) const;
  void DeleteHeader(TnbHeader* header);
  void DeleteHeaderAt(int index);
  // The first visible header after index, or -1.
  int NextVisibleHeaderIndex(int index) const;
  int GetActiveIndex() const;
  // Gives header the header look of the current preset.
  void ApplyPresetHeaderLook(TnbHeader* header);

  // --- Update bracket: nothing is painted while it is open ---
  virtual void BeginUpdate();
  virtual void EndUpdate();
  bool IsUpdating() const;
  // Repaints the whole client area (not while destroying or loading).
  void InvalidateBar();
  // The change hook of every look object, header and button.
  void ParameterChanged(TObject* sender);

  // --- Scrolling and alerts ---
  // The scroll offset of vsExplorerBar in pixels.
  int ScrollOffset() const;
  void ScrollUp();
  void ScrollDown();
  // Blinks button (null ends the alert).
  void AlertButton(TnbButton* button);
  TnbButton* AlertedButton() const;

  // --- State of the last paint and of the pointer ---
  TnbHeader* HotHeader() const;
  TnbButton* HotButton() const;
  const TRect& CloseButtonRect() const;
  const TRect& CloseBoxRect() const;
  // The up and down scroll boxes (vsOutlook) and strips (vsExplorerBar).
  const TRect& ScrollUpRect() const;
  const TRect& ScrollDownRect() const;
  int ScrollUpState() const;
  int ScrollDownState() const;
  // More content lies below the visible area (vsExplorerBar).
  bool MoreBelow() const;
  // Draws the bar into a new back buffer of the control's size, laying it
  // out; Paint copies it to the screen.
  std::unique_ptr<TBitmap> PaintBuffer();

  // --- Saving and loading (a component stream of the whole bar) ---
  virtual void SaveToStream(TStream& stream);
  virtual void LoadFromStream(TStream& stream);
  virtual void SaveToFile(const QString& fileName);
  virtual void LoadFromFile(const QString& fileName);

  // --- Drag and drop of buttons ---
  // The bar's identity in drag payloads: unique per bar in this process.
  std::uint32_t DragId() const;
  static TnbSideBar* FindByDragId(std::uint32_t id);
  // The drop target's steps, as the drag-and-drop manager calls them.
  // Points are client coordinates. Return false when the bar refuses.
  virtual bool DragEnter(const TDragData* data, TShiftState shift, const TPoint& pt, int& effect);
  virtual bool DragOver(TObject* source, TShiftState shift, int& effect, const TPoint& pt,
                        TnbDragState state);
  virtual void DragLeave();
  // True when the drop was taken (internally or by OnDragDrop).
  virtual bool Drop(const TDragData* data, TShiftState shift, int& effect, const TPoint& pt);
  TnbDragDropManager* DragDropManager() const;
  TnbButton* DropTargetButton() const;
  int DropMarkKind() const;
  TnbHeader* DropTargetHeader() const;
  bool DraggingButton() const;

  // --- Events ---
  TnbCanChangeEvent OnCanChange;
  TnbChangeEvent OnChange;
  TnbChangeViewStyleEvent OnChangeViewStyle;
  TnbAfterChangeStyleEvent OnAfterChangeStyle;
  TnbDrawHeaderButtonsEvent OnDrawHeaderButtons;
  TnbDrawHeaderButtonsEvent OnAfterDrawHeaderButtons;
  TnbDrawCloseButtonEvent OnDrawCloseButton;
  TNotifyEvent OnShow;
  TNotifyEvent OnHide;
  TContextPopupEvent OnEditorContextPopup;
  TnbDragAllowedEvent OnDragAllowed;
  TnbDragEnterEvent OnDragEnter;
  TnbDragOverEvent OnDragOver;
  TnbDragDropEvent OnDragDrop;

  void Loaded() override;
  void Notification(TComponent* component, TOperation operation) override;

protected:
  // Overridable steps of dragging and dropping, and the event firers.
  virtual int DropEffect(TnbSideBar* sourceBar, TShiftState shift, int allowed);
  virtual void InvalidateDropMark();
  virtual void WriteButtonDragRecord(TStream& stream, TnbButton* button);
  virtual void DrawDropMark(TBitmap* buffer);
  virtual void StartScrollTimers(const TPoint& pt);
  virtual void DoChange(int oldIndex, int newIndex);
  virtual bool DoCanChange(TnbHeader* newHeader);
  virtual bool DoChangeViewStyle(TnbViewStyle oldStyle, TnbViewStyle newStyle);
  virtual void DoDrawHeaderButtons(TCanvas* canvas, const TRect& rect, int activeIndex);
  virtual void DoAfterDrawHeaderButtons(TCanvas* canvas, const TRect& rect, int activeIndex);
  virtual void DoDrawCloseButton(TCanvas* canvas, const TRect& rect, TnbButtonState state);
  virtual void DoShow();
  virtual void DoHide();
  virtual void DoClose();
  virtual bool DoDragAllowed(TnbButton* button);

  void AdjustClientRect(TRect& rect) override;
  void CreateParams(TCreateParams& params) override;
  void CreateWnd() override;
  void DestroyWnd() override;
  void Paint() override;

  // A left press of a dmAutomatic bar is a plain press: the bar drags its
  // buttons itself, never the whole bar.
  void BeginAutoDrag() override {}
  void MouseDown(TMouseButton button, TShiftState shift, int x, int y) override;
  void MouseMove(TShiftState shift, int x, int y) override;
  void MouseUp(TMouseButton button, TShiftState shift, int x, int y) override;
  bool DoMouseWheel(TShiftState shift, int wheelDelta, const TPoint& mousePos) override;
  void DoContextPopup(const TPoint& mousePos, bool& handled) override;
  void KeyDown(Word& key, TShiftState shift) override;

  void WMTimer(TMessage& message) override;
  void WMSetFocus(TMessage& message) override;
  void WMKillFocus(TMessage& message) override;
  void WMSize(TMessage& message) override;
  void CMDialogChar(TMessage& message) override;
  void CMMouseEnter(TMessage& message) override;
  void CMMouseLeave(TMessage& message) override;
  void CMHintShow(TMessage& message) override;
  // Drags of the platform's drag objects (another control of the program):
  // hovering runs DragOver, a drop fires OnDragDrop with no data object.
  void CMDrag(TMessage& message) override;
  void CMVisibleChanged(TMessage& message) override;
  void CMEnabledChanged(TMessage& message) override;
  void CMFontChanged(TMessage& message) override;
  void CMTextChanged(TMessage& message) override;
  void CMColorChanged(TMessage& message) override;

private:
  struct Private;
  friend struct TnbSideBarAccess;
  friend class TnbHeader;
  friend class TnbHeaders;

  // side_bar.cpp
  void HeaderDestroying(TnbHeader* header);
  void HeaderHidden(TnbHeader* header);
  void HeaderItemChanged(TnbHeader* header);
  void ResetSelections(const TnbHeader* except);
  bool HasFinishedLoading() const;
  // presets.cpp
  void ApplyPreset(TnbPreSet value);
  // side_bar_paint.cpp
  void PaintBar(TBitmap* buffer);
  void PaintHeaders(TBitmap* buffer, TRect& area, int gap);
  void PaintCloseButton(TBitmap* buffer);
  void PaintScrollBoxes(TBitmap* buffer);
  void PaintExplorerStrips(TBitmap* buffer);
  void PaintAlertTint(TBitmap* buffer);
  void PaintBevels(TBitmap* buffer);
  void PaintParentImage(TBitmap* buffer);
  // side_bar_input.cpp
  void AnimateHeaderSwitch(TnbHeader* oldHeader, TnbHeader* newHeader);
  void RunTimer(int id);
  void InvalidateRect(const TRect& rect);
  void ResetHot();
  void PressElement(const TPoint& pt);
  void ReleaseElement();
  void TrackPointer(const TPoint& pt);
  void ChangeHotButton(TnbButton* button);
  void ChangeHotHeader(TnbHeader* header);
  void CycleCheckState(TnbButton* button);
  void DoDesignClick(const TPoint& pt);
  bool HandleAccelerator(QChar key);
  void PopupMenuAt(TPopupMenu* menu, const TPoint& screenPos);
  // drag_drop.cpp
  void ArmDrag(const TPoint& pt, TShiftState shift);
  void CheckDragThreshold(const TPoint& pt);
  void StartDrag();
  TnbButton* FindDropTarget(const TPoint& pt, int& mark) const;
  bool InternalDrop(const TDragData* data, TnbButton* target, int mark, int& effect);
  void ClearDropTarget();
  void UpdateDragRegistration(TnbBarOptions oldOptions);

  std::unique_ptr<Private> d_;
};

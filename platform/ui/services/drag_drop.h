// Drag and drop between windows, of this program or another, in the old
// platform's terms: data under clipboard format numbers (registered formats
// travel as "application/x-velmora-<name>"), drop effects, a drag loop that
// answers the effect performed, and drop targets registered on a control.
#pragma once

#include "platform/ui/core/keys.h"
#include "platform/ui/graphics/geometry.h"
#include "platform/ui/services/clipboard_formats.h"

#include <QtCore/QByteArray>
#include <QtCore/QList>
#include <memory>

class QMimeData;
class TWinControl;

// Drop effects: the same bits as Qt's drop actions.
constexpr int DROPEFFECT_NONE = 0;
constexpr int DROPEFFECT_COPY = 1;
constexpr int DROPEFFECT_MOVE = 2;
constexpr int DROPEFFECT_LINK = 4;

// What a drag carries. Made empty and filled by the source, or wrapped
// around the data of a drop (then read-only).
class TDragData {
public:
  TDragData();
  explicit TDragData(const QMimeData* dropped);
  ~TDragData();
  TDragData(const TDragData&) = delete;
  TDragData& operator=(const TDragData&) = delete;

  bool HasFormat(TClipFormat format) const;
  // In the order offered, text and pictures first.
  QList<TClipFormat> Formats() const;
  // As TClipboard::GetData; empty when absent.
  QByteArray GetData(TClipFormat format) const;
  // Raises EInvalidOperation on a drop's data.
  void SetData(TClipFormat format, const QByteArray& data);

  const QMimeData* MimeData() const;

private:
  std::unique_ptr<QMimeData> own_;
  const QMimeData* mime_;
};

// Runs the drag loop from source's window until the data is dropped or the
// drag cancelled; returns the effect the target performed (DROPEFFECT_NONE
// when cancelled or refused). allowedEffects: DROPEFFECT_* bits.
int DoDragDrop(TWinControl* source, const TDragData& data, int allowedEffects);

// Receives the drags over a control's window. Each call gets the effects the
// source allows in effect and leaves there the one it would perform
// (DROPEFFECT_NONE refuses). Points are in the control's client coordinates;
// shift holds the keys and mouse buttons down.
class TDropTarget {
public:
  virtual ~TDropTarget();

  virtual void DragEnter(const TDragData& data, TShiftState shift, const TPoint& point, int& effect) = 0;
  virtual void DragOver(TShiftState shift, const TPoint& point, int& effect) = 0;
  virtual void DragLeave() = 0;
  virtual void Drop(const TDragData& data, TShiftState shift, const TPoint& point, int& effect) = 0;
};

// Makes control's window a drop target for target (which must outlive the
// registration). It lasts as long as the window: a control registers again
// when it makes a new window (in its CreateWnd).
void RegisterDragDrop(TWinControl* control, TDropTarget* target);
void RevokeDragDrop(TWinControl* control);

// Drag and drop of side-bar buttons. A drag carries two clipboard formats of
// the bar's own: "nbSideBar Reference" (process id and the source bar's
// identity) and "nbSideBar Resource" (tagged records naming the dragged
// button by header and button index). One manager per bar window plays the
// three roles of a drag: data object (it renders the formats into the drag
// data), drop source and drop target (registered on the bar's window with
// the platform's drag-and-drop service).
#pragma once

#include "platform/ui/services/drag_drop.h"
#include "platform/ui/services/result_codes.h"

#include <QtCore/QByteArray>
#include <QtCore/QString>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class TStream;
class TnbButton;
class TnbSideBar;

// The two formats, registered at start-up.
std::uint16_t NbResourceFormat();
std::uint16_t NbReferenceFormat();

// A format descriptor: format number, target device (none here), aspect,
// index and storage medium.
struct TnbFormatEtc {
  std::uint16_t cfFormat = 0;
  const void* ptd = nullptr;
  int dwAspect = DVASPECT_CONTENT;
  int lindex = -1;
  int tymed = TYMED_HGLOBAL;

  friend bool operator==(const TnbFormatEtc&, const TnbFormatEtc&) = default;
};

class TnbFormatEtcList {
public:
  // EListError "FormatEtcList: Invalid item index." outside 0 .. Count - 1.
  const TnbFormatEtc& Items(int index) const;
  void SetItems(int index, const TnbFormatEtc& value);
  int Count() const { return static_cast<int>(items_.size()); }
  int Add(const TnbFormatEtc& item);
  void Clear() { items_.clear(); }
  std::unique_ptr<TnbFormatEtcList> Clone() const;

private:
  void CheckIndex(int index) const;
  std::vector<TnbFormatEtc> items_;
};

// Walks a copy of a format list.
class TnbEnumFormatEtc {
public:
  explicit TnbEnumFormatEtc(std::unique_ptr<TnbFormatEtcList> list, int position = 0);

  // Copies up to count descriptors; S_OK when at least one was copied.
  HRESULT Next(int count, std::vector<TnbFormatEtc>& out, int* fetched = nullptr);
  // S_FALSE (without moving) when count passes the end.
  HRESULT Skip(int count);
  HRESULT Reset();
  HRESULT Clone(std::unique_ptr<TnbEnumFormatEtc>& out) const;

private:
  std::unique_ptr<TnbFormatEtcList> list_;
  int position_;
};

// Runs a drag of data from source with the allowed effects and returns the
// effect the target performed (DROPEFFECT_*). The default is the platform's
// drag loop; a headless test installs its own. Returns the previous runner.
using TnbDragLoop = std::function<int(TnbSideBar* source, const TDragData& data, int allowedEffects)>;
TnbDragLoop SetNbDragLoop(TnbDragLoop loop);

class TnbDragDropManager : public TDropTarget {
public:
  explicit TnbDragDropManager(TnbSideBar* bar);
  ~TnbDragDropManager() override;

  TnbSideBar* Bar() const { return bar_; }
  // The offered formats: Reference, then Resource.
  TnbFormatEtcList& Formats() { return *formats_; }
  void ResetFormats();

  // --- Data object ---
  HRESULT GetData(const TnbFormatEtc& request, QByteArray& medium);
  virtual HRESULT RenderData(const TnbFormatEtc& format, QByteArray& medium);
  HRESULT QueryGetData(const TnbFormatEtc& request) const;
  HRESULT EnumFormatEtc(int direction, std::unique_ptr<TnbEnumFormatEtc>& out) const;
  HRESULT SetData(const TnbFormatEtc& format, bool release);
  HRESULT GetCanonicalFormatEtc() const { return DATA_S_SAMEFORMATETC; }
  HRESULT GetDataHere() const { return E_NOTIMPL; }
  HRESULT DAdvise() const { return E_NOTIMPL; }
  HRESULT DUnadvise() const { return E_NOTIMPL; }
  HRESULT EnumDAdvise() const { return OLE_E_ADVISENOTSUPPORTED; }
  // Renders every offered format into the data of a drag.
  void FillDragData(TDragData& data);

  // --- Drop source ---
  HRESULT QueryContinueDrag(bool escapePressed, bool leftDown, bool rightDown) const;
  HRESULT GiveFeedback() const { return DRAGDROP_S_USEDEFAULTCURSORS; }

  // --- Drop target (points in the bar's client coordinates) ---
  // A source the bar's options refuse gets no effect (the answer E_ABORT);
  // an exception in the bar's handling becomes no effect (E_UNEXPECTED).
  void DragEnter(const TDragData& data, TShiftState shift, const TPoint& point, int& effect) override;
  void DragOver(TShiftState shift, const TPoint& point, int& effect) override;
  void DragLeave() override;
  void Drop(const TDragData& data, TShiftState shift, const TPoint& point, int& effect) override;
  // The answer of the last drop-target call.
  HRESULT LastResult() const { return lastResult_; }
  // Accepts drops on the bar's window, or stops accepting them.
  void SetRegistered(bool registered);
  bool Registered() const { return registered_; }

private:
  // Runs a step of the bar's drop handling, turning exceptions into E_UNEXPECTED.
  template <class Step>
  void Guarded(int& effect, Step step);

  TnbSideBar* bar_;
  std::unique_ptr<TnbFormatEtcList> formats_;
  TnbSideBar* sourceBar_ = nullptr;
  bool refused_ = false;
  bool registered_ = false;
  HRESULT lastResult_ = S_OK;
};

// The block of a format: a 32-bit length n, then the n payload bytes.
QByteArray NbWrapPayload(const QByteArray& payload);
// The payload of a block; empty when the block is malformed.
QByteArray NbUnwrapPayload(const QByteArray& block);
// The 8-byte Reference payload of bar.
QByteArray NbReferencePayload(const TnbSideBar* bar);
// The bar of this process named by a drag's Reference format, or null.
TnbSideBar* NbSourceBarOf(const TDragData* data);
// Writes the bar record holding the button record of button (Resource format).
void BuildDragResource(TnbSideBar* bar, TStream& stream, TnbButton* button);

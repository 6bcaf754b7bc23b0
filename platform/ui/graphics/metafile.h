// TMetafile: a recorded drawing (a QPicture) that plays back at any size;
// TMetafileCanvas records into one. Besides the picture, a metafile keeps
// the list of drawing calls with their text, so recorded pages can be
// searched for what they say.
#pragma once

#include "platform/ui/graphics/canvas.h"
#include "platform/ui/graphics/graphic.h"

#include <memory>
#include <vector>

class QPicture;

class TMetafile : public TGraphic {
public:
  TMetafile();
  ~TMetafile() override;

  void Assign(TPersistent* source) override;

  bool Empty() const override;
  // The recorded size in pixels (the recording canvas's extent unless set).
  int Width() const override;
  void SetWidth(int value) override;
  int Height() const override;
  void SetHeight(int value) override;

  // This program's own metafile files: the frame size, then Qt's picture data.
  void LoadFromStream(TStream& stream) override;
  void SaveToStream(TStream& stream) override;

  void Draw(TCanvas* canvas, const TRect& rect) override;
  QImage ToImage() const override;
  std::unique_ptr<TGraphic> Clone() const override;

  void Clear();
  const QPicture& Picture() const;
  // The drawing calls of the last recording, in order (not stored in files).
  const std::vector<TCanvasOperation>& Operations() const { return operations_; }

private:
  friend class TMetafileCanvas;
  void TakeRecording(const QPicture& picture, std::vector<TCanvasOperation> operations);

  std::unique_ptr<QPicture> picture_;
  std::vector<TCanvasOperation> operations_;
  int width_ = 0;
  int height_ = 0;
};

// Records drawing into a metafile; the metafile receives the recording when
// the canvas is destroyed (replacing what it held).
class TMetafileCanvas : public TCanvas {
public:
  // referenceDevice is accepted for callers that pass one; recording happens at
  // screen resolution.
  TMetafileCanvas(TMetafile* metafile, int referenceDevice = 0);
  ~TMetafileCanvas() override;

protected:
  void CreateHandle() override;
  void RecordOperation(const TCanvasOperation& operation) override;

private:
  friend class TMetafile;  // plays its calls into a recording

  TMetafile* metafile_;
  std::unique_ptr<QPicture> picture_;
  std::vector<TCanvasOperation> operations_;
};

// TRecordingCanvas: a canvas of a given size that keeps every drawing call
// in order (kind, bounds, and the characters of text outputs) and paints no
// pixel. Text is laid out as on a screen image of the same size, so the
// recorded bounds are where a drawn page shows its text.
#pragma once

#include "platform/ui/graphics/canvas.h"

#include <memory>
#include <vector>

class TRecordingCanvas : public TCanvas {
public:
  TRecordingCanvas(int width, int height);
  ~TRecordingCanvas() override;

  // The calls since the canvas was made or last cleared, numbered from 0.
  const std::vector<TCanvasOperation>& Operations() const { return operations_; }
  void ClearOperations() { operations_.clear(); }

protected:
  void CreateHandle() override;
  void RecordOperation(const TCanvasOperation& operation) override;

private:
  class Device;
  std::unique_ptr<Device> device_;
  std::vector<TCanvasOperation> operations_;
};

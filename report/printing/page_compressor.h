// TbrCompressor: the point through which prepared pages' object streams pass
// when a prepared report is saved or loaded. The installed one does nothing
// and is disabled; a replacement may compress. Files written while it is
// disabled mark their pages as not compressed.
#pragma once

#include <memory>

class TStream;

class TbrCompressor {
public:
  TbrCompressor() = default;
  virtual ~TbrCompressor() = default;
  TbrCompressor(const TbrCompressor&) = delete;
  TbrCompressor& operator=(const TbrCompressor&) = delete;

  bool Enabled = false;
  // Each reads the source from its position to its end and writes the destination.
  virtual void Compress(TStream& source, TStream& destination);
  virtual void Decompress(TStream& source, TStream& destination);
};

TbrCompressor& PageCompressor();
// Installs a compressor; null puts the pass-through one back.
void SetPageCompressor(std::unique_ptr<TbrCompressor> compressor);

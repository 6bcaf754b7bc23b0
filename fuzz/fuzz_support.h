// What every fuzz target shares: the input as text, and the rule that a
// library error (an Exception) is an answer while anything else -- a crash,
// a sanitizer report, a foreign exception, a broken round trip -- is a fault.
#pragma once

#include "platform/rtl/exceptions.h"
#include "platform/rtl/stream.h"

#include <QtCore/QByteArray>
#include <QtCore/QString>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

inline QString FuzzText(const std::uint8_t* data, std::size_t size) {
  return QString::fromUtf8(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
}

inline QByteArray FuzzBytes(const std::uint8_t* data, std::size_t size) {
  return QByteArray(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
}

// Runs action; the library's own errors are expected answers to bad input.
template <typename Action>
void ExpectAnswer(Action&& action) {
  try {
    action();
  } catch (const Exception&) {
  }
}

// A property every input must keep; its failure is reported as a crash.
inline void Require(bool holds) {
  if (!holds) std::abort();
}

// Loads the input into a fresh T; one that loaded must save bytes that load
// and save to the same bytes (T offers LoadFromStream and SaveToStream).
template <typename T>
void RequireStableSave(const std::uint8_t* data, std::size_t size) {
  const auto saved = [](T& value) {
    TMemoryStream stream;
    value.SaveToStream(stream);
    return stream.Bytes();
  };
  T loaded;
  TBytesStream input(FuzzBytes(data, size));
  try {
    loaded.LoadFromStream(input);
  } catch (const Exception&) {
    return;
  }
  const QByteArray first = saved(loaded);
  T again;
  TBytesStream output(first);
  again.LoadFromStream(output);
  Require(saved(again) == first);
}

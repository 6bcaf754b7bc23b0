// The ranges report geometry and frames are kept within, whether read from a
// template or prepared page or set by a script: positions, sizes and
// spacings in pixels, so that a few of them add up within an int (products
// are computed wide); column counts; frame widths that draw a page quickly;
// frame styles the line styles name.
#pragma once

#include <algorithm>
#include <cstdint>

constexpr std::int32_t MaxCoordinate = 1 << 22;
constexpr std::int32_t MaxColumns = 256;
constexpr float MaxFrameWidth = 100;

inline std::int32_t BoundedCoordinate(std::int64_t value) {
  return static_cast<std::int32_t>(std::clamp<std::int64_t>(value, -MaxCoordinate, MaxCoordinate));
}

inline std::int32_t BoundedColumns(std::int64_t value) {
  return static_cast<std::int32_t>(std::clamp<std::int64_t>(value, 0, MaxColumns));
}

// No frame is thinner than nothing.
inline float BoundedFrameWidth(double width) {
  return width > 0 ? static_cast<float>(std::min(width, double(MaxFrameWidth))) : 0.0f;
}

// psSolid ... psDouble; any other style draws solid.
inline std::uint16_t BoundedFrameStyle(std::int64_t style) {
  return style >= 0 && style <= 5 ? static_cast<std::uint16_t>(style) : 0;
}

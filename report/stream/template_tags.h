// The tag bytes between the records of a template file: the reader and the
// writer must agree on them, and stored templates rely on their values.
#pragma once

#include <cstdint>

inline constexpr std::uint8_t kPageTag = 255;
inline constexpr std::uint8_t kDictionaryTag = 254;
inline constexpr std::uint8_t kExtensionTag = 253;
inline constexpr std::uint8_t kLastObjectTag = 10;  // object kinds are the tags up to this one

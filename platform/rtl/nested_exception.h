// Finding a failure a library keeps inside its own kind of exception
// (std::throw_with_nested), so that callers keep catching the library's
// type while a window can still name the file and the cause.
#pragma once

#include <exception>
#include <optional>

// The E that e is, or that it carries nested at any depth; none otherwise.
template <class E>
std::optional<E> ExceptionIn(const std::exception& e) {
  if (const auto* found = dynamic_cast<const E*>(&e)) return *found;
  const auto* nested = dynamic_cast<const std::nested_exception*>(&e);
  if (!nested || !nested->nested_ptr()) return std::nullopt;
  try {
    nested->rethrow_nested();
  } catch (const std::exception& inner) {
    return ExceptionIn<E>(inner);
  } catch (...) {
  }
  return std::nullopt;
}

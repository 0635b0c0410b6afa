// std::expected where the standard library offers it. clang 14, which builds
// the fuzz targets, cannot compile libstdc++'s <expected>; for it a minimal
// stand-in with the same surface is used.
#pragma once

#include <version>

#if defined(__cpp_lib_expected)
#include <expected>
namespace brindavel {
using std::expected;
using std::unexpected;
} // namespace brindavel
#else
#include <utility>
#include <variant>
namespace brindavel {

template <class E> class unexpected {
public:
  constexpr explicit unexpected(E error) : m_error(std::move(error)) {}
  constexpr const E &error() const { return m_error; }

private:
  E m_error;
};

template <class T, class E> class expected {
public:
  expected(T value) : m_v(std::in_place_index<0>, std::move(value)) {}
  explicit expected(std::in_place_t) : m_v(std::in_place_index<0>) {}
  template <class G> expected(unexpected<G> u) : m_v(std::in_place_index<1>, E(u.error())) {}

  bool has_value() const { return m_v.index() == 0; }
  explicit operator bool() const { return has_value(); }
  T &operator*() { return std::get<0>(m_v); }
  const T &operator*() const { return std::get<0>(m_v); }
  T *operator->() { return &std::get<0>(m_v); }
  const T *operator->() const { return &std::get<0>(m_v); }
  const T &value() const { return std::get<0>(m_v); }
  T value_or(T fallback) const { return has_value() ? **this : std::move(fallback); }
  const E &error() const { return std::get<1>(m_v); }

private:
  std::variant<T, E> m_v;
};

} // namespace brindavel
#endif

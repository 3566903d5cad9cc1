#pragma once

namespace engine {

// An address of its own for every type, so that a cache of searches by type can tell the types
// apart with one comparison (a cast per component is what such a cache saves). It is only ever
// compared for equality, never ordered.
template <class T>
inline constexpr char TypeKey = 0;

}  // namespace engine

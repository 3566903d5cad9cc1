#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace engine {

// The positions of `keys` in ascending key order, items with equal keys in the order they were
// given: the order a stable sort by key would put them in. One merge sort for every caller, so that
// the page's program carries one copy of it rather than one per sorted type.
std::vector<std::size_t> StableOrder(std::span<const std::int64_t> keys);

}  // namespace engine

#pragma once

#include <cstdint>

// Counts heap allocations made while counting is switched on, by replacing the global
// operator new for the benchmark binary.
namespace counting_allocator {

void Start();
// Stops counting and returns the allocations made since Start.
std::uint64_t Stop();

}  // namespace counting_allocator

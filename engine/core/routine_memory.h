#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace engine {

// Recycles the frames of timed routines. A routine is started on every spawn, arrival and bite, so
// after the first few seconds of a round every frame it needs is already on a free list and
// starting one costs no heap allocation.
class RoutineMemory {
public:
    RoutineMemory() = default;
    RoutineMemory(const RoutineMemory&) = delete;
    RoutineMemory& operator=(const RoutineMemory&) = delete;
    ~RoutineMemory();

    // Memory for a routine frame of `size` bytes. Frames too large for the size classes come
    // straight from the heap; `memory` may be null for routines with no owning world.
    static void* Allocate(RoutineMemory* memory, std::size_t size);
    static void Release(void* block);

private:
    static constexpr std::size_t classSizes[] = {128, 256, 512, 1024, 2048, 4096};
    static constexpr std::uint32_t heapOnly = 0xFFFFFFFF;
    std::vector<void*> freeBlocks_[std::size(classSizes)];
};

}  // namespace engine

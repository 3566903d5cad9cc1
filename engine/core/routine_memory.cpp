/*
 * Hands out routine frames from free lists by size class and takes them back. A header in front of
 * each block records where it belongs, so Release needs only the pointer. The lists must outlive
 * every frame taken from them.
 */
#include "engine/core/routine_memory.h"

#include <new>

namespace engine {
namespace {

// The alignment makes the header's size a multiple of it, so the frame behind it is aligned too.
struct alignas(std::max_align_t) BlockHeader {
    RoutineMemory* memory;
    std::uint32_t sizeClass;
};

}  // namespace

RoutineMemory::~RoutineMemory() {
    for (auto& blocks : freeBlocks_)
        for (void* block : blocks) ::operator delete(block);
}

void* RoutineMemory::Allocate(RoutineMemory* memory, std::size_t size) {
    const std::size_t needed = size + sizeof(BlockHeader);
    std::uint32_t sizeClass = heapOnly;
    for (std::uint32_t index = 0; index < std::size(classSizes); ++index) {
        if (needed <= classSizes[index]) {
            sizeClass = index;
            break;
        }
    }
    void* raw = nullptr;
    if (memory && sizeClass != heapOnly && !memory->freeBlocks_[sizeClass].empty()) {
        raw = memory->freeBlocks_[sizeClass].back();
        memory->freeBlocks_[sizeClass].pop_back();
    } else {
        // The full class size is allocated so that the block can later serve any request of that
        // class.
        raw = ::operator new(sizeClass == heapOnly ? needed : classSizes[sizeClass]);
    }
    auto* header = static_cast<BlockHeader*>(raw);
    header->memory = sizeClass == heapOnly ? nullptr : memory;
    header->sizeClass = sizeClass;
    return header + 1;
}

void RoutineMemory::Release(void* block) {
    auto* header = static_cast<BlockHeader*>(block) - 1;
    if (header->memory) {
        header->memory->freeBlocks_[header->sizeClass].push_back(header);
    } else {
        ::operator delete(header);
    }
}

}  // namespace engine

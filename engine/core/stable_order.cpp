#include "engine/core/stable_order.h"

#include <algorithm>
#include <numeric>
#include <utility>

namespace engine {

std::vector<std::size_t> StableOrder(std::span<const std::int64_t> keys) {
    const std::size_t count = keys.size();
    std::vector<std::size_t> order(count);
    std::iota(order.begin(), order.end(), std::size_t{0});
    std::vector<std::size_t> merged(count);
    // Runs of 1, 2, 4, ... merged pairwise. The left run's item goes first unless the right one's
    // key is strictly smaller, which keeps equal keys in their order.
    for (std::size_t width = 1; width < count; width *= 2) {
        for (std::size_t start = 0; start < count; start += 2 * width) {
            const std::size_t middle = std::min(start + width, count);
            const std::size_t end = std::min(start + 2 * width, count);
            std::size_t left = start, right = middle, out = start;
            while (left < middle && right < end)
                merged[out++] = keys[order[right]] < keys[order[left]] ? order[right++] : order[left++];
            while (left < middle) merged[out++] = order[left++];
            while (right < end) merged[out++] = order[right++];
        }
        std::swap(order, merged);
    }
    return order;
}

}  // namespace engine

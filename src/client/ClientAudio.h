#pragma once

#include <cstddef>
#include <mutex>
#include <vector>

#include "client/ClientParts.h"

namespace sr::client {

// Samples handed from the main thread to the sound device's thread. The main thread writes each
// frame's mix; the device takes what it needs and hears silence when it runs dry. Bounded, so a
// stalled device never lets the sound fall ever further behind: the oldest samples go first.
class SampleQueue {
public:
    explicit SampleQueue(std::size_t capacityFloats = 0) { reset(capacityFloats); }
    void reset(std::size_t capacityFloats);
    void push(const float* samples, std::size_t count);
    // Fills all of `out`: queued samples first, then zeros. Returns how many were queued ones.
    std::size_t pop(float* out, std::size_t count);
    std::size_t size() const;

private:
    mutable std::mutex mutex_;
    std::vector<float> ring_;
    std::size_t head_ = 0;  // next to read
    std::size_t size_ = 0;
};

}  // namespace sr::client

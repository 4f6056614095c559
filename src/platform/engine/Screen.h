#pragma once

#include "platform/engine/Service.h"

namespace sr {

class Engine;

// The size and density of the surface the game draws on. The client writes it when the window
// opens or changes size; headless runs keep the defaults below, which match the UI's reference
// resolution so that layout in tests reads in the same numbers content is written in.
class Screen final : public EngineService {
public:
    static constexpr int kHeadlessWidthPx = 1280;
    static constexpr int kHeadlessHeightPx = 720;
    // A desktop monitor's density; phones report several times this.
    static constexpr float kHeadlessDpi = 96.0f;

    explicit Screen(Engine& engine);

    int width() const { return width_; }
    int height() const { return height_; }
    // Dots per inch; 0 when the device does not say (code that divides by it picks a fallback).
    float dpi() const { return dpi_; }

    // A size below one pixel is a programmer mistake; it is refused with a log line so that no
    // layout ever divides by zero.
    void setSize(int widthPx, int heightPx);
    void setDpi(float dpi);

private:
    Engine& engine_;
    int width_ = kHeadlessWidthPx;
    int height_ = kHeadlessHeightPx;
    float dpi_ = kHeadlessDpi;
};

}  // namespace sr

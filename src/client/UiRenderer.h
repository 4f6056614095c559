#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "client/Gl.h"
#include "client/GlyphAtlas.h"
#include "client/Painter.h"
#include "platform/engine.h"

namespace sr::client {

// The 2D layer over the world: the scene's canvases, the client's own overlays and screens. All
// of a frame's rectangles, glyphs and sprites go into one vertex buffer, drawn in as few calls as
// the textures allow: the glyph atlas (whose solid corner serves the plain rectangles) and each
// sprite's image. Sprites are the content's sprites/NAME.png, loaded on first use.
//
// As a Painter it takes reference pixels of the 1280x720 canvas and scales them to the window
// the way a canvas does (halfway between keeping the width and keeping the height).
class UiRenderer final : public Painter {
public:
    UiRenderer() = default;
    ~UiRenderer() override;
    UiRenderer(const UiRenderer&) = delete;
    UiRenderer& operator=(const UiRenderer&) = delete;

    // `contentDir` holds sprites/; `log` hears of sprites that cannot be shown (once each).
    bool init(std::string& error, const std::filesystem::path& contentDir = {}, Log* log = nullptr);
    void begin(int widthPx, int heightPx);
    // The scene's draw list in two layers. The crosshair marks the world rather than being part
    // of the interface: it draws right above the world, beneath every panel, button and text,
    // and not at all while a panel covers the whole screen (the loading screen, the backdrop of
    // a dialog, a countdown sheet), which is when there is no play to aim in. The pain flash of
    // a hit covers nothing: play goes on through it. Indices into `items`, each layer in drawing
    // order.
    struct Layers {
        std::vector<std::size_t> worldMarks, interface;
        bool covered = false;  // a panel covers the whole screen: there is no play to aim in
    };
    static Layers layers(const std::vector<UiDrawItem>& items, int widthPx, int heightPx);
    // True when a plain opaque panel fills the whole screen (the loading screen): nothing of the
    // world would show, so it need not be drawn. A translucent backdrop or a picture with holes
    // does not hide it.
    static bool worldHidden(const std::vector<UiDrawItem>& items, int widthPx, int heightPx);
    // The crosshair layer: drawn before the screen effects and the interface; the client leaves
    // it out while a screen of its own (a device overlay, the settings) is up.
    void drawWorldMarks(Scene& scene);
    // Every other image and text of the scene's active canvases, in their drawing order.
    void drawCanvases(Scene& scene);
    void flush();

    // True while a panel of the scene covers the whole screen this frame (see layers()).
    bool playCovered(Scene& scene);
    // Called for every item of both layers before it is drawn; true when the hook drew the item
    // its own way (the desktop HUD's crosshair and ammunition), false to draw it as the scene
    // says. The hook may draw the item itself first with drawItem.
    using ItemHook = std::function<bool(const UiDrawItem& item)>;
    void setItemHook(ItemHook hook) { itemHook_ = std::move(hook); }
    void drawItem(const UiDrawItem& item);

    // Screen pixels from the bottom-left corner.
    void rectPx(float x, float y, float w, float h, const Color& c);
    // A sprite over the rectangle, its left `fill` of the width shown (the image cut, not
    // squeezed). A sprite that cannot be shown draws as the plain rectangle.
    void spritePx(const std::string& name, float x, float y, float w, float h, float fill, const Color& c);
    // (x, y) is the left end of the baseline; `sizePx` the font size in screen pixels.
    void textPx(float x, float y, float sizePx, std::string_view s, const Color& c);
    void textInRect(const Rect& r, float sizePx, std::string_view s, TextAlignment align, const Color& c);
    float textWidthPx(std::string_view s, float sizePx) const;
    // Any four corners, counter-clockwise, in one colour; a line is such a quad `width` wide.
    void quadPx(glm::vec2 a, glm::vec2 b, glm::vec2 c, glm::vec2 d, const Color& colour);
    void linePx(glm::vec2 from, glm::vec2 to, float width, const Color& colour);
    // An image made in code (RGBA rows, top row first), drawn by name like a content sprite and
    // taking the place of one of that name.
    void addSprite(const std::string& name, int width, int height, const std::vector<std::uint8_t>& rgba);

    void rect(float x, float y, float w, float h, const Color& c) override;
    void text(float x, float y, float size, std::string_view s, const Color& c) override;

    // Screen pixels per reference pixel for the current window.
    float scale() const { return scale_; }
    int widthPx() const { return width_; }
    int heightPx() const { return height_; }
    const GlyphAtlas& atlas() const { return atlas_; }

private:
    struct Vertex {
        float x, y, u, v, r, g, b, a;
    };
    struct Sprite {
        GLuint texture = 0;  // 0: could not be loaded
    };
    // Vertices from `first` on use `texture`; `rgba` tells a sprite from the glyph atlas.
    struct Segment {
        GLuint texture;
        bool rgba;
        std::size_t first;
    };
    void takeDrawList(Scene& scene);
    void drawOrHook(const UiDrawItem& item);
    void quad(float x0, float y0, float x1, float y1, float u0, float v0, float u1, float v1, const Color& c);
    void useTexture(GLuint texture, bool rgba);
    const Sprite& sprite(const std::string& name);

    GlyphAtlas atlas_;
    std::filesystem::path spriteDir_;
    Log* log_ = nullptr;
    std::unordered_map<std::string, Sprite> sprites_;
    std::vector<Segment> segments_;
    ItemHook itemHook_;
    // This frame's draw list, taken by the first of drawWorldMarks and drawCanvases after begin.
    std::vector<UiDrawItem> items_;
    Layers layers_;
    bool haveItems_ = false;
    std::vector<Vertex> batch_;
    GLuint program_ = 0, vao_ = 0, vbo_ = 0, texture_ = 0;
    GLint uScreen_ = -1, uAtlas_ = -1, uRgba_ = -1;
    std::size_t vboCapacity_ = 0;
    int width_ = 1280, height_ = 720;
    float scale_ = 1;
};

}  // namespace sr::client

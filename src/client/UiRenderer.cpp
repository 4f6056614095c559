/*
 * Collects rectangles, text and sprites as triangles in screen pixels, then draws them together.
 * After init, begin opens each frame by setting the size and scale and forgetting the last draw
 * list. The drawing calls append vertices to one batch, cut into segments wherever the texture
 * changes, and flush uploads the batch and draws the segments in order. The scene's items are
 * fetched once per frame and split into two layers that share that list. Flushing empties only the
 * batch, so it can be done several times within a frame.
 */
#include "client/UiRenderer.h"

#include <SDL_image.h>

#include <algorithm>
#include <cmath>

#include "client/Shaders.h"
#include "platform/kit/Crosshair.h"
#include "platform/kit/PainFlash.h"

namespace sr::client {

using namespace gl;

namespace {

// Glyphs are rendered once at this size; larger texts scale up and stay readable.
constexpr int kAtlasPixelSize = 32;
constexpr float kPressedShade = 0.75f;

}  // namespace

// Needs the GL context still current. The checks keep a renderer that never got through init from
// making GL calls for things it does not own.
UiRenderer::~UiRenderer() {
    if (program_) glDeleteProgram(program_);
    if (vbo_) glDeleteBuffers(1, &vbo_);
    if (vao_) glDeleteVertexArrays(1, &vao_);
    if (texture_) glDeleteTextures(1, &texture_);
    for (auto& [name, sprite] : sprites_) {
        if (sprite.texture) glDeleteTextures(1, &sprite.texture);
    }
}

bool UiRenderer::init(std::string& error, const std::filesystem::path& contentDir, Log* log) {
    // An empty folder stays empty, which sprite() tests for; appending "sprites" to it would give
    // a path relative to the working directory.
    spriteDir_ = contentDir.empty() ? std::filesystem::path() : contentDir / "sprites";
    log_ = log;
    if (!atlas_.build(GlyphAtlas::kDefaultFont, kAtlasPixelSize, error)) return false;
    // A name's place in this list is its attribute location, so the order must match the indices
    // 0, 1 and 2 given to glVertexAttribPointer below.
    static const char* const attributes[] = {"aPosition", "aUv", "aColor"};
    program_ = buildProgram(kUiVertexShader, kUiFragmentShader, attributes, 3, error);
    if (!program_) return false;
    uScreen_ = glGetUniformLocation(program_, "uScreen");
    uAtlas_ = glGetUniformLocation(program_, "uAtlas");
    uRgba_ = glGetUniformLocation(program_, "uRgba");

    glGenTextures(1, &texture_);
    glBindTexture(GL_TEXTURE_2D, texture_);
    // Atlas rows are one byte per pixel without padding. With GL's default alignment of 4, a row
    // of 510 bytes would be read as 512 and the picture would slant.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(
        GL_TEXTURE_2D, 0, GL_R8, atlas_.width(), atlas_.height(), 0, GL_RED, GL_UNSIGNED_BYTE, atlas_.pixels().data());
    // The default minifying filter expects mipmaps; without this the texture, which has none,
    // would be incomplete.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);

    glGenVertexArrays(1, &vao_);
    glBindVertexArray(vao_);
    glGenBuffers(1, &vbo_);
    // Must be bound before the pointers are set: the vertex array records the buffer bound at each
    // glVertexAttribPointer call.
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<void*>(offsetof(Vertex, x)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<void*>(offsetof(Vertex, u)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<void*>(offsetof(Vertex, r)));
    glBindVertexArray(0);
    batch_.reserve(6 * 4096);
    segments_.reserve(64);
    return true;
}

void UiRenderer::begin(int widthPx, int heightPx) {
    // At least 1, since a window of zero size would put a zero into the logarithms below.
    width_ = std::max(1, widthPx);
    height_ = std::max(1, heightPx);
    const float logW = std::log2(static_cast<float>(width_) / Canvas::kReferenceResolutionPx.x);
    const float logH = std::log2(static_cast<float>(height_) / Canvas::kReferenceResolutionPx.y);
    // The mean of the logarithms is the geometric mean of the two ratios: for a 1280x720
    // reference, a 2560x720 window has logs 1 and 0, so the scale is 2^0.5, about 1.41.
    scale_ = std::exp2((logW + logH) * 0.5f);
    batch_.clear();
    segments_.clear();
    haveItems_ = false;
}

// Must run before vertices are appended, as quad() does not choose a texture. It carries on the
// last segment if the texture is the same, takes over that segment if nothing was added to it, and
// otherwise opens a new one at the end of the batch.
void UiRenderer::useTexture(GLuint texture, bool rgba) {
    if (!segments_.empty() && segments_.back().texture == texture) return;
    if (!segments_.empty() && segments_.back().first == batch_.size()) {
        segments_.back() = {texture, rgba, batch_.size()};
        return;
    }
    segments_.push_back({texture, rgba, batch_.size()});
}

const UiRenderer::Sprite& UiRenderer::sprite(const std::string& name) {
    if (auto it = sprites_.find(name); it != sprites_.end()) return it->second;
    // The entry is made before loading, so a failure is remembered too: later calls find texture 0
    // and neither read the disk nor log again.
    Sprite& out = sprites_[name];
    const auto complain = [&](const std::string& what) {
        if (log_) log_->warning("sprites/" + Log::printable(name) + ".png: " + what + "; drawing a plain rectangle");
    };
    // A sprite is a name, never a path: nothing outside the content's sprites can be read.
    const bool plainName =
        !name.empty() && name.find_first_of("/\\") == std::string::npos && name != "." && name != "..";
    if (!plainName) {
        complain("not a sprite name");
        return out;
    }
    if (spriteDir_.empty()) {
        complain("no content folder to load it from");
        return out;
    }
    const std::string file = (spriteDir_ / (name + ".png")).string();
    SDL_Surface* raw = IMG_Load(file.c_str());
    if (!raw) {
        complain(std::string("cannot read the image (") + IMG_GetError() + ")");
        return out;
    }
    // Whatever format the file had, the pixels become four bytes in the order R, G, B, A, as the
    // upload below declares them.
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(raw);
    if (!rgba) {
        complain(std::string("cannot convert the image (") + SDL_GetError() + ")");
        return out;
    }
    glGenTextures(1, &out.texture);
    glBindTexture(GL_TEXTURE_2D, out.texture);
    SDL_LockSurface(rgba);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    // The pitch is in bytes and may include padding, while GL wants the row length in pixels.
    glPixelStorei(GL_UNPACK_ROW_LENGTH, rgba->pitch / 4);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, rgba->w, rgba->h, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba->pixels);
    // This setting is global to the context; left in place it would skew later uploads, such as
    // those of addSprite, which expect tightly packed rows.
    glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    SDL_UnlockSurface(rgba);
    SDL_FreeSurface(rgba);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    return out;
}

// Pixels of the wrong length are ignored, as GL would otherwise read past the end of the vector: a
// 2x3 image needs exactly 24 bytes. An existing texture is refilled under the same id, so quads
// already batched with it show the new image when flushed.
void UiRenderer::addSprite(const std::string& name, int width, int height, const std::vector<std::uint8_t>& rgba) {
    if (width <= 0 || height <= 0 || rgba.size() != static_cast<std::size_t>(width) * height * 4) return;
    Sprite& out = sprites_[name];
    if (!out.texture) glGenTextures(1, &out.texture);
    glBindTexture(GL_TEXTURE_2D, out.texture);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
}

void UiRenderer::spritePx(const std::string& name, float x, float y, float w, float h, float fill, const Color& c) {
    const Sprite& s = sprite(name);
    if (!s.texture) {
        rectPx(x, y, w * fill, h, c);
        return;
    }
    if (w <= 0 || h <= 0 || fill <= 0 || c.a <= 0) return;
    // The fill cuts both the width and the u range: 200 pixels at 0.25 give a quad 50 wide showing
    // u from 0 to 0.25.
    useTexture(s.texture, true);
    // The image's top row is its first: v runs down the picture.
    quad(x, y, x + w * fill, y + h, 0, 0, fill, 1, c);
    // Opens an empty atlas segment, which useTexture takes over if another sprite follows and
    // flush skips if nothing does.
    useTexture(texture_, false);
}

// Two triangles, counter-clockwise with y upwards. v0 belongs to the top edge (y1) and v1 to the
// bottom, because images are stored top row first while the screen counts from the bottom.
void UiRenderer::quad(float x0, float y0, float x1, float y1, float u0, float v0, float u1, float v1, const Color& c) {
    const Vertex a{x0, y0, u0, v1, c.r, c.g, c.b, c.a};
    const Vertex b{x1, y0, u1, v1, c.r, c.g, c.b, c.a};
    const Vertex d{x1, y1, u1, v0, c.r, c.g, c.b, c.a};
    const Vertex e{x0, y1, u0, v0, c.r, c.g, c.b, c.a};
    batch_.push_back(a);
    batch_.push_back(b);
    batch_.push_back(d);
    batch_.push_back(a);
    batch_.push_back(d);
    batch_.push_back(e);
}

void UiRenderer::rectPx(float x, float y, float w, float h, const Color& c) {
    if (w <= 0 || h <= 0 || c.a <= 0) return;
    useTexture(texture_, false);
    // All four corners share one solid texel, so plain rectangles batch with the text instead of
    // needing a texture of their own.
    const float u = atlas_.solidU(), v = atlas_.solidV();
    quad(x, y, x + w, y + h, u, v, u, v, c);
}

// The shape is split along the diagonal from a to c, so the corners must go around it in order.
void UiRenderer::quadPx(glm::vec2 a, glm::vec2 b, glm::vec2 c, glm::vec2 d, const Color& colour) {
    if (colour.a <= 0) return;
    useTexture(texture_, false);
    const float u = atlas_.solidU(), v = atlas_.solidV();
    const auto vertex = [&](glm::vec2 p) { return Vertex{p.x, p.y, u, v, colour.r, colour.g, colour.b, colour.a}; };
    batch_.push_back(vertex(a));
    batch_.push_back(vertex(b));
    batch_.push_back(vertex(c));
    batch_.push_back(vertex(a));
    batch_.push_back(vertex(c));
    batch_.push_back(vertex(d));
}

void UiRenderer::linePx(glm::vec2 from, glm::vec2 to, float width, const Color& colour) {
    const glm::vec2 along = to - from;
    const float length = std::hypot(along.x, along.y);
    if (length <= 0 || width <= 0) return;
    // Half the width, at right angles to the line: from (0,0) to (10,0) with width 2, side is
    // (0,1) and the corners are (0,-1), (10,-1), (10,1) and (0,1). The length check above also
    // prevents a division by zero.
    const glm::vec2 side = glm::vec2(-along.y, along.x) * (0.5f * width / length);
    quadPx(from - side, to - side, to + side, from + side, colour);
}

float UiRenderer::textWidthPx(std::string_view s, float sizePx) const {
    return atlas_.measure(s) * sizePx / atlas_.pixelSize();
}

void UiRenderer::textPx(float x, float y, float sizePx, std::string_view s, const Color& c) {
    if (c.a <= 0 || sizePx <= 0) return;
    useTexture(texture_, false);
    const float k = sizePx / atlas_.pixelSize();
    const float top = y + atlas_.ascent() * k;
    float pen = x;
    // There is no increment because nextCodePoint moves i past the character it reads.
    for (std::size_t i = 0; i < s.size();) {
        const GlyphAtlas::Glyph& g = atlas_.glyph(GlyphAtlas::nextCodePoint(s, i));
        // Glyphs hang down from the ascent line. One without a picture draws nothing but still
        // moves the pen.
        if (g.width > 0) quad(pen, top - g.height * k, pen + g.width * k, top, g.u0, g.v0, g.u1, g.v1, c);
        pen += g.advance * k;
    }
}

void UiRenderer::textInRect(const Rect& r, float sizePx, std::string_view s, TextAlignment align, const Color& c) {
    const float k = sizePx / atlas_.pixelSize();
    const float lineH = atlas_.lineHeight() * k;
    // Wrapping is measured in atlas units, so the limit is scaled down once rather than every
    // width scaled up. The count and the loop below must get the same limit, or the block would be
    // placed for the wrong number of lines.
    const float maxW = r.size().x / k;  // at the atlas's size
    const int lines = atlas_.lineCount(s, maxW);
    const int a = static_cast<int>(align);
    // Relies on the alignment values running row by row: 5 gives row 1 and column 2, middle right.
    const int row = a / 3, column = a % 3;  // upper/middle/lower, left/centre/right
    const float total = lineH * static_cast<float>(lines);
    float top = r.max.y;
    // Two lines of 20 around a centre at 100 start from 120. Nothing is clipped, so text taller
    // than the rectangle runs over its edges.
    if (row == 1) top = r.center().y + total * 0.5f;
    if (row == 2) top = r.min.y + total;
    int i = 0;
    atlas_.forEachLine(s, maxW, [&](std::string_view line) {
        const float w = textWidthPx(line, sizePx);
        float x = r.min.x;
        if (column == 1) x = r.center().x - w * 0.5f;
        if (column == 2) x = r.max.x - w;
        textPx(x, top - atlas_.ascent() * k - lineH * static_cast<float>(i), sizePx, line, c);
        ++i;
    });
}

void UiRenderer::rect(float x, float y, float w, float h, const Color& c) {
    rectPx(x * scale_, y * scale_, w * scale_, h * scale_, c);
}

void UiRenderer::text(float x, float y, float size, std::string_view s, const Color& c) {
    textPx(x * scale_, y * scale_, size * scale_, s, c);
}

// Splits by index, so both layers keep the order of the list. Looking through the parents catches
// the parts of a crosshair as well as its root.
UiRenderer::Layers UiRenderer::layers(const std::vector<UiDrawItem>& items, int widthPx, int heightPx) {
    Layers out;
    bool covered = false;
    for (std::size_t i = 0; i < items.size(); ++i) {
        const UiDrawItem& item = items[i];
        if (item.object && item.object->getComponentInParent<kit::Crosshair>()) {
            out.worldMarks.push_back(i);
            continue;
        }
        out.interface.push_back(i);
        // A picture with any colour at all over every pixel (a clear touch area does not count).
        // The pain flash is not one: a hit must not take the crosshair away.
        const Rect& r = item.screenRect;
        const bool painFlash = item.object && item.object->getComponentInParent<kit::PainFlash>();
        if (!painFlash && item.image && item.image->color.a > 0 && item.image->fillAmount >= 1 && r.min.x <= 0 &&
            r.min.y <= 0 && r.max.x >= static_cast<float>(widthPx) && r.max.y >= static_cast<float>(heightPx)) {
            covered = true;
        }
    }
    // Decided after the loop, since the covering panel may come later in the list than the marks
    // it hides.
    if (covered) out.worldMarks.clear();
    out.covered = covered;
    return out;
}

void UiRenderer::takeDrawList(Scene& scene) {
    // Laid out once a frame: both layers come from the one list.
    if (haveItems_) return;
    // Needs begin to have run for this frame: it clears haveItems_ and sets the size panels are
    // compared with. The layers hold indices into items_, so the two are always replaced together.
    items_ = scene.service<UiSystem>().drawList();
    layers_ = layers(items_, width_, height_);
    haveItems_ = true;
}

// Stricter than the test in layers(): a panel of alpha 0.9 covers play but does not hide the
// world, and neither does one with a sprite, whose pixels may be transparent. A single item must
// fill the screen; two halves do not count.
bool UiRenderer::worldHidden(const std::vector<UiDrawItem>& items, int widthPx, int heightPx) {
    for (const UiDrawItem& item : items) {
        const Rect& r = item.screenRect;
        if (item.image && item.image->sprite.empty() && item.image->color.a >= 1 && item.image->fillAmount >= 1 &&
            r.min.x <= 0 && r.min.y <= 0 && r.max.x >= static_cast<float>(widthPx) &&
            r.max.y >= static_cast<float>(heightPx)) {
            return true;
        }
    }
    return false;
}

void UiRenderer::drawWorldMarks(Scene& scene) {
    takeDrawList(scene);
    for (std::size_t i : layers_.worldMarks) drawOrHook(items_[i]);
}

void UiRenderer::drawCanvases(Scene& scene) {
    takeDrawList(scene);
    for (std::size_t i : layers_.interface) drawOrHook(items_[i]);
}

// May itself be the first to take the frame's list; the drawing calls then reuse it, so the answer
// matches what is drawn.
bool UiRenderer::playCovered(Scene& scene) {
    takeDrawList(scene);
    return layers_.covered;
}

void UiRenderer::drawOrHook(const UiDrawItem& item) {
    // Calling an empty std::function throws, hence the first test. The hook can call drawItem
    // without coming back here.
    if (itemHook_ && itemHook_(item)) return;
    drawItem(item);
}

void UiRenderer::drawItem(const UiDrawItem& item) {
    const Rect& r = item.screenRect;
    if (item.image) {
        // Clamped so that an overfull bar does not grow beyond its rectangle.
        const float fill = std::clamp(item.image->fillAmount, 0.0f, 1.0f);
        Color c = item.image->color;
        // A held button darkens, so a click shows even on buttons without a pressed look of
        // their own.
        if (const Button* b = item.object ? item.object->getComponent<Button>() : nullptr; b && b->pressed()) {
            // Alpha is kept, so a held button gets darker but no more see-through.
            c = Color{c.r * kPressedShade, c.g * kPressedShade, c.b * kPressedShade, c.a};
        }
        if (item.image->sprite.empty()) {
            rectPx(r.min.x, r.min.y, r.size().x * fill, r.size().y, c);
        } else {
            spritePx(item.image->sprite, r.min.x, r.min.y, r.size().x, r.size().y, fill, c);
        }
    } else if (item.text && !item.text->text.empty()) {
        textInRect(r,
                   static_cast<float>(item.text->fontSize) * item.scale,
                   item.text->text,
                   item.text->alignment,
                   item.text->color);
    }
}

// Draws in the order things were added, so later ones blend over earlier ones. Depth testing stays
// off and blending on afterwards, but an empty batch returns before touching any state, so callers
// must not count on either.
void UiRenderer::flush() {
    if (batch_.empty()) return;
    glDisable(GL_DEPTH_TEST);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glViewport(0, 0, width_, height_);
    glUseProgram(program_);
    glUniform2f(uScreen_, static_cast<float>(width_), static_cast<float>(height_));
    glUniform1i(uAtlas_, 0);
    glActiveTexture(GL_TEXTURE0);
    glBindVertexArray(vao_);
    // Bound separately, since a vertex array does not restore this binding and the uploads below
    // go through it.
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    const std::size_t bytes = batch_.size() * sizeof(Vertex);
    if (bytes > vboCapacity_) {
        // At least doubles, so a slowly growing batch does not reallocate each time: from 100000
        // bytes, a need of 120000 gives 200000. The storage must be large enough before
        // glBufferSubData, which fails on a range beyond it.
        vboCapacity_ = std::max(bytes, vboCapacity_ * 2);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vboCapacity_), nullptr, GL_STREAM_DRAW);
    }
    glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), batch_.data());
    for (std::size_t i = 0; i < segments_.size(); ++i) {
        const Segment& seg = segments_[i];
        // A segment ends where the next begins: starts at 0 and 12 in a batch of 30 vertices draw
        // 12 and then 18.
        const std::size_t end = i + 1 < segments_.size() ? segments_[i + 1].first : batch_.size();
        if (end <= seg.first) continue;
        glBindTexture(GL_TEXTURE_2D, seg.texture);
        glUniform1i(uRgba_, seg.rgba ? 1 : 0);
        glDrawArrays(GL_TRIANGLES, static_cast<GLint>(seg.first), static_cast<GLsizei>(end - seg.first));
    }
    glBindVertexArray(0);
    // GL has copied the vertices by now. Both lists go together, as the segments count from the
    // start of the batch.
    batch_.clear();
    segments_.clear();
}

}  // namespace sr::client

#include "client/UiRenderer.h"

#include <algorithm>
#include <cmath>

#include "client/Shaders.h"

namespace sr::client {

using namespace gl;

namespace {

// Glyphs are rendered once at this size; larger texts scale up and stay readable.
constexpr int kAtlasPixelSize = 32;
constexpr float kPressedShade = 0.75f;

// Skips UTF-8 continuation bytes so a non-ASCII character shows once as '?'.
bool isContinuation(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

}  // namespace

UiRenderer::~UiRenderer() {
    if (program_) glDeleteProgram(program_);
    if (vbo_) glDeleteBuffers(1, &vbo_);
    if (vao_) glDeleteVertexArrays(1, &vao_);
    if (texture_) glDeleteTextures(1, &texture_);
}

bool UiRenderer::init(std::string& error) {
    if (!atlas_.build(GlyphAtlas::kDefaultFont, kAtlasPixelSize, error)) return false;
    static const char* const attributes[] = {"aPosition", "aUv", "aColor"};
    program_ = buildProgram(kUiVertexShader, kUiFragmentShader, attributes, 3, error);
    if (!program_) return false;
    uScreen_ = glGetUniformLocation(program_, "uScreen");
    uAtlas_ = glGetUniformLocation(program_, "uAtlas");

    glGenTextures(1, &texture_);
    glBindTexture(GL_TEXTURE_2D, texture_);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, atlas_.width(), atlas_.height(), 0, GL_RED, GL_UNSIGNED_BYTE,
                 atlas_.pixels().data());
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);

    glGenVertexArrays(1, &vao_);
    glBindVertexArray(vao_);
    glGenBuffers(1, &vbo_);
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<void*>(offsetof(Vertex, x)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<void*>(offsetof(Vertex, u)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<void*>(offsetof(Vertex, r)));
    glBindVertexArray(0);
    batch_.reserve(6 * 4096);
    return true;
}

void UiRenderer::begin(int widthPx, int heightPx) {
    width_ = std::max(1, widthPx);
    height_ = std::max(1, heightPx);
    const float logW = std::log2(static_cast<float>(width_) / Canvas::kReferenceResolutionPx.x);
    const float logH = std::log2(static_cast<float>(height_) / Canvas::kReferenceResolutionPx.y);
    scale_ = std::exp2((logW + logH) * 0.5f);
    batch_.clear();
}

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
    const float u = atlas_.solidU(), v = atlas_.solidV();
    quad(x, y, x + w, y + h, u, v, u, v, c);
}

float UiRenderer::textWidthPx(std::string_view s, float sizePx) const {
    return atlas_.measure(s) * sizePx / atlas_.pixelSize();
}

void UiRenderer::textPx(float x, float y, float sizePx, std::string_view s, const Color& c) {
    if (c.a <= 0 || sizePx <= 0) return;
    const float k = sizePx / atlas_.pixelSize();
    const float top = y + atlas_.ascent() * k;
    float pen = x;
    for (char ch : s) {
        if (isContinuation(ch)) continue;
        const GlyphAtlas::Glyph& g = atlas_.glyph(static_cast<unsigned char>(ch));
        if (g.width > 0) quad(pen, top - g.height * k, pen + g.width * k, top, g.u0, g.v0, g.u1, g.v1, c);
        pen += g.advance * k;
    }
}

void UiRenderer::textInRect(const Rect& r, float sizePx, std::string_view s, TextAlignment align, const Color& c) {
    const float k = sizePx / atlas_.pixelSize();
    const float lineH = atlas_.lineHeight() * k;
    const float maxW = r.size().x / k;  // at the atlas's size
    const int lines = atlas_.lineCount(s, maxW);
    const int a = static_cast<int>(align);
    const int row = a / 3, column = a % 3;  // upper/middle/lower, left/centre/right
    const float total = lineH * static_cast<float>(lines);
    float top = r.max.y;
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

void UiRenderer::drawCanvases(Scene& scene) {
    for (const UiDrawItem& item : scene.service<UiSystem>().drawList()) {
        const Rect& r = item.screenRect;
        if (item.image) {
            const float fill = std::clamp(item.image->fillAmount, 0.0f, 1.0f);
            Color c = item.image->color;
            // A held button darkens, so a click shows even on buttons without a pressed look of
            // their own.
            if (const Button* b = item.object ? item.object->getComponent<Button>() : nullptr; b && b->pressed()) {
                c = Color{c.r * kPressedShade, c.g * kPressedShade, c.b * kPressedShade, c.a};
            }
            rectPx(r.min.x, r.min.y, r.size().x * fill, r.size().y, c);
        } else if (item.text && !item.text->text.empty()) {
            textInRect(r, static_cast<float>(item.text->fontSize) * item.scale, item.text->text, item.text->alignment,
                       item.text->color);
        }
    }
}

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
    glBindTexture(GL_TEXTURE_2D, texture_);
    glBindVertexArray(vao_);
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    const std::size_t bytes = batch_.size() * sizeof(Vertex);
    if (bytes > vboCapacity_) {
        vboCapacity_ = std::max(bytes, vboCapacity_ * 2);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vboCapacity_), nullptr, GL_STREAM_DRAW);
    }
    glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), batch_.data());
    glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(batch_.size()));
    glBindVertexArray(0);
    batch_.clear();
}

}  // namespace sr::client

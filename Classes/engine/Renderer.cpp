/*
 * Paints textured quads on the CPU into premultiplied 32-bit pixels and lends the same pixel
 * memory to Cairo for vector drawing. Transforms and scissors belong to a target, so popping one
 * brings back the state of the target below. A draw inverts the top target's content-to-pixel
 * transform and walks the covered pixels row by row, using a plain copy, a column table or a
 * general sampling loop. Pushes and pops have to balance. Direct writes end by marking the surface
 * dirty and Cairo drawing ends with a flush, which keeps both views of the pixels in step.
 */
#include "engine/Renderer.h"

#include <algorithm>
#include <cmath>
#include <climits>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "engine/CairoCanvas.h"
#include "engine/Log.h"
#include "engine/Texture.h"

namespace engine {

namespace {

// (a·(256−w) + b·w) / 256 on the four packed channels; w in 0..256.
inline uint32_t lerpPixel(uint32_t a, uint32_t b, uint32_t w) {
    // Two channels share a word, 16 bits apart. The weights add up to 256, so a channel reaches at
    // most 255·256 = 65280 and can't carry into its neighbour. For 200 and 100 with w = 64 the
    // result is (38400 + 6400) / 256 = 175.
    uint32_t iw = 256 - w;
    uint32_t rb = (((a & 0xff00ffu) * iw + (b & 0xff00ffu) * w) >> 8) & 0xff00ffu;
    uint32_t ag = (((a >> 8) & 0xff00ffu) * iw + ((b >> 8) & 0xff00ffu) * w) & 0xff00ff00u;
    return rb | ag;
}

// Premultiplied source over destination.
inline uint32_t over(uint32_t src, uint32_t dst) {
    uint32_t sa = src >> 24;
    if (sa == 255) return src;
    if (sa == 0) return dst;
    // x + (x >> 8) + 128, shifted down by 8, divides by 255 with rounding: 200 at inv = 127 gives
    // 25400, then 25627 >> 8 = 100.
    uint32_t inv = 255 - sa;
    uint32_t rb = (dst & 0xff00ffu) * inv;
    rb = ((rb + ((rb >> 8) & 0xff00ffu) + 0x800080u) >> 8) & 0xff00ffu;
    uint32_t ag = ((dst >> 8) & 0xff00ffu) * inv;
    ag = (ag + ((ag >> 8) & 0xff00ffu) + 0x800080u) & 0xff00ff00u;
    // No channel overflows as long as src is premultiplied: its channels are at most sa, the
    // scaled destination's at most 255 − sa.
    return src + (rb | ag);
}

// Multiplies each channel by a factor in 0..256 (alpha by its own).
inline uint32_t modulate(uint32_t p, uint32_t mr, uint32_t mg, uint32_t mb, uint32_t ma) {
    // A factor of 256 leaves a channel unchanged, where 255 would give (255·255) >> 8 = 254. With
    // no colour factor above ma the result stays premultiplied, as over() needs.
    uint32_t a = ((p >> 24) * ma) >> 8;
    uint32_t r = (((p >> 16) & 0xff) * mr) >> 8;
    uint32_t g = (((p >> 8) & 0xff) * mg) >> 8;
    uint32_t b = ((p & 0xff) * mb) >> 8;
    return (a << 24) | (r << 16) | (g << 8) | b;
}

#if defined(__SSE2__)
// Bilinear sample of four texels, modulated, over the destination pixel,
// with the four channels in 16-bit lanes.
inline uint32_t blendBilinear(uint64_t topPair, uint64_t bottomPair, uint32_t wx, uint32_t wy, uint32_t dst, bool plain,
                              uint32_t mr, uint32_t mg, uint32_t mb, uint32_t ma) {
    const __m128i zero = _mm_setzero_si128();
    // The left texel fills lanes 0–3 and the right one lanes 4–7, each as blue, green, red, alpha.
    // Rows are mixed first, then the two columns.
    __m128i top = _mm_unpacklo_epi8(_mm_cvtsi64_si128(int64_t(topPair)), zero);
    __m128i bot = _mm_unpacklo_epi8(_mm_cvtsi64_si128(int64_t(bottomPair)), zero);
    // Products reach 65280, which fits an unsigned lane but not a signed one, hence the logical
    // shifts.
    __m128i v = _mm_srli_epi16(_mm_add_epi16(_mm_mullo_epi16(top, _mm_set1_epi16(short(256 - wy))),
                                             _mm_mullo_epi16(bot, _mm_set1_epi16(short(wy)))),
                               8);
    short iwx = short(256 - wx), swx = short(wx);
    __m128i m = _mm_mullo_epi16(v, _mm_set_epi16(swx, swx, swx, swx, iwx, iwx, iwx, iwx));
    __m128i c = _mm_srli_epi16(_mm_add_epi16(m, _mm_srli_si128(m, 8)), 8);
    if (!plain) {
        c = _mm_srli_epi16(_mm_mullo_epi16(c, _mm_set_epi16(0, 0, 0, 0, short(ma), short(mr), short(mg), short(mb))),
                           8);
    }
    int alpha = _mm_extract_epi16(c, 3);
    if (alpha == 0) return dst;
    if (alpha < 255) {
        __m128i d = _mm_unpacklo_epi8(_mm_cvtsi32_si128(int(dst)), zero);
        // Spreads alpha over the low four lanes. The 128 and the added t >> 8 give the same
        // rounded division by 255 as in over().
        __m128i ia = _mm_sub_epi16(_mm_set1_epi16(255), _mm_shufflelo_epi16(c, 0xff));
        __m128i t = _mm_add_epi16(_mm_mullo_epi16(d, ia), _mm_set1_epi16(128));
        t = _mm_srli_epi16(_mm_add_epi16(t, _mm_srli_epi16(t, 8)), 8);
        c = _mm_add_epi16(c, t);
    }
    return uint32_t(_mm_cvtsi128_si32(_mm_packus_epi16(c, c)));
}
#else
inline uint32_t blendBilinear(uint64_t topPair, uint64_t bottomPair, uint32_t wx, uint32_t wy, uint32_t dst, bool plain,
                              uint32_t mr, uint32_t mg, uint32_t mb, uint32_t ma) {
    uint32_t p00 = uint32_t(topPair), p10 = uint32_t(topPair >> 32);
    uint32_t p01 = uint32_t(bottomPair), p11 = uint32_t(bottomPair >> 32);
    uint32_t p = lerpPixel(lerpPixel(p00, p10, wx), lerpPixel(p01, p11, wx), wy);
    if (!plain) p = modulate(p, mr, mg, mb, ma);
    return over(p, dst);
}
#endif

inline uint32_t blendTexel(uint32_t p, uint32_t dst, bool plain, uint32_t mr, uint32_t mg, uint32_t mb, uint32_t ma) {
    if (!plain) p = modulate(p, mr, mg, mb, ma);
    return over(p, dst);
}

// Channels are clamped and rounded to 0..255, then multiplied by alpha, where + 127 rounds to
// nearest: 128 at alpha 128 gives 16511 / 255 = 64.
inline uint32_t premultipliedWord(const Color4F& c) {
    auto ch = [](float v) { return uint32_t(std::lround(std::clamp(v, 0.f, 1.f) * 255)); };
    uint32_t a = ch(c.a);
    auto pm = [a](uint32_t v) { return (v * a + 127) / 255; };
    return (a << 24) | (pm(ch(c.r)) << 16) | (pm(ch(c.g)) << 8) | pm(ch(c.b));
}

}  // namespace

Renderer& Renderer::instance() {
    static Renderer renderer;
    return renderer;
}

// Calling it again swaps the framebuffer: the bottom target starts over with an identity transform
// and no scissor, while targets above it stay. If no texture can be made, the old window remains
// in use.
void Renderer::setWindow(int widthPx, int heightPx, float scale) {
    Texture* fb = Texture::createEmpty(std::max(widthPx, 1), std::max(heightPx, 1));
    if (!fb) return;
    fb->retain();
    if (m_window) m_window->release();
    m_window = fb;
    m_windowScale = scale > 0 ? scale : 1;
    // Flips y: at scale 2 and 640 pixels high, point y = 0 lands on pixel row 640 and y = 320 on
    // row 0.
    Target base{m_window, AffineTransform::make(m_windowScale, 0, 0, -m_windowScale, 0, float(fb->getPixelsHigh())),
                {AffineTransform::identity()}, {}};
    if (m_targets.empty()) {
        m_targets.push_back(base);
    } else {
        m_targets.front() = base;
    }
}

// Holds its own reference until popTarget releases it. A null target pushes nothing, so it must
// not be matched by a pop.
void Renderer::pushTarget(Texture* target) {
    if (!target) return;
    target->retain();
    m_targets.push_back(Target{target, AffineTransform::make(1, 0, 0, -1, 0, float(target->getPixelsHigh())),
                               {AffineTransform::identity()}, {}});
}

void Renderer::popTarget() {
    if (m_targets.size() <= 1) {
        log("renderer: target stack underflow");
        return;
    }
    m_targets.back().texture->release();
    m_targets.pop_back();
}

Texture* Renderer::getCurrentTarget() const { return m_targets.empty() ? nullptr : top().texture; }

// The reference points into the top stack, or at a member when there is no target; a later push or
// pop can invalidate it.
const AffineTransform& Renderer::getTransform() const {
    return m_targets.empty() ? m_identity : top().transforms.back();
}

void Renderer::pushTransform(const AffineTransform& local) {
    if (m_targets.empty()) setWindow(1, 1, 1);
    auto& stack = top().transforms;
    stack.push_back(stack.back().concat(local));
}

// The target's first identity entry stays, so the other methods can rely on transforms.back().
void Renderer::popTransform() {
    if (m_targets.empty() || top().transforms.size() <= 1) return;
    top().transforms.pop_back();
}

AffineTransform Renderer::getPixelTransform() const {
    if (m_targets.empty()) return AffineTransform::identity();
    return top().projection.concat(top().transforms.back());
}

float Renderer::getTargetScale() const { return m_targets.empty() ? 1.f : top().projection.a; }

void Renderer::pushScissor(const Rect& baseRect) {
    if (m_targets.empty()) return;
    Rect px = top().projection.applyToRect(baseRect);
    pushScissorPixels(px.getMinX(), px.getMinY(), px.getMaxX(), px.getMaxY());
}

void Renderer::pushScissorLocal(const Rect& contentRect) {
    if (m_targets.empty()) return;
    Rect px = getPixelTransform().applyToRect(contentRect);
    pushScissorPixels(px.getMinX(), px.getMinY(), px.getMaxX(), px.getMaxY());
}

void Renderer::pushScissorPixels(float fx0, float fy0, float fx1, float fy1) {
    auto& s = top().scissors;
    int x0 = int(std::lround(fx0)), y0 = int(std::lround(fy0));
    int x1 = int(std::lround(fx1)), y1 = int(std::lround(fy1));
    // The last entry is already cut by those below it, so one intersection is enough.
    if (!s.empty()) {
        std::size_t n = s.size();
        x0 = std::max(x0, s[n - 4]), y0 = std::max(y0, s[n - 3]);
        x1 = std::min(x1, s[n - 2]), y1 = std::min(y1, s[n - 1]);
    }
    // Keeps a disjoint rectangle empty instead of reversed: 120..150 inside 0..100 becomes
    // 120..120.
    x1 = std::max(x1, x0), y1 = std::max(y1, y0);
    s.insert(s.end(), {x0, y0, x1, y1});
}

void Renderer::popScissor() {
    if (m_targets.empty() || top().scissors.empty()) return;
    top().scissors.resize(top().scissors.size() - 4);
}

bool Renderer::isScissorEnabled() const { return !m_targets.empty() && !top().scissors.empty(); }

void Renderer::getClipPixels(int& x0, int& y0, int& x1, int& y1) const {
    x0 = y0 = x1 = y1 = 0;
    if (m_targets.empty()) return;
    const Texture* t = top().texture;
    x1 = t->getPixelsWide(), y1 = t->getPixelsHigh();
    const auto& s = top().scissors;
    if (s.empty()) return;
    std::size_t n = s.size();
    // Entries aren't limited to the target when pushed, so they are cut to its size here.
    // drawTexture relies on this to stay within the pixel buffer.
    x0 = std::max(x0, s[n - 4]), y0 = std::max(y0, s[n - 3]);
    x1 = std::min(x1, s[n - 2]), y1 = std::min(y1, s[n - 1]);
    x1 = std::max(x1, x0), y1 = std::max(y1, y0);
}

void Renderer::clear(const Color4F& color) {
    countDraw();
    if (!isPainting() || m_targets.empty()) return;
    Texture* t = top().texture;
    uint32_t word = premultipliedWord(color);
    uint32_t* px = t->getMutablePixels();
    if (!px) return;
    int w = t->getPixelsWide(), h = t->getPixelsHigh(), stride = t->getStride();
    // Goes row by row because the stride may exceed the width.
    for (int y = 0; y < h; ++y) std::fill(px + std::size_t(y) * stride, px + std::size_t(y) * stride + w, word);
    cairo_surface_mark_dirty(static_cast<cairo_surface_t*>(t->nativeSurface()));
}

void Renderer::drawTexture(const Texture* texture, const Rect& texRect, const Size& quad, bool flipX, bool flipY,
                           const Color3B& color, uint8_t opacity) {
    countDraw();
    if (!isPainting() || m_targets.empty() || !texture || opacity == 0) return;
    if (quad.width <= 0 || quad.height <= 0) return;
    // The rectangle in whole texels, inside the texture.
    int rx0 = std::max(0, int(std::floor(texRect.getMinX())));
    // Rounding outwards keeps texels that are only partly covered: 10.25..20.75 becomes 10..21.
    // These limits guard the reads, while the mapping below uses the unrounded texRect.
    int ry0 = std::max(0, int(std::floor(texRect.getMinY())));
    int rx1 = std::min(texture->getPixelsWide(), int(std::ceil(texRect.getMaxX())));
    int ry1 = std::min(texture->getPixelsHigh(), int(std::ceil(texRect.getMaxY())));
    if (rx1 <= rx0 || ry1 <= ry0) return;

    Texture* target = top().texture;
    uint32_t* dst = target->getMutablePixels();
    const uint32_t* src = texture->getPixels();
    if (!dst || !src) return;
    const int dstStride = target->getStride(), srcStride = texture->getStride();

    int cx0, cy0, cx1, cy1;
    getClipPixels(cx0, cy0, cx1, cy1);
    AffineTransform toPixel = getPixelTransform();
    Rect bounds = toPixel.applyToRect(Rect(0, 0, quad.width, quad.height));
    int bx0 = std::max(cx0, int(std::floor(bounds.getMinX())));
    int by0 = std::max(cy0, int(std::floor(bounds.getMinY())));
    int bx1 = std::min(cx1, int(std::ceil(bounds.getMaxX())));
    int by1 = std::min(cy1, int(std::ceil(bounds.getMaxY())));
    if (bx1 <= bx0 || by1 <= by0) return;

    // Pixel → content (u, v) and content → texel, both affine, in doubles.
    double det = double(toPixel.a) * toPixel.d - double(toPixel.b) * toPixel.c;
    if (det == 0 || !std::isfinite(det)) return;
    double ia = toPixel.d / det, ib = -toPixel.b / det, ic = -toPixel.c / det, id = toPixel.a / det;
    double itx = (double(toPixel.c) * toPixel.ty - double(toPixel.d) * toPixel.tx) / det;
    double ity = (double(toPixel.b) * toPixel.tx - double(toPixel.a) * toPixel.ty) / det;
    // u = ia·px + ic·py + itx, v = ib·px + id·py + ity.
    double qw = quad.width, qh = quad.height;
    double rw = texRect.size.width, rh = texRect.size.height;
    // Two flips cancel out. Content y runs up and texel rows run down, so without a flip v = 0
    // reads the bottom edge: for rows 0..32 on a quad 64 high, gy0 = 32 and gyv = −0.5.
    bool vFlip = flipY != texture->isFlipped();
    // texel x = gx0 + gxu·u, texel y = gy0 + gyv·v.
    double gxu = (flipX ? -rw : rw) / qw, gx0 = flipX ? texRect.getMaxX() : texRect.getMinX();
    double gyv = (vFlip ? rh : -rh) / qh, gy0 = vFlip ? texRect.getMinY() : texRect.getMaxY();

    const bool plain = color.r == 255 && color.g == 255 && color.b == 255 && opacity == 255;
    // Stretches opacity to 0..256 so that 255 multiplies by exactly one. Colour factors include
    // the opacity and never exceed ma: red 100 at opacity 128 gives ma = 129 and mr = 13027 / 255
    // = 51.
    const uint32_t ma = uint32_t(opacity) + (opacity >> 7);
    const uint32_t mr = (uint32_t(color.r) * ma + 127) / 255, mg = (uint32_t(color.g) * ma + 127) / 255,
                   mb = (uint32_t(color.b) * ma + 127) / 255;

    // Texel steps per pixel in 16.16 fixed point (sampling at texel centres).
    double dtx = gxu * ia, dty = gyv * ib;
    // The upper 16 bits count whole texels and the next 8 become the blend weight. At double size
    // dtx is 0.5 and stepX 32768.
    const int32_t stepX = int32_t(std::lround(dtx * 65536)), stepY = int32_t(std::lround(dty * 65536));
    // One texel per pixel with no turn. A mirrored quad has a step of −1 and goes through the
    // filtering loops.
    const bool unscaled = std::fabs(dtx - 1) < 1e-9 && std::fabs(dty) < 1e-9 && std::fabs(gxu * ic) < 1e-9 &&
                          std::fabs(gyv * id - 1) < 1e-9;
    const int maxX = rx1 - 1, maxY = ry1 - 1;
    const bool opaque = texture->isOpaque();
    // Not turned: the texel column depends on the pixel column only.
    const bool axisAligned = stepY == 0 && std::fabs(gxu * ic) < 1e-12;
    int columnsFrom = INT_MIN, columnsTo = INT_MIN;  // the span the column table was made for

    for (int py = by0; py < by1; ++py) {
        double cyp = py + 0.5;
        // Span of pixels whose centre maps inside the quad: 0 <= u < qw and 0 <= v < qh.
        double lo = bx0, hi = bx1;
        // Narrows lo..hi to the pixels whose value is in range. Taking ceil at both ends makes the
        // span half-open, so quads sharing an edge neither overlap nor leave a gap; 1e-7 absorbs
        // rounding noise. Slope 0.5, base 0 and max 10 give a = −0.5 and b = 19.5, so pixels 0 to
        // 19.
        auto limit = [&](double slope, double base, double max) {
            // base + slope·(px + 0.5) in [0, max)
            if (std::fabs(slope) < 1e-12) {
                // The value is constant along the row, which is therefore wholly in or out. hi
                // below lo marks it empty, and a second call can't undo that.
                if (base < 0 || base >= max) hi = lo - 1;
                return;
            }
            double a = (0 - base) / slope - 0.5, b = (max - base) / slope - 0.5;
            if (a > b) std::swap(a, b);
            lo = std::max(lo, std::ceil(a - 1e-7));
            hi = std::min(hi, std::ceil(b - 1e-7));
        };
        limit(ia, ic * cyp + itx, qw);
        limit(ib, id * cyp + ity, qh);
        if (hi <= lo) continue;
        int x0 = int(lo), x1 = int(hi);
        double u = ia * (x0 + 0.5) + ic * cyp + itx, v = ib * (x0 + 0.5) + id * cyp + ity;
        // Subtracting 0.5 puts whole numbers on texel centres, so the fraction is the weight of
        // the next texel.
        double tx = gx0 + gxu * u - 0.5, ty = gy0 + gyv * v - 0.5;
        uint32_t* out = dst + std::size_t(py) * dstStride;
        if (unscaled && std::fabs(tx - std::round(tx)) < 1e-4 && std::fabs(ty - std::round(ty)) < 1e-4) {
            // Texel-aligned copy: no filtering needed.
            int sx = int(std::lround(tx)), sy = std::clamp(int(std::lround(ty)), ry0, maxY);
            const uint32_t* row = src + std::size_t(sy) * srcStride;
            // Pixels left and right of the rectangle repeat its edge texels.
            int inner0 = std::clamp(x0 + (rx0 - sx), x0, x1), inner1 = std::clamp(x0 + (maxX + 1 - sx), inner0, x1);
            for (int px = x0; px < inner0; ++px) out[px] = blendTexel(row[rx0], out[px], plain, mr, mg, mb, ma);
            const uint32_t* run = row + (sx + (inner0 - x0));
            if (plain && opaque) {
                std::memcpy(out + inner0, run, std::size_t(inner1 - inner0) * 4);
            } else if (plain) {
                for (int px = inner0; px < inner1; ++px) {
                    uint32_t p = *run++;
                    uint32_t a = p >> 24;
                    if (a == 255) out[px] = p;
                    else if (a) out[px] = over(p, out[px]);
                }
            } else {
                for (int px = inner0; px < inner1; ++px) out[px] = blendTexel(*run++, out[px], false, mr, mg, mb, ma);
            }
            for (int px = inner1; px < x1; ++px) out[px] = blendTexel(row[maxX], out[px], plain, mr, mg, mb, ma);
            continue;
        }
        int32_t fx = int32_t(std::lround(tx * 65536)), fy = int32_t(std::lround(ty * 65536));
        if (axisAligned) {
            // Not turned: every row has the same columns, worked out once per draw.
            if (columnsFrom != x0 || columnsTo != x1) {
                columnsFrom = x0, columnsTo = x1;
                m_columns.clear();
                for (int px = x0; px < x1; ++px, fx += stepX) {
                    // The shift rounds down below zero too: −0.25 is −16384, giving ix = −1 and
                    // weight 192. With rx0 = 0 both columns then clamp to 0 and the edge texel
                    // repeats.
                    int ix = fx >> 16;
                    m_columns.push_back(Column{std::clamp(ix, rx0, maxX), std::clamp(ix + 1, rx0, maxX),
                                               (uint32_t(fx) >> 8) & 0xff});
                }
            }
            int iy = fy >> 16;
            uint32_t wy = (uint32_t(fy) >> 8) & 0xff;
            const uint32_t* r0 = src + std::size_t(std::clamp(iy, ry0, maxY)) * srcStride;
            const uint32_t* r1 = src + std::size_t(std::clamp(iy + 1, ry0, maxY)) * srcStride;
            const Column* col = m_columns.data();
            for (int px = x0; px < x1; ++px, ++col) {
                uint64_t top = r0[col->a] | (uint64_t(r0[col->b]) << 32);
                uint64_t bottom = r1[col->a] | (uint64_t(r1[col->b]) << 32);
                // With all four alphas zero the premultiplied colours are zero too, so nothing
                // would be added.
                if (((top | bottom) & 0xff000000ff000000ull) == 0) continue;
                out[px] = blendBilinear(top, bottom, col->w, wy, out[px], plain, mr, mg, mb, ma);
            }
            continue;
        }
        for (int px = x0; px < x1; ++px, fx += stepX, fy += stepY) {
            int ix = fx >> 16, iy = fy >> 16;
            uint32_t wx = (uint32_t(fx) >> 8) & 0xff, wy = (uint32_t(fy) >> 8) & 0xff;
            uint64_t top, bottom;  // two horizontally adjacent texels each, left one low
            // One unsigned comparison checks both ends, as a negative difference wraps to a huge
            // value. Being strict, it also keeps ix + 1 and iy + 1 inside: with columns 4..7, ix
            // may be 4 to 6.
            if (unsigned(ix - rx0) < unsigned(maxX - rx0) && unsigned(iy - ry0) < unsigned(maxY - ry0)) {
                const uint32_t* r0 = src + std::size_t(iy) * srcStride + ix;
                // Loads two neighbouring texels at once; on a little-endian machine the left one
                // lands in the low half, as blendBilinear expects.
                std::memcpy(&top, r0, 8);
                std::memcpy(&bottom, r0 + srcStride, 8);
            } else {
                // At the rectangle's edge: clamp every sample into it.
                int xa = std::clamp(ix, rx0, maxX), xb = std::clamp(ix + 1, rx0, maxX);
                int ya = std::clamp(iy, ry0, maxY), yb = std::clamp(iy + 1, ry0, maxY);
                const uint32_t* r0 = src + std::size_t(ya) * srcStride;
                const uint32_t* r1 = src + std::size_t(yb) * srcStride;
                top = r0[xa] | (uint64_t(r0[xb]) << 32);
                bottom = r1[xa] | (uint64_t(r1[xb]) << 32);
            }
            if (((top | bottom) & 0xff000000ff000000ull) == 0) continue;  // all four transparent
            out[px] = blendBilinear(top, bottom, wx, wy, out[px], plain, mr, mg, mb, ma);
        }
    }
    cairo_surface_mark_dirty(static_cast<cairo_surface_t*>(target->nativeSurface()));
}

namespace detail {

// Returns null when there is nothing to paint on; otherwise the caller must pass the context to
// endCairo, which undoes the save. The old clip is reset because Cairo can only shrink one. The
// new one is laid down under the identity matrix, since getClipPixels answers in pixels, and the
// content matrix follows last.
cairo_t* beginCairo() {
    Renderer& r = Renderer::instance();
    if (!r.isPainting()) return nullptr;
    Texture* target = r.getCurrentTarget();
    if (!target) return nullptr;
    auto* cr = static_cast<cairo_t*>(target->nativeContext());
    if (!cr) return nullptr;
    cairo_save(cr);
    cairo_reset_clip(cr);
    if (r.isScissorEnabled()) {
        int x0, y0, x1, y1;
        r.getClipPixels(x0, y0, x1, y1);
        cairo_identity_matrix(cr);
        cairo_rectangle(cr, x0, y0, x1 - x0, y1 - y0);
        cairo_clip(cr);
    }
    setCairoMatrix(cr, r.getPixelTransform());
    return cr;
}

void endCairo(cairo_t* cr) {
    if (!cr) return;
    cairo_restore(cr);
    // Brings pending drawing into the pixel memory, which clear and drawTexture access directly.
    cairo_surface_flush(cairo_get_target(cr));
}

void setCairoMatrix(cairo_t* cr, const AffineTransform& t) {
    cairo_matrix_t m;
    cairo_matrix_init(&m, t.a, t.b, t.c, t.d, t.tx, t.ty);
    // A singular matrix would put the context in an error state for good.
    if (t.a * t.d - t.b * t.c == 0) cairo_matrix_init_scale(&m, 1e-6, 1e-6);
    cairo_set_matrix(cr, &m);
}

}  // namespace detail

}  // namespace engine

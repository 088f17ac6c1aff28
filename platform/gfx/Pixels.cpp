/*
 * Checks image sizes and does the pixel arithmetic on the CPU, with no state kept between calls.
 * DrawScaled walks the destination pixels, maps each centre back into the source, samples there,
 * scales the colour by the alpha and blends it with Over; FillRect blends one colour the same way.
 * Both clip to the destination, so rectangles may reach outside it. ARGBOrBitmap_IPP checks both
 * strides and passes runs of pixels to ForceOpaque, whose SSE2 and scalar paths give the same
 * result.
 */
#include "gfx/Pixels.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <algorithm>
#include <cmath>
#include <cstring>

namespace gfx {

// bytes may be null and is written only on success.
bool CheckedImageBytes(int width, int height, int stride, size_t* bytes)
{
    if (width <= 0 || height <= 0 || stride <= 0 || width > kMaxEdge || height > kMaxEdge)
        return false;
    // Rounds down, so a partial pixel does not count: width 3 needs a stride of 12, as 11 / 4 is
    // 2.
    if (stride / 4 < width)
        return false;
    size_t total = size_t(stride) * size_t(height);
    if (bytes)
        *bytes = total;
    return true;
}

// A refused size leaves the surface empty rather than at its old size. The buffer may move, so
// earlier views and row pointers must not be used after a reset.
bool Surface::Reset(int w, int h, uint32_t fill)
{
    if (w <= 0 || h <= 0 || w > kMaxEdge || h > kMaxEdge) {
        width = height = 0;
        pixels.clear();
        return false;
    }
    width = w;
    height = h;
    pixels.assign(size_t(w) * h, fill);
    return true;
}

uint32_t Premultiply(uint32_t c)
{
    unsigned a = A(c);
    if (a == 255)
        return c;
    // Adding 127 rounds to the nearest: 201 at alpha 128 gives 25728 / 255, about 100.9, and comes
    // out as 101.
    auto m = [a](unsigned v) { return (v * a + 127) / 255; };
    return Argb(a, m(R(c)), m(G(c)), m(B(c)));
}

uint32_t ScaleColor(uint32_t c, float f)
{
    if (f >= 1.0f)
        return c;
    if (f <= 0.0f)
        return 0;
    // Alpha is scaled along with the colours, so the result is still premultiplied. 255 at 0.5
    // gives 128.
    auto m = [f](unsigned v) { return unsigned(std::lround(v * f)); };
    return Argb(m(A(c)), m(R(c)), m(G(c)), m(B(c)));
}

uint32_t Over(uint32_t d, uint32_t s)
{
    unsigned sa = A(s);
    if (sa == 255)
        return s;
    if (sa == 0)
        return d;
    unsigned inv = 255 - sa;
    // Half-transparent black (0x80000000) over opaque white has inv 127: colours become 127 and
    // alpha 128 + 127 = 255. The cap stops a source that is not properly premultiplied from
    // spilling into the next channel.
    auto m = [inv](unsigned dv, unsigned sv) { return std::min(255u, sv + (dv * inv + 127) / 255); };
    return Argb(m(A(d), sa), m(R(d), R(s)), m(G(d), G(s)), m(B(d), B(s)));
}

// At x = 2.0 fx is 1.5, so pixels 1 and 2 count half each. The view must hold at least one pixel,
// or the clamp bounds cross.
uint32_t SampleBilinear(const PixelView& img, float x, float y)
{
    // Pixel centres sit at +0.5.
    float fx = std::clamp(x - 0.5f, 0.0f, float(img.width - 1));
    float fy = std::clamp(y - 0.5f, 0.0f, float(img.height - 1));
    int x0 = int(fx), y0 = int(fy);
    // In the last column or row the neighbour is the pixel itself, so nothing beyond the edge is
    // read.
    int x1 = std::min(x0 + 1, img.width - 1), y1 = std::min(y0 + 1, img.height - 1);
    float tx = fx - x0, ty = fy - y0;
    uint32_t c00 = img.Row(y0)[x0], c10 = img.Row(y0)[x1], c01 = img.Row(y1)[x0], c11 = img.Row(y1)[x1];
    auto ch = [&](int shift) {
        float a = float((c00 >> shift) & 255) * (1 - tx) + float((c10 >> shift) & 255) * tx;
        float b = float((c01 >> shift) & 255) * (1 - tx) + float((c11 >> shift) & 255) * tx;
        return unsigned(std::lround(a * (1 - ty) + b * ty));
    };
    return (ch(24) << 24) | (ch(16) << 16) | (ch(8) << 8) | ch(0);
}

void DrawScaled(const PixelView& dst, const PixelView& src, RectF sr, RectF dr, unsigned alpha, bool smooth)
{
    if (!dst.Valid() || !src.Valid() || dr.w <= 0 || dr.h <= 0 || sr.w <= 0 || sr.h <= 0 || alpha == 0)
        return;
    // Rounds outwards: x 1.5 with width 2 covers pixels 1 to 3, and the partly covered ones are
    // drawn at full strength.
    int x0 = std::max(0, int(std::floor(dr.x))), x1 = std::min(dst.width, int(std::ceil(dr.x + dr.w)));
    int y0 = std::max(0, int(std::floor(dr.y))), y1 = std::min(dst.height, int(std::ceil(dr.y + dr.h)));
    float kx = sr.w / dr.w, ky = sr.h / dr.h;
    float f = std::min(alpha, 255u) / 255.0f;
    for (int y = y0; y < y1; ++y) {
        uint32_t* row = dst.Row(y);
        // Works from pixel centres. Shrinking 4 source pixels to 2 gives a step of 2, so the
        // centres 0.5 and 1.5 sample at 1.0 and 3.0, midway between source pairs.
        float sy = sr.y + (y + 0.5f - dr.y) * ky;
        for (int x = x0; x < x1; ++x) {
            float sx = sr.x + (x + 0.5f - dr.x) * kx;
            uint32_t c;
            if (smooth) {
                c = SampleBilinear(src, sx, sy);
            } else {
                // Outward rounding can map an edge pixel outside the source, so the index is
                // clamped.
                int ix = std::clamp(int(sx), 0, src.width - 1), iy = std::clamp(int(sy), 0, src.height - 1);
                c = src.Row(iy)[ix];
            }
            row[x] = Over(row[x], ScaleColor(c, f));
        }
    }
}

void FillRect(const PixelView& dst, RectF r, uint32_t color)
{
    if (!dst.Valid())
        return;
    // Rounds both edges to the nearest pixel, so rectangles sharing an edge neither overlap nor
    // leave a gap: x 1.5 with width 2 fills pixels 2 and 3. A negative width fills nothing.
    int x0 = std::max(0, int(std::lround(r.x))), x1 = std::min(dst.width, int(std::lround(r.x + r.w)));
    int y0 = std::max(0, int(std::lround(r.y))), y1 = std::min(dst.height, int(std::lround(r.y + r.h)));
    for (int y = y0; y < y1; ++y) {
        uint32_t* row = dst.Row(y);
        for (int x = x0; x < x1; ++x)
            row[x] = Over(row[x], color);
    }
}

} // namespace gfx

namespace {

// Copies at least this large write around the cache: nobody reads the pixels back
// at once (a presented frame waits for the next paint), and ordinary stores
// would first read every destination line they fill.
constexpr size_t kStreamBytes = size_t(1) << 20;

// memcpy allows addresses that are not aligned for uint32_t.
void ForceOpaquePixel(const uint8_t* src, uint8_t* dst)
{
    uint32_t px;
    std::memcpy(&px, src, 4);
    px |= 0xFF000000u;
    std::memcpy(dst, &px, 4);
}

// dst = src | 0xFF000000 over n pixels, sixteen at a time; with stream, the
// stores of the whole lines go around the cache (the caller fences).
void ForceOpaque(const uint8_t* src, uint8_t* dst, size_t n, bool stream)
{
    size_t i = 0;
#if defined(__SSE2__)
    const __m128i alpha = _mm_set1_epi32(int(0xFF000000u));
    // Captures i by reference: it resumes after the alignment loop and leaves at most 15 pixels
    // for the loop at the end.
    auto run = [&](auto store) {
        for (; i + 16 <= n; i += 16) {
            __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + 4 * i));
            __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + 4 * i + 16));
            __m128i c = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + 4 * i + 32));
            __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + 4 * i + 48));
            store(reinterpret_cast<__m128i*>(dst + 4 * i), _mm_or_si128(a, alpha));
            store(reinterpret_cast<__m128i*>(dst + 4 * i + 16), _mm_or_si128(b, alpha));
            store(reinterpret_cast<__m128i*>(dst + 4 * i + 32), _mm_or_si128(c, alpha));
            store(reinterpret_cast<__m128i*>(dst + 4 * i + 48), _mm_or_si128(d, alpha));
        }
    };
    // Streaming stores need 16-byte aligned lines: pixels up to the first one.
    if (stream && reinterpret_cast<uintptr_t>(dst) % 4 == 0) {
        // With dst a multiple of 4 this takes at most three pixels: an address ending in 4 needs
        // all three. Any other address would never reach a multiple of 16, so it takes the
        // unaligned stores below.
        for (; i < n && reinterpret_cast<uintptr_t>(dst + 4 * i) % 16 != 0; ++i)
            ForceOpaquePixel(src + 4 * i, dst + 4 * i);
        run([](__m128i* p, __m128i v) { _mm_stream_si128(p, v); });
    } else {
        run([](__m128i* p, __m128i v) { _mm_storeu_si128(p, v); });
    }
#else
    (void)stream;
#endif
    for (; i < n; ++i)
        ForceOpaquePixel(src + 4 * i, dst + 4 * i);
}

} // namespace

int ARGBOrBitmap_IPP(const void* src, int srcStride, void* dst, int dstStride, int width, int height)
{
    size_t bytes = 0;
    if (!src || !dst || !gfx::CheckedImageBytes(width, height, srcStride, &bytes) ||
        !gfx::CheckedImageBytes(width, height, dstStride, &bytes))
        return -1;
    auto* s = static_cast<const uint8_t*>(src);
    auto* d = static_cast<uint8_t*>(dst);
    // bytes now holds the destination's size, as the second check overwrote the first. A packed
    // 512 x 512 image is exactly at the limit and streams.
    const bool stream = bytes >= kStreamBytes;
    // Packed rows on both sides are one run of pixels.
    if (srcStride == width * 4 && dstStride == width * 4) {
        // One run has a single unaligned start and end, instead of one for each row.
        ForceOpaque(s, d, size_t(width) * size_t(height), stream);
    } else {
        // Only width pixels are written in each row, so the destination's padding bytes stay as
        // they were.
        for (int y = 0; y < height; ++y)
            ForceOpaque(s + size_t(y) * srcStride, d + size_t(y) * dstStride, size_t(width), stream);
    }
#if defined(__SSE2__)
    if (stream)
        _mm_sfence(); // the streamed lines are seen before whatever the caller does next
#endif
    return 0;
}

// Pixel buffers and the CPU routines behind every graphics stand-in: 32-bit
// BGRA pixels (0xAARRGGBB in a little-endian word), premultiplied unless a
// routine says otherwise. Thread-free; callers own the buffers.
#pragma once

#include "com/Types.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace gfx {

// Largest edge any stand-in accepts; keeps width x height x 4 far from overflow.
constexpr int kMaxEdge = 32768;

// Bytes of a width x height 32-bit image with the given row stride; false for a
// size, stride or product that is zero, negative or does not fit.
bool CheckedImageBytes(int width, int height, int stride, size_t* bytes);

// One owned pixel buffer (rows of stride bytes, stride = 4 x width).
struct Surface
{
    int width = 0;
    int height = 0;
    std::vector<uint32_t> pixels;

    Surface() = default;
    Surface(int w, int h, uint32_t fill = 0) { Reset(w, h, fill); }
    bool Reset(int w, int h, uint32_t fill = 0);
    bool Empty() const { return width <= 0 || height <= 0; }
    uint32_t* Row(int y) { return pixels.data() + size_t(y) * width; }
    const uint32_t* Row(int y) const { return pixels.data() + size_t(y) * width; }
    uint32_t At(int x, int y) const { return pixels[size_t(y) * width + x]; }
};

inline uint8_t A(uint32_t c)
{
    return uint8_t(c >> 24);
}
inline uint8_t R(uint32_t c)
{
    return uint8_t(c >> 16);
}
inline uint8_t G(uint32_t c)
{
    return uint8_t(c >> 8);
}
inline uint8_t B(uint32_t c)
{
    return uint8_t(c);
}
inline uint32_t Argb(unsigned a, unsigned r, unsigned g, unsigned b)
{
    return (uint32_t(a) << 24) | (uint32_t(r) << 16) | (uint32_t(g) << 8) | uint32_t(b);
}

uint32_t Premultiply(uint32_t straight);
// Premultiplied colour scaled by a factor 0..1 in every channel.
uint32_t ScaleColor(uint32_t c, float f);
// Source-over of premultiplied colours.
uint32_t Over(uint32_t dst, uint32_t src);

// A view of someone else's 32-bit pixels.
struct PixelView
{
    uint32_t* pixels = nullptr;
    int width = 0;
    int height = 0;
    int stride = 0; // bytes
    uint32_t* Row(int y) const
    {
        return reinterpret_cast<uint32_t*>(reinterpret_cast<uint8_t*>(pixels) + size_t(y) * stride);
    }
    bool Valid() const { return pixels && width > 0 && height > 0 && stride >= width * 4; }
};
inline PixelView ViewOf(Surface& s)
{
    return {s.pixels.data(), s.width, s.height, s.width * 4};
}

struct RectF
{
    float x = 0, y = 0, w = 0, h = 0;
};

// Draws src (sub-rectangle srcRect) scaled into dst (rectangle dstRect) with
// bilinear sampling (or nearest when smooth is false), source-over with alpha 0..255.
void DrawScaled(const PixelView& dst, const PixelView& src, RectF srcRect, RectF dstRect, unsigned alpha,
                bool smooth);
// Fills a rectangle with a premultiplied colour, source-over.
void FillRect(const PixelView& dst, RectF rect, uint32_t color);
// Gaussian blur in place (three box passes per axis, the usual approximation),
// on up to maxThreads threads (fewer for a small picture or a machine with fewer cores).
constexpr int kBlurThreads = 8;
void GaussianBlur(const PixelView& img, float sigmaX, float sigmaY, int maxThreads = kBlurThreads);
// Bilinear sample of premultiplied pixels at (x, y) in pixel units, clamped at the edges.
uint32_t SampleBilinear(const PixelView& img, float x, float y);

} // namespace gfx

// The imaging library's copy that forces every pixel opaque: dst = src | 0xFF000000.
// Fails (-1) on a size that is zero, negative or overflows.
int ARGBOrBitmap_IPP(const void* src, int srcStride, void* dst, int dstStride, int width, int height);

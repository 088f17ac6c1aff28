// Stand-in of the Skia bridge's flat C interface: bitmaps (decoded from PNG or
// JPEG bytes, premultiplied, or laid over a caller's 32-bit pixels), graphics
// over a bitmap, paints with alpha, colour and a blur filter, scaled drawing,
// rectangle fills and the copy into a GDI device context. Each handle is used
// by one thread at a time; the caller deletes what it creates.
#pragma once

#include "com/Types.h"

#include <cstddef>
#include <cstdint>

struct SkiaBitmapImpl;
struct SkiaGraphicsImpl;
struct SkiaPaintImpl;
struct SkiaImageFilterImpl;
using SKBITMAP = SkiaBitmapImpl*;
using SKGRAPHICS = SkiaGraphicsImpl*;
using SKPAINT = SkiaPaintImpl*;
using SKIMAGEFILTER = SkiaImageFilterImpl*;

struct SkiaRect
{
    float x = 0, y = 0, w = 0, h = 0;
};

void* SkiaAlloc(size_t size);
void SkiaFree(void* p);

// Null for bytes that are not a readable PNG or JPEG.
SKBITMAP SkiaCreateBitmapFromStream(const void* data, size_t size);
// A bitmap over width x height pixels of 4 bytes (rows of 4 x width) that the
// caller owns; the flag byte 1 marks the pixels opaque. A size that is zero
// or overflows, or null pixels, gives a bitmap that SkiaIsNullBitmap reports.
SKBITMAP SkiaCreateBitmap(int width, int height, void* pixels, uint8_t flag);
void SkiaDeleteBitmap(SKBITMAP bitmap);
bool SkiaIsNullBitmap(SKBITMAP bitmap);
int SkiaGetWidthBitmap(SKBITMAP bitmap);
int SkiaGetHeightBitmap(SKBITMAP bitmap);
void* SkiaGetPixelsBitmap(SKBITMAP bitmap);

SKGRAPHICS GraphicsBySKBitmap(SKBITMAP bitmap);
void SkiaDeleteGraphics(SKGRAPHICS graphics);
// 4 and above: high-quality (bilinear) resizing; below: nearest.
void SkiaSetResizeMethod(SKGRAPHICS graphics, int method);
// Flushes pending drawing into the bitmap's pixels.
void SkiaSaveGraphics(SKGRAPHICS graphics);

SKPAINT SkiaCreatePaint();
void SkiaDeletePaint(SKPAINT paint);
SKIMAGEFILTER SkiaImageBlurFilter(float sigmaX, float sigmaY);
void SkiaDeleteImageFilter(SKIMAGEFILTER filter);
// The paint keeps its own copy of the filter's settings.
void SkiaSetImageFilter(SKPAINT paint, SKIMAGEFILTER filter);
void SkiaSetAlphaPaint(SKPAINT paint, uint8_t alpha);
void SkiaSetColorPaint(SKPAINT paint, uint32_t argb);

// Draws src of the bitmap into dst of the graphics; drawing value 1 is a
// plain scaled draw, 3 a high-quality one. A blur filter on the paint blurs
// the drawn layer before it is composed (source-over) with the paint's alpha.
bool SkiaDrawBitmapGraphics1(SKGRAPHICS graphics, SKBITMAP bitmap, const SkiaRect* src, const SkiaRect* dst,
                             SKPAINT paint, int drawValue);
// Fill value 12 composes the paint's colour source-over; 0 replaces the pixels.
bool SkiaFillRectangleGraphics(SKGRAPHICS graphics, const SkiaRect* rect, SKPAINT paint, int fillValue);
// Copies the graphics' pixels into the bitmap selected into dc at (x, y).
bool SkiaDrawToHDC(SKGRAPHICS graphics, HDC dc, int x, int y);

namespace skiabridge {

// Counts of decoding calls, for tests that check which path decoded an image.
int StreamDecodeCalls();
void ResetCounters();
// A bridge that cannot decode streams (every SkiaCreateBitmapFromStream gives a
// null bitmap); lets a test reach a caller's fallback path.
void SetStreamDecodeEnabled(bool enabled);

} // namespace skiabridge

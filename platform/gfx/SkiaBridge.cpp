/*
 * Draws 32-bit images onto one another in plain memory and copies the result into a GDI device
 * context. A bitmap is a view over pixels that it decoded itself or that the caller lent. A
 * graphics borrows a bitmap as its target, and a paint carries alpha, colour and blur into a draw
 * or fill. The drawing calls return false for a target without valid pixels. Callers create the
 * bitmap first, then the graphics over it, and keep the bitmap until the graphics is done.
 */
#include "gfx/SkiaBridge.h"
#include "gfx/Gdi.h"
#include "gfx/ImageCodec.h"
#include "gfx/Pixels.h"

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <cstring>

// A default-made view counts as a null bitmap. For lent pixels, owned stays empty, so deleting the
// bitmap leaves the caller's memory alone.
struct SkiaBitmapImpl
{
    gfx::Surface owned;  // decoded bitmaps own their pixels
    gfx::PixelView view; // the pixels drawn from and into
    uint8_t flag = 0;
};
// The target is borrowed: deleting the graphics does not delete the bitmap, and the bitmap must
// outlive every draw through the graphics.
struct SkiaGraphicsImpl
{
    SKBITMAP target = nullptr;
    int resizeMethod = 0;
};
// For fills, alpha comes on top of the colour's own alpha, so 128 in both gives roughly a quarter
// opacity. Bitmap draws use alpha and blur and ignore the colour.
struct SkiaPaintImpl
{
    uint8_t alpha = 255;
    uint32_t color = 0xFF000000;
    float blurX = 0, blurY = 0;
};
struct SkiaImageFilterImpl
{
    float sigmaX = 0, sigmaY = 0;
};

namespace skiabridge {
namespace {
std::atomic<int> g_streamDecodes{0};
std::atomic<bool> g_decodeEnabled{true};
} // namespace
int StreamDecodeCalls()
{
    return g_streamDecodes;
}
void ResetCounters()
{
    g_streamDecodes = 0;
}
void SetStreamDecodeEnabled(bool enabled)
{
    g_decodeEnabled = enabled;
}
} // namespace skiabridge

void* SkiaAlloc(size_t size)
{
    return std::malloc(size);
}
void SkiaFree(void* p)
{
    std::free(p);
}

SKBITMAP SkiaCreateBitmapFromStream(const void* data, size_t size)
{
    // Counted before the switch and the decode, so refused and failed calls count too.
    ++skiabridge::g_streamDecodes;
    if (!skiabridge::g_decodeEnabled)
        return nullptr;
    gfx::DecodedImage img;
    if (!gfx::DecodeImage(data, size, img))
        return nullptr;
    auto* b = new SkiaBitmapImpl;
    b->owned = std::move(img.pixels);
    // The drawing code works on premultiplied pixels, while the decoder's result still has to be
    // converted here.
    for (uint32_t& p : b->owned.pixels)
        p = gfx::Premultiply(p);
    // Taken after the move, because the view points into the pixels that this bitmap now holds.
    b->view = gfx::ViewOf(b->owned);
    b->flag = img.hasAlpha ? 0 : 1;
    return b;
}

// The result is a real object even for bad arguments, so the caller has to delete it in that case
// too.
SKBITMAP SkiaCreateBitmap(int width, int height, void* pixels, uint8_t flag)
{
    auto* b = new SkiaBitmapImpl;
    b->flag = flag;
    size_t bytes = 0;
    if (pixels && gfx::CheckedImageBytes(width, height, width * 4, &bytes))
        b->view = {static_cast<uint32_t*>(pixels), width, height, width * 4};
    return b;
}

void SkiaDeleteBitmap(SKBITMAP b)
{
    delete b;
}
bool SkiaIsNullBitmap(SKBITMAP b)
{
    return !b || !b->view.Valid();
}
int SkiaGetWidthBitmap(SKBITMAP b)
{
    return b ? b->view.width : 0;
}
int SkiaGetHeightBitmap(SKBITMAP b)
{
    return b ? b->view.height : 0;
}
void* SkiaGetPixelsBitmap(SKBITMAP b)
{
    return b ? b->view.pixels : nullptr;
}

SKGRAPHICS GraphicsBySKBitmap(SKBITMAP bitmap)
{
    if (SkiaIsNullBitmap(bitmap))
        return nullptr;
    auto* g = new SkiaGraphicsImpl;
    g->target = bitmap;
    return g;
}
void SkiaDeleteGraphics(SKGRAPHICS g)
{
    delete g;
}
void SkiaSetResizeMethod(SKGRAPHICS g, int method)
{
    if (g)
        g->resizeMethod = method;
}
void SkiaSaveGraphics(SKGRAPHICS) {} // drawing goes straight to the pixels

SKPAINT SkiaCreatePaint()
{
    return new SkiaPaintImpl;
}
void SkiaDeletePaint(SKPAINT p)
{
    delete p;
}
SKIMAGEFILTER SkiaImageBlurFilter(float sx, float sy)
{
    auto* f = new SkiaImageFilterImpl;
    f->sigmaX = sx;
    f->sigmaY = sy;
    return f;
}
void SkiaDeleteImageFilter(SKIMAGEFILTER f)
{
    delete f;
}
// The sigmas are copied, so the filter may be deleted straight after this call. A null filter
// turns the blur off.
void SkiaSetImageFilter(SKPAINT p, SKIMAGEFILTER f)
{
    if (!p)
        return;
    p->blurX = f ? f->sigmaX : 0;
    p->blurY = f ? f->sigmaY : 0;
}
void SkiaSetAlphaPaint(SKPAINT p, uint8_t alpha)
{
    if (p)
        p->alpha = alpha;
}
void SkiaSetColorPaint(SKPAINT p, uint32_t argb)
{
    if (p)
        p->color = argb;
}

bool SkiaDrawBitmapGraphics1(SKGRAPHICS g, SKBITMAP b, const SkiaRect* src, const SkiaRect* dst,
                             SKPAINT paint, int drawValue)
{
    if (!g || SkiaIsNullBitmap(g->target) || SkiaIsNullBitmap(b) || !dst)
        return false;
    gfx::RectF sr = src ? gfx::RectF{src->x, src->y, src->w, src->h}
                        : gfx::RectF{0, 0, float(b->view.width), float(b->view.height)};
    gfx::RectF dr{dst->x, dst->y, dst->w, dst->h};
    unsigned alpha = paint ? paint->alpha : 255;
    // Draw value 1 also smooths; value 2 does so only when the graphics' resize method is 4 or
    // more.
    bool smooth = drawValue >= 3 || g->resizeMethod >= 4 || drawValue == 1;
    // The layer has the target's size, which gives the blur room to spread past the destination
    // rectangle.
    if (paint && (paint->blurX > 0 || paint->blurY > 0)) {
        // Skia blurs the drawn layer, then composes it.
        gfx::Surface layer(g->target->view.width, g->target->view.height);
        // Drawn at full alpha, since the paint's alpha is applied once, when the layer is composed
        // below.
        gfx::DrawScaled(gfx::ViewOf(layer), b->view, sr, dr, 255, smooth);
        gfx::GaussianBlur(gfx::ViewOf(layer), paint->blurX, paint->blurY);
        gfx::PixelView lv = gfx::ViewOf(layer);
        // Source and destination rectangles are equal, so this is a one-to-one copy and needs no
        // smoothing.
        gfx::DrawScaled(g->target->view, lv, {0, 0, float(lv.width), float(lv.height)},
                        {0, 0, float(lv.width), float(lv.height)}, alpha, false);
        return true;
    }
    gfx::DrawScaled(g->target->view, b->view, sr, dr, alpha, smooth);
    return true;
}

bool SkiaFillRectangleGraphics(SKGRAPHICS g, const SkiaRect* rect, SKPAINT paint, int fillValue)
{
    if (!g || SkiaIsNullBitmap(g->target) || !rect)
        return false;
    // Without a paint the fill is opaque black.
    uint32_t color = gfx::Premultiply(paint ? paint->color : 0xFF000000);
    if (paint && paint->alpha != 255)
        color = gfx::ScaleColor(color, paint->alpha / 255.0f);
    // Replacing writes the colour as it is, even a transparent one. Edges are cut to whole pixels:
    // x 1.5 with width 2 covers columns 1 and 2, and the loops clip to the target.
    if (fillValue == 0) {
        gfx::PixelView v = g->target->view;
        gfx::RectF r{rect->x, rect->y, rect->w, rect->h};
        for (int y = std::max(0, int(r.y)); y < std::min(v.height, int(r.y + r.h)); ++y)
            for (int x = std::max(0, int(r.x)); x < std::min(v.width, int(r.x + r.w)); ++x)
                v.Row(y)[x] = color;
        return true;
    }
    gfx::FillRect(g->target->view, {rect->x, rect->y, rect->w, rect->h}, color);
    return true;
}

bool SkiaDrawToHDC(SKGRAPHICS g, HDC dc, int x, int y)
{
    if (!g || SkiaIsNullBitmap(g->target))
        return false;
    gfx::PixelView dst = gdi::BitmapPixels(gdi::SelectedBitmap(dc));
    if (!dst.Valid())
        return false;
    gfx::PixelView src = g->target->view;
    // With shared pixels there is nothing to copy, and x and y are ignored.
    if (src.pixels == dst.pixels)
        return true; // graphics drawn straight into the DIB
    for (int row = 0; row < src.height; ++row) {
        int ty = row + y;
        if (ty < 0 || ty >= dst.height)
            continue;
        // Pixels replace what was there, without blending, and those outside the device bitmap are
        // dropped: with x = -5, source column 5 lands in column 0.
        for (int col = 0; col < src.width; ++col) {
            int tx = col + x;
            if (tx >= 0 && tx < dst.width)
                dst.Row(ty)[tx] = src.Row(row)[col];
        }
    }
    return true;
}

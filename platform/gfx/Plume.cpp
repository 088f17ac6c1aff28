#include "gfx/Plume.h"
#include "gfx/Gdi.h"

#include <algorithm>
#include <atomic>

struct PlumeTexture
{
    gfx::Surface surface;
    DWORD filter = 0;
    bool locked = false;
};
struct PlumeCanvas
{
    gfx::Surface surface;
};

namespace {
std::atomic<size_t> g_liveTextures{0};
}

PLTEXTURE CreateTexture(int width, int height)
{
    return CreateTextureEx(width, height, 32, 0);
}

PLTEXTURE CreateTextureEx(int width, int height, int bpp, DWORD)
{
    size_t bytes = 0;
    if (bpp != 32 || !gfx::CheckedImageBytes(width, height, width * 4, &bytes))
        return nullptr;
    auto* t = new PlumeTexture;
    t->surface.Reset(width, height);
    ++g_liveTextures;
    return t;
}

BOOL GetTextureSize(PLTEXTURE t, SIZE* size)
{
    if (!t || !size)
        return FALSE;
    size->cx = t->surface.width;
    size->cy = t->surface.height;
    return TRUE;
}

void SetTextureFilter(PLTEXTURE t, DWORD filter)
{
    if (t)
        t->filter = filter;
}
DWORD GetTextureFilter(PLTEXTURE t)
{
    return t ? t->filter : 0;
}

void* LockTextureBitsEx(PLTEXTURE t, int* stride)
{
    if (!t)
        return nullptr;
    t->locked = true;
    if (stride)
        *stride = t->surface.width * 4;
    return t->surface.pixels.data();
}

void UnlockTextureBits(PLTEXTURE t)
{
    if (t)
        t->locked = false;
}

void ReleaseTexture(PLTEXTURE t)
{
    if (!t)
        return;
    --g_liveTextures;
    delete t;
}

int NormalizeBitmap2(const PlumeBitmapDesc* d)
{
    size_t bytes = 0;
    if (!d || !d->bits || d->bitsPerPixel != 32 ||
        !gfx::CheckedImageBytes(d->width, d->height, d->stride, &bytes))
        return -1;
    for (int y = 0; y < d->height; ++y) {
        auto* row = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(d->bits) + size_t(y) * d->stride);
        for (int x = 0; x < d->width; ++x)
            row[x] = gfx::Premultiply(row[x]);
    }
    return 0;
}

PLCANVAS CreateCanvas(int width, int height)
{
    size_t bytes = 0;
    if (!gfx::CheckedImageBytes(width, height, width * 4, &bytes))
        return nullptr;
    auto* c = new PlumeCanvas;
    c->surface.Reset(width, height);
    return c;
}

gfx::PixelView CanvasPixels(PLCANVAS c)
{
    return c ? gfx::ViewOf(c->surface) : gfx::PixelView{};
}

PLBITMAP GetBitmap(PLCANVAS c)
{
    if (!c)
        return nullptr;
    BITMAPINFO info;
    info.bmiHeader.biWidth = c->surface.width;
    info.bmiHeader.biHeight = -c->surface.height;
    void* bits = nullptr;
    HBITMAP b = gdi::CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    if (b)
        std::copy(c->surface.pixels.begin(), c->surface.pixels.end(), static_cast<uint32_t*>(bits));
    return b;
}

HBITMAP GetBitmapHandle(PLBITMAP b)
{
    return b;
}
void ReleaseBitmap(PLBITMAP b)
{
    gdi::DeleteObject(b);
}
void DeleteCanvas(PLCANVAS c)
{
    delete c;
}

namespace gfx {

void DrawTextureTo(const PixelView& dst, PLTEXTURE t, const RECT& r, unsigned alpha)
{
    if (!t || t->surface.Empty())
        return;
    PixelView src = ViewOf(t->surface);
    DrawScaled(dst, src, {0, 0, float(src.width), float(src.height)},
               {float(r.left), float(r.top), float(r.right - r.left), float(r.bottom - r.top)}, alpha, true);
}

size_t LiveTextures()
{
    return g_liveTextures;
}

} // namespace gfx

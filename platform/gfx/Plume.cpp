/*
 * Implements textures and canvases as handles over gfx::Surface, with sizes checked before
 * anything is allocated. A texture is reference counted and starts with one reference for its
 * creator, which ReleaseTexture gives back; a canvas has one owner, who ends it with DeleteCanvas.
 * GetBitmap copies a canvas into a separate DIB section that the caller passes to ReleaseBitmap.
 * Textures are drawn by DrawTextureTo through their COM interface, not through the concrete type.
 */
#include "gfx/Plume.h"
#include "gfx/Gdi.h"

#include "com/ComPtr.h"

#include <algorithm>
#include <atomic>

namespace {
// Raised in CreateTextureEx and lowered by the last Release, so a new way to create textures must
// raise it too.
std::atomic<size_t> g_liveTextures{0};
}

struct PlumeTexture final : IPlumeTexture
{
    HRESULT QueryInterface(REFIID iid, void** out) override
    {
        if (!out)
            return E_POINTER;
        if (iid == IidOf<IUnknown>() || iid == IidOf<IPlumeTexture>()) {
            *out = static_cast<IPlumeTexture*>(this);
            AddRef();
            return S_OK;
        }
        *out = nullptr;
        return E_NOINTERFACE;
    }
    ULONG AddRef() override { return ++refs; }
    ULONG Release() override
    {
        ULONG r = --refs;
        if (r == 0) {
            --g_liveTextures;
            delete this;
        }
        return r;
    }
    // The view points into the texture's own buffer and takes no reference, so the caller must
    // hold one while using it.
    HRESULT GetPixels(gfx::PixelView* v) override
    {
        if (!v)
            return E_POINTER;
        *v = gfx::ViewOf(surface);
        return S_OK;
    }
    std::atomic<ULONG> refs{1};
    gfx::Surface surface;
    DWORD filter = 0;
    bool locked = false;
};
// The cast is unchecked: the handle must come from CreateTextureEx. Null stays null, so callers
// test for it first.
static PlumeTexture* Impl(PLTEXTURE t)
{
    return static_cast<PlumeTexture*>(t);
}
struct PlumeCanvas
{
    gfx::Surface surface;
};

PLTEXTURE CreateTexture(int width, int height)
{
    return CreateTextureEx(width, height, 32, 0);
}

// Only 32 bits a pixel are accepted, and the last argument is ignored. The new texture is
// transparent black.
PLTEXTURE CreateTextureEx(int width, int height, int bpp, DWORD)
{
    size_t bytes = 0;
    if (bpp != 32 || !gfx::CheckedImageBytes(width, height, width * 4, &bytes))
        return nullptr;
    auto* t = new PlumeTexture;
    Impl(t)->surface.Reset(width, height);
    ++g_liveTextures;
    return t;
}

BOOL GetTextureSize(PLTEXTURE t, SIZE* size)
{
    if (!t || !size)
        return FALSE;
    size->cx = Impl(t)->surface.width;
    size->cy = Impl(t)->surface.height;
    return TRUE;
}

void SetTextureFilter(PLTEXTURE t, DWORD filter)
{
    if (t)
        Impl(t)->filter = filter;
}
DWORD GetTextureFilter(PLTEXTURE t)
{
    return t ? Impl(t)->filter : 0;
}

void* LockTextureBitsEx(PLTEXTURE t, int* stride)
{
    if (!t)
        return nullptr;
    Impl(t)->locked = true;
    if (stride)
        *stride = Impl(t)->surface.width * 4;
    // This is the live buffer and not a copy, so writes count at once and unlocking copies nothing
    // back.
    return Impl(t)->surface.pixels.data();
}

void UnlockTextureBits(PLTEXTURE t)
{
    if (t)
        Impl(t)->locked = false;
}

void ReleaseTexture(PLTEXTURE t)
{
    // Drops one reference only; the texture lives on while others hold it.
    if (t)
        t->Release();
}

// Premultiplies in place, so it must run once per bitmap: at alpha 128 a channel of 201 becomes
// 101, and a second run would make it 51.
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
    // Negative for top-down rows, the order of the surface. Rows of 32-bit pixels need no padding,
    // so one flat copy fits.
    info.bmiHeader.biHeight = -c->surface.height;
    void* bits = nullptr;
    HBITMAP b = gdi::CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    // bits is used only when the section was created; otherwise null is returned.
    if (b)
        std::copy(c->surface.pixels.begin(), c->surface.pixels.end(), static_cast<uint32_t*>(bits));
    return b;
}

HBITMAP GetBitmapHandle(PLBITMAP b)
{
    // The same handle, not a second one: releasing the bitmap ends this one as well.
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

void DrawTextureTo(const PixelView& dst, IUnknown* texture, const RECT& r, unsigned alpha)
{
    // An object that is not a texture, or null, draws nothing. The smart pointer's reference keeps
    // the pixels behind src alive during the draw.
    CComQIPtr<IPlumeTexture> t(texture);
    PixelView src;
    if (!t || FAILED(t->GetPixels(&src)) || !src.Valid())
        return;
    DrawScaled(dst, src, {0, 0, float(src.width), float(src.height)},
               {float(r.left), float(r.top), float(r.right - r.left), float(r.bottom - r.top)}, alpha, true);
}

size_t LiveTextures()
{
    return g_liveTextures;
}

} // namespace gfx

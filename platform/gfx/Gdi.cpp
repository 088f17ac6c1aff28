/*
 * Implements memory device contexts and 32-bit bitmaps as plain heap objects. A context just
 * remembers which bitmap is selected into it, without owning it, and the bitmap owns its pixels. A
 * shared counter goes up on creation and down on deletion for both kinds, so LiveObjects can
 * expose leaks.
 */
#include "gfx/Gdi.h"

#include <atomic>
#include <vector>

struct HDC__
{
    HBITMAP selected = nullptr;
};
struct HBITMAP__
{
    gfx::Surface surface;
};

namespace gdi {
namespace {
std::atomic<size_t> g_live{0};
}

HDC CreateCompatibleDC(HDC)
{
    ++g_live;
    return new HDC__;
}

BOOL DeleteDC(HDC dc)
{
    if (!dc)
        return FALSE;
    --g_live;
    delete dc;
    return TRUE;
}

HBITMAP CreateDIBSection(HDC, const BITMAPINFO* info, UINT, void** bits, HANDLE, DWORD)
{
    if (bits)
        *bits = nullptr;
    if (!info || info->bmiHeader.biBitCount != 32 || info->bmiHeader.biCompression != BI_RGB)
        return nullptr;
    // A negative height such as -20 is taken as 20 rows.
    LONG w = info->bmiHeader.biWidth,
         h = info->bmiHeader.biHeight < 0 ? -info->bmiHeader.biHeight : info->bmiHeader.biHeight;
    if (w <= 0 || h <= 0 || w > gfx::kMaxEdge || h > gfx::kMaxEdge)
        return nullptr;
    auto* b = new HBITMAP__;
    b->surface.Reset(w, h);
    // Points into the bitmap's own storage and is valid until DeleteObject.
    if (bits)
        *bits = b->surface.pixels.data();
    ++g_live;
    return b;
}

// Returns the previous bitmap, null the first time, so that callers can restore it.
HBITMAP SelectObject(HDC dc, HBITMAP bitmap)
{
    if (!dc)
        return nullptr;
    HBITMAP old = dc->selected;
    dc->selected = bitmap;
    return old;
}

BOOL DeleteObject(HBITMAP bitmap)
{
    if (!bitmap)
        return FALSE;
    --g_live;
    delete bitmap;
    return TRUE;
}

gfx::PixelView BitmapPixels(HBITMAP b)
{
    return b ? gfx::ViewOf(b->surface) : gfx::PixelView{};
}
HBITMAP SelectedBitmap(HDC dc)
{
    return dc ? dc->selected : nullptr;
}
size_t LiveObjects()
{
    return g_live;
}

} // namespace gdi

// Stand-in of the GDI memory device context and 32-bit DIB sections that
// Skia draws into. Handles are opaque; a DC holds the bitmap selected into it.
// Owner rules are Windows': whoever creates a DC or bitmap deletes it.
#pragma once

#include "com/Types.h"
#include "gfx/Pixels.h"

struct BITMAPINFOHEADER
{
    DWORD biSize = 40;
    LONG biWidth = 0;
    LONG biHeight = 0; // negative: top-down rows
    WORD biPlanes = 1;
    WORD biBitCount = 32;
    DWORD biCompression = 0; // BI_RGB
    DWORD biSizeImage = 0;
    LONG biXPelsPerMeter = 0;
    LONG biYPelsPerMeter = 0;
    DWORD biClrUsed = 0;
    DWORD biClrImportant = 0;
};
struct BITMAPINFO
{
    BITMAPINFOHEADER bmiHeader;
    DWORD bmiColors[1] = {0};
};
constexpr DWORD BI_RGB = 0;
constexpr UINT DIB_RGB_COLORS = 0;

namespace gdi {

HDC CreateCompatibleDC(HDC dc);
BOOL DeleteDC(HDC dc);
// Only 32-bit BI_RGB sections; a size that is zero or overflows gives null and no allocation.
HBITMAP CreateDIBSection(HDC dc, const BITMAPINFO* info, UINT usage, void** bits, HANDLE section,
                         DWORD offset);
// Returns the bitmap selected before (null when none).
HBITMAP SelectObject(HDC dc, HBITMAP bitmap);
BOOL DeleteObject(HBITMAP bitmap);
// The pixels of a DIB section, or of the bitmap selected into a DC.
gfx::PixelView BitmapPixels(HBITMAP bitmap);
HBITMAP SelectedBitmap(HDC dc);
size_t LiveObjects(); // DCs and bitmaps not yet deleted (for leak tests)

} // namespace gdi

// Stand-in of the Plume 2-D texture library: 32-bit textures whose bits a
// caller locks and writes, the premultiplying normaliser, and small canvases
// that give a GDI bitmap. Textures are drawn by a framework canvas
// (DrawTextureTo). Each object is used by one thread at a time.
#pragma once

#include "com/Unknown.h"
#include "gfx/Pixels.h"

// A texture is a COM object so that a framework canvas can take it as IUnknown
// (IKPCanvas::DrawTexture) and read its pixels back.
struct IPlumeTexture : IUnknown
{
    virtual HRESULT GetPixels(gfx::PixelView* pView) = 0;
};
KH_DECLARE_IID(IPlumeTexture, "{8C4D2B61-5E7A-4F08-9B13-2A6C7D9E0F41}");

struct PlumeCanvas;
using PLTEXTURE = IPlumeTexture*;
using PLCANVAS = PlumeCanvas*;
using PLBITMAP = HBITMAP;

// Null for a size that is zero, negative or too large; bpp must be 32.
PLTEXTURE CreateTexture(int width, int height);
PLTEXTURE CreateTextureEx(int width, int height, int bpp, DWORD flags);
BOOL GetTextureSize(PLTEXTURE texture, SIZE* size);
void SetTextureFilter(PLTEXTURE texture, DWORD filter);
DWORD GetTextureFilter(PLTEXTURE texture);
// Rows of *stride bytes; null for a null texture.
void* LockTextureBitsEx(PLTEXTURE texture, int* stride);
void UnlockTextureBits(PLTEXTURE texture);
// Drops the creator's reference.
void ReleaseTexture(PLTEXTURE texture);

struct PlumeBitmapDesc
{
    int width = 0;
    int height = 0;
    int stride = 0;
    int bitsPerPixel = 32;
    void* bits = nullptr;
};
// Premultiplies straight-alpha pixels in place; 0 on success, -1 for a bad descriptor.
int NormalizeBitmap2(const PlumeBitmapDesc* desc);

// A canvas of 32-bit pixels; GetBitmap hands out a DIB copy the caller releases.
PLCANVAS CreateCanvas(int width, int height);
gfx::PixelView CanvasPixels(PLCANVAS canvas);
PLBITMAP GetBitmap(PLCANVAS canvas);
HBITMAP GetBitmapHandle(PLBITMAP bitmap);
void ReleaseBitmap(PLBITMAP bitmap);
void DeleteCanvas(PLCANVAS canvas);

namespace gfx {
// What a framework canvas does for DrawTexture: the texture's bits scaled into
// rect of dst, source-over with alpha 0..255.
void DrawTextureTo(const PixelView& dst, IUnknown* texture, const RECT& rect, unsigned alpha);
size_t LiveTextures();
} // namespace gfx

namespace Plume {

// Owner of one texture (deleted with the wrapper when owned). Not copyable.
class TextutreWrapper
{
public:
    TextutreWrapper() = default;
    TextutreWrapper(PLTEXTURE texture, bool own) : m_pTexture(texture), m_bOwn(own) {}
    TextutreWrapper(const TextutreWrapper&) = delete;
    TextutreWrapper& operator=(const TextutreWrapper&) = delete;
    ~TextutreWrapper() { Reset(); }

    PLTEXTURE Get() const { return m_pTexture; }
    void Reset(PLTEXTURE texture = nullptr, bool own = true)
    {
        if (m_pTexture && m_bOwn)
            ReleaseTexture(m_pTexture);
        m_pTexture = texture;
        m_bOwn = own;
    }

private:
    PLTEXTURE m_pTexture = nullptr;
    bool m_bOwn = true;
};

} // namespace Plume

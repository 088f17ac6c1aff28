/*
 * Paints into a surface the canvas owns and logs what was asked. The three draw methods check
 * their pointers, append a record and only then touch pixels, so the log keeps call order even
 * when nothing could be drawn. Colours and decoded pictures are premultiplied here, because the
 * blending routines expect that. A render target built over the same surface is handed out through
 * QueryRenderObject.
 */
#include "gfx/PixelCanvas.h"

#include "gfx/ImageCodec.h"
#include "gfx/Plume.h"

#include "com/Bstr.h"
#include "com/OutValue.h"
#include "core/Utf.h"

#include <algorithm>
#include <fstream>
#include <iterator>

namespace gfx {

// The count starts at 0, so the returned CComPtr takes the first reference.
CComPtr<CPixelCanvas> CPixelCanvas::Create(int width, int height, LONG renderKind, LONG opacity)
{
    return CComPtr<CPixelCanvas>(new CPixelCanvas(width, height, renderKind, opacity));
}

CPixelCanvas::CPixelCanvas(int width, int height, LONG renderKind, LONG opacity)
    : m_nRenderKind(renderKind), m_nOpacity(opacity), m_factory(std::make_shared<d2d::Factory>())
{
    m_surface.Reset(width, height);
    m_target = std::make_unique<d2d::RenderTarget>(m_surface, m_factory);
}

HRESULT CPixelCanvas::QueryInterface(REFIID riid, void** ppv)
{
    if (!ppv)
        return E_POINTER;
    // All three ids get the same pointer, so comparing interfaces for identity works.
    if (riid == IidOf<IUnknown>() || riid == IidOf<IKPCanvas>() || riid == IidOf<CPixelCanvas>()) {
        *ppv = static_cast<IKPCanvas*>(this);
        AddRef();
        return S_OK;
    }
    *ppv = nullptr;
    return E_NOINTERFACE;
}

ULONG CPixelCanvas::Release()
{
    // The count is kept in a local because the member is gone after delete.
    ULONG n = --m_nRef;
    if (n == 0)
        delete this;
    return n;
}

HRESULT CPixelCanvas::GetRenderKind(LONG* pn)
{
    return com::OutValue(pn, m_nRenderKind);
}

HRESULT CPixelCanvas::QueryRenderObject(REFIID riid, void** pp)
{
    if (!pp)
        return E_POINTER;
    *pp = nullptr;
    // Kinds below 2 offer no render object, whatever id is asked for.
    if (m_nRenderKind < 2 || riid != IidOf<d2d::ID2D1RenderTargetObject>())
        return E_NOINTERFACE;
    CComPtr<IUnknown> sp = d2d::WrapRenderTarget(m_target.get());
    // QueryInterface takes the caller's reference; the one held by sp ends with this scope.
    return sp->QueryInterface(riid, pp);
}

HRESULT CPixelCanvas::GetOpacity(LONG* pn)
{
    return com::OutValue(pn, m_nOpacity);
}

// The source rectangle is ignored: the whole texture is scaled into pDest.
HRESULT CPixelCanvas::DrawTexture(IUnknown* pTexture, const RECT* pDest, const RECT*, LONG nAlpha)
{
    if (!pTexture || !pDest)
        return E_POINTER;
    // The record keeps nAlpha as passed, while drawing clamps it: 300 is logged as 300 and drawn
    // as 255.
    m_draws.push_back({"DrawTexture", u"", *pDest, nAlpha});
    DrawTextureTo(ViewOf(m_surface), pTexture, *pDest, unsigned(std::clamp<LONG>(nAlpha, 0, 255)));
    return S_OK;
}

HRESULT CPixelCanvas::FillRect(const RECT* pRect, DWORD argb)
{
    if (!pRect)
        return E_POINTER;
    m_draws.push_back({"FillRect", u"", *pRect, LONG(argb >> 24)});
    // The qualifier is needed, since the member FillRect hides the free function.
    gfx::FillRect(ViewOf(m_surface),
                  {float(pRect->left), float(pRect->top), float(pRect->right - pRect->left),
                   float(pRect->bottom - pRect->top)},
                  Premultiply(argb));
    return S_OK;
}

HRESULT CPixelCanvas::DrawImage(BSTR bstrPath, const RECT* pDest, LONG nAlpha)
{
    if (!pDest)
        return E_POINTER;
    std::u16string path(BstrView(bstrPath));
    m_draws.push_back({"DrawImage", path, *pDest, nAlpha});
    // Files are drawn; skin resources ("platformres:...") are only recorded.
    std::string file = core::ToUtf8(path);
    // Lets a path written with backslashes open on systems that separate with slashes.
    for (char& c : file)
        if (c == '\\')
            c = '/';
    std::ifstream in(file, std::ios::binary);
    // A file that cannot be opened or decoded still returns S_OK; only the record shows the call.
    if (!in)
        return S_OK;
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), {});
    DecodedImage img;
    if (!DecodeImage(bytes.data(), bytes.size(), img))
        return S_OK;
    // Decoded pixels have straight alpha. They are premultiplied before scaling, so that
    // transparent pixels do not bleed their colour into neighbours.
    for (uint32_t& p : img.pixels.pixels)
        p = Premultiply(p);
    PixelView src = ViewOf(img.pixels);
    DrawScaled(ViewOf(m_surface), src, {0, 0, float(src.width), float(src.height)},
               {float(pDest->left), float(pDest->top), float(pDest->right - pDest->left),
                float(pDest->bottom - pDest->top)},
               unsigned(std::clamp<LONG>(nAlpha, 0, 255)), true);
    return S_OK;
}

HRESULT CPixelCanvas::GetSize(SIZE* p)
{
    if (!p)
        return E_POINTER;
    p->cx = m_surface.width;
    p->cy = m_surface.height;
    return S_OK;
}

} // namespace gfx

// CPixelCanvas: a paint canvas (IKPCanvas) over one element's pixel buffer,
// standing in for the framework's GDI and Direct2D canvases. Render kind 2
// answers QueryRenderObject with a software Direct2D render target over the
// same pixels. Every draw call is recorded so that tests read back both the
// pixels and what was asked. Reference counted; UI thread only.
#pragma once

#include "gfx/D2D.h"
#include "gfx/Pixels.h"
#include "kp/KPElement.h"

#include <atomic>
#include <memory>
#include <string>
#include <vector>

namespace gfx {

class CPixelCanvas final : public IKPCanvas
{
public:
    struct DrawRecord
    {
        std::string op; // "DrawTexture", "FillRect", "DrawImage"
        std::u16string path;
        RECT rect;
        LONG alpha = 255;
    };

    // A canvas of the given size, initially transparent black.
    static CComPtr<CPixelCanvas> Create(int width, int height, LONG renderKind, LONG opacity = 255);

    HRESULT QueryInterface(REFIID riid, void** ppv) override;
    ULONG AddRef() override { return ++m_nRef; }
    ULONG Release() override;

    // IKPCanvas
    HRESULT GetRenderKind(LONG* pnKind) override;
    HRESULT QueryRenderObject(REFIID riid, void** ppObject) override;
    HRESULT GetOpacity(LONG* pnOpacity) override;
    HRESULT DrawTexture(IUnknown* pTexture, const RECT* pDest, const RECT* pSource, LONG nAlpha) override;
    HRESULT FillRect(const RECT* pRect, DWORD argb) override;
    HRESULT DrawImage(BSTR bstrPath, const RECT* pDest, LONG nAlpha) override;
    HRESULT GetSize(SIZE* pSize) override;

    Surface& Pixels() { return m_surface; }
    const std::vector<DrawRecord>& Draws() const { return m_draws; }
    void ClearDraws() { m_draws.clear(); }
    d2d::RenderTarget& Target() { return *m_target; }
    std::shared_ptr<d2d::Factory> Factory() { return m_factory; }

private:
    CPixelCanvas(int width, int height, LONG renderKind, LONG opacity);
    ~CPixelCanvas() = default;

    std::atomic<ULONG> m_nRef{0};
    Surface m_surface;
    LONG m_nRenderKind;
    LONG m_nOpacity;
    std::shared_ptr<d2d::Factory> m_factory;
    std::unique_ptr<d2d::RenderTarget> m_target;
    std::vector<DrawRecord> m_draws;
};

} // namespace gfx

KH_DECLARE_IID(gfx::CPixelCanvas, "{6B1E0D27-3A95-4C48-8F12-D7E4A93C5B60}");

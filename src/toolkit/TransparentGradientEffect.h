// TransparentGradientEffect: a Direct2D custom effect with one input and one
// pixel shader. It samples a sub-rectangle of its input, fades the picture to
// transparent towards each edge over given widths, multiplies by an overall
// alpha and darkens the colour to 88 %. The presenter registers it on its
// render target's factory on first use. The effect object lives while
// Direct2D holds references; UI thread.
#pragma once

#include "com/ComPtr.h"
#include "gfx/D2D.h"

#include <atomic>

namespace TransparentGradient {

const CLSID& CLSID_TransparentGradientEffect();
const GUID& GUID_TransparentGradientPixelShader();

// Registers the effect (description, fourteen property bindings, factory).
HRESULT Register(d2d::Factory* pFactory);

// The constant buffer the shader reads, in its order.
struct Constants
{
    float renderTargetWidth, renderTargetHeight, dpiX, dpiY;
    float left, top, right, bottom;
    float uBegin, vBegin, uLength, vLength;
    float alpha, scale, viewportRight, viewportBottom;
};
static_assert(sizeof(Constants) == 64, "the shader's constant buffer is 64 bytes");

// The pixel shader's formula for one pixel at input coordinate (u, v).
d2d::Float4 Shade(const Constants& c, const d2d::InputSampler& input, float u, float v);

} // namespace TransparentGradient

class CTransparentGradientEffect final : public d2d::ID2D1EffectImpl, public d2d::ID2D1DrawTransform
{
public:
    static HRESULT CreateEffect(IUnknown** ppEffect);

    // IUnknown
    HRESULT QueryInterface(REFIID riid, void** ppv) override;
    ULONG AddRef() override;
    ULONG Release() override;

    // ID2D1EffectImpl
    HRESULT Initialize(d2d::ID2D1EffectContext* pContext, d2d::ID2D1TransformGraph* pGraph) override;
    HRESULT PrepareForRender(int changeType) override;
    HRESULT SetGraph(d2d::ID2D1TransformGraph* pGraph) override;

    // ID2D1DrawTransform
    UINT GetInputCount() override { return 1; }
    HRESULT MapOutputRectToInputRects(const d2d::RECT_L* pOutput, d2d::RECT_L* pInputs, UINT nCount) override;
    HRESULT MapInputRectsToOutputRect(const d2d::RECT_L* pInputs, const d2d::RECT_L* pOpaqueInputs,
                                      UINT nCount, d2d::RECT_L* pOutput, d2d::RECT_L* pOpaqueOutput) override;
    HRESULT MapInvalidRect(UINT nIndex, d2d::RECT_L rcInvalidInput, d2d::RECT_L* pInvalidOutput) override;
    HRESULT SetDrawInfo(d2d::ID2D1DrawInfo* pInfo) override;

    // Property access by index (the bindings call these).
    HRESULT SetProperty(int nIndex, const BYTE* pData, d2d::UINT32 nSize);
    HRESULT GetProperty(int nIndex, BYTE* pData, d2d::UINT32 nSize, d2d::UINT32* pnActual) const;

private:
    CTransparentGradientEffect() = default;
    ~CTransparentGradientEffect();

    std::atomic<ULONG> m_nRef{1};
    CComPtr<d2d::ID2D1DrawInfo> m_pDrawInfo;
    CComPtr<d2d::ID2D1EffectContext> m_pContext;
    d2d::RECT_L m_rcInput;
    TransparentGradient::Constants m_constants{0, 0, 96, 96, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 1, 1};
};

/*
 * Registers a Direct2D effect and implements it as one object that is both effect and draw
 * transform. Property writes arrive through the bindings, land in m_constants by index, and reach
 * the shader when PrepareForRender uploads the whole block; ShaderEntry unpacks it and Shade
 * computes the pixel. Initialize and SetDrawInfo must both have run before PrepareForRender can
 * work. The fourteen properties share one order across names, defaults, bindings and BufferIndex,
 * so a change to one must be made in all.
 */
#include "toolkit/TransparentGradientEffect.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace TransparentGradient {

const CLSID& CLSID_TransparentGradientEffect()
{
    static const CLSID id = com::MakeGuid("{26198427-41C5-4C43-84F9-65991BD715A5}");
    return id;
}

const GUID& GUID_TransparentGradientPixelShader()
{
    static const GUID id = com::MakeGuid("{1B9DF0EF-C01A-4B87-99D9-780657FDB21F}");
    return id;
}

d2d::Float4 Shade(const Constants& c, const d2d::InputSampler& input, float u, float v)
{
    // Zero counts as 1 to avoid a division by zero.
    float scale = c.scale != 0 ? c.scale : 1.0f;
    // Undoes the enlargement made by MapInputRectsToOutputRect: at scale 2, u = 1.0 becomes 0.5.
    float pu = u / scale, pv = v / scale;
    // Maps 0..1 onto the chosen part of the input: with uBegin 0.25 and uLength 0.5, pu = 0.5
    // samples at 0.5.
    d2d::Float4 s = input.Sample(c.uBegin + c.uLength * pu, c.vBegin + c.vLength * pv);
    // 1 at 96 DPI and 0.5 at 192; dividing by it below makes the fade finish in half the distance
    // at 192.
    float kx = 96.0f / (c.dpiX != 0 ? c.dpiX : 96.0f), ky = 96.0f / (c.dpiY != 0 ? c.dpiY : 96.0f);
    // A width of zero or less means no fade on that side. The fabs matters because pow with a
    // negative base and exponent 1.2 gives NaN.
    auto edge = [](float width, float d) {
        return width > 0 ? std::min(std::pow(std::fabs(d), 1.2f), 1.0f) : 1.0f;
    };
    // Each factor is the distance from its edge over the fade width. With pu 0.05, target width
    // 200 and left 20 at 96 DPI, that is 10 / 20 = 0.5, and 0.5^1.2 is about 0.44. The factors
    // multiply, so a corner at 0.44 on both sides drops to about 0.19.
    float f =
        edge(c.left, c.left > 0 ? pu * c.renderTargetWidth / c.left / kx : 0) *
        edge(c.top, c.top > 0 ? pv * c.renderTargetHeight / c.top / ky : 0) *
        edge(c.right, c.right > 0 ? (c.viewportRight - pu) * c.renderTargetWidth / c.right / kx : 0) *
        edge(c.bottom, c.bottom > 0 ? (c.viewportBottom - pv) * c.renderTargetHeight / c.bottom / ky : 0);
    float k = f * c.alpha;
    // Colour is scaled by k together with alpha, as premultiplied colour needs; 0.88 darkens the
    // colour alone. Opaque white with k = 0.4 gives 0.352 per channel and alpha 0.4.
    return {s.r * k * 0.88f, s.g * k * 0.88f, s.b * k * 0.88f, s.a * k};
}

namespace {

d2d::Float4 ShaderEntry(const BYTE* constants, const d2d::InputSampler& input, float u, float v)
{
    Constants c;
    // Copied rather than cast, so the byte pointer needs no float alignment; it must cover all 64
    // bytes.
    std::memcpy(&c, constants, sizeof c);
    return Shade(c, input, u, v);
}

// The shader as this platform's bytecode: the CPU entry point.
const d2d::CpuShaderBytecode& Bytecode()
{
    // The struct carries a function pointer, so its bytes mean something only inside this process.
    static const d2d::CpuShaderBytecode code{0x53555043, &ShaderEntry};
    return code;
}

// One instantiation per property, because the callback receives no index of its own.
template <int I> HRESULT SetProp(IUnknown* effect, const BYTE* data, d2d::UINT32 size)
{
    // The class reaches IUnknown through two bases, so the cast must go back through
    // ID2D1EffectImpl, the view CreateEffect handed out.
    return static_cast<CTransparentGradientEffect*>(static_cast<d2d::ID2D1EffectImpl*>(effect))
        ->SetProperty(I, data, size);
}
template <int I> HRESULT GetProp(const IUnknown* effect, BYTE* data, d2d::UINT32 size, d2d::UINT32* actual)
{
    return static_cast<const CTransparentGradientEffect*>(static_cast<const d2d::ID2D1EffectImpl*>(effect))
        ->GetProperty(I, data, size, actual);
}

constexpr const char16_t* kNames[14] = {u"RenderTargetWidth",
                                        u"RenderTargetHeight",
                                        u"Left",
                                        u"Top",
                                        u"Right",
                                        u"Bottom",
                                        u"UBegin",
                                        u"VBegin",
                                        u"ULength",
                                        u"VLength",
                                        u"Alpha",
                                        u"Scale",
                                        u"ViewportRight",
                                        u"ViewportBottom"};
// These match the initial values of m_constants in the header; change both together.
constexpr const char16_t* kDefaults[14] = {u"0.0", u"0.0", u"0.0", u"0.0", u"0.0", u"0.0", u"0.0",
                                           u"0.0", u"1.0", u"1.0", u"1.0", u"1.0", u"1.0", u"1.0"};

std::u16string Description()
{
    std::u16string xml = u"<?xml version='1.0'?><Effect>"
                         u"<Property name='DisplayName' type='string' value='TransparentGradient'/>"
                         u"<Property name='Author' type='string' value=''/>"
                         u"<Property name='Category' type='string' value='Stylize'/>"
                         u"<Property name='Description' type='string' value='transparent gradient effect'/>"
                         u"<Inputs><Input name='Source'/></Inputs>";
    for (int i = 0; i < 14; ++i)
        xml += std::u16string(u"<Property name='") + kNames[i] +
               u"' type='float'><Property name='DisplayName' "
               u"type='string' value='" +
               kNames[i] + u"'/><Property name='Default' type='float' value='" + kDefaults[i] +
               u"'/></Property>";
    return xml + u"</Effect>";
}

// Property index to its place in the constant buffer (the two DPI values sit at 2 and 3).
int BufferIndex(int nProperty)
{
    // Left, property 2, goes to float 4, and ViewportBottom, property 13, to float 15, the last
    // one.
    return nProperty < 2 ? nProperty : nProperty + 2;
}

constexpr HRESULT STRSAFE_E_INSUFFICIENT_BUFFER = MakeHResult(0x8007007A);

} // namespace

HRESULT Register(d2d::Factory* pFactory)
{
    if (!pFactory)
        return E_POINTER;
    // Written out rather than looped, since the template index must be a compile-time constant.
    const d2d::D2D1_PROPERTY_BINDING bindings[14] = {
        {kNames[0], &SetProp<0>, &GetProp<0>},    {kNames[1], &SetProp<1>, &GetProp<1>},
        {kNames[2], &SetProp<2>, &GetProp<2>},    {kNames[3], &SetProp<3>, &GetProp<3>},
        {kNames[4], &SetProp<4>, &GetProp<4>},    {kNames[5], &SetProp<5>, &GetProp<5>},
        {kNames[6], &SetProp<6>, &GetProp<6>},    {kNames[7], &SetProp<7>, &GetProp<7>},
        {kNames[8], &SetProp<8>, &GetProp<8>},    {kNames[9], &SetProp<9>, &GetProp<9>},
        {kNames[10], &SetProp<10>, &GetProp<10>}, {kNames[11], &SetProp<11>, &GetProp<11>},
        {kNames[12], &SetProp<12>, &GetProp<12>}, {kNames[13], &SetProp<13>, &GetProp<13>}};
    std::u16string xml = Description();
    return pFactory->RegisterEffectFromString(CLSID_TransparentGradientEffect(), xml.c_str(), bindings, 14,
                                              &CTransparentGradientEffect::CreateEffect);
}

} // namespace TransparentGradient

HRESULT CTransparentGradientEffect::CreateEffect(IUnknown** ppEffect)
{
    if (!ppEffect)
        return E_POINTER;
    // The object starts with a count of 1, and that reference passes to the caller without an
    // AddRef.
    auto* p = new (std::nothrow) CTransparentGradientEffect;
    if (!p)
        return E_OUTOFMEMORY;
    *ppEffect = static_cast<d2d::ID2D1EffectImpl*>(p);
    return S_OK;
}

CTransparentGradientEffect::~CTransparentGradientEffect() = default;

HRESULT CTransparentGradientEffect::QueryInterface(REFIID riid, void** ppv)
{
    if (!ppv)
        return E_POINTER;
    // IUnknown is answered through the same base each time, which keeps the object's COM identity
    // stable.
    if (riid == IidOf<IUnknown>() || riid == IidOf<d2d::ID2D1EffectImpl>())
        *ppv = static_cast<d2d::ID2D1EffectImpl*>(this);
    else if (riid == IidOf<d2d::ID2D1DrawTransform>() || riid == IidOf<d2d::ID2D1Transform>() ||
             riid == IidOf<d2d::ID2D1TransformNode>())
        *ppv = static_cast<d2d::ID2D1DrawTransform*>(this);
    else {
        *ppv = nullptr;
        return E_NOINTERFACE;
    }
    AddRef();
    return S_OK;
}

ULONG CTransparentGradientEffect::AddRef()
{
    return ++m_nRef;
}

ULONG CTransparentGradientEffect::Release()
{
    // The count is kept in a local because members cannot be read after delete.
    ULONG n = --m_nRef;
    if (n == 0)
        delete this;
    return n;
}

HRESULT CTransparentGradientEffect::Initialize(d2d::ID2D1EffectContext* pContext,
                                               d2d::ID2D1TransformGraph* pGraph)
{
    if (!pContext || !pGraph)
        return E_POINTER;
    m_pContext = pContext;
    const auto& code = TransparentGradient::Bytecode();
    // Loaded before the transform joins the graph, since SetDrawInfo selects the shader by this
    // GUID.
    HRESULT hr = pContext->LoadPixelShader(TransparentGradient::GUID_TransparentGradientPixelShader(),
                                           reinterpret_cast<const BYTE*>(&code), sizeof code);
    if (SUCCEEDED(hr))
        hr = pGraph->SetSingleTransformNode(static_cast<d2d::ID2D1DrawTransform*>(this));
    return hr;
}

HRESULT CTransparentGradientEffect::PrepareForRender(int)
{
    if (!m_pContext || !m_pDrawInfo)
        return MakeHResult(0x8007139F); // the effect was not initialised
    // Refreshed for each render; the property indices skip these two slots.
    m_pContext->GetDpi(&m_constants.dpiX, &m_constants.dpiY);
    return m_pDrawInfo->SetPixelShaderConstantBuffer(reinterpret_cast<const BYTE*>(&m_constants),
                                                     sizeof m_constants);
}

HRESULT CTransparentGradientEffect::SetGraph(d2d::ID2D1TransformGraph*)
{
    // The effect has one fixed input, so there is no changing graph to handle.
    return E_NOTIMPL;
}

HRESULT CTransparentGradientEffect::MapOutputRectToInputRects(const d2d::RECT_L*, d2d::RECT_L* pInputs,
                                                              UINT nCount)
{
    if (nCount != 1 || !pInputs)
        return E_INVALIDARG;
    // Whatever output is asked for, the whole input is requested, as the shader may sample far
    // from the output position. The rectangle is the one MapInputRectsToOutputRect last stored.
    pInputs[0] = m_rcInput;
    return S_OK;
}

HRESULT CTransparentGradientEffect::MapInputRectsToOutputRect(const d2d::RECT_L* pInputs, const d2d::RECT_L*,
                                                              UINT nCount, d2d::RECT_L* pOutput,
                                                              d2d::RECT_L* pOpaqueOutput)
{
    if (nCount != 1 || !pInputs || !pOutput)
        return E_INVALIDARG;
    m_rcInput = pInputs[0];
    *pOutput = pInputs[0];
    // An input of 100 x 50 at the origin with scale 1.5 gives 150 x 75; fractions are cut off, and
    // left and top are left unscaled.
    pOutput->right = LONG(float(pInputs[0].right) * m_constants.scale);
    pOutput->bottom = LONG(float(pInputs[0].bottom) * m_constants.scale);
    // An empty rectangle promises no opaque area, because fades and alpha can make any pixel
    // translucent.
    if (pOpaqueOutput)
        *pOpaqueOutput = d2d::RECT_L{};
    return S_OK;
}

HRESULT CTransparentGradientEffect::MapInvalidRect(UINT, d2d::RECT_L, d2d::RECT_L* pInvalidOutput)
{
    if (!pInvalidOutput)
        return E_POINTER;
    *pInvalidOutput = m_rcInput;
    return S_OK;
}

HRESULT CTransparentGradientEffect::SetDrawInfo(d2d::ID2D1DrawInfo* pInfo)
{
    if (!pInfo)
        return E_POINTER;
    m_pDrawInfo = pInfo;
    return pInfo->SetPixelShader(TransparentGradient::GUID_TransparentGradientPixelShader());
}

HRESULT CTransparentGradientEffect::SetProperty(int nIndex, const BYTE* pData, d2d::UINT32 nSize)
{
    if (nIndex < 0 || nIndex >= 14 || !pData || nSize != 4)
        return E_INVALIDARG;
    // Treats the struct as an array of 16 floats, which holds only while every member is a float.
    // Alpha, property 10, lands in float 12. The new value reaches the shader at the next
    // PrepareForRender.
    std::memcpy(reinterpret_cast<float*>(&m_constants) + TransparentGradient::BufferIndex(nIndex), pData, 4);
    return S_OK;
}

HRESULT CTransparentGradientEffect::GetProperty(int nIndex, BYTE* pData, d2d::UINT32 nSize,
                                                d2d::UINT32* pnActual) const
{
    if (nIndex < 0 || nIndex >= 14 || !pData)
        return E_INVALIDARG;
    // A larger buffer is accepted, but just 4 bytes are written.
    if (nSize < 4)
        return TransparentGradient::STRSAFE_E_INSUFFICIENT_BUFFER;
    std::memcpy(pData,
                reinterpret_cast<const float*>(&m_constants) + TransparentGradient::BufferIndex(nIndex), 4);
    if (pnActual)
        *pnActual = 4;
    return S_OK;
}

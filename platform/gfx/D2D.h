// Software stand-in of the Direct2D pieces the presenter uses: a render target
// over a pixel buffer (the element's own surface, which tests read), bitmaps
// in 32-bit premultiplied B8G8R8A8, solid and bitmap brushes with opacity and a
// scale-and-offset transform, rectangle and rounded-rectangle fills, the
// Gaussian blur effect, and custom effects registered on the factory whose
// pixel shader runs on the CPU. UI thread only, like the real device context.
#pragma once

#include "com/ComPtr.h"
#include "com/Unknown.h"
#include "gfx/Pixels.h"

#include <functional>
#include <map>
#include <memory>
#include <vector>

namespace d2d {

using UINT32 = uint32_t;
constexpr UINT DXGI_FORMAT_B8G8R8A8_UNORM = 87;
constexpr HRESULT D2DERR_INVALID_CALL = MakeHResult(0x8899000A);

struct RECT_F
{
    float left = 0, top = 0, right = 0, bottom = 0;
};
struct RECT_L
{
    LONG left = 0, top = 0, right = 0, bottom = 0;
};
struct SIZE_F
{
    float width = 0, height = 0;
};

// A bitmap of the device: premultiplied pixels of its own.
class Bitmap
{
public:
    int Width() const { return m_pixels.width; }
    int Height() const { return m_pixels.height; }
    // Same size only; rows of pitch bytes. E_INVALIDARG for a short pitch.
    HRESULT CopyFromMemory(const void* src, UINT pitch);
    const gfx::Surface& Pixels() const { return m_pixels; }
    gfx::Surface& Pixels() { return m_pixels; }

private:
    friend class RenderTarget;
    gfx::Surface m_pixels;
};

struct Matrix
{
    float scale = 1.0f;
    float dx = 0, dy = 0;
};

class Brush
{
public:
    enum Kind
    {
        kSolid = 5,
        kBitmap = 1
    };
    Kind kind = kSolid;
    uint32_t color = 0xFF000000; // straight ARGB for solid brushes
    std::shared_ptr<Bitmap> bitmap;
    float opacity = 1.0f;
    Matrix transform; // brush space to target space
    void SetOpacity(float o) { opacity = o; }
    void SetTransform(const Matrix& m) { transform = m; }
    void SetBitmap(std::shared_ptr<Bitmap> b) { bitmap = std::move(b); }
};

struct RoundedRadii
{
    float cx[4] = {0, 0, 0, 0}; // top-left, top-right, bottom-right, bottom-left
    float cy[4] = {0, 0, 0, 0};
};

// ---- custom effects ----
struct ID2D1EffectContext;
struct ID2D1DrawInfo;
struct ID2D1TransformGraph;

struct ID2D1EffectImpl : IUnknown
{
    virtual HRESULT Initialize(ID2D1EffectContext* context, ID2D1TransformGraph* graph) = 0;
    virtual HRESULT PrepareForRender(int changeType) = 0;
    virtual HRESULT SetGraph(ID2D1TransformGraph* graph) = 0;
};

struct ID2D1TransformNode : IUnknown
{
    virtual UINT GetInputCount() = 0;
};
struct ID2D1Transform : ID2D1TransformNode
{
    virtual HRESULT MapOutputRectToInputRects(const RECT_L* output, RECT_L* inputs, UINT count) = 0;
    virtual HRESULT MapInputRectsToOutputRect(const RECT_L* inputs, const RECT_L* opaqueInputs, UINT count,
                                              RECT_L* output, RECT_L* opaqueOutput) = 0;
    virtual HRESULT MapInvalidRect(UINT index, RECT_L invalidInput, RECT_L* invalidOutput) = 0;
};
struct ID2D1DrawTransform : ID2D1Transform
{
    virtual HRESULT SetDrawInfo(ID2D1DrawInfo* info) = 0;
};

struct ID2D1DrawInfo : IUnknown
{
    virtual HRESULT SetPixelShader(REFGUID shaderId) = 0;
    virtual HRESULT SetPixelShaderConstantBuffer(const BYTE* buffer, UINT size) = 0;
};

struct ID2D1EffectContext : IUnknown
{
    virtual void GetDpi(float* dpiX, float* dpiY) = 0;
    virtual HRESULT LoadPixelShader(REFGUID shaderId, const BYTE* bytecode, UINT size) = 0;
};

struct ID2D1TransformGraph : IUnknown
{
    virtual HRESULT SetSingleTransformNode(ID2D1TransformNode* node) = 0;
};

// The sampler a CPU pixel shader reads its input through: normalised
// coordinates, bilinear, clamped; premultiplied RGBA in 0..1.
struct Float4
{
    float r = 0, g = 0, b = 0, a = 0;
};
class InputSampler
{
public:
    explicit InputSampler(const gfx::Surface* s) : m_s(s) {}
    Float4 Sample(float u, float v) const;

private:
    const gfx::Surface* m_s;
};
// What compiled shader bytecode is in this stand-in: a CPU function over the
// constant buffer, the input sampler and the pixel's input texture coordinate.
using CpuPixelShader = Float4 (*)(const BYTE* constants, const InputSampler& input, float u, float v);
// Bytecode blob naming a CPU shader; LoadPixelShader accepts exactly this.
struct CpuShaderBytecode
{
    uint32_t magic = 0x53555043; // "CPUS"
    CpuPixelShader function = nullptr;
};

using PD2D1_PROPERTY_SET_FUNCTION = HRESULT (*)(IUnknown* effect, const BYTE* data, UINT32 size);
using PD2D1_PROPERTY_GET_FUNCTION = HRESULT (*)(const IUnknown* effect, BYTE* data, UINT32 size,
                                                UINT32* actual);
using PD2D1_EFFECT_FACTORY = HRESULT (*)(IUnknown** effect);
struct D2D1_PROPERTY_BINDING
{
    const WCHAR* propertyName = nullptr;
    PD2D1_PROPERTY_SET_FUNCTION setFunction = nullptr;
    PD2D1_PROPERTY_GET_FUNCTION getFunction = nullptr;
};

class Effect;

// The factory: effects by class id.
class Factory
{
public:
    HRESULT RegisterEffectFromString(REFCLSID clsid, const WCHAR* xml, const D2D1_PROPERTY_BINDING* bindings,
                                     UINT32 count, PD2D1_EFFECT_FACTORY factory);
    bool IsRegistered(REFCLSID clsid) const { return m_effects.count(clsid) != 0; }
    int Registrations() const { return m_registrations; }
    HRESULT CreateEffect(REFCLSID clsid, std::shared_ptr<Effect>* out, float dpiX, float dpiY);

private:
    struct Entry
    {
        std::u16string xml;
        std::vector<D2D1_PROPERTY_BINDING> bindings;
        PD2D1_EFFECT_FACTORY factory = nullptr;
    };
    std::map<GUID, Entry> m_effects;
    int m_registrations = 0;
};

// A created effect: its implementation, its property bindings, one input.
class Effect
{
public:
    ~Effect();
    void SetInput(UINT index, std::shared_ptr<Bitmap> input);
    HRESULT SetValue(UINT index, float value);
    HRESULT GetValue(UINT index, float* value) const;
    // Renders the effect into target at the origin, source-over.
    HRESULT Render(gfx::Surface& target);

private:
    friend class Factory;
    struct Context;
    struct Info;
    struct Graph;
    CComPtr<IUnknown> m_impl;
    std::vector<D2D1_PROPERTY_BINDING> m_bindings;
    std::shared_ptr<Bitmap> m_input;
    Context* m_context = nullptr;
    Info* m_info = nullptr;
    Graph* m_graph = nullptr;
};

// Registers the built-in Gaussian blur; property 0 is the standard deviation.
const CLSID& CLSID_D2D1GaussianBlur();

// The render target and device context of one element's paint.
class RenderTarget
{
public:
    explicit RenderTarget(gfx::Surface& target, std::shared_ptr<Factory> factory = nullptr);
    gfx::Surface& Target() { return m_target; }
    std::shared_ptr<Factory> GetFactory() const { return m_factory; }
    void SetDpi(float x, float y) { m_dpiX = x, m_dpiY = y; }

    // Format 87, premultiplied; null src gives zeroed pixels. Zero, negative or
    // overflowing sizes and short pitches fail with E_INVALIDARG and allocate nothing.
    HRESULT CreateBitmap(int width, int height, const void* src, UINT pitch, UINT format,
                         std::shared_ptr<Bitmap>* out);
    HRESULT CreateSolidColorBrush(uint32_t argb, float opacity, std::shared_ptr<Brush>* out);
    HRESULT CreateBitmapBrush(std::shared_ptr<Bitmap> bitmap, std::shared_ptr<Brush>* out);
    void FillRectangle(const RECT_F& rect, const Brush& brush);
    // FillGeometry of a rounded-rectangle figure.
    void FillRoundedRectangle(const RECT_F& rect, const RoundedRadii& radii, const Brush& brush);
    // Draws a source rectangle of a bitmap into dst with an opacity, bilinear.
    void DrawBitmap(const Bitmap& bitmap, const RECT_F& dst, float opacity, const RECT_F* src);
    // Compatible target of a size, the blur drawn into it, its bitmap returned.
    HRESULT MakeGaussianBlur(const Bitmap& source, const RECT_F& srcRect, float deviation,
                             std::shared_ptr<Bitmap>* out);
    HRESULT CreateEffect(REFCLSID clsid, std::shared_ptr<Effect>* out);
    HRESULT DrawImage(Effect& effect);

    int fills = 0; // fill calls made, for tests

private:
    gfx::Surface& m_target;
    std::shared_ptr<Factory> m_factory;
    float m_dpiX = 96, m_dpiY = 96;
};

// What IKPCanvas::QueryRenderObject hands out on a Direct2D canvas: the render
// target (and device context) of the element's paint.
struct ID2D1RenderTargetObject : IUnknown
{
    virtual RenderTarget* GetRenderTarget() = 0;
};

// A brush as a COM object, so that a host cache can keep it.
struct ID2D1BrushObject : IUnknown
{
    virtual std::shared_ptr<Brush> GetBrush() = 0;
};
CComPtr<IUnknown> WrapBrush(std::shared_ptr<Brush> brush);
std::shared_ptr<Brush> UnwrapBrush(IUnknown* object);
CComPtr<IUnknown> WrapRenderTarget(RenderTarget* target);

} // namespace d2d

// The framework's device level: 0 none, 1 Direct2D 1.0, 2 and up Direct2D 1.1
// with Direct3D 11 (here the software target). Tests switch it; default 2.
int GetDirect2DLevel();
BOOL GetUseWrapDevice();
namespace gfx {
void SetDirect2DLevel(int level);
}

KH_DECLARE_IID(d2d::ID2D1RenderTargetObject, "{2CD90694-12E2-11DC-9FED-001143A055F9}");
KH_DECLARE_IID(d2d::ID2D1BrushObject, "{2CD906A8-12E2-11DC-9FED-001143A055F9}");
KH_DECLARE_IID(d2d::ID2D1EffectImpl, "{A248FD3F-3E6C-4E63-9F03-7F68ECC91DB9}");
KH_DECLARE_IID(d2d::ID2D1TransformNode, "{B2EFE1E7-729F-4102-949F-505FA21BF666}");
KH_DECLARE_IID(d2d::ID2D1Transform, "{EF1A287D-342A-4F76-8FDB-DA0D6EA9F92B}");
KH_DECLARE_IID(d2d::ID2D1DrawTransform, "{36BFDCB6-9739-435D-A30D-A653BEFF6A6F}");
KH_DECLARE_IID(d2d::ID2D1DrawInfo, "{693CE632-7F2F-45DE-93FE-18D88B37AA21}");
KH_DECLARE_IID(d2d::ID2D1EffectContext, "{3D9F916B-27DC-4AD7-B4F1-64945340F563}");
KH_DECLARE_IID(d2d::ID2D1TransformGraph, "{13D29038-C3E6-4034-9081-13B53A417992}");

/*
 * Draws brushes, bitmaps and custom effects in software, straight into the pixels of a
 * gfx::Surface. Fills share one pixel loop, FillWith, which takes a shape test and blends
 * source-over. Effects start as entries in Factory; CreateEffect builds the implementation
 * together with a context, a draw info and a graph, and the implementation records its shaders,
 * constants and node in these. Effect::Render later reads them back and runs the shader for each
 * output pixel. The objects at the end wrap brushes and targets so that they can travel as
 * IUnknown.
 */
#include "gfx/D2D.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>

namespace d2d {

// Copies width * 4 bytes per row and skips the rest of the pitch: at width 3 and pitch 16, 12
// bytes are taken and 4 passed over. The source must hold height rows at that spacing, which
// cannot be checked here.
HRESULT Bitmap::CopyFromMemory(const void* src, UINT pitch)
{
    if (!src || pitch < UINT(m_pixels.width) * 4)
        return E_INVALIDARG;
    for (int y = 0; y < m_pixels.height; ++y)
        std::memcpy(m_pixels.Row(y), static_cast<const uint8_t*>(src) + size_t(y) * pitch,
                    size_t(m_pixels.width) * 4);
    return S_OK;
}

// Scales normalised coordinates to pixels, so u = 0.5 on a 200-pixel-wide input samples at x =
// 100. A missing or empty surface gives transparent black. The const_cast is there because
// PixelView holds a mutable pointer; the pixels are just read.
Float4 InputSampler::Sample(float u, float v) const
{
    if (!m_s || m_s->Empty())
        return {};
    gfx::PixelView view{const_cast<uint32_t*>(m_s->pixels.data()), m_s->width, m_s->height, m_s->width * 4};
    uint32_t c = gfx::SampleBilinear(view, u * m_s->width, v * m_s->height);
    return {gfx::R(c) / 255.0f, gfx::G(c) / 255.0f, gfx::B(c) / 255.0f, gfx::A(c) / 255.0f};
}

namespace {

// A small reference-counted COM object base for the stand-in's own objects.
template <class I> class Counted : public I
{
public:
    HRESULT QueryInterface(REFIID iid, void** out) override
    {
        if (!out)
            return E_POINTER;
        if (iid == IidOf<IUnknown>() || iid == IidOf<I>()) {
            *out = static_cast<I*>(this);
            this->AddRef();
            return S_OK;
        }
        *out = nullptr;
        return E_NOINTERFACE;
    }
    ULONG AddRef() override { return ++m_refs; }
    ULONG Release() override
    {
        // The count is kept in a local because the member is gone once the object deletes itself.
        ULONG r = --m_refs;
        if (r == 0)
            delete this;
        return r;
    }

protected:
    virtual ~Counted() = default;
    // Starts at 1, so whoever calls new owns that reference and must Attach it or Release it. A
    // plain CComPtr assignment would add a second one and leak the object.
    std::atomic<ULONG> m_refs{1};
};

// Rounds to 8 bits and caps each colour at alpha, which keeps the pixel validly premultiplied
// whatever the shader returns. For example a = 0.5 becomes 128, and r = 1.0 then drops from 255 to
// 128.
uint32_t ToPixel(const Float4& c)
{
    auto q = [](float v) { return unsigned(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); };
    unsigned a = q(c.a);
    auto qc = [&](float v) { return std::min(a, q(v)); };
    return gfx::Argb(a, qc(c.r), qc(c.g), qc(c.b));
}

struct GaussianBlurImpl : Counted<ID2D1EffectImpl>
{
    HRESULT Initialize(ID2D1EffectContext*, ID2D1TransformGraph*) override { return S_OK; }
    HRESULT PrepareForRender(int) override { return S_OK; }
    HRESULT SetGraph(ID2D1TransformGraph*) override { return E_NOTIMPL; }
    float deviation = 3.0f;
};

} // namespace

struct Effect::Context : Counted<ID2D1EffectContext>
{
    void GetDpi(float* x, float* y) override
    {
        if (x)
            *x = dpiX;
        if (y)
            *y = dpiY;
    }
    HRESULT LoadPixelShader(REFGUID id, const BYTE* code, UINT size) override
    {
        if (!code || size != sizeof(CpuShaderBytecode))
            return E_INVALIDARG;
        CpuShaderBytecode blob;
        // Copied out because a BYTE pointer need not be aligned for the struct. The size and magic
        // checks come before the function pointer is stored for later calls.
        std::memcpy(&blob, code, sizeof blob);
        if (blob.magic != CpuShaderBytecode().magic || !blob.function)
            return E_INVALIDARG;
        shaders[id] = blob.function;
        return S_OK;
    }
    float dpiX = 96, dpiY = 96;
    std::map<GUID, CpuPixelShader> shaders;
};

struct Effect::Info : Counted<ID2D1DrawInfo>
{
    HRESULT SetPixelShader(REFGUID id) override
    {
        // Just remembers the id. One that was not loaded is accepted here and makes Render fail
        // with D2DERR_INVALID_CALL.
        shader = id;
        return S_OK;
    }
    HRESULT SetPixelShaderConstantBuffer(const BYTE* buffer, UINT size) override
    {
        if (!buffer && size)
            return E_INVALIDARG;
        // Keeps its own copy, so the caller's buffer may go away after the call. A size of zero
        // clears the constants.
        constants.assign(buffer, buffer + size);
        return S_OK;
    }
    GUID shader{};
    std::vector<BYTE> constants;
};

struct Effect::Graph : Counted<ID2D1TransformGraph>
{
    HRESULT SetSingleTransformNode(ID2D1TransformNode* n) override
    {
        // Stored even when null, so a failing call also drops the earlier node.
        node = n;
        return n ? S_OK : E_POINTER;
    }
    CComPtr<ID2D1TransformNode> node;
};

// The node goes first because it may be the implementation itself, holding a further reference to
// it. The implementation is released next, while the context, info and graph it was given still
// exist. The null checks cover an Effect that CreateEffect did not fill in.
Effect::~Effect()
{
    if (m_graph)
        m_graph->node.Release();
    m_impl.Release();
    if (m_context)
        m_context->Release();
    if (m_info)
        m_info->Release();
    if (m_graph)
        m_graph->Release();
}

void Effect::SetInput(UINT index, std::shared_ptr<Bitmap> input)
{
    if (index == 0)
        m_input = std::move(input);
}

// The index is the position in the bindings array given at registration. The setter receives the
// float as raw bytes with size 4 and decides itself whether that fits.
HRESULT Effect::SetValue(UINT index, float value)
{
    if (index >= m_bindings.size() || !m_bindings[index].setFunction)
        return E_INVALIDARG;
    return m_bindings[index].setFunction(m_impl, reinterpret_cast<const BYTE*>(&value), sizeof value);
}

HRESULT Effect::GetValue(UINT index, float* value) const
{
    if (!value || index >= m_bindings.size() || !m_bindings[index].getFunction)
        return E_INVALIDARG;
    UINT32 actual = 0;
    return m_bindings[index].getFunction(m_impl, reinterpret_cast<BYTE*>(value), sizeof *value, &actual);
}

// Checks run before the first pixel is written, so a failure leaves the target untouched.
// PrepareForRender is called ahead of the shader and constant lookup, which lets the
// implementation still update both for this draw.
HRESULT Effect::Render(gfx::Surface& target)
{
    if (!m_input || m_input->Pixels().Empty())
        return D2DERR_INVALID_CALL;
    CComQIPtr<ID2D1EffectImpl> impl(m_impl.p);
    if (!impl)
        return E_NOINTERFACE;
    HRESULT hr = impl->PrepareForRender(0);
    if (FAILED(hr))
        return hr;
    // The node is whatever the implementation put into the graph, usually during Initialize.
    // Without one, or with one that is no draw transform, there is nothing to map the rectangles.
    CComQIPtr<ID2D1DrawTransform> transform(m_graph ? static_cast<IUnknown*>(m_graph->node.p) : nullptr);
    if (!transform)
        return D2DERR_INVALID_CALL;
    RECT_L in{0, 0, m_input->Width(), m_input->Height()}, out, opaque;
    hr = transform->MapInputRectsToOutputRect(&in, &in, 1, &out, &opaque);
    if (FAILED(hr))
        return hr;
    auto it = m_context->shaders.find(m_info->shader);
    if (it == m_context->shaders.end())
        return D2DERR_INVALID_CALL;
    InputSampler sampler(&m_input->Pixels());
    const BYTE* constants = m_info->constants.data();
    // The transform chooses the output rectangle, and clipping it to the target keeps row[x] in
    // bounds. An empty intersection draws nothing and still returns S_OK.
    int x0 = std::max<LONG>(0, out.left), x1 = std::min<LONG>(target.width, out.right);
    int y0 = std::max<LONG>(0, out.top), y1 = std::min<LONG>(target.height, out.bottom);
    for (int y = y0; y < y1; ++y) {
        uint32_t* row = target.Row(y);
        float v = (y + 0.5f) / float(m_input->Height());
        for (int x = x0; x < x1; ++x) {
            // Coordinates are taken at pixel centres relative to the input size, not the output:
            // with an input 4 wide, x = 0 gives 0.125 and x = 3 gives 0.875. An output larger than
            // the input therefore passes values outside 0..1.
            float u = (x + 0.5f) / float(m_input->Width());
            row[x] = gfx::Over(row[x], ToPixel(it->second(constants, sampler, u, v)));
        }
    }
    return S_OK;
}

// The XML is stored without being parsed; properties come from the bindings alone. Registering an
// id again replaces its entry and still raises the count. Effects created earlier keep their own
// copy of the old bindings.
HRESULT Factory::RegisterEffectFromString(REFCLSID clsid, const WCHAR* xml,
                                          const D2D1_PROPERTY_BINDING* bindings, UINT32 count,
                                          PD2D1_EFFECT_FACTORY factory)
{
    if (!xml || !factory || (count && !bindings))
        return E_INVALIDARG;
    Entry e;
    e.xml = xml;
    e.bindings.assign(bindings, bindings + count);
    e.factory = factory;
    m_effects[clsid] = std::move(e);
    ++m_registrations;
    return S_OK;
}

// Clears *out first and sets it after the last step, so a failure leaves it null. On the early
// returns the local shared_ptr destroys the half-built effect, and ~Effect releases what was
// already made.
HRESULT Factory::CreateEffect(REFCLSID clsid, std::shared_ptr<Effect>* out, float dpiX, float dpiY)
{
    if (!out)
        return E_POINTER;
    out->reset();
    auto it = m_effects.find(clsid);
    if (it == m_effects.end())
        return MakeHResult(0x88990028); // D2DERR_EFFECT_IS_NOT_REGISTERED
    IUnknown* raw = nullptr;
    HRESULT hr = it->second.factory(&raw);
    if (FAILED(hr) || !raw)
        return FAILED(hr) ? hr : E_FAIL;
    auto effect = std::make_shared<Effect>();
    // Attach takes over the reference the factory returned, with no extra AddRef.
    effect->m_impl.Attach(raw);
    effect->m_bindings = it->second.bindings;
    effect->m_context = new Effect::Context;
    effect->m_context->dpiX = dpiX;
    effect->m_context->dpiY = dpiY;
    effect->m_info = new Effect::Info;
    effect->m_graph = new Effect::Graph;
    CComQIPtr<ID2D1EffectImpl> impl(raw);
    if (!impl)
        return E_NOINTERFACE;
    // Has to come after the context and graph exist, since this is where the implementation can
    // load shaders and set its node.
    hr = impl->Initialize(effect->m_context, effect->m_graph);
    if (FAILED(hr))
        return hr;
    // An implementation without a draw transform is still created, but it gets no draw info.
    if (CComQIPtr<ID2D1DrawTransform> t = CComQIPtr<ID2D1DrawTransform>(raw)) {
        hr = t->SetDrawInfo(effect->m_info);
        if (FAILED(hr))
            return hr;
    }
    *out = std::move(effect);
    return S_OK;
}

const CLSID& CLSID_D2D1GaussianBlur()
{
    static const CLSID id = com::MakeGuid("{1FEB6D69-2FE6-4AC9-8C58-1D7F93E7A6A5}");
    return id;
}

// Without a factory the target makes a private one, so effects registered elsewhere are unknown to
// it. The surface is held by reference and must outlive this object.
RenderTarget::RenderTarget(gfx::Surface& target, std::shared_ptr<Factory> factory)
    : m_target(target), m_factory(factory ? std::move(factory) : std::make_shared<Factory>())
{
}

HRESULT RenderTarget::CreateBitmap(int w, int h, const void* src, UINT pitch, UINT format,
                                   std::shared_ptr<Bitmap>* out)
{
    if (!out)
        return E_POINTER;
    out->reset();
    size_t bytes = 0;
    if (format != DXGI_FORMAT_B8G8R8A8_UNORM || !gfx::CheckedImageBytes(w, h, w * 4, &bytes))
        return E_INVALIDARG;
    if (src && pitch < UINT(w) * 4)
        return E_INVALIDARG;
    auto b = std::make_shared<Bitmap>();
    b->m_pixels.Reset(w, h);
    // The result can be ignored because the pitch was already checked against the same width.
    if (src)
        b->CopyFromMemory(src, pitch);
    *out = std::move(b);
    return S_OK;
}

HRESULT RenderTarget::CreateSolidColorBrush(uint32_t argb, float opacity, std::shared_ptr<Brush>* out)
{
    if (!out)
        return E_POINTER;
    auto b = std::make_shared<Brush>();
    b->kind = Brush::kSolid;
    // Stays straight ARGB; FillWith premultiplies it and clamps the opacity at each fill.
    b->color = argb;
    b->opacity = opacity;
    *out = std::move(b);
    return S_OK;
}

HRESULT RenderTarget::CreateBitmapBrush(std::shared_ptr<Bitmap> bitmap, std::shared_ptr<Brush>* out)
{
    if (!out)
        return E_POINTER;
    auto b = std::make_shared<Brush>();
    b->kind = Brush::kBitmap;
    // Shared, not copied: later changes to the bitmap show in later fills. A null bitmap is
    // accepted and such a brush paints nothing.
    b->bitmap = std::move(bitmap);
    *out = std::move(b);
    return S_OK;
}

namespace {

// Edges are rounded to whole pixels and clipped to the target, so left 1.5 and right 3.4 cover
// column 2 alone. The inside test then sees pixel centres in target space, and there is no
// antialiasing: a pixel is either painted or skipped.
template <class Inside> void FillWith(gfx::Surface& t, const RECT_F& r, const Brush& brush, Inside inside)
{
    int x0 = std::max(0, int(std::lround(r.left))), x1 = std::min(t.width, int(std::lround(r.right)));
    int y0 = std::max(0, int(std::lround(r.top))), y1 = std::min(t.height, int(std::lround(r.bottom)));
    float op = std::clamp(brush.opacity, 0.0f, 1.0f);
    uint32_t solid = gfx::ScaleColor(gfx::Premultiply(brush.color), op);
    gfx::PixelView bv{};
    if (brush.kind == Brush::kBitmap) {
        if (!brush.bitmap || brush.bitmap->Pixels().Empty())
            return;
        bv = gfx::ViewOf(brush.bitmap->Pixels());
    }
    // A zero or negative scale counts as 1, which avoids dividing by zero below.
    float s = brush.transform.scale > 0 ? brush.transform.scale : 1.0f;
    for (int y = y0; y < y1; ++y) {
        uint32_t* row = t.Row(y);
        for (int x = x0; x < x1; ++x) {
            if (!inside(x + 0.5f, y + 0.5f))
                continue;
            uint32_t c = solid;
            if (brush.kind == Brush::kBitmap)
                c = gfx::ScaleColor(gfx::SampleBilinear(bv, (x + 0.5f - brush.transform.dx) / s,
                                                        (y + 0.5f - brush.transform.dy) / s),
                                    op);
            row[x] = gfx::Over(row[x], c);
        }
    }
}

} // namespace

void RenderTarget::FillRectangle(const RECT_F& r, const Brush& brush)
{
    // Counts calls, including those that end up painting nothing.
    ++fills;
    FillWith(m_target, r, brush, [](float, float) { return true; });
}

void RenderTarget::FillRoundedRectangle(const RECT_F& r, const RoundedRadii& radii, const Brush& brush)
{
    ++fills;
    // Corner centres: top-left, top-right, bottom-right, bottom-left.
    FillWith(m_target, r, brush, [&](float x, float y) {
        const float cxs[4] = {r.left + radii.cx[0], r.right - radii.cx[1], r.right - radii.cx[2],
                              r.left + radii.cx[3]};
        const float cys[4] = {r.top + radii.cy[0], r.top + radii.cy[1], r.bottom - radii.cy[2],
                              r.bottom - radii.cy[3]};
        // A pixel is dropped when it lies beyond a corner's centre on both axes and outside that
        // corner's ellipse. With left and top 0 and radii of 10, the centre (0.5, 0.5) gives dx =
        // dy = -0.95, and 1.805 exceeds 1.
        for (int i = 0; i < 4; ++i) {
            float rx = radii.cx[i], ry = radii.cy[i];
            // A corner with either radius at zero stays square; skipping it also avoids the
            // division.
            if (rx <= 0 || ry <= 0)
                continue;
            bool left = i == 0 || i == 3, top = i == 0 || i == 1;
            bool inCorner = (left ? x < cxs[i] : x > cxs[i]) && (top ? y < cys[i] : y > cys[i]);
            if (inCorner) {
                float dx = (x - cxs[i]) / rx, dy = (y - cys[i]) / ry;
                if (dx * dx + dy * dy > 1.0f)
                    return false;
            }
        }
        return true;
    });
}

void RenderTarget::DrawBitmap(const Bitmap& bitmap, const RECT_F& dst, float opacity, const RECT_F* src)
{
    gfx::PixelView sv{const_cast<uint32_t*>(bitmap.Pixels().pixels.data()), bitmap.Width(), bitmap.Height(),
                      bitmap.Width() * 4};
    // Turns edge coordinates into origin and size, as gfx::RectF expects. A null src means the
    // whole bitmap.
    gfx::RectF sr = src ? gfx::RectF{src->left, src->top, src->right - src->left, src->bottom - src->top}
                        : gfx::RectF{0, 0, float(bitmap.Width()), float(bitmap.Height())};
    gfx::DrawScaled(gfx::ViewOf(m_target), sv, sr,
                    {dst.left, dst.top, dst.right - dst.left, dst.bottom - dst.top},
                    unsigned(std::lround(std::clamp(opacity, 0.0f, 1.0f) * 255)), true);
}

// Copies the source area at its own scale into a new bitmap and blurs that in place, so the source
// is unchanged. On failure *out keeps its old value.
HRESULT RenderTarget::MakeGaussianBlur(const Bitmap& source, const RECT_F& sr, float deviation,
                                       std::shared_ptr<Bitmap>* out)
{
    if (!out)
        return E_POINTER;
    // Fractions are cut off, so a width of 10.9 gives 10 and one below 1 gives 0, which
    // CreateBitmap refuses.
    int w = int(sr.right - sr.left), h = int(sr.bottom - sr.top);
    std::shared_ptr<Bitmap> b;
    HRESULT hr = CreateBitmap(w, h, nullptr, 0, DXGI_FORMAT_B8G8R8A8_UNORM, &b);
    if (FAILED(hr))
        return hr;
    gfx::PixelView sv{const_cast<uint32_t*>(source.Pixels().pixels.data()), source.Width(), source.Height(),
                      source.Width() * 4};
    gfx::DrawScaled(gfx::ViewOf(b->Pixels()), sv, {sr.left, sr.top, float(w), float(h)},
                    {0, 0, float(w), float(h)}, 255, true);
    gfx::GaussianBlur(gfx::ViewOf(b->Pixels()), deviation, deviation);
    *out = std::move(b);
    return S_OK;
}

HRESULT RenderTarget::CreateEffect(REFCLSID clsid, std::shared_ptr<Effect>* out)
{
    // The effect's context copies the DPI now; a later SetDpi does not reach it.
    return m_factory->CreateEffect(clsid, out, m_dpiX, m_dpiY);
}

HRESULT RenderTarget::DrawImage(Effect& effect)
{
    return effect.Render(m_target);
}

namespace {

// Shares ownership of the brush, so the object and its users see the same opacity and transform
// changes.
class BrushObject final : public Counted<ID2D1BrushObject>
{
public:
    explicit BrushObject(std::shared_ptr<Brush> b) : m_brush(std::move(b)) {}
    std::shared_ptr<Brush> GetBrush() override { return m_brush; }

private:
    std::shared_ptr<Brush> m_brush;
};

class TargetObject final : public Counted<ID2D1RenderTargetObject>
{
public:
    explicit TargetObject(RenderTarget* t) : m_target(t) {}
    RenderTarget* GetRenderTarget() override { return m_target; }

private:
    // Not owned: holding a reference to this object does not keep the render target alive.
    RenderTarget* m_target;
};

} // namespace

CComPtr<IUnknown> WrapBrush(std::shared_ptr<Brush> brush)
{
    CComPtr<IUnknown> sp;
    if (brush)
        sp.Attach(new BrushObject(std::move(brush)));
    return sp;
}

// Gives null for an object that does not answer to ID2D1BrushObject.
std::shared_ptr<Brush> UnwrapBrush(IUnknown* object)
{
    CComQIPtr<ID2D1BrushObject> sp(object);
    return sp ? sp->GetBrush() : nullptr;
}

CComPtr<IUnknown> WrapRenderTarget(RenderTarget* target)
{
    CComPtr<IUnknown> sp;
    if (target)
        sp.Attach(new TargetObject(target));
    return sp;
}

} // namespace d2d

namespace {
std::atomic<int> g_d2dLevel{2};
}
int GetDirect2DLevel()
{
    return g_d2dLevel;
}
BOOL GetUseWrapDevice()
{
    return FALSE;
}
namespace gfx {
void SetDirect2DLevel(int level)
{
    g_d2dLevel = level;
}
} // namespace gfx

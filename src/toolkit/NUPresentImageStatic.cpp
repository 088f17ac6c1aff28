/*
 * Paints video frames into a KP element. Pixels come either from PresentFrame, which copies them
 * to a back buffer and swaps it to the front, or from a frame object given to SetFrame; _GetSource
 * picks between them. A paint refreshes the render scale and the host window registration, then
 * tries Direct2D where it is available and falls back to a texture drawn with Skia. m_frameLock
 * guards the front buffer for a whole draw and m_bufferLock guards the back buffer; where both are
 * held, the frame lock is taken first.
 */
#include "toolkit/NUPresentImageStatic.h"

#include "BusinessServices/BusinessServices.h"
#include "HostShell/HostShell.h"
#include "NuvaroBase/NuvaroBaseWindows.h"
#include "gfx/SkiaBridge.h"
#include "toolkit/AsyncTask.h"
#include "toolkit/ProcessLife.h"
#include "toolkit/TransparentGradientEffect.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>

namespace presenter {

const CLSID& CLSID_NUPresentImageStatic()
{
    static const CLSID id = com::MakeGuid("{652A212F-F1FC-4065-B5E5-FF66458509F4}");
    return id;
}

// Scale for a w x h picture in a W x H box. Mode 1 fits the whole picture inside; other modes
// cover the box and let the picture overflow. For 100x200 in 400x200 the picture is the narrower
// one, so mode 1 gives 200/200 = 1 (bars at the sides) and the others give 400/100 = 4 (400x800,
// cropped in height).
float FitScale(float w, float h, float W, float H, int nFitMode)
{
    // Keeps the divisions below from a zero divisor; an empty picture or box gets scale 1.
    if (w <= 0 || h <= 0 || W <= 0 || H <= 0)
        return 1.0f;
    bool bNarrower = w / h <= W / H;
    if (nFitMode == 1)
        return bNarrower ? H / h : W / w;
    return bNarrower ? W / w : H / h;
}

} // namespace presenter

namespace {

// These values both choose which brush _CachedBrush creates and form part of its cache key, so
// they must stay distinct.
constexpr LONG kSolidBrush = 5;
constexpr LONG kBitmapBrush = 1;

// The statics exist once per interface type I, not per clsid: a second class id with the same
// interface would get the object made for the first.
template <class I> CComPtr<I> HostCache(const CLSID& clsid)
{
    static std::mutex s_mutex;
    static CComPtr<I>* s_pObject = ui::KeepForProcessLife(new CComPtr<I>);
    std::lock_guard lock(s_mutex);
    // A failed creation leaves the pointer null, so the next call tries again. Callers must cope
    // with a null result.
    if (!*s_pObject)
        FileCoCreateInstance(u"DataServiceLib.dll", clsid, nullptr, 0x17, IidOf<I>(),
                             reinterpret_cast<void**>(&*s_pObject));
    return *s_pObject;
}

CComPtr<IHostD2DResourceCache> ResourceCache()
{
    return HostCache<IHostD2DResourceCache>(hostapi::CLSID_HostD2DResourceCache());
}
CComPtr<IHostD2DOwnerRegistry> OwnerRegistry()
{
    return HostCache<IHostD2DOwnerRegistry>(hostapi::CLSID_HostD2DOwnerRegistry());
}

// The returned pointer is not counted: it is borrowed from the object in pHolder, so the caller
// keeps the holder alive until its drawing is done.
d2d::RenderTarget* TargetOf(IKPCanvas* pCanvas, CComPtr<d2d::ID2D1RenderTargetObject>* pHolder)
{
    if (!pCanvas ||
        FAILED(pCanvas->QueryRenderObject(IidOf<d2d::ID2D1RenderTargetObject>(),
                                          reinterpret_cast<void**>(&*pHolder))) ||
        !*pHolder)
        return nullptr;
    return (*pHolder)->GetRenderTarget();
}

// Scales by s and centres the result in the W x H box. The offsets turn negative when the scaled
// picture is larger: 100x200 at scale 4 in 400x200 gives 0 and (800 - 200) * -0.5 = -300.
d2d::Matrix Placement(float w, float h, float W, float H, float s)
{
    return {s, (w * s - W) * -0.5f, (h * s - H) * -0.5f};
}

} // namespace

CNUPresentImageStatic::CNUPresentImageStatic() = default;

CNUPresentImageStatic::~CNUPresentImageStatic()
{
    // PresentFrame posts closures through m_life that capture a bare this, so the link is revoked
    // before anything else is torn down.
    m_life.Revoke();
    _ReleaseFrames();
}

// The casts matter because each interface has its own base subobject and so its own pointer value.
// No reference is added here.
IUnknown* CNUPresentImageStatic::_QueryFurtherInterface(REFIID riid)
{
    if (riid == IidOf<INUVideoPresent>())
        return static_cast<INUVideoPresent*>(this);
    if (riid == IidOf<ICustomD2DWidget>())
        return static_cast<ICustomD2DWidget*>(this);
    if (riid == IidOf<ICustomGDIWidget>())
        return static_cast<ICustomGDIWidget*>(this);
    return nullptr;
}

// ---- IKPElement ----

STDMETHODIMP CNUPresentImageStatic::SetParent(IKPElement* pParent, INRData* pLayoutParams)
{
    HRESULT hr = TKPCustomControl::SetParent(pParent, pLayoutParams);
    // GetFrameSize multiplies by this scale, so it is worked out now instead of waiting for the
    // first paint.
    _UpdateRenderScale();
    return hr;
}

STDMETHODIMP CNUPresentImageStatic::Destroy()
{
    _ReleaseFrames();
    m_texture.Reset();
    // The cache and the registry were given the addresses of these two members, so the entries
    // must go before the object does. Clearing the window afterwards makes a second Destroy skip
    // this step.
    if (m_hLastHostWnd) {
        if (auto spCache = ResourceCache())
            spCache->RemoveOwner(m_hLastHostWnd, &m_spCachedBitmap);
        if (auto spRegistry = OwnerRegistry())
            spRegistry->RemoveOwner(m_hLastHostWnd, &m_texture);
        m_hLastHostWnd = nullptr;
    }
    return TKPCustomControl::Destroy();
}

STDMETHODIMP CNUPresentImageStatic::SetMetadata(INRData*)
{
    return S_OK;
}

// ---- INUPresentImageStatic ----

STDMETHODIMP CNUPresentImageStatic::SetUseFrameObject(BOOL bUse)
{
    // Picks the source _GetSource reads: the object from SetFrame when 1, the front buffer filled
    // by PresentFrame when 0.
    m_bUseFrameObject = bUse ? 1 : 0;
    return S_OK;
}

STDMETHODIMP CNUPresentImageStatic::SetCallback(INUPresentImageStaticCallback* pCallback)
{
    // Called at the start of a paint, before the size, mode and frame are read; null turns it off.
    m_pCallback = pCallback;
    return S_OK;
}

STDMETHODIMP CNUPresentImageStatic::ClearFrame()
{
    // Both sources go together with what was made from them, so the next paint finds no source and
    // draws nothing until a new frame arrives.
    m_spFrame.reset();
    m_bBitmapCurrent = 0;
    m_spCachedBitmap.reset();
    _ReleaseFrames();
    m_texture.Reset();
    Invalidate(0);
    return S_OK;
}

STDMETHODIMP CNUPresentImageStatic::SetDrawMode(int nMode)
{
    // Mode 0 is the plain draw, 1 the gradient effect and 2 rounded corners, the last two falling
    // back to plain; other values go straight to the software draw. Nothing is invalidated here,
    // so the change shows at the next paint.
    m_nDrawMode = nMode;
    return S_OK;
}

STDMETHODIMP CNUPresentImageStatic::SetOpacity(float fOpacity)
{
    m_fOpacity = fOpacity;
    return S_OK;
}

// The radius is scaled as it is stored, unless scaling is being ignored at that moment. A later
// change of scale therefore needs the setters called again.
#define KH_PRESENTER_RADIUS(Name, index)                                                                     \
    STDMETHODIMP CNUPresentImageStatic::Name(LONG cx, LONG cy)                                               \
    {                                                                                                        \
        SIZE size{cx, cy};                                                                                   \
        if (!Util::KP::DPI::IsScaleIgnore())                                                                 \
            Util::KP::DPI::ScaleSIZE(&size);                                                                 \
        m_radii[index] = size;                                                                               \
        return S_OK;                                                                                         \
    }
// The indices run clockwise from the top left, and _Fill hands them on in the same order.
KH_PRESENTER_RADIUS(SetTopLeftRadius, 0)
KH_PRESENTER_RADIUS(SetTopRightRadius, 1)
KH_PRESENTER_RADIUS(SetBottomRightRadius, 2)
KH_PRESENTER_RADIUS(SetBottomLeftRadius, 3)
#undef KH_PRESENTER_RADIUS

STDMETHODIMP CNUPresentImageStatic::SetScaleFactor(float fScale)
{
    // Multiplied onto the result of FitScale, so 1 keeps the plain fit and 1.1 enlarges the
    // picture by a tenth about its centre.
    m_fScaleFactor = fScale;
    return S_OK;
}

STDMETHODIMP CNUPresentImageStatic::SetLimitRenderWidth(BOOL b)
{
    m_bLimitRenderWidth = b;
    return S_OK;
}

STDMETHODIMP CNUPresentImageStatic::SetMaxRenderWidth(int n)
{
    m_nMaxRenderWidth = n;
    return S_OK;
}

STDMETHODIMP CNUPresentImageStatic::SetFixedRenderWidth(BOOL b)
{
    m_bFixedRenderWidth = b;
    return S_OK;
}

STDMETHODIMP CNUPresentImageStatic::SetVideoSize(int w, int h)
{
    // GetFrameSize reports this size while _IsVertical holds; the draw methods take their
    // dimensions from the frame itself.
    m_nVideoWidth = w;
    m_nVideoHeight = h;
    return S_OK;
}

STDMETHODIMP CNUPresentImageStatic::SetVerticalVideoSupport(BOOL b)
{
    m_bVerticalVideo = b;
    return S_OK;
}

STDMETHODIMP CNUPresentImageStatic::SetFrame(std::shared_ptr<INUPresentImageVideoFrame> spFrame, BOOL bRedraw)
{
    m_spFrame = std::move(spFrame);
    // Forces _GetD2DBitmap to upload the pixels again. An object whose pixels change in place has
    // to be set again, or the cached bitmap keeps being shown.
    m_bBitmapCurrent = 0;
    if (bRedraw)
        Invalidate(0);
    return S_OK;
}

STDMETHODIMP CNUPresentImageStatic::SetFitMode(int n)
{
    m_nFitMode = n;
    return S_OK;
}

STDMETHODIMP CNUPresentImageStatic::SetBlurred(BOOL b)
{
    m_bBlurred = b;
    return S_OK;
}

// ---- INUVideoPresent ----

BOOL CNUPresentImageStatic::PresentFrame(const BYTE* pPixels, int nWidth, int nHeight)
{
    size_t nBytes = 0;
    if (!pPixels || !gfx::CheckedImageBytes(nWidth, nHeight, nWidth * 4, &nBytes))
        return FALSE;
    {
        // The copy holds only the buffer lock, so a paint in progress, which holds the frame lock,
        // doesn't hold it up.
        std::lock_guard lock(m_bufferLock);
        if (!m_spBackBuffer)
            m_spBackBuffer = std::make_shared<PixelBuffer>();
        // The buffer only grows: after a 1280x720 frame (3,686,400 bytes) a 640x360 one (921,600)
        // reuses the same memory.
        if (m_spBackBuffer->nCapacity < nBytes) {
            m_spBackBuffer->pixels.reset(new (std::nothrow) BYTE[nBytes]);
            // On failure the capacity drops to 0 so that the next call allocates again. The front
            // buffer is untouched, so the last picture stays.
            m_spBackBuffer->nCapacity = m_spBackBuffer->pixels ? nBytes : 0;
            if (!m_spBackBuffer->pixels)
                return FALSE;
        }
        // Both strides are width times 4, so the stored rows are packed; _GetSource relies on this
        // for its pitch.
        ARGBOrBitmap_IPP(pPixels, nWidth * 4, m_spBackBuffer->pixels.get(), nWidth * 4, nWidth, nHeight);
        m_spBackBuffer->nWidth = nWidth;
        m_spBackBuffer->nHeight = nHeight;
    }
    {
        // The swap touches both buffers and so needs both locks, in this order; taking them the
        // other way round elsewhere could deadlock. The first swap moves a null front to the back,
        // so the second frame allocates as well, and from the third on the two buffers alternate.
        std::lock_guard frame(m_frameLock);
        std::lock_guard buffer(m_bufferLock);
        std::swap(m_spFrontBuffer, m_spBackBuffer);
    }
    // Posted instead of called directly, so that frames can be delivered from a thread other than
    // the UI thread.
    m_life.PostToUIThread([this] { Invalidate(0); });
    return TRUE;
}

// Tells the supplier of frames what size to render. With a limit of 1280, a 1600x900 element has
// scale 0.8 and reports 1280x720. A fixed width has a height only for 864, 1280 and 1920; others
// report height 0. The scale is the one last computed by SetParent or a paint, so a changed width
// setting counts only after the next of these.
HRESULT CNUPresentImageStatic::GetFrameSize(int* pnWidth, int* pnHeight)
{
    if (!pnWidth || !pnHeight)
        return E_POINTER;
    if (_IsVertical()) {
        *pnWidth = m_nVideoWidth;
        *pnHeight = m_nVideoHeight;
    } else if (m_bFixedRenderWidth) {
        *pnWidth = m_nMaxRenderWidth;
        *pnHeight = m_nMaxRenderWidth == 864    ? 486
                    : m_nMaxRenderWidth == 1280 ? 720
                    : m_nMaxRenderWidth == 1920 ? 1080
                                                : 0;
    } else {
        SIZE size = _ElementSize();
        *pnWidth = int(float(size.cx) * m_fRenderScale);
        *pnHeight = int(float(size.cy) * m_fRenderScale);
    }
    return S_OK;
}

// ---- ICustomD2DWidget ----

HRESULT CNUPresentImageStatic::ReleaseDeviceResources()
{
    // Only the device bitmap is dropped. The frame source stays, and with the flag cleared the
    // next Direct2D paint uploads it again.
    m_spCachedBitmap.reset();
    m_bBitmapCurrent = 0;
    return S_OK;
}

// ---- messages ----

STDMETHODIMP CNUPresentImageStatic::OnMessage(IKPElement* pElement, tagBaseArg* pArg, BOOL* pbHandled,
                                              LRESULT* plResult, BOOL* pbContinue)
{
    switch (kp::msg::Id(pArg)) {
    case KPMsg_Paint:
        return _OnPaint(static_cast<IKPCanvas*>(kp::msg::CanvasPointer(pArg)));
    // Nothing to do, since a paint reads the size afresh; the base class doesn't see this message.
    case KPMsg_SizeChanged:
        return S_OK;
    default:
        return TKPCustomControl::OnMessage(pElement, pArg, pbHandled, plResult, pbContinue);
    }
}

HRESULT CNUPresentImageStatic::_OnPaint(IKPCanvas* pCanvas)
{
    // Comes first so that the callback can still set a frame or change a setting for this very
    // paint.
    if (m_pCallback)
        m_pCallback->OnBeforePaint(this);
    _UpdateRenderScale();
    // Must precede drawing, because _CachedBrush looks brushes up under the window stored here.
    _UpdateBrushOwner();
    // Records the outcome: 0 nothing drawn, 1 plain, 2 gradient, 3 rounded, 4 software.
    m_nLastDrawPath = 0;
    SIZE size = _ElementSize();
    if (size.cx <= 0 || size.cy <= 0 || !pCanvas)
        return S_OK;
    // Stays 0 if the query fails, which leads to the software draw.
    LONG nKind = 0;
    pCanvas->GetRenderKind(&nKind);
    if (GetDirect2DLevel() >= 2 && nKind >= 1) {
        bool bDone = false;
        // Each draw method takes and drops m_frameLock itself, so a new frame may be swapped in
        // between a failed attempt and its fallback.
        switch (m_nDrawMode) {
        case 0:
            bDone = _PlainDraw(pCanvas, false);
            break;
        case 1:
            bDone = _GradientDraw(pCanvas) || _PlainDraw(pCanvas, false);
            break;
        case 2:
            bDone = _PlainDraw(pCanvas, true) || _PlainDraw(pCanvas, false);
            break;
        default:
            break;
        }
        if (!bDone)
            _SoftwareDraw(pCanvas);
    } else {
        _SoftwareDraw(pCanvas);
    }
    return S_OK;
}

// The size is read while the ignore helper is in scope and is also kept in m_sizeElement, which
// the draw methods use instead of asking again.
SIZE CNUPresentImageStatic::_ElementSize()
{
    CDPIScaleIgnoreHelper ignore;
    SIZE size;
    GetSize(&size);
    m_sizeElement = size;
    return size;
}

void CNUPresentImageStatic::_UpdateRenderScale()
{
    SIZE size = _ElementSize();
    // A fixed width scales both ways, while a limit only shrinks. With a maximum of 1280, a 1920
    // wide element gets 0.667 either way, but an 800 wide one gets 1.6 when fixed and 1 when
    // limited. The width test also guards the division.
    if (size.cx > 0 && (m_bFixedRenderWidth || (m_bLimitRenderWidth && m_nMaxRenderWidth < size.cx)))
        m_fRenderScale = float(m_nMaxRenderWidth) / float(size.cx);
    else
        m_fRenderScale = 1.0f;
}

void CNUPresentImageStatic::_UpdateBrushOwner()
{
    HWND hHost = nullptr;
    GetHostHwnd(&hHost);
    // The usual case, left before the two cache lookups with their locks.
    if (hHost == m_hLastHostWnd)
        return;
    auto spCache = ResourceCache();
    auto spRegistry = OwnerRegistry();
    // The old entries were added under the old window, so they are removed before m_hLastHostWnd
    // is overwritten.
    if (m_hLastHostWnd) {
        if (spCache)
            spCache->RemoveOwner(m_hLastHostWnd, &m_spCachedBitmap);
        if (spRegistry)
            spRegistry->RemoveOwner(m_hLastHostWnd, &m_texture);
    }
    m_hLastHostWnd = hHost;
    if (spCache)
        spCache->AddOwner(hHost, &m_spCachedBitmap);
    if (spRegistry)
        spRegistry->AddOwner(hHost, &m_texture);
}

void CNUPresentImageStatic::_ReleaseFrames()
{
    {
        // Draws hold this lock to their end, so the front buffer can't be freed under one. It is
        // released before the next lock is taken, so the two aren't nested here.
        std::lock_guard lock(m_frameLock);
        m_spFrontBuffer.reset();
    }
    std::lock_guard lock(m_bufferLock);
    m_spBackBuffer.reset();
}

// Hands out a borrowed pointer: the caller must hold m_frameLock for as long as it reads the
// pixels, or a swap may give them to the writer.
bool CNUPresentImageStatic::_GetSource(FrameSource* pSource)
{
    if (m_bUseFrameObject) {
        INUPresentImageVideoFrame::Pixels px;
        // Only memory frames have pixels here: textures and shared handles need a GPU.
        if (!m_spFrame || m_spFrame->GetKind() != 1 || !m_spFrame->GetPixels(&px) || !px.pPixels)
            return false;
        size_t nBytes = 0;
        if (!gfx::CheckedImageBytes(px.nWidth, px.nHeight, px.nRowPitch, &nBytes))
            return false;
        *pSource = {px.pPixels, px.nWidth, px.nHeight, px.nRowPitch};
        return true;
    }
    if (!m_spFrontBuffer || !m_spFrontBuffer->pixels || m_spFrontBuffer->nWidth <= 0)
        return false;
    *pSource = {m_spFrontBuffer->pixels.get(), m_spFrontBuffer->nWidth, m_spFrontBuffer->nHeight,
                m_spFrontBuffer->nWidth * 4};
    return true;
}

std::shared_ptr<d2d::Bitmap> CNUPresentImageStatic::_GetD2DBitmap(d2d::RenderTarget* pTarget)
{
    // An unchanged frame object needs no new upload. Buffers from PresentFrame have no such flag
    // and are uploaded at each paint.
    if (m_bUseFrameObject && m_spFrame && m_bBitmapCurrent && m_spCachedBitmap)
        return m_spCachedBitmap;
    FrameSource src;
    if (!_GetSource(&src))
        return nullptr;
    // A bitmap of the same size is refilled in place; only a change of size creates a new one.
    if (m_spCachedBitmap && m_spCachedBitmap->Width() == src.nWidth &&
        m_spCachedBitmap->Height() == src.nHeight) {
        if (FAILED(m_spCachedBitmap->CopyFromMemory(src.pPixels, UINT(src.nPitch))))
            return nullptr;
    } else {
        std::shared_ptr<d2d::Bitmap> spBitmap;
        if (FAILED(pTarget->CreateBitmap(src.nWidth, src.nHeight, src.pPixels, UINT(src.nPitch),
                                         d2d::DXGI_FORMAT_B8G8R8A8_UNORM, &spBitmap)))
            return nullptr;
        m_spCachedBitmap = spBitmap;
    }
    // Set only after the upload succeeded, so a failed one is tried again at the next paint.
    if (m_bUseFrameObject && m_spFrame)
        m_bBitmapCurrent = 1;
    return m_spCachedBitmap;
}

// The key is the host window, the address of m_spCachedBitmap and the kind, matching the owner
// _UpdateBrushOwner registers. A cached brush still carries the bitmap, colour, opacity and
// transform of its last use, so callers set what they need before filling. Without the cache a new
// brush is made for each call.
std::shared_ptr<d2d::Brush> CNUPresentImageStatic::_CachedBrush(d2d::RenderTarget* pTarget, LONG nKind)
{
    auto spCache = ResourceCache();
    CComPtr<IUnknown> spObject;
    if (spCache)
        spCache->GetResource(m_hLastHostWnd, &m_spCachedBitmap, nKind, &spObject);
    if (auto spBrush = d2d::UnwrapBrush(spObject))
        return spBrush;
    std::shared_ptr<d2d::Brush> spBrush;
    if (nKind == kSolidBrush)
        pTarget->CreateSolidColorBrush(0xFF000000, 1.0f, &spBrush);
    else
        pTarget->CreateBitmapBrush(nullptr, &spBrush);
    if (spBrush && spCache)
        spCache->SetResource(m_hLastHostWnd, &m_spCachedBitmap, nKind, d2d::WrapBrush(spBrush));
    return spBrush;
}

void CNUPresentImageStatic::_Fill(d2d::RenderTarget* pTarget, const d2d::RECT_F& rc, const d2d::Brush& brush,
                                  bool bRounded)
{
    if (!bRounded) {
        pTarget->FillRectangle(rc, brush);
        return;
    }
    d2d::RoundedRadii radii;
    // A radius may reach at most half the side: 30x30 in a 200x40 rectangle becomes 30x20. The
    // floor of 0 keeps the upper bound of std::clamp from falling below the lower one when the
    // rectangle is inverted.
    float halfW = std::max(0.0f, (rc.right - rc.left) / 2), halfH = std::max(0.0f, (rc.bottom - rc.top) / 2);
    for (int i = 0; i < 4; ++i) {
        radii.cx[i] = std::clamp(float(m_radii[i].cx), 0.0f, halfW);
        radii.cy[i] = std::clamp(float(m_radii[i].cy), 0.0f, halfH);
    }
    pTarget->FillRoundedRectangle(rc, radii, brush);
}

// Blurs only the middle third in each direction, which keeps the aspect of the source: for
// 1080x1920 the rectangle runs from 360,640 to 720,1280. Returns null on failure, and the callers
// decide what to show then.
std::shared_ptr<d2d::Bitmap> CNUPresentImageStatic::MakeBlurredCrop(d2d::RenderTarget* pTarget,
                                                                    const d2d::Bitmap& source,
                                                                    float fDeviation)
{
    float w = float(source.Width()), h = float(source.Height());
    std::shared_ptr<d2d::Bitmap> spBlurred;
    if (FAILED(
            pTarget->MakeGaussianBlur(source, {w / 3, h / 3, 2 * w / 3, 2 * h / 3}, fDeviation, &spBlurred)))
        return nullptr;
    return spBlurred;
}

bool CNUPresentImageStatic::_BlurBackgroundEnabled()
{
    return business::GetToggle(u"pc_card_vertical_video_blur_background", false) && base::GetOsVersion() > 7;
}

bool CNUPresentImageStatic::_PlainDraw(IKPCanvas* pCanvas, bool bRounded)
{
    // Held to the end, so that the front buffer isn't swapped away while its pixels are uploaded.
    std::lock_guard lock(m_frameLock);
    CComPtr<d2d::ID2D1RenderTargetObject> spHolder;
    // CComPtr overloads & to give the address of its inner pointer, so addressof is needed to pass
    // the holder itself.
    d2d::RenderTarget* pTarget = TargetOf(pCanvas, std::addressof(spHolder));
    if (!pTarget)
        return false;
    std::shared_ptr<d2d::Bitmap> spBitmap = _GetD2DBitmap(pTarget);
    if (!spBitmap || spBitmap->Width() <= 0 || spBitmap->Height() <= 0)
        return false;
    // Starts opaque, so a failed query leaves the factor at 1.
    LONG nCanvasOpacity = 255;
    pCanvas->GetOpacity(&nCanvasOpacity);
    const float o = float(nCanvasOpacity) / 255.0f;
    const float W = float(m_sizeElement.cx), H = float(m_sizeElement.cy);
    const float w = float(spBitmap->Width()), h = float(spBitmap->Height());
    const d2d::RECT_F rcDest{0, 0, W, H};
    auto spFrameBrush = _CachedBrush(pTarget, kBitmapBrush);
    auto spSolid = _CachedBrush(pTarget, kSolidBrush);
    if (!spFrameBrush || !spSolid)
        return false;
    spFrameBrush->SetBitmap(spBitmap);
    spFrameBrush->SetOpacity(m_fOpacity * o);

    if (_IsVertical()) {
        std::shared_ptr<d2d::Bitmap> spBlur =
            _BlurBackgroundEnabled() ? MakeBlurredCrop(pTarget, *spBitmap, 3.0f) : nullptr;
        // The backdrop covers the whole element behind the upright frame; without a blur it is
        // plain black.
        if (spBlur) {
            d2d::Brush back;
            back.kind = d2d::Brush::kBitmap;
            back.SetBitmap(spBlur);
            back.SetOpacity(m_fOpacity * 0.9f);
            float sb = presenter::FitScale(float(spBlur->Width()), float(spBlur->Height()), W, H, 0);
            back.SetTransform(Placement(float(spBlur->Width()), float(spBlur->Height()), W, H, sb));
            _Fill(pTarget, rcDest, back, bRounded);
        } else {
            spSolid->color = 0xFF000000;
            spSolid->SetOpacity(m_fOpacity * o);
            _Fill(pTarget, rcDest, *spSolid, bRounded);
        }
        // Mode 1 fits the frame inside. With a scale factor of 1, 1080x1920 in 1600x900 gets
        // 900/1920 = 0.46875 and is 506.25 wide, so the strip runs from x = 546.875 to 1053.125.
        float s = presenter::FitScale(w, h, W, H, 1) * m_fScaleFactor;
        float x = (W - w * s) / 2;
        spFrameBrush->SetTransform(Placement(w, h, W, H, s));
        _Fill(pTarget, {x, 0, x + w * s, H}, *spFrameBrush, bRounded);
    } else {
        // Fitting inside can leave bars, so black goes down first; a covering frame needs none.
        if (m_nFitMode == 1) {
            spSolid->color = 0xFF000000;
            spSolid->SetOpacity(1.0f);
            _Fill(pTarget, rcDest, *spSolid, bRounded);
        }
        float s = presenter::FitScale(w, h, W, H, m_nFitMode) * m_fScaleFactor;
        d2d::RECT_F rcFill;
        if (m_nFitMode == 1) {
            rcFill = {(W - w * s) / 2, (H - h * s) / 2, (W - w * s) / 2 + w * s, (H - h * s) / 2 + h * s};
        } else {
            // Only the width follows the scaled frame; the height stops at the element. For
            // 800x600 in 1600x900 the scale is 2, the fill is 1600x900, and the transform shifts
            // the picture up by 150 to crop top and bottom alike.
            float x = std::min((W - w * s) / 2, W);
            rcFill = {x, 0, x + w * s, H};
        }
        if (m_bBlurred) {
            std::shared_ptr<d2d::Bitmap> spBlur = MakeBlurredCrop(pTarget, *spBitmap, 25.0f);
            if (!spBlur)
                return false;
            d2d::Brush blur;
            blur.kind = d2d::Brush::kBitmap;
            blur.SetBitmap(spBlur);
            blur.SetOpacity(m_fOpacity * 0.9f);
            float cw = float(spBlur->Width()), ch = float(spBlur->Height());
            // The blurred crop is scaled to cover the whole element, yet only the part inside
            // rcFill is painted.
            blur.SetTransform(Placement(cw, ch, W, H, presenter::FitScale(cw, ch, W, H, 0)));
            _Fill(pTarget, rcFill, blur, bRounded);
        } else {
            spFrameBrush->SetTransform(Placement(w, h, W, H, s));
            _Fill(pTarget, rcFill, *spFrameBrush, bRounded);
        }
    }
    m_nLastDrawPath = bRounded ? 3 : 1;
    return true;
}

bool CNUPresentImageStatic::_GradientDraw(IKPCanvas* pCanvas)
{
    std::lock_guard lock(m_frameLock);
    CComPtr<d2d::ID2D1RenderTargetObject> spHolder;
    d2d::RenderTarget* pTarget = TargetOf(pCanvas, std::addressof(spHolder));
    if (!pTarget)
        return false;
    std::shared_ptr<d2d::Bitmap> spBitmap = _GetD2DBitmap(pTarget);
    if (!spBitmap)
        return false;
    const CLSID& clsid = TransparentGradient::CLSID_TransparentGradientEffect();
    std::shared_ptr<d2d::Effect> spEffect;
    // Creation fails while the effect is unknown to this factory, so it is registered and tried
    // once more; a second failure leaves the frame to the plain draw.
    if (FAILED(pTarget->CreateEffect(clsid, &spEffect))) {
        if (FAILED(TransparentGradient::Register(pTarget->GetFactory().get())) ||
            FAILED(pTarget->CreateEffect(clsid, &spEffect)))
            return false;
    }
    spEffect->SetInput(0, spBitmap);
    // The position is the property index: 0 and 1 carry the element size and 10 the opacity, while
    // the rest are the same at every paint. Inserting a value would shift those after it.
    const float values[14] = {
        float(m_sizeElement.cx), float(m_sizeElement.cy), 0, 0, 0, 0, 0, 0, 1, 1, m_fOpacity, 1, 1, 1};
    for (UINT i = 0; i < 14; ++i)
        spEffect->SetValue(i, values[i]);
    if (FAILED(pTarget->DrawImage(*spEffect)))
        return false;
    m_nLastDrawPath = 2;
    return true;
}

bool CNUPresentImageStatic::_SoftwareDraw(IKPCanvas* pCanvas)
{
    std::lock_guard lock(m_frameLock);
    FrameSource src;
    if (!_GetSource(&src))
        return false;
    const LONG W = m_sizeElement.cx, H = m_sizeElement.cy;
    SIZE sizeTexture;
    // The texture is kept between paints and replaced only when the element's size has changed.
    if (!m_texture.Get() || !GetTextureSize(m_texture.Get(), &sizeTexture) || sizeTexture.cx != W ||
        sizeTexture.cy != H)
        m_texture.Reset(CreateTexture(W, H), true);
    PLTEXTURE pTexture = m_texture.Get();
    if (!pTexture)
        return false;
    SetTextureFilter(pTexture, 0x1000000);
    int nStride = 0;
    auto* pBits = static_cast<BYTE*>(LockTextureBitsEx(pTexture, &nStride));
    if (!pBits)
        return false;
    // A reused texture still holds the last picture; clearing it keeps that from showing if the
    // Skia objects can't be made.
    std::memset(pBits, 0, size_t(nStride) * size_t(H));

    // The frame rows may be padded: the bridge takes packed rows, so copy when needed.
    std::vector<uint32_t> packed;
    const BYTE* pFrame = src.pPixels;
    if (src.nPitch != src.nWidth * 4) {
        packed.resize(size_t(src.nWidth) * size_t(src.nHeight));
        // Copies the pixels of each row and skips its padding: at width 100 and pitch 512, 400
        // bytes are taken and 112 left. The vector is declared outside this block because pFrame
        // points into it until the drawing is done.
        for (int y = 0; y < src.nHeight; ++y)
            std::memcpy(packed.data() + size_t(y) * src.nWidth, src.pPixels + size_t(y) * src.nPitch,
                        size_t(src.nWidth) * 4);
        pFrame = reinterpret_cast<const BYTE*>(packed.data());
    }
    SKBITMAP hTarget = SkiaCreateBitmap(W, H, pBits, 0);
    SKBITMAP hFrame = SkiaCreateBitmap(src.nWidth, src.nHeight, const_cast<BYTE*>(pFrame), 1);
    SKGRAPHICS hGraphics = GraphicsBySKBitmap(hTarget);
    SKPAINT hPaint = SkiaCreatePaint();
    if (hGraphics && hPaint) {
        SkiaSetResizeMethod(hGraphics, 4);
        SkiaRect rcAll{0, 0, float(W), float(H)};
        SkiaSetColorPaint(hPaint, 0xFF000000);
        SkiaFillRectangleGraphics(hGraphics, &rcAll, hPaint, 0);
        const float w = float(src.nWidth), h = float(src.nHeight);
        SKPAINT hPlain = SkiaCreatePaint();
        if (_IsVertical() && _BlurBackgroundEnabled()) {
            SKIMAGEFILTER hBlur = SkiaImageBlurFilter(81.0f, 81.0f);
            SkiaSetImageFilter(hPaint, hBlur);
            // SkiaRect holds x, y, width and height, unlike the edges of RECT_F, so this is the
            // same middle third as in MakeBlurredCrop: 360, 640, 360, 640 for 1080x1920.
            SkiaRect rcMiddle{w / 3, h / 3, w / 3, h / 3};
            SkiaDrawBitmapGraphics1(hGraphics, hFrame, &rcMiddle, &rcAll, hPaint, 3);
            SkiaDeleteImageFilter(hBlur);
            float s = presenter::FitScale(w, h, float(W), float(H), 1);
            SkiaRect rcFrame{(float(W) - w * s) / 2, 0, w * s, float(H)};
            SkiaDrawBitmapGraphics1(hGraphics, hFrame, nullptr, &rcFrame, hPlain, 3);
        } else if (m_bBlurred) {
            SKIMAGEFILTER hBlur = SkiaImageBlurFilter(81.0f, 81.0f);
            SkiaSetImageFilter(hPaint, hBlur);
            float s = presenter::FitScale(w, h, float(W), float(H), m_nFitMode) * m_fScaleFactor;
            SkiaRect rcFrame{(float(W) - w * s) / 2, (float(H) - h * s) / 2, w * s, h * s};
            SkiaDrawBitmapGraphics1(hGraphics, hFrame, nullptr, &rcFrame, hPaint, 3);
            SkiaDeleteImageFilter(hBlur);
        } else {
            // Fit inside keeping the aspect: by width first, then limited by the height.
            float dw = float(W), dh = float(W) * h / w;
            // For 100x200 in 400x200 the width gives 400x800, which is too high, so the height
            // decides: 100x200, placed at x = 150.
            if (dh > float(H)) {
                dh = float(H);
                dw = float(H) * w / h;
            }
            SkiaRect rcFrame{(float(W) - dw) / 2, (float(H) - dh) / 2, dw, dh};
            SkiaDrawBitmapGraphics1(hGraphics, hFrame, nullptr, &rcFrame, hPlain, 3);
        }
        SkiaDeletePaint(hPlain);
        SkiaSaveGraphics(hGraphics);
    }
    SkiaDeletePaint(hPaint);
    // The graphics was made from hTarget, and hTarget over the texture's bits, so they are deleted
    // in that order while the bits are still locked.
    SkiaDeleteGraphics(hGraphics);
    SkiaDeleteBitmap(hFrame);
    SkiaDeleteBitmap(hTarget);
    RECT rc{0, 0, W, H};
    pCanvas->DrawTexture(pTexture, &rc, nullptr, 255);
    UnlockTextureBits(pTexture);
    m_nLastDrawPath = 4;
    return true;
}

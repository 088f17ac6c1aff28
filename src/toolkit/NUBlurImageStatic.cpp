/*
 * Shows a blurred picture that is decoded in a posted task and then cropped to the element when
 * painted. SetImagePath and SetImageSource pack the current size and radii into a request and give
 * it to a new decoder, whose task draws into a memory bitmap, publishes it under a lock and
 * reports back on the UI thread. That report invalidates the element, and the next paint fetches
 * the bitmap without waiting and draws it through Direct2D or, failing that, a texture. Size and
 * radii are read only when a decode starts, so they must be set before the picture.
 */
#include "toolkit/NUBlurImageStatic.h"

#include "gfx/D2D.h"
#include "gfx/Plume.h"
#include "gfx/SkiaBridge.h"
#include "toolkit/SkiaBitmapEx.h"

#include <algorithm>
#include <cstring>

// ---- CMemHDC ----

CMemHDC::CMemHDC(int nWidth, int nHeight)
{
    BITMAPINFO info;
    info.bmiHeader.biSize = 40;
    info.bmiHeader.biWidth = nWidth;
    info.bmiHeader.biHeight = -nHeight; // top-down rows
    info.bmiHeader.biPlanes = 1;
    // At 32 bits a row takes exactly width * 4 bytes with no padding. The painting code relies on
    // this when it computes strides and row offsets from the width alone.
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    m_hBitmap = gdi::CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &m_pBits, nullptr, 0);
    if (!m_hBitmap)
        return;
    // The bitmap is useless here without a DC, so a failure at this step gives it back at once and
    // clears the handle, which keeps the destructor from deleting it a second time.
    m_hDC = gdi::CreateCompatibleDC(nullptr);
    if (!m_hDC) {
        gdi::DeleteObject(m_hBitmap);
        m_hBitmap = nullptr;
        return;
    }
    // The DC's former bitmap is kept because GDI does not delete a bitmap that is still selected
    // into a DC; the destructor puts the old one back first.
    m_hOld = gdi::SelectObject(m_hDC, m_hBitmap);
    m_nWidth = nWidth;
    m_nHeight = nHeight;
}

CMemHDC::~CMemHDC()
{
    if (m_hDC)
        gdi::SelectObject(m_hDC, m_hOld);
    if (m_hBitmap)
        gdi::DeleteObject(m_hBitmap);
    if (m_hDC)
        gdi::DeleteDC(m_hDC);
}

namespace NUDetail {

// Keeps the full source width and takes a centered band of rows with the target's proportions. For
// a 1920x1080 source and a 300x100 target, m is 100 * 1920 / 300 = 640 and top is (1080 - 640) / 2
// = 220, giving rows 220 to 860. The product is formed in 64 bits so large sizes do not overflow,
// and a target width of 0 or less returns the whole source instead of dividing by it.
RECT CenterCropRect(int srcW, int srcH, int tW, int tH)
{
    if (tW <= 0)
        return RECT{0, 0, srcW, srcH};
    int m = int(int64_t(tH) * srcW / tW);
    int top = int((srcH - m) * 0.5);
    return RECT{0, top, srcW, srcH - top};
}

// Stores a weak reference to the new object in itself, which Start needs to hand the task a
// reference that does not keep the decoder alive. A decoder made without this step would have an
// expired one, and _Run would return at once.
std::shared_ptr<CNUBlurImageStaticDecoder>
CNUBlurImageStaticDecoder::Create(NUBlurImageStaticDecoderCallback* pCallback)
{
    std::shared_ptr<CNUBlurImageStaticDecoder> sp(new CNUBlurImageStaticDecoder);
    sp->m_wpSelf = sp;
    sp->m_pCallback = pCallback;
    return sp;
}

// The UI-thread step of _Run tests this pointer just before calling it, so clearing it on the UI
// thread also silences a result that is already on its way.
void CNUBlurImageStaticDecoder::ClearCallback()
{
    m_pCallback = nullptr;
}

// _Run looks at the token once, after the drawing, so a cancel there keeps the result from being
// published but does not cut the drawing short. It can also come after that check, which is why
// the control clears the callback as well.
void CNUBlurImageStaticDecoder::Cancel()
{
    if (m_spToken)
        m_spToken->Cancel();
}

// Cancels the decoder's earlier task, then gives the new one its own token, so the two cannot be
// confused. The request is captured by value and the decoder weakly: the task works on a fixed set
// of parameters, and dropping the decoder is enough to abandon it.
bool CNUBlurImageStaticDecoder::Start(const Request& request)
{
    Cancel();
    m_spToken = std::make_shared<nu_async::TaskToken>(this);
    std::weak_ptr<CNUBlurImageStaticDecoder> wpSelf = m_wpSelf;
    std::shared_ptr<nu_async::TaskToken> spToken = m_spToken;
    return PostAsyncTask([wpSelf, spToken, request] { _Run(wpSelf, spToken, request); }, 4);
}

// Called while painting, so it tries the lock and never waits. A false return means the task is
// storing its result at this moment; nothing is lost, because the task then has the element
// invalidated and painted again.
bool CNUBlurImageStaticDecoder::TryGetResult(std::shared_ptr<CMemHDC>* pspBitmap, bool* pbHasPicture)
{
    std::unique_lock lock(m_lock, std::try_to_lock);
    if (!lock.owns_lock())
        return false;
    *pspBitmap = m_spResult;
    *pbHasPicture = m_spPicture != nullptr;
    return true;
}

void CNUBlurImageStaticDecoder::_Run(std::weak_ptr<CNUBlurImageStaticDecoder> wpSelf,
                                     std::shared_ptr<nu_async::TaskToken> spToken, Request request)
{
    if (wpSelf.expired())
        return;
    auto spDib = std::make_shared<CMemHDC>(request.sizeTarget.cx, request.sizeTarget.cy);
    std::shared_ptr<SkiaEx::SkiaBitmapEx> spPicture;
    // An empty path skips the drawing but still publishes a bitmap and reports completion, with
    // the picture flag false.
    if (spDib->IsValid() && !request.strPath.empty()) {
        spPicture = std::make_shared<SkiaEx::SkiaBitmapEx>(request.strPath.c_str());
        if (!spPicture->IsValid())
            return; // an unreadable picture leaves the previous result in place
        SKBITMAP hPicture = spPicture->GetBitmap()->Get();
        int w = SkiaGetWidthBitmap(hPicture), h = SkiaGetHeightBitmap(hPicture);
        if (w > 0 && h > 0) {
            SKBITMAP hTarget = SkiaCreateBitmap(spDib->Width(), spDib->Height(), spDib->Bits(), 0);
            SKGRAPHICS hGraphics = GraphicsBySKBitmap(hTarget);
            SKPAINT hPaint = SkiaCreatePaint();
            SKIMAGEFILTER hBlur = SkiaImageBlurFilter(float(request.nRadiusX), float(request.nRadiusY));
            SkiaSetImageFilter(hPaint, hBlur);
            SkiaSetAlphaPaint(hPaint, 255);
            RECT rcSource = CenterCropRect(w, h, request.sizeTarget.cx, request.sizeTarget.cy);
            SkiaRect src = ToSkiaRect(rcSource);
            SkiaRect dst{0, 0, float(request.sizeTarget.cx), float(request.sizeTarget.cy)};
            SkiaDrawBitmapGraphics1(hGraphics, hPicture, &src, &dst, hPaint, request.nDrawValue);
            if (request.bDarken) {
                SKPAINT hFill = SkiaCreatePaint();
                // Black at alpha 0xAA, 170 of 255, hides two thirds of what lies beneath, so a
                // white channel of 255 comes out at about 85.
                SkiaSetColorPaint(hFill, 0xAA000000);
                SkiaFillRectangleGraphics(hGraphics, &dst, hFill, 12);
                SkiaDeletePaint(hFill);
            }
            SkiaDrawToHDC(hGraphics, spDib->GetDC(), 0, 0);
            SkiaDeleteImageFilter(hBlur);
            SkiaDeletePaint(hPaint);
            SkiaDeleteGraphics(hGraphics);
            SkiaDeleteBitmap(hTarget);
        }
    }
    if (spToken->IsCancelled())
        return;
    // The strong reference is taken only now, for the short time of storing the result. While the
    // picture is being drawn the control can drop the decoder freely.
    auto spSelf = wpSelf.lock();
    if (!spSelf)
        return;
    bool bHasPicture = spPicture && spDib->IsValid();
    {
        // Picture and bitmap change together under the lock, so TryGetResult cannot pair a new
        // bitmap with the flag of an older picture.
        std::lock_guard lock(spSelf->m_lock);
        spSelf->m_spPicture = spPicture;
        spSelf->m_spResult = spDib;
    }
    spSelf.reset();
    // The strong reference is gone by now and the posted step locks the weak one again, so a
    // decoder that was replaced in the meantime is not called. Reading m_pCallback on the UI
    // thread puts it in order with ClearCallback without a lock.
    SwitchToUIThread([wpSelf, bHasPicture] {
        auto sp = wpSelf.lock();
        if (sp && sp->m_pCallback)
            sp->m_pCallback->OnDecodeFinished(bHasPicture);
    });
}

} // namespace NUDetail

// ---- CNUBlurImageStatic ----

CNUBlurImageStatic::CNUBlurImageStatic() = default;

// The task may hold the decoder for a moment longer than this control does, so releasing it is not
// enough: the callback has to be cleared too, or a late result would call into a destroyed
// control.
CNUBlurImageStatic::~CNUBlurImageStatic()
{
    if (m_spDecoder) {
        m_spDecoder->Cancel();
        m_spDecoder->ClearCallback();
        m_spDecoder.reset();
    }
}

STDMETHODIMP CNUBlurImageStatic::SetParent(IKPElement* pParent, INRData* pLayoutParams)
{
    TKPCustomControl::SetParent(pParent, pLayoutParams);
    return S_OK;
}

STDMETHODIMP CNUBlurImageStatic::SetMetadata(INRData* pMetadata)
{
    return pMetadata ? S_OK : S_FALSE;
}

STDMETHODIMP CNUBlurImageStatic::GetImagePath(BSTR* pbstrPath)
{
    if (!pbstrPath)
        return E_INVALIDARG;
    *pbstrPath = m_bstrImagePath.Copy();
    return S_OK;
}

STDMETHODIMP CNUBlurImageStatic::SetImagePath(LPCWSTR pszPath)
{
    if (!pszPath)
        return E_FAIL;
    std::u16string_view path(pszPath);
    // Setting the same path again starts nothing, even if size or radii have changed since.
    // m_bHasPath tells a path never set from an empty one, so a first call with an empty string
    // still goes through.
    if (m_bHasPath && m_bstrImagePath.View() == path)
        return S_OK;
    m_bstrImagePath = CComBSTR(path);
    m_bHasPath = true;
    _RestartDecoding({std::u16string(path), m_sizeTarget, m_nRadiusX, m_nRadiusY, true, 3});
    return S_OK;
}

STDMETHODIMP CNUBlurImageStatic::SetImageSource(IUnknown* pSource)
{
    // The framework's objects belong to the UI thread: the source's picture is
    // named here and decoded by the task like a path, undarkened.
    std::u16string strPath;
    CComQIPtr<IKPImage> spImage(pSource);
    CComBSTR bstr;
    if (spImage && SUCCEEDED(spImage->GetPath(&bstr)))
        strPath = bstr.Str();
    _RestartDecoding({strPath, m_sizeTarget, m_nRadiusX, m_nRadiusY, false, 1});
    return S_OK;
}

// Takes effect with the next decode; the bitmap on screen stays as it is. The radii are scaled for
// DPI in every case, while SetTargetSize leaves its values alone when scaling is ignored.
STDMETHODIMP CNUBlurImageStatic::SetBlurRadius(UINT x, UINT y)
{
    m_nRadiusX = Util::KP::DPI::ScaleUINT(x);
    m_nRadiusY = Util::KP::DPI::ScaleUINT(y);
    return S_OK;
}

STDMETHODIMP CNUBlurImageStatic::SetCallback(nu_image::NUImageCallback* pCallback)
{
    m_pCallback = pCallback;
    return S_OK;
}

// Region bitmaps are not supported: a valid pointer gets E_FAIL and its target is left untouched,
// so callers must not read it.
STDMETHODIMP CNUBlurImageStatic::GetRegionBitmap(LONG, LONG, LONG, LONG, HBITMAP* ph)
{
    return ph ? E_FAIL : E_POINTER;
}

STDMETHODIMP CNUBlurImageStatic::GetRegionBitmap2(LONG, LONG, LONG, LONG, HBITMAP* ph)
{
    return ph ? E_FAIL : E_POINTER;
}

STDMETHODIMP CNUBlurImageStatic::GetTargetSize(SIZE* pSize)
{
    if (!pSize)
        return E_INVALIDARG;
    *pSize = m_sizeTarget;
    if (!Util::KP::DPI::IsScaleIgnore())
        Util::KP::DPI::UnscaleSIZE(pSize);
    return S_OK;
}

// Stores device pixels, which GetTargetSize converts back. The size sets the dimensions of the
// decoded bitmap, not of the element, and counts from the next decode on.
STDMETHODIMP CNUBlurImageStatic::SetTargetSize(LONG cx, LONG cy)
{
    SIZE size{cx, cy};
    if (!Util::KP::DPI::IsScaleIgnore())
        Util::KP::DPI::ScaleSIZE(&size);
    m_sizeTarget = size;
    return S_OK;
}

STDMETHODIMP CNUBlurImageStatic::GetMargins(RECT* pMargins)
{
    if (!pMargins)
        return E_INVALIDARG;
    *pMargins = m_rcMargins;
    if (!Util::KP::DPI::IsScaleIgnore())
        Util::KP::DPI::UnscaleRECT(pMargins);
    return S_OK;
}

// The margins cut into the decoded bitmap when it is painted, so a change needs no new decode. It
// does not invalidate the element either and shows with the next paint.
STDMETHODIMP CNUBlurImageStatic::SetMargins(LONG left, LONG top, LONG right, LONG bottom)
{
    RECT rc{left, top, right, bottom};
    if (!Util::KP::DPI::IsScaleIgnore())
        Util::KP::DPI::ScaleRECT(&rc);
    m_rcMargins = rc;
    return S_OK;
}

STDMETHODIMP CNUBlurImageStatic::OnMessage(IKPElement* pElement, tagBaseArg* pArg, BOOL* pbHandled,
                                           LRESULT* plResult, BOOL* pbContinue)
{
    if (kp::msg::Id(pArg) == KPMsg_Paint)
        return _OnPaint(static_cast<IKPCanvas*>(kp::msg::CanvasPointer(pArg)));
    return TKPCustomControl::OnMessage(pElement, pArg, pbHandled, plResult, pbContinue);
}

// Runs on the UI thread, posted by _Run. The flag is ignored, so listeners are told of a finished
// decode even when it had no picture.
void CNUBlurImageStatic::OnDecodeFinished(bool)
{
    Invalidate(0);
    if (m_pCallback)
        m_pCallback->OnImageReady(this);
}

// Uses a fresh decoder for each request, so a late result of the old one cannot overwrite the new.
// The new decoder has no bitmap yet, and _OnPaint draws nothing until its task has published one.
void CNUBlurImageStatic::_RestartDecoding(const NUDetail::CNUBlurImageStaticDecoder::Request& request)
{
    if (m_spDecoder) {
        m_spDecoder->ClearCallback();
        m_spDecoder->Cancel();
    }
    m_spDecoder = NUDetail::CNUBlurImageStaticDecoder::Create(this);
    ++m_nDecodesStarted;
    m_spDecoder->Start(request);
}

HRESULT CNUBlurImageStatic::_OnPaint(IKPCanvas* pCanvas)
{
    if (!m_spDecoder)
        return E_FAIL;
    std::shared_ptr<CMemHDC> spResult;
    bool bHasPicture = false;
    if (!m_spDecoder->TryGetResult(&spResult, &bHasPicture) || !spResult || !spResult->IsValid() ||
        m_bstrImagePath.IsEmpty() || !pCanvas)
        return S_OK;
    SIZE size;
    {
        // The helper lives only inside this block, so the size alone is read with scaling ignored
        // and fits the bitmap, whose size is in device pixels too.
        CDPIScaleIgnoreHelper ignore;
        GetSize(&size);
    }
    const LONG W = size.cx, H = size.cy;
    if (W <= 0 || H <= 0)
        return S_OK;
    RECT rc{m_rcMargins.left, m_rcMargins.top, spResult->Width() - m_rcMargins.right,
            spResult->Height() - m_rcMargins.bottom};
    LONG w = rc.right - rc.left, h = rc.bottom - rc.top;
    if (w <= 0 || h <= 0)
        return S_OK;
    // Trims the longer side so the source gets the element's proportions and is not stretched.
    // With a 400x100 source and a 200x100 element, 4 > 2, the excess is 400 - 100 * 200 / 100 =
    // 200, and 100 columns go from each side. With 200x200 the other branch takes 50 rows from top
    // and bottom. An odd excess leaves one pixel over, since the halves round down.
    if (double(w) / h > double(W) / H) {
        LONG excess = w - LONG(int64_t(h) * W / H);
        rc.left += excess / 2;
        rc.right -= excess / 2;
    } else {
        LONG excess = h - LONG(int64_t(w) * H / W);
        rc.top += excess / 2;
        rc.bottom -= excess / 2;
    }
    m_rcLastSource = rc;

    LONG nKind = 0;
    pCanvas->GetRenderKind(&nKind);
    // The direct route scales on the render target and applies the canvas opacity itself. If the
    // render object or its bitmap cannot be had, control falls through to the texture route below.
    if ((GetUseWrapDevice() || GetDirect2DLevel() > 1) && nKind >= 1) {
        CComPtr<d2d::ID2D1RenderTargetObject> spHolder;
        if (SUCCEEDED(pCanvas->QueryRenderObject(IidOf<d2d::ID2D1RenderTargetObject>(),
                                                 reinterpret_cast<void**>(&spHolder))) &&
            spHolder) {
            d2d::RenderTarget* pTarget = spHolder->GetRenderTarget();
            std::shared_ptr<d2d::Bitmap> spBitmap;
            if (SUCCEEDED(pTarget->CreateBitmap(spResult->Width(), spResult->Height(), spResult->Bits(),
                                                UINT(spResult->Width() * 4), d2d::DXGI_FORMAT_B8G8R8A8_UNORM,
                                                &spBitmap))) {
                LONG nOpacity = 255;
                pCanvas->GetOpacity(&nOpacity);
                d2d::RECT_F src{float(rc.left), float(rc.top), float(rc.right), float(rc.bottom)};
                pTarget->DrawBitmap(*spBitmap, {0, 0, float(W), float(H)}, float(nOpacity) / 255.0f, &src);
                return S_OK;
            }
        }
    }
    CMemHDC memory(W, H);
    if (!memory.IsValid())
        return S_OK;
    // Both Skia bitmaps are laid over existing pixel memory, so the scaled picture ends up in
    // memory.Bits(), where the copy below reads it. That memory has to outlive them.
    SKBITMAP hTarget = SkiaCreateBitmap(W, H, memory.Bits(), 0);
    SKBITMAP hSource = SkiaCreateBitmap(spResult->Width(), spResult->Height(), spResult->Bits(), 0);
    SKGRAPHICS hGraphics = GraphicsBySKBitmap(hTarget);
    SKPAINT hPaint = SkiaCreatePaint();
    SkiaRect src = ToSkiaRect(rc), dst{0, 0, float(W), float(H)};
    SkiaDrawBitmapGraphics1(hGraphics, hSource, &src, &dst, hPaint, 3);
    SkiaDeletePaint(hPaint);
    SkiaDeleteGraphics(hGraphics);
    SkiaDeleteBitmap(hSource);
    SkiaDeleteBitmap(hTarget);
    PLTEXTURE pTexture = CreateTextureEx(W, H, 32, 0);
    SIZE sizeTexture;
    // The copy writes H rows of W pixels, so a texture that came out in another size is not used
    // and nothing is drawn.
    if (pTexture && GetTextureSize(pTexture, &sizeTexture) && sizeTexture.cx == W && sizeTexture.cy == H) {
        int nStride = 0;
        if (BYTE* pBits = static_cast<BYTE*>(LockTextureBitsEx(pTexture, &nStride))) {
            // Copied row by row because the texture's stride may be larger than W * 4, the row
            // length of the memory bitmap.
            for (LONG y = 0; y < H; ++y)
                std::memcpy(pBits + size_t(y) * nStride, memory.Bits() + size_t(y) * W * 4, size_t(W) * 4);
            SetTextureFilter(pTexture, 0x1000000);
            UnlockTextureBits(pTexture);
        }
        RECT rcElement{0, 0, W, H};
        pCanvas->DrawTexture(pTexture, &rcElement, nullptr, 255);
    }
    ReleaseTexture(pTexture);
    return S_OK;
}

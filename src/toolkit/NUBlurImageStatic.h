// CNUBlurImageStatic: the blurred image, a custom control of the KP framework
// that layouts create by class id. It shows a picture blurred and darkened (the
// cinema player's backdrop): decoding, blurring and cropping run as a task of
// the host's async task service (kind 4) into a bitmap of a fixed target size;
// the result returns to the UI thread and each paint crops it to the element's
// aspect. The control lives on the UI thread and is owned by its element tree;
// its decoder is shared with the task that runs it.
#pragma once

#include "com/Bstr.h"
#include "gfx/Gdi.h"
#include "module/ModuleLockRef.h"
#include "toolkit/AsyncTask.h"
#include "toolkit/KPCustomControl.h"

#include <memory>
#include <mutex>

struct INUBlurImageStatic;

namespace nu_image {
struct NUImageCallback
{
    virtual void OnImageReady(INUBlurImageStatic* pImage) = 0;
};
} // namespace nu_image

struct INUBlurImageStatic : IKPControl
{
    STDMETHOD(GetImagePath)(BSTR* pbstrPath) = 0;
    STDMETHOD(SetImagePath)(LPCWSTR pszPath) = 0;
    STDMETHOD(SetImageSource)(IUnknown* pSource) = 0;
    STDMETHOD(SetBlurRadius)(UINT nRadiusX, UINT nRadiusY) = 0;
    STDMETHOD(SetCallback)(nu_image::NUImageCallback* pCallback) = 0;
    STDMETHOD(GetRegionBitmap)(LONG left, LONG top, LONG right, LONG bottom, HBITMAP* phBitmap) = 0;
    STDMETHOD(GetRegionBitmap2)(LONG left, LONG top, LONG right, LONG bottom, HBITMAP* phBitmap) = 0;
    STDMETHOD(GetTargetSize)(SIZE* pSize) = 0;
    STDMETHOD(SetTargetSize)(LONG cx, LONG cy) = 0;
    STDMETHOD(GetMargins)(RECT* pMargins) = 0;
    STDMETHOD(SetMargins)(LONG left, LONG top, LONG right, LONG bottom) = 0;
};
KH_DECLARE_IID(INUBlurImageStatic, "{42A224A3-270B-4873-8221-4AFF34419074}");

// A memory device context with a 32-bit top-down DIB section selected into it.
// An owner: not copyable; frees the DC and the DIB.
class CMemHDC
{
public:
    CMemHDC(int nWidth, int nHeight);
    CMemHDC(const CMemHDC&) = delete;
    CMemHDC& operator=(const CMemHDC&) = delete;
    ~CMemHDC();
    bool IsValid() const { return m_hDC && m_hBitmap; }
    HDC GetDC() const { return m_hDC; }
    int Width() const { return m_nWidth; }
    int Height() const { return m_nHeight; }
    BYTE* Bits() const { return static_cast<BYTE*>(m_pBits); }

private:
    HDC m_hDC = nullptr;
    HBITMAP m_hBitmap = nullptr;
    HBITMAP m_hOld = nullptr;
    void* m_pBits = nullptr;
    int m_nWidth = 0;
    int m_nHeight = 0;
};

namespace NUDetail {

struct NUBlurImageStaticDecoderCallback
{
    virtual void OnDecodeFinished(bool bHasPicture) = 0;
};

// The centred crop of a source into the target's aspect (left, top, right, bottom).
RECT CenterCropRect(int nSourceWidth, int nSourceHeight, int nTargetWidth, int nTargetHeight);

class CNUBlurImageStaticDecoder
{
public:
    struct Request
    {
        std::u16string strPath;
        SIZE sizeTarget;
        UINT nRadiusX = 0;
        UINT nRadiusY = 0;
        bool bDarken = true; // pictures from a path are darkened; from a source object they are not
        int nDrawValue = 3;
    };

    static std::shared_ptr<CNUBlurImageStaticDecoder> Create(NUBlurImageStaticDecoderCallback* pCallback);
    void ClearCallback();
    void Cancel();
    // Cancels the previous token and posts one task for the request.
    bool Start(const Request& request);
    // The result when the lock can be taken at once; false otherwise (the paint skips).
    bool TryGetResult(std::shared_ptr<CMemHDC>* pspBitmap, bool* pbHasPicture);

private:
    CNUBlurImageStaticDecoder() = default;
    static void _Run(std::weak_ptr<CNUBlurImageStaticDecoder> wpSelf,
                     std::shared_ptr<nu_async::TaskToken> spToken, Request request);

    std::shared_ptr<CMemHDC> m_spResult;
    std::shared_ptr<void> m_spPicture; // the loaded picture the result was made from
    std::mutex m_lock;
    NUBlurImageStaticDecoderCallback* m_pCallback = nullptr; // UI thread only
    std::shared_ptr<nu_async::TaskToken> m_spToken;
    std::weak_ptr<CNUBlurImageStaticDecoder> m_wpSelf;
    CModuleLockRef m_moduleLock; // its tasks reach it from the worker thread
};

} // namespace NUDetail

class CNUBlurImageStatic : public TKPCustomControl<INUBlurImageStatic>,
                           public NUDetail::NUBlurImageStaticDecoderCallback
{
public:
    CNUBlurImageStatic();
    ~CNUBlurImageStatic() override;

    // IKPElement
    STDMETHOD(SetParent)(IKPElement* pParent, INRData* pLayoutParams) override;
    STDMETHOD(SetMetadata)(INRData* pMetadata) override;

    // INUBlurImageStatic
    STDMETHOD(GetImagePath)(BSTR* pbstrPath) override;
    STDMETHOD(SetImagePath)(LPCWSTR pszPath) override;
    STDMETHOD(SetImageSource)(IUnknown* pSource) override;
    STDMETHOD(SetBlurRadius)(UINT nRadiusX, UINT nRadiusY) override;
    STDMETHOD(SetCallback)(nu_image::NUImageCallback* pCallback) override;
    STDMETHOD(GetRegionBitmap)(LONG left, LONG top, LONG right, LONG bottom, HBITMAP* phBitmap) override;
    STDMETHOD(GetRegionBitmap2)(LONG left, LONG top, LONG right, LONG bottom, HBITMAP* phBitmap) override;
    STDMETHOD(GetTargetSize)(SIZE* pSize) override;
    STDMETHOD(SetTargetSize)(LONG cx, LONG cy) override;
    STDMETHOD(GetMargins)(RECT* pMargins) override;
    STDMETHOD(SetMargins)(LONG left, LONG top, LONG right, LONG bottom) override;

    // IKPMessageHandler
    STDMETHOD(OnMessage)
    (IKPElement* pElement, tagBaseArg* pArg, BOOL* pbHandled, LRESULT* plResult, BOOL* pbContinue) override;

    // NUBlurImageStaticDecoderCallback
    void OnDecodeFinished(bool bHasPicture) override;

    // The source rectangle the last paint cropped from the result (for tests).
    RECT GetLastSourceRect() const { return m_rcLastSource; }
    int GetDecodesStarted() const { return m_nDecodesStarted; }

private:
    void _RestartDecoding(const NUDetail::CNUBlurImageStaticDecoder::Request& request);
    HRESULT _OnPaint(IKPCanvas* pCanvas);

    CComBSTR m_bstrImagePath;
    bool m_bHasPath = false;
    UINT m_nRadiusX = 30;
    UINT m_nRadiusY = 30;
    SIZE m_sizeTarget{800, 170};
    RECT m_rcMargins;
    nu_image::NUImageCallback* m_pCallback = nullptr;
    std::shared_ptr<NUDetail::CNUBlurImageStaticDecoder> m_spDecoder;
    RECT m_rcLastSource;
    int m_nDecodesStarted = 0;
};

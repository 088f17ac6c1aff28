// CNUPresentImageStatic: the video-frame and image presenter, a custom control
// of the KP framework that layouts create by class id and that shows a stream
// of frames inside an element. Frames come as frame objects
// (INUPresentImageVideoFrame) or as 32-bit pixel frames pushed from any thread
// through INUVideoPresent::PresentFrame; painting runs on the UI thread through
// Direct2D (plain, gradient or rounded) or the software path into a Plume
// texture. Owned by its element tree.
#pragma once

#include "gfx/D2D.h"
#include "gfx/Plume.h"
#include "hostapi/HostD2DResourceCache.h"
#include "toolkit/KPCustomControl.h"
#include "toolkit/LifeToken.h"

#include <memory>
#include <mutex>

struct INUPresentImageStatic;

struct INUPresentImageStaticCallback
{
    virtual void OnBeforePaint(INUPresentImageStatic* pPresenter) = 0;
};

// One video frame as the producer keeps it. Kind 1: pixels in memory; kind 0:
// a Direct3D texture or a shared texture handle (none exist on this platform).
struct INUPresentImageVideoFrame
{
    struct Pixels
    {
        int nHeight = 0;
        int nWidth = 0;
        const BYTE* pPixels = nullptr; // BGRA, premultiplied
        int nRowPitch = 0;             // bytes, at least 4 x width
    };
    virtual ~INUPresentImageVideoFrame() = default;
    virtual int GetKind() = 0;
    virtual HANDLE GetSharedHandle() = 0;
    virtual bool GetPixels(Pixels* pPixels) = 0;
    virtual IUnknown* GetTexture() = 0;
    virtual void KeepTexture(IUnknown* pTexture) = 0;
};

struct INUPresentImageStatic : IKPControl
{
    STDMETHOD(SetUseFrameObject)(BOOL bUse) = 0;
    STDMETHOD(SetCallback)(INUPresentImageStaticCallback* pCallback) = 0;
    STDMETHOD(ClearFrame)() = 0;
    STDMETHOD(SetDrawMode)(int nMode) = 0;
    STDMETHOD(SetOpacity)(float fOpacity) = 0;
    STDMETHOD(SetTopLeftRadius)(LONG cx, LONG cy) = 0;
    STDMETHOD(SetTopRightRadius)(LONG cx, LONG cy) = 0;
    STDMETHOD(SetBottomRightRadius)(LONG cx, LONG cy) = 0;
    STDMETHOD(SetBottomLeftRadius)(LONG cx, LONG cy) = 0;
    STDMETHOD(SetScaleFactor)(float fScale) = 0;
    STDMETHOD(SetLimitRenderWidth)(BOOL bLimit) = 0;
    STDMETHOD(SetMaxRenderWidth)(int nWidth) = 0;
    STDMETHOD(SetFixedRenderWidth)(BOOL bFixed) = 0;
    STDMETHOD(SetVideoSize)(int nWidth, int nHeight) = 0;
    STDMETHOD(SetVerticalVideoSupport)(BOOL bSupport) = 0;
    STDMETHOD(SetFrame)(std::shared_ptr<INUPresentImageVideoFrame> spFrame, BOOL bRedraw) = 0;
    STDMETHOD(SetFitMode)(int nMode) = 0;
    STDMETHOD(SetBlurred)(BOOL bBlurred) = 0;
};
KH_DECLARE_IID(INUPresentImageStatic, "{671EAD54-6B45-4B24-AC40-9C8B1C539C19}");

struct INUVideoPresent : IUnknown
{
    // Any thread. FALSE (and nothing stored) for a size that is zero, negative or overflows.
    virtual BOOL PresentFrame(const BYTE* pPixels, int nWidth, int nHeight) = 0;
    virtual HRESULT GetFrameSize(int* pnWidth, int* pnHeight) = 0;
};
KH_DECLARE_IID(INUVideoPresent, "{3F7A2C91-0B64-4E5D-9A18-C6D2E7B40F53}");

struct ICustomD2DWidget : IUnknown
{
    virtual HRESULT ReleaseDeviceResources() = 0;
    virtual HRESULT OnDeviceRestored() = 0;
};
KH_DECLARE_IID(ICustomD2DWidget, "{9D4B6E20-7C13-4A8F-B5E1-0F3A2D6C8B97}");

struct ICustomGDIWidget : IUnknown
{
};
KH_DECLARE_IID(ICustomGDIWidget, "{C2E85F14-3D6A-4B90-8E27-5A1F0B4D93C6}");

namespace presenter {
const CLSID& CLSID_NUPresentImageStatic();
// The fit rule: contain (mode 1) or cover (any other mode) of w x h into W x H.
float FitScale(float w, float h, float W, float H, int nFitMode);
} // namespace presenter

class CNUPresentImageStatic : public TKPCustomControl<INUPresentImageStatic>,
                              public INUVideoPresent,
                              public ICustomD2DWidget,
                              public ICustomGDIWidget
{
public:
    CNUPresentImageStatic();
    ~CNUPresentImageStatic() override;

    // IKPElement
    STDMETHOD(SetParent)(IKPElement* pParent, INRData* pLayoutParams) override;
    STDMETHOD(Destroy)() override;
    STDMETHOD(SetMetadata)(INRData* pMetadata) override;

    // INUPresentImageStatic
    STDMETHOD(SetUseFrameObject)(BOOL bUse) override;
    STDMETHOD(SetCallback)(INUPresentImageStaticCallback* pCallback) override;
    STDMETHOD(ClearFrame)() override;
    STDMETHOD(SetDrawMode)(int nMode) override;
    STDMETHOD(SetOpacity)(float fOpacity) override;
    STDMETHOD(SetTopLeftRadius)(LONG cx, LONG cy) override;
    STDMETHOD(SetTopRightRadius)(LONG cx, LONG cy) override;
    STDMETHOD(SetBottomRightRadius)(LONG cx, LONG cy) override;
    STDMETHOD(SetBottomLeftRadius)(LONG cx, LONG cy) override;
    STDMETHOD(SetScaleFactor)(float fScale) override;
    STDMETHOD(SetLimitRenderWidth)(BOOL bLimit) override;
    STDMETHOD(SetMaxRenderWidth)(int nWidth) override;
    STDMETHOD(SetFixedRenderWidth)(BOOL bFixed) override;
    STDMETHOD(SetVideoSize)(int nWidth, int nHeight) override;
    STDMETHOD(SetVerticalVideoSupport)(BOOL bSupport) override;
    STDMETHOD(SetFrame)(std::shared_ptr<INUPresentImageVideoFrame> spFrame, BOOL bRedraw) override;
    STDMETHOD(SetFitMode)(int nMode) override;
    STDMETHOD(SetBlurred)(BOOL bBlurred) override;

    // INUVideoPresent
    BOOL PresentFrame(const BYTE* pPixels, int nWidth, int nHeight) override;
    HRESULT GetFrameSize(int* pnWidth, int* pnHeight) override;

    // ICustomD2DWidget
    HRESULT ReleaseDeviceResources() override;
    HRESULT OnDeviceRestored() override { return S_OK; }

    // IKPMessageHandler
    STDMETHOD(OnMessage)
    (IKPElement* pElement, tagBaseArg* pArg, BOOL* pbHandled, LRESULT* plResult, BOOL* pbContinue) override;

    // Which path drew last: 0 none, 1 plain, 2 gradient, 3 rounded, 4 software.
    int GetLastDrawPath() const { return m_nLastDrawPath; }
    float GetRenderScale() const { return m_fRenderScale; }

protected:
    IUnknown* _QueryFurtherInterface(REFIID riid) override;

private:
    struct PixelBuffer
    {
        std::unique_ptr<BYTE[]> pixels;
        int nWidth = 0;
        int nHeight = 0;
        size_t nCapacity = 0;
    };
    struct FrameSource
    {
        const BYTE* pPixels = nullptr;
        int nWidth = 0;
        int nHeight = 0;
        int nPitch = 0;
    };

    HRESULT _OnPaint(IKPCanvas* pCanvas);
    SIZE _ElementSize();
    void _UpdateRenderScale();
    void _UpdateBrushOwner();
    void _ReleaseFrames();
    bool _GetSource(FrameSource* pSource);
    std::shared_ptr<d2d::Bitmap> _GetD2DBitmap(d2d::RenderTarget* pTarget);
    std::shared_ptr<d2d::Brush> _CachedBrush(d2d::RenderTarget* pTarget, LONG nKind);
    bool _PlainDraw(IKPCanvas* pCanvas, bool bRounded);
    bool _GradientDraw(IKPCanvas* pCanvas);
    bool _SoftwareDraw(IKPCanvas* pCanvas);
    void _Fill(d2d::RenderTarget* pTarget, const d2d::RECT_F& rc, const d2d::Brush& brush, bool bRounded);
    std::shared_ptr<d2d::Bitmap> MakeBlurredCrop(d2d::RenderTarget* pTarget, const d2d::Bitmap& source,
                                                 float fDeviation);
    bool _IsVertical() const { return m_bVerticalVideo && m_nVideoWidth < m_nVideoHeight; }
    static bool _BlurBackgroundEnabled();

    std::shared_ptr<PixelBuffer> m_spFrontBuffer; // drawn; guarded by m_frameLock
    std::shared_ptr<PixelBuffer> m_spBackBuffer;  // filled by PresentFrame; guarded by m_bufferLock
    INUPresentImageStaticCallback* m_pCallback = nullptr;
    std::shared_ptr<d2d::Bitmap> m_spCachedBitmap;
    std::mutex m_frameLock; // taken before m_bufferLock
    std::mutex m_bufferLock;
    SIZE m_sizeElement;
    Plume::TextutreWrapper m_texture;
    int m_nDrawMode = 0;
    float m_fOpacity = 1.0f;
    SIZE m_radii[4];
    float m_fScaleFactor = 1.0f;
    float m_fRenderScale = 1.0f;
    BOOL m_bLimitRenderWidth = 1;
    int m_nMaxRenderWidth = 1280;
    BOOL m_bFixedRenderWidth = 0;
    int m_nVideoWidth = 0;
    int m_nVideoHeight = 0;
    BOOL m_bVerticalVideo = 0;
    BOOL m_bBlurred = 0;
    HWND m_hLastHostWnd = nullptr;
    nu_async::CLifeToken m_life; // the weak handle UI-thread tasks carry
    BYTE m_bUseFrameObject = 0;
    std::shared_ptr<INUPresentImageVideoFrame> m_spFrame;
    BYTE m_bBitmapCurrent = 0;
    int m_nFitMode = 0;
    int m_nLastDrawPath = 0;
};

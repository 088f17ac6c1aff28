// CNRSliderBar: the seek slider bar, a custom control of the KP framework that
// layouts create by class id. It draws a progress bar from textures (total,
// buffered, played, thumb, segments, dot buttons) and reports every user action
// as an event of the element (65636-65647) with a data bag of "SliderBar_"
// keys; it seeks nothing itself. UI thread only; owned by its element tree.
#pragma once

#include "toolkit/KPCustomControl.h"

#include <memory>
#include <vector>

// COM callers reach these methods by their place in the vtable, so order and signatures are part
// of the contract. Inserting, removing or moving a method, Placeholder included, shifts each later
// slot, and a caller built against the former layout would land in the wrong method. A changed
// layout needs a new IID and a rebuild of its callers.
struct INRSliderBar : IKPControl
{
    STDMETHOD(GetProgress)(int* pnProgress) = 0;
    STDMETHOD(SetProgress)(int nProgress) = 0;
    STDMETHOD(GetBufferProgress)(int* pnProgress) = 0;
    STDMETHOD(SetBufferProgress)(int nProgress) = 0;
    STDMETHOD(GetTotalProgress)(int* pnTotal) = 0;
    STDMETHOD(SetTotalProgress)(int nTotal) = 0;
    STDMETHOD(GetBufferBoundary)(BOOL* pbBoundary) = 0;
    STDMETHOD(SetBufferBoundary)(BOOL bBoundary) = 0;
    STDMETHOD(Placeholder)(LONG nValue) = 0;
    STDMETHOD(SetTextures)(INRData* pTextures) = 0;
    STDMETHOD(GetShowSegments)(BOOL* pbShow) = 0;
    STDMETHOD(SetShowSegments)(BOOL bShow) = 0;
    STDMETHOD(SetMargins)(LONG left, LONG top, LONG right, LONG bottom) = 0;
    STDMETHOD(AddSegment)(int* pnFrom, int* pnTo) = 0;
    STDMETHOD(ClearSegments)() = 0;
    // 1 when the cursor is over the bar band, else 0.
    STDMETHOD(IsCursorOver)() = 0;
    STDMETHOD(AddDotButton)(int* pnPosition) = 0;
    STDMETHOD(ClearDotButtons)() = 0;
    // 1 when some dot button is hovered, else 0.
    STDMETHOD(IsDotButtonHovered)() = 0;
    STDMETHOD(RefreshDotHover)() = 0;
};
KH_DECLARE_IID(INRSliderBar, "{8B1C5FA3-4255-4857-8B3C-3C6B4445DC6F}");

// Event ids and data keys of the slider bar.
namespace sliderbar {
// The ids run without a gap from 65639 to 65647, but 65637 and 65638 have no constant here, so a
// range check on the ids would take in two undeclared values.
constexpr UINT kEventProgressChanged = 65636;
constexpr UINT kEventSeekPreview = 65639;
constexpr UINT kEventDragBegin = 65640;
constexpr UINT kEventDragEnd = 65641;
constexpr UINT kEventMouseEnter = 65642;
constexpr UINT kEventMouseLeave = 65643;
constexpr UINT kEventMouseWheel = 65644;
constexpr UINT kEventDotEnter = 65645;
constexpr UINT kEventDotClick = 65646;
constexpr UINT kEventDotLeave = 65647;
const CLSID& CLSID_NRSliderBar();
} // namespace sliderbar

// A framework image and its natural size.
struct SliderTexture
{
    void SetPath(BSTR bstrPath);
    bool HasImage() const { return m_spImage != nullptr; }
    void Draw(IKPCanvas* pCanvas, const RECT& rc, BOOL bGray) const;

    // CComPtr adds a reference on copy and releases it on destruction, so copies of the struct
    // share one image and need no cleanup code.
    CComPtr<IKPImage> m_spImage;
    LONG m_cx = 0;
    LONG m_cy = 0;
};

// Splits what belongs to one dot (hover flag, position, rectangle) from what the dots have in
// common (the two sizes and the two colors). A change of size or color here therefore concerns the
// whole set.
struct tagDotBtnsInfo
{
    struct tagDotBtn
    {
        int nHovered = 0;
        int nPosition = 0;
        RECT rc;
    };
    // Held by shared_ptr, so a dot keeps its address when the vector grows. Copying the outer
    // struct copies only the pointers, and both copies then refer to the same dots.
    std::vector<std::shared_ptr<tagDotBtn>> vecDots;
    LONG nNormalSize = 1;
    LONG nHoverSize = 12;
    CComPtr<IKPColor> spNormalColor;
    CComPtr<IKPColor> spHoverColor;
};

// The reading aids from GetThumbRect to IsDragging are not virtual and not part of INRSliderBar,
// so using them takes a pointer to this class, not one to the interface.
class CNRSliderBar : public TKPCustomControl<INRSliderBar>
{
public:
    CNRSliderBar();
    ~CNRSliderBar() override;

    // IKPElement
    STDMETHOD(SetParent)(IKPElement* pParent, INRData* pLayoutParams) override;
    STDMETHOD(Destroy)() override;
    STDMETHOD(SetMetadata)(INRData* pMetadata) override;
    // IKPFrame
    STDMETHOD(SetEnabled)(BOOL bEnabled) override;
    STDMETHOD(GetEnabled)(BOOL* pbEnabled) override;

    // INRSliderBar
    STDMETHOD(GetProgress)(int* pnProgress) override;
    STDMETHOD(SetProgress)(int nProgress) override;
    STDMETHOD(GetBufferProgress)(int* pnProgress) override;
    STDMETHOD(SetBufferProgress)(int nProgress) override;
    STDMETHOD(GetTotalProgress)(int* pnTotal) override;
    STDMETHOD(SetTotalProgress)(int nTotal) override;
    STDMETHOD(GetBufferBoundary)(BOOL* pbBoundary) override;
    STDMETHOD(SetBufferBoundary)(BOOL bBoundary) override;
    STDMETHOD(Placeholder)(LONG nValue) override;
    STDMETHOD(SetTextures)(INRData* pTextures) override;
    STDMETHOD(GetShowSegments)(BOOL* pbShow) override;
    STDMETHOD(SetShowSegments)(BOOL bShow) override;
    STDMETHOD(SetMargins)(LONG left, LONG top, LONG right, LONG bottom) override;
    STDMETHOD(AddSegment)(int* pnFrom, int* pnTo) override;
    STDMETHOD(ClearSegments)() override;
    // The answer travels in the HRESULT itself: 1 equals S_FALSE and 0 equals S_OK, so SUCCEEDED
    // holds for both. Callers have to compare the value, and the same goes for IsDotButtonHovered.
    STDMETHOD(IsCursorOver)() override;
    STDMETHOD(AddDotButton)(int* pnPosition) override;
    STDMETHOD(ClearDotButtons)() override;
    STDMETHOD(IsDotButtonHovered)() override;
    STDMETHOD(RefreshDotHover)() override;

    // IKPMessageHandler
    STDMETHOD(OnMessage)
    (IKPElement* pElement, tagBaseArg* pArg, BOOL* pbHandled, LRESULT* plResult, BOOL* pbContinue) override;

    // Reading aids for tests and painters.
    RECT GetThumbRect() const { return m_rcThumb; }
    int GetThumbState() const { return m_nThumbState; }
    int GetSeekProgress() const { return m_nSeekProgress; }
    // Returns the member itself, not a copy. The reference ends with the control, and iterators
    // taken from it can become invalid once the segments change, so copy the list to keep it.
    const std::vector<std::pair<int, int>>& GetSegments() const { return m_vecSegments; }
    const std::vector<std::pair<int, int>>& GetComplement() const { return m_vecComplement; }
    // The const covers the struct and its vector but not the dots behind the shared_ptr, so a
    // reader could still alter a dot by accident.
    const tagDotBtnsInfo& GetDots() const { return m_dots; }
    bool IsDragging() const { return m_bDragging; }

private:
    bool _IsOwnElement(IKPElement* pElement);
    SIZE _Size();
    POINT _ClientPoint(POINT ptScreen, bool bAlwaysScale);
    int _ValueAt(LONG x, bool bForProgress, bool* pbChanged);
    LONG _XOf(int nValue, LONG nSpan, LONG nLeft) const;
    void _UpdateThumbRect();
    // Being const, it can only return a state and leaves m_nThumbState as it was; storing the
    // result and redrawing are up to the caller.
    int _ThumbStateAt(POINT pt) const;
    void _LayoutDots();
    void _DotHoverTest(POINT pt);
    int _FirstHoveredDot() const;
    void _RebuildComplement();
    CComPtr<INRData> _ProgressBag() const;
    CComPtr<INRData> _DotBag(int nIndex) const;
    void _Fire(UINT nEventId, INRData* pData);
    void _Redraw();
    void _ReadTextures(INRData* pData);
    static void _SetupColor(IKPColor* pColor, LONG nSize);
    static bool _IsTouchOrPen();

    HRESULT _OnMouseMove(const tagBaseArg* pArg, bool bFromGesture, POINT pt);
    HRESULT _OnMouseLeave(tagBaseArg* pArg);
    HRESULT _OnButtonDown(POINT pt);
    HRESULT _OnButtonUp(POINT pt);
    HRESULT _OnGesture(tagBaseArg* pArg);
    HRESULT _OnPaint(IKPCanvas* pCanvas);

    SliderTexture m_texBackground, m_texProgress, m_texBufferProgress, m_texSegment, m_texOppositeSegment;
    int m_nThumbState = 0;
    RECT m_rcThumb;
    SliderTexture m_texThumbNormal, m_texThumbOver, m_texThumbDown, m_texThumbDisabled;
    // Starts at 100, not 0, so a ratio of progress to total has a usable divisor before the first
    // SetTotalProgress; a progress of 25 is then a quarter.
    int m_nTotalProgress = 100;
    int m_nProgress = 0;
    int m_nBufferProgress = 0;
    int m_nSeekProgress = 0;
    bool m_bBufferBoundary = false;
    bool m_bDragging = false;
    bool m_bPaintedOnce = false;
    bool m_bEnabled = true;
    // Declared as left, right, top, bottom, whereas SetMargins takes left, top, right, bottom.
    // Match them by name, since copying by position would swap the top and right values.
    LONG m_nLeftMargin = 1, m_nRightMargin = 1, m_nTopMargin = 5, m_nBottomMargin = 5;
    bool m_bGesture = true;
    bool m_bPressed = false;
    bool m_bShowSegments = false;
    std::vector<std::pair<int, int>> m_vecSegments;
    // A second list beside m_vecSegments, not a view of it. Code that changes the segments has to
    // bring this one up to date through _RebuildComplement, or the two disagree.
    std::vector<std::pair<int, int>> m_vecComplement;
    tagDotBtnsInfo m_dots;
};

/*
 * Links three check buttons to the hide flags of the shared DanmuSettings record, in both
 * directions. Refresh copies the record to the buttons, and a face event goes through
 * OnFaceChanged, which updates the button and the record and then republishes. m_nUpdating
 * separates the two, so that a refresh is not taken for a click. Init must come before Refresh,
 * since it binds the buttons.
 */
#include "controlbar/DanmuShowTypeFrame.h"

#include "controlbar/DanmuSettingHelper.h"

namespace {

// Holds the flag at 1 for one scope and clears it on every exit. It does not count, so an inner
// guard on the same flag would clear it for the outer one too.
class UpdatingFlagGuard
{
public:
    explicit UpdatingFlagGuard(int& nFlag) : m_nFlag(nFlag) { m_nFlag = 1; }
    ~UpdatingFlagGuard() { m_nFlag = 0; }
    UpdatingFlagGuard(const UpdatingFlagGuard&) = delete;
    UpdatingFlagGuard& operator=(const UpdatingFlagGuard&) = delete;

private:
    int& m_nFlag;
};

} // namespace

CDanmuShowTypeFrame::CDanmuShowTypeFrame()
    : m_eventHelper(this), m_statReport(u"player", u"player", u"弹幕显示设置")
{
}

CDanmuShowTypeFrame::~CDanmuShowTypeFrame()
{
    // The page owns the row's elements: release them, leave them in its tree.
    m_eventHelper.UnlistenAll();
    m_btnScroll.Detach();
    m_btnTop.Detach();
    m_btnBottom.Detach();
    Detach();
}

void CDanmuShowTypeFrame::Init(IKPElement* pParent, LPCWSTR pszFrameName)
{
    if (!pParent || !pszFrameName)
        return;
    BindByName(pParent, pszFrameName);
    m_btnScroll.BindByName(pParent, u"btnShowScroll", 0, 0);
    m_btnTop.BindByName(pParent, u"btnShowTop", 0, 0);
    m_btnBottom.BindByName(pParent, u"btnShowBottom", 0, 0);
    // Listening comes after binding because GetButton has to return the bound element.
    m_eventHelper.Listen(m_btnScroll.GetButton(), KPEvent_FaceChanged,
                         &CDanmuShowTypeFrame::OnScrollFaceChanged);
    m_eventHelper.Listen(m_btnTop.GetButton(), KPEvent_FaceChanged, &CDanmuShowTypeFrame::OnTopFaceChanged);
    m_eventHelper.Listen(m_btnBottom.GetButton(), KPEvent_FaceChanged,
                         &CDanmuShowTypeFrame::OnBottomFaceChanged);
}

void CDanmuShowTypeFrame::Refresh()
{
    // Any face event raised while the checks are being set finds the flag and returns, so the
    // record is not flipped back.
    UpdatingFlagGuard guard(m_nUpdating);
    m_btnScroll.SetCheck(!DanmuSettings.bHideScroll);
    m_btnTop.SetCheck(!DanmuSettings.bHideTop);
    m_btnBottom.SetCheck(!DanmuSettings.bHideBottom);
}

void CDanmuShowTypeFrame::OnScrollFaceChanged(INRData*)
{
    // The flag is passed by reference, so the common handler writes straight into the record.
    OnFaceChanged(m_btnScroll, DanmuSettings.bHideScroll, u"屏蔽滚动弹幕", u"显示滚动弹幕");
}

void CDanmuShowTypeFrame::OnTopFaceChanged(INRData*)
{
    OnFaceChanged(m_btnTop, DanmuSettings.bHideTop, u"屏蔽顶部弹幕", u"显示顶部弹幕");
}

void CDanmuShowTypeFrame::OnBottomFaceChanged(INRData*)
{
    OnFaceChanged(m_btnBottom, DanmuSettings.bHideBottom, u"屏蔽底部弹幕", u"显示底部弹幕");
}

void CDanmuShowTypeFrame::OnFaceChanged(CRVKPButton& button, bool& bHideFlag, LPCWSTR pszHiddenText,
                                        LPCWSTR pszShownText)
{
    if (m_nUpdating)
        return;
    // The face event arrives before the state moves: the state read is the one
    // clicked, and this row moves it.
    const LONG nBefore = button.GetCheck();
    button.SetCheck(nBefore ? 0 : 1);
    // A button that was checked becomes unchecked and its comments hidden: nBefore 1 gives check
    // 0, hide flag true and the hidden text in the report.
    bHideFlag = nBefore != 0;
    // Must follow the write to the flag, because the published texts are built from the record.
    DanmuSettingHelper::NotifyDanmuPageDisplay();
    m_statReport.Report(nBefore ? pszHiddenText : pszShownText, u"click", u"弹幕设置浮层");
}

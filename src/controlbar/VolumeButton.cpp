/*
 * Drives the mute button of the control bar and the volume pop-up that opens from it. Init binds
 * the button and listens for two events: the mouse entering opens the pop-up, and a change of face
 * reports the click and sends the mute command. The button's check state stands for mute, and
 * OnCheckChanged brings it in line with the state the control announces. The pop-up is created at
 * its first use, so the other methods have to cope with its absence. Skin and player type are
 * stored here and handed to the pop-up when it is made.
 */
#include "controlbar/VolumeButton.h"

#include "BusinessServices/BusinessServices.h"
#include "HostShell/HostShell.h"
#include "controlbar/MediaCtrlCalls.h"
#include "controlbar/VolumeWnd.h"
#include "hostapi/ElementReporter.h"
#include "hostapi/VideoInfo.h"
#include "module/AdoptRef.h"
#include "module/ReportStatistic.h"
#include "module/SharedInstance.h"

namespace {

IElementReporter* ElementReporter()
{
    // The record never moves once found.
    static ProcessSharedContext* s_pContext = GetProcessSharedContext();
    // Just the context is cached. The reporter is read from it at each call, so one that is set
    // later is still found.
    return s_pContext ? s_pContext->pElementReporter : nullptr;
}

} // namespace

CVolumeButton::CVolumeButton() : m_events(this), m_report(u"player", u"player", u"play_control_area") {}

// The pop-up goes first because it was given the button as its owner element. The listeners are
// removed while the button is still bound, and then it is detached.
CVolumeButton::~CVolumeButton()
{
    DestroyVolumeWnd();
    m_events.UnlistenAll();
    m_button.Detach();
}

void CVolumeButton::Init(IKPElement* pElement, LPCWSTR pszName, LONG lPlayerType)
{
    m_lPlayerType = lPlayerType;
    m_button.BindByName(pElement, pszName);
    // If no element has this name, there are no mouse events, but the control's events are still
    // subscribed to below.
    if (IKPButton* pButton = m_button.GetButton()) {
        m_events.Listen(pButton, KPEvent_MouseEnter, &CVolumeButton::OnMouseEnter);
        m_events.Listen(pButton, KPEvent_FaceChanged, &CVolumeButton::OnFaceChanged);
    }
    AdviseCtrlEvent(lPlayerType);
}

HRESULT CVolumeButton::OnMouseEnter(INRData*)
{
    // While muted, hovering does not open the pop-up.
    if (m_button.GetCheck() == 1)
        return S_OK;
    if (!m_pVolumeWnd) {
        m_pVolumeWnd = std::make_unique<CVolumeWnd>();
        // Skin, player type and owner have to be set before the first ShowPopup. A later change of
        // skin reaches the pop-up through SetSkin.
        m_pVolumeWnd->SetSkin(m_bSkin, FALSE);
        m_pVolumeWnd->SetPlayerType(m_lPlayerType);
        m_pVolumeWnd->SetOwnerElement(m_button.GetButton());
    }
    m_pVolumeWnd->ShowPopup(m_spPopupParent);
    return S_OK;
}

HRESULT CVolumeButton::OnFaceChanged(INRData*)
{
    LPCWSTR pszElement = u"取消静音";
    LPCWSTR pszStatus = u"1";
    // The check state still shows the situation before the command: anything but 1 means that this
    // click mutes, so it is reported as "静音" with status 0. Action 398 is reported for muting
    // alone.
    if (m_button.GetCheck() != 1) {
        ReportActionId(398);
        pszElement = u"静音";
        pszStatus = u"0";
    }
    if (m_lPlayerType == 2) {
        ReportStatistic(m_report.GetPage(), u"channel_page", u"Kinohall", pszElement, u"click", u"Kinohall");
    } else {
        m_report.Report(pszElement, u"click", u"player");
        ReportElement(pszStatus);
    }
    // The command is sent last, after the reports have used the old state. The check is not
    // changed here but in OnCheckChanged.
    if (m_spMediaCtrl)
        MediaCtrlCalls::ExecCommand(m_spMediaCtrl, kCtrlIdMute);
    return S_OK;
}

void CVolumeButton::ReportElement(LPCWSTR pszStatus)
{
    IElementReporter* pReporter = ElementReporter();
    IKPButton* pButton = m_button.GetButton();
    if (!pReporter || !pButton)
        return;
    // Without a current video both ids stay empty. They are written all the same, so the button
    // does not keep the ids of an earlier video.
    std::u16string strCid, strVid;
    if (CComPtr<IAllVideoInfo> spInfo = Adopt(NU_GetCurrentIAllVideoInfo())) {
        strCid = business::NU_GetIDFromIAllVideoInfo(spInfo, u"cid");
        strVid = business::NU_GetIDFromIAllVideoInfo(spInfo, u"vid");
    }
    pReporter->SetElementId(pButton, u"button");
    pReporter->SetOption27(pButton, u"");
    pReporter->SetOption32(pButton, 1);
    pReporter->SetSecondReportPolicy(pButton, 1);
    pReporter->SetElementParam(pButton, u"pgid", u"page_detail_left");
    pReporter->SetElementParam(pButton, u"mod_id", u"bottom");
    pReporter->SetElementParam(pButton, u"title", u"volume");
    pReporter->SetElementParam(pButton, u"status", pszStatus);
    pReporter->SetElementParam(pButton, u"remark", u"");
    pReporter->SetElementParam(pButton, u"cid", strCid.c_str());
    pReporter->SetElementParam(pButton, u"vid", strVid.c_str());
}

void CVolumeButton::OnCheckChanged(UINT uCtrlId, LONG lState)
{
    if (uCtrlId != kCtrlIdMute)
        return;
    m_button.SetCheck(lState);
    // Muting closes an open pop-up, in keeping with OnMouseEnter, which does not open one while
    // muted.
    if (lState && m_pVolumeWnd)
        m_pVolumeWnd->Hide();
}

void CVolumeButton::SetSkin(BOOL bSkin)
{
    // The negations compare truth values, so 2 and TRUE count as the same skin and the images are
    // not set again.
    if (!bSkin == !m_bSkin)
        return;
    m_bSkin = bSkin ? TRUE : FALSE;
    // The two skins share the normal images; the hover and click images are the ones that differ.
    if (m_bSkin)
        m_button.SetImagesEx(u"platformres:ctrlbar_btn\\btn_volume2_normal.svg",
                             u"platformres:ctrlbar_btn\\pelto_btn_volume_hover.svg",
                             u"platformres:ctrlbar_btn\\pelto_btn_volume_click.svg",
                             u"platformres:ctrlbar_btn\\btn_mute2_normal.svg",
                             u"platformres:ctrlbar_btn\\pelto_btn_mute_hover.svg",
                             u"platformres:ctrlbar_btn\\pelto_btn_mute_click.svg");
    else
        m_button.SetImagesEx(u"platformres:ctrlbar_btn\\btn_volume2_normal.svg",
                             u"platformres:ctrlbar_btn\\btn_volume2_hover.svg",
                             u"platformres:ctrlbar_btn\\btn_volume2_click.svg",
                             u"platformres:ctrlbar_btn\\btn_mute2_normal.svg",
                             u"platformres:ctrlbar_btn\\btn_mute2_hover.svg",
                             u"platformres:ctrlbar_btn\\btn_mute2_click.svg");
    if (m_pVolumeWnd)
        m_pVolumeWnd->SetSkin(m_bSkin, FALSE);
}

void CVolumeButton::DestroyVolumeWnd()
{
    if (!m_pVolumeWnd)
        return;
    // The window is hidden before its object is destroyed.
    m_pVolumeWnd->ShowWindow(0);
    m_pVolumeWnd.reset();
}

BOOL CVolumeButton::IsVolumeWndVisible() const
{
    // A pop-up that has not been created yet counts as not visible.
    return m_pVolumeWnd ? m_pVolumeWnd->IsVisible() : 0;
}

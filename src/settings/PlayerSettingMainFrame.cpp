/*
 * Binds the switches and rows of the main page to the layout of the running player and keeps them
 * in step with the stored settings, the media control and the current video. Create binds the
 * elements, takes the control and connects to its events; Show refreshes the page, and afterwards
 * control events and clicks update single rows. Most click handlers work out the new state from
 * the one still shown, then pass it on and report it. Elements found in only one of the two
 * layouts stay unbound in the other, although Show and Refresh call them in both.
 */
#include "settings/PlayerSettingMainFrame.h"

#include "BusinessServices/BusinessServices.h"
#include "HostShell/HostShell.h"
#include "NuvaroBase/NuvaroBaseWindows.h"
#include "com/Variant.h"
#include "controlbar/MediaCtrlCalls.h"
#include "hostapi/ElementReporter.h"
#include "hostapi/ProcessSharedContext.h"
#include "module/SendContextReport.h"
#include "module/SharedInstance.h"
#include "module/VideoInfoHelper.h"
#include "settings/LanguageInfoHelper.h"
#include "settings/UIFrmMain.h"
#include "toolkit/UtilKP.h"
#include "win/WindowManager.h"

namespace {

constexpr UINT kCmdLoopSingle = 11250;
constexpr UINT kCtrlDanmu = 10011;
constexpr UINT kWmCommand = 0x111;
constexpr WPARAM kDaemonCmdMultiWindowOff = 439;

IElementReporter* ElementReporter()
{
    // Fetched once, at the first call. If the context is null then, it stays null for the life of
    // the process and ReportSwitchElement does nothing.
    static ProcessSharedContext* s_pContext = GetProcessSharedContext();
    return s_pContext ? s_pContext->pElementReporter : nullptr;
}

// The framework raises the face change before it changes anything and never
// moves the check state itself: the switch still shows the state clicked.
LONG StateBeforeClick(const CRVKPButton& button)
{
    return button.GetCheck() ? 1 : 0;
}

// One number of the current video: from its own info object when it has one,
// else from the player process's one; 0 when there is neither.
template <class InfoGet, class PipedGet> LONG CurrentVideoNumber(InfoGet infoGet, PipedGet pipedGet)
{
    auto spHolder = VideoInfoHelper::GetCurrentVideoInfo();
    if (!spHolder)
        return 0;
    // The presence of an info object decides the source: if its getter fails the result is 0, and
    // the player process's object is not asked.
    if (IVideoInfo* pInfo = spHolder->GetInfo()) {
        LONG n = 0;
        return SUCCEEDED(infoGet(pInfo, &n)) ? n : 0;
    }
    if (IPCMVideoInfo* pIpc = spHolder->GetIpcInfo())
        return pipedGet(pIpc);
    return 0;
}

LPCWSTR StatusText(LONG nState)
{
    return nState ? u"1" : u"0";
}

} // namespace

CPlayerSettingMainFrame::CPlayerSettingMainFrame()
    : m_listener(this), m_report(u"player", u"player", u"设置浮层")
{
}

CPlayerSettingMainFrame::~CPlayerSettingMainFrame()
{
    // Events are disconnected while the members they touch still exist, so the control cannot call
    // into a page that is being destroyed.
    Unadvise();
    m_listener.UnlistenAll();
}

// Type 2 has its own event sink. Unadvise chooses the sink by the same field, so the type must not
// change between the two calls.
void CPlayerSettingMainFrame::Advise()
{
    if (!m_spCtrl)
        return;
    if (m_lPlayerType == 2)
        CKinohallCtrlEvent::DispEventAdviseCtrl(m_spCtrl);
    else
        CCtrlEvent::DispEventAdvise(m_spCtrl);
}

// Does nothing without a control or when the sink is not connected, so the destructor can call it
// even if Create returned early.
void CPlayerSettingMainFrame::Unadvise()
{
    if (!m_spCtrl)
        return;
    if (m_lPlayerType == 2) {
        if (CKinohallCtrlEvent::IsAdvised())
            CKinohallCtrlEvent::DispEventUnadviseCtrl(m_spCtrl);
    } else if (CCtrlEvent::IsAdvised()) {
        CCtrlEvent::DispEventUnadvise(m_spCtrl);
    }
}

BOOL CPlayerSettingMainFrame::Create(IKPElement* pContainer)
{
    using T = CPlayerSettingMainFrame;
    const bool bHighQuality = business::UseHighQualityPlayer();
    std::shared_ptr<nu_meta::kp::UIElement> layout;
    if (bHighQuality)
        layout = ui::UIFrmMainHighQuality::Make();
    else
        layout = ui::UIFrmMain::Make();
    CreateFromLayout(pContainer, layout);
    // The frame is the test of success: without it nothing is bound and no control is taken.
    if (!m_pFrame)
        return FALSE;
    IKPElement* pRoot = static_cast<IKPElement*>(m_pFrame.p);

    // The switches both pages have.
    m_rowLoop.BindByName(pRoot, u"singleRepeat");
    m_btnLoop.BindByName(pRoot, u"btnSingleRepeat", 0, 0);
    m_rowMultiWindow.BindByName(pRoot, u"multiWindow");
    m_btnMultiWindow.BindByName(pRoot, u"btnMultiWindowMode", 0, 0);
    m_rowSkip.BindByName(pRoot, u"autoSkipHeadTail");
    m_btnSkip.BindByName(pRoot, u"btnSkipHeadTail", 0, 0);
    m_rowSuperResolution.BindByName(pRoot, u"supperResolution");
    m_btnSuperResolution.BindByName(pRoot, u"btnSupperResolution", 0, 0);
    // Hiding the row goes with RefreshSuperResolution, which keeps the button disabled for this
    // player.
    if (business::IsMainPlayerEnableOpkPlayer())
        m_rowSuperResolution.SetHidden(TRUE);
    m_listener.Listen(m_btnLoop.GetButton(), KPEvent_FaceChanged, &T::OnSingleRepeatClick);
    m_listener.Listen(m_btnMultiWindow.GetButton(), KPEvent_FaceChanged, &T::OnMultiWindowClick);
    m_listener.Listen(m_btnSkip.GetButton(), KPEvent_FaceChanged, &T::OnSkipHeadTailClick);
    m_listener.Listen(m_btnSuperResolution.GetButton(), KPEvent_FaceChanged, &T::OnSuperResolutionClick);

    if (!bHighQuality) {
        m_rowPlaySpeed.BindByName(pRoot, u"frmPlaySpeedRate");
        m_playSpeed.Init(m_pFrame, u"rbgPlayRate");
        m_rowHotKeySpeed.BindByName(pRoot, u"frmHotKeyPlaySpeedRate");
        m_hotKeySpeed.Init(m_pFrame, u"rbgHotKeyPlayRate");
        m_rowDanmu.BindByName(pRoot, u"danmu");
        m_btnDanmu.BindByName(pRoot, u"btnShowDanmuSetting", 0, 0);
        m_listener.Listen(m_btnDanmu.GetButton(), KPEvent_Click, &T::OnDanmuSettingClick);
    } else {
        m_btnSkipDisable.BindByName(pRoot, u"btnSkipHeadTailDisable", 0, 0);
        m_tipSkip.BindByName(pRoot, u"tooltipSkipHeadTail");
        if (business::GetIsVideoManagerApp()) {
            m_rowMultiWindow.SetHidden(TRUE);
            m_rowSkip.SetHidden(TRUE);
        }
        m_rowRecordWndSize.BindByName(pRoot, u"frmRecordUserPlayerWndSize");
        m_btnRecordWndSize.BindByName(pRoot, u"btnRecordUserPlayerWndSize", 0, 0);
        // The two size rows exclude each other: the old size shows the switch that remembers the
        // window size, the new size shows the window-size mode row.
        const bool bOldSize = business::UseHighQualityPlayer() && !business::IsPlayerUseNewSize();
        m_rowRecordWndSize.SetHidden(!bOldSize);
        m_rowWindowSize.BindByName(pRoot, u"windowSizeMode");
        m_rowWindowSize.SetHidden(bOldSize);
        m_listener.Listen(m_btnRecordWndSize.GetButton(), KPEvent_FaceChanged, &T::OnRecordWndSizeClick);
    }

    // The check is read from the settings only here. Refresh changes just the visibility of the
    // loop row, and later changes of the check come through OnCheckChanged.
    m_btnLoop.SetCheck(GetConfigInt(u"Player", u"LoopMode", 0, 0));
    // Has to come before Advise and RefreshSuperResolution, which both return at once without a
    // control.
    CComPtr<ICtrl> spCtrl = MediaCtrlCalls::TakeMediaCtrl(m_lPlayerType == 2 ? 2 : 1);
    if (spCtrl != m_spCtrl)
        m_spCtrl = spCtrl;
    Advise();
    if (bHighQuality)
        m_rowLongPress.BindByName(pRoot, u"LongPressPlaySpeedRate");
    RefreshSuperResolution();
    return TRUE;
}

void CPlayerSettingMainFrame::Show(BOOL bShow)
{
    if (bShow) {
        ReportSwitchElement(m_btnSkip.GetButton(), u"skip_open_ending", StatusText(m_btnSkip.GetCheck()));
        // This button takes the place of the skip switch when the video has neither head nor tail
        // times, hence the fixed status 0.
        ReportSwitchElement(m_btnSkipDisable.GetButton(), u"skip_open_ending", u"0");
        ReportSwitchElement(m_btnMultiWindow.GetButton(), u"open_multiple_windows",
                            StatusText(m_btnMultiWindow.GetCheck()));
        ReportSwitchElement(m_btnRecordWndSize.GetButton(), u"remember_window_size",
                            StatusText(m_btnRecordWndSize.GetCheck()));
        Refresh();
        // Play type 2 hides the long-press row. It is asked at every showing, so a change made
        // while the page was hidden is picked up.
        m_rowLongPress.SetHidden(MediaCtrlCalls::GetPlayType(m_spCtrl) == 2);
        UpdateSkipTips();
    }
    CRVKPFrame::Show(bShow ? 5 : 0);
}

// Reads the group's enabled flag and sets the same value again, so the flag itself does not
// change. Both callers run it after refreshing m_playSpeed; without a group it does nothing.
void CPlayerSettingMainFrame::ReapplySpeedEnabled()
{
    IKPRadioButtonGroup* pGroup = m_playSpeed.Group().GetElement();
    BOOL bEnabled = FALSE;
    if (pGroup) {
        pGroup->GetEnabled(&bEnabled);
        pGroup->SetEnabled(bEnabled);
    }
}

void CPlayerSettingMainFrame::Refresh()
{
    m_playSpeed.Refresh();
    m_hotKeySpeed.RefreshEnabled();
    ReapplySpeedEnabled();
    RefreshLoopRow();
    // The setting is stored the other way round: enableSingle 0 checks the multi-window switch,
    // any other value clears it.
    m_btnMultiWindow.SetCheck(GetConfigDword(u"Player", u"enableSingle", 0, 0) == 0 ? 1 : 0);
    m_btnSkip.SetCheck(static_cast<LONG>(GetConfigDword(u"Setup", u"skiptype", 1, 0)));
    m_btnRecordWndSize.SetCheck(business::IsEnableRecordUserPlayerWndSize() ? 1 : 0);
    // Replaces whatever SetVideoRowsEnabled set last; the same goes for the skip button below.
    m_btnDanmu.SetEnabled(IsDanmuSettingAvailable() ? TRUE : FALSE);
    // Skipping needs all three: a player type other than 2, play type 1, and no match from
    // MatchCurrentPlaybackDetail.
    const bool bSkipEnabled =
        m_lPlayerType != 2 && MediaCtrlCalls::GetPlayType(m_spCtrl) == 1 && !MatchCurrentPlaybackDetail();
    m_btnSkip.SetEnabled(bSkipEnabled ? TRUE : FALSE);
}

// Disabling also empties the player language, both in the common info and in the helper, so the
// last video's language does not linger. Enabling does not bring it back.
void CPlayerSettingMainFrame::SetVideoRowsEnabled(BOOL bEnabled)
{
    m_btnDanmu.SetEnabled(bEnabled);
    m_btnSkip.SetEnabled(bEnabled);
    if (!bEnabled) {
        business::SetCommonInfo(u"player_language", u"", 1, nullptr);
        CLanguageInfoHelper::UpdateLanguageInfo(u"");
    }
}

void CPlayerSettingMainFrame::RefreshLoopRow()
{
    if (!m_spCtrl)
        return;
    // Both start at 0, so values the control does not fill in hide the row. It shows only when
    // both are nonzero: 1 and 0 hide it, 1 and 1 show it. Type 2 hides it whatever they are.
    LONG l1 = 0, l3 = 0;
    MediaCtrlCalls::GetCtrlState(m_spCtrl, kCmdLoopSingle, &l1, nullptr, &l3, nullptr);
    if (m_lPlayerType == 2)
        m_rowLoop.SetHidden(TRUE);
    else
        m_rowLoop.SetHidden(!(l1 && l3));
}

// Available only when the control returns two nonzero values for the command; without a control
// the answer is no.
bool CPlayerSettingMainFrame::IsDanmuSettingAvailable()
{
    if (!m_spCtrl)
        return false;
    LONG l1 = 0, l2 = 0;
    MediaCtrlCalls::GetCtrlState(m_spCtrl, kCtrlDanmu, &l1, &l2, nullptr, nullptr);
    return l1 && l2;
}

LONG CPlayerSettingMainFrame::GetCurrentVideoFormatCount()
{
    return CurrentVideoNumber([](IVideoInfo* p, LONG* pn) { return p->GetFormatCount(pn); },
                              [](IPCMVideoInfo* p) { return p->GetFormatCount(); });
}

// The info object's value is used as it is, the player process's value is divided by 1000. The
// division drops the remainder: 1500 gives 1, and 999 gives 0, which UpdateSkipTips then takes as
// no head.
LONG CPlayerSettingMainFrame::GetCurrentVideoHeadTime()
{
    return CurrentVideoNumber([](IVideoInfo* p, LONG* pn) { return p->GetHeadTime(pn); },
                              [](IPCMVideoInfo* p) { return p->GetHeadTime() / 1000; });
}

// Scaled like the head time, so a process value below 1000 counts as no tail.
LONG CPlayerSettingMainFrame::GetCurrentVideoTailTime()
{
    return CurrentVideoNumber([](IVideoInfo* p, LONG* pn) { return p->GetTailTime(pn); },
                              [](IPCMVideoInfo* p) { return p->GetTailTime() / 1000; });
}

void CPlayerSettingMainFrame::RefreshSuperResolution()
{
    if (!m_spCtrl)
        return;
    // The count is 0 without a current video as well as for one without formats; both leave the
    // switch off and disabled.
    if (GetCurrentVideoFormatCount() == 0) {
        m_btnSuperResolution.SetCheck(0);
        m_btnSuperResolution.SetEnabled(FALSE);
        return;
    }
    const MediaCtrlCalls::CurrentFormat current = MediaCtrlCalls::GetCurrentFormat(m_spCtrl);
    // The check follows the format now playing even where the button is disabled just below.
    m_btnSuperResolution.SetCheck(current.lEnhance);
    if (business::IsMainPlayerEnableOpkPlayer()) {
        m_btnSuperResolution.SetEnabled(FALSE);
        return;
    }
    auto spHolder = VideoInfoHelper::GetCurrentVideoInfo();
    IVideoInfo* pInfo = spHolder ? spHolder->GetInfo() : nullptr;
    // Only the info object can list formats. Without it the check is already up to date and the
    // enabled state stays as it was.
    if (!pInfo)
        return;
    CComBSTR bstrCurrent(current.strName.c_str());
    // Looks up the current format by name, and the first match decides whether the switch is
    // enabled. Entries that cannot be read are passed over; if no name matches, the enabled state
    // does not change.
    for (LONG i = 0; i < GetCurrentVideoFormatCount(); ++i) {
        CComPtr<IVideoFormat> spFormat;
        if (FAILED(pInfo->GetFormat(i, &spFormat)) || !spFormat)
            continue;
        CComBSTR bstrName;
        spFormat->GetName(&bstrName);
        if (VarBstrCmp(bstrName, bstrCurrent, LOCALE_USER_DEFAULT, 0) != VARCMP_EQ)
            continue;
        LONG lEnhance = 0;
        spFormat->GetEnhance(&lEnhance);
        m_btnSuperResolution.SetEnabled(lEnhance ? TRUE : FALSE);
        break;
    }
}

// Chooses the tip and the visible button from the two times. Head 90 and tail 0 keep the switch,
// with a tip that only the head can be skipped; 0 and 0 swap it for the disabled button. With both
// times set the switch has no tip of its own, and only m_tipSkip carries the text.
void CPlayerSettingMainFrame::UpdateSkipTips()
{
    const LONG nHead = GetCurrentVideoHeadTime();
    const LONG nTail = GetCurrentVideoTailTime();
    LPCWSTR pszTip = u"该集支持跳过片头片尾";
    if (!nHead && !nTail)
        pszTip = u"该集不支持跳过片头片尾";
    else if (!nHead)
        pszTip = u"该集仅支持跳过片尾";
    else if (!nTail)
        pszTip = u"该集仅支持跳过片头";
    const bool bNeither = !nHead && !nTail;
    m_tipSkip.SetTipText(pszTip);
    m_btnSkipDisable.SetHidden(!bNeither);
    m_btnSkipDisable.SetTipText(pszTip);
    m_btnSkip.SetHidden(bNeither);
    m_btnSkip.SetTipText(nHead && nTail ? u"" : pszTip);
}

// Attaches the report data to the element. Click handlers call it again with the new status so
// that the element does not keep the old one. A null button, as for a switch the current layout
// lacks, is passed over.
void CPlayerSettingMainFrame::ReportSwitchElement(IKPButton* pSwitch, LPCWSTR pszTitle, LPCWSTR pszStatus)
{
    IElementReporter* pReporter = ElementReporter();
    if (!pReporter || !pSwitch)
        return;
    pReporter->SetElementId(pSwitch, u"setting_panel");
    pReporter->SetElementParam(pSwitch, u"title", pszTitle);
    pReporter->SetElementParam(pSwitch, u"mod_id", u"bottom");
    pReporter->SetElementParam(pSwitch, u"status", pszStatus);
    pReporter->SetSecondReportPolicy(pSwitch, 3);
    pReporter->SetThirdReportPolicy(pSwitch, 2);
}

// Sends the command but leaves the check alone; OnCheckChanged moves it once the control announces
// the change. The report text goes by the state before the click, so a checked switch reports the
// cancelling.
HRESULT CPlayerSettingMainFrame::OnSingleRepeatClick(INRData*)
{
    const LONG nBefore = StateBeforeClick(m_btnLoop);
    if (m_spCtrl)
        MediaCtrlCalls::ExecCommand(m_spCtrl, kCmdLoopSingle);
    m_report.Report(nBefore ? u"取消单片循环" : u"单片循环", u"click", u"player");
    return S_OK;
}

HRESULT CPlayerSettingMainFrame::OnMultiWindowClick(INRData*)
{
    const LONG nNew = StateBeforeClick(m_btnMultiWindow) ? 0 : 1;
    ReportSwitchElement(m_btnMultiWindow.GetButton(), u"open_multiple_windows", StatusText(nNew));
    m_btnMultiWindow.SetCheck(nNew);
    // The new state is added to the command: 439 turns multi-window off, 440 turns it on. The
    // message is posted, so the click does not wait for the daemon window. The setting is not
    // written here.
    PostMessageW(base::GetNuvaroDaemonWnd(), kWmCommand, kDaemonCmdMultiWindowOff + nNew, 0);
    m_report.Report(nNew ? u"开启多窗口" : u"关闭多窗口", u"click", u"设置浮层");
    return S_OK;
}

HRESULT CPlayerSettingMainFrame::OnSkipHeadTailClick(INRData*)
{
    const LONG nNew = StateBeforeClick(m_btnSkip) ? 0 : 1;
    ReportSwitchElement(m_btnSkip.GetButton(), u"skip_open_ending", StatusText(nNew));
    m_btnSkip.SetCheck(nNew);
    // Written under the key that Refresh reads, so the next showing of the page keeps the choice.
    WriteConfigDword(u"Setup", u"skiptype", static_cast<DWORD>(nNew), 0);
    m_report.Report(nNew ? u"选中跳过片头" : u"取消跳过片头", u"click", u"player");
    return S_OK;
}

HRESULT CPlayerSettingMainFrame::OnRecordWndSizeClick(INRData*)
{
    const LONG nNew = StateBeforeClick(m_btnRecordWndSize) ? 0 : 1;
    ReportSwitchElement(m_btnRecordWndSize.GetButton(), u"remember_window_size", StatusText(nNew));
    m_btnRecordWndSize.SetCheck(nNew);
    // Refresh reads this setting back through the same business layer.
    business::SetEnableRecordUserPlayerWndSize(nNew != 0);
    m_report.Report(nNew ? u"记忆视频窗口尺寸调整" : u"不记忆视频窗口尺寸调整", u"click", u"player");
    return S_OK;
}

// Asks the control for the current format again with the enhancement flipped, and leaves the check
// alone: OnSuperResolutionChanged reads the result back. The click is reported even without a
// control.
HRESULT CPlayerSettingMainFrame::OnSuperResolutionClick(INRData*)
{
    const LONG nBefore = StateBeforeClick(m_btnSuperResolution);
    m_report.Report(nBefore ? u"取消画质增强" : u"选中画质增强", u"click", u"player");
    if (m_spCtrl) {
        const MediaCtrlCalls::CurrentFormat current = MediaCtrlCalls::GetCurrentFormat(m_spCtrl);
        MediaCtrlCalls::SwitchFormat(m_spCtrl, current.strName, nBefore ? 0 : 1);
    }
    return S_OK;
}

HRESULT CPlayerSettingMainFrame::OnDanmuSettingClick(INRData*)
{
    // The owner of the page does the switching; without a callback the click is only reported.
    if (m_pCallback)
        m_pCallback->OnSwitchPage(1);
    SendContextReport(m_report, u"弹幕发送设置", u"点击弹幕设置", u"click", u"设置浮层");
    return S_OK;
}

// Empty because the rows get their enabled state from Refresh, SetVideoRowsEnabled and
// RefreshSuperResolution instead.
void CPlayerSettingMainFrame::OnEnableChanged(UINT, LONG) {}

void CPlayerSettingMainFrame::OnCheckChanged(UINT uCtrlId, LONG lState)
{
    // Events for other commands are ignored, and so is player type 2, whose loop row
    // RefreshLoopRow hides.
    if (uCtrlId == kCmdLoopSingle && m_lPlayerType != 2)
        m_btnLoop.SetCheck(lState == 0 ? 1 : 0);
}

// Sets the row directly from the event; the next Refresh works it out again from the control's
// state.
void CPlayerSettingMainFrame::OnVisibilityChanged(UINT uCtrlId, LONG lVisible)
{
    if (uCtrlId == kCmdLoopSingle)
        m_rowLoop.SetHidden(lVisible == 0);
}

// New video information can bring other formats, so the switch is worked out again; the text
// passed in is not used.
void CPlayerSettingMainFrame::OnNuvaroPlayerGetVInfo(BSTR)
{
    RefreshSuperResolution();
}

// Status 0 drops the language info and status 1 refreshes the play-rate group; other values change
// nothing here.
void CPlayerSettingMainFrame::OnNuvaroPlayerStatus(LONG lStatus)
{
    if (lStatus == 0) {
        CLanguageInfoHelper::ClearLanguageInfo();
    } else if (lStatus == 1) {
        m_playSpeed.Refresh();
        ReapplySpeedEnabled();
    }
}

// Lasts until the next RefreshSuperResolution, which may enable the button again.
void CPlayerSettingMainFrame::OnSuperResolutionDisabled()
{
    m_btnSuperResolution.SetEnabled(FALSE);
}

// The arguments are ignored: the state is read from the control again, so the check and the
// enabled state come from the same place.
void CPlayerSettingMainFrame::OnSuperResolutionChanged(BSTR, VARIANT_BOOL)
{
    RefreshSuperResolution();
}

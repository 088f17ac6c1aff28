// CKinohallModel toward the player: its IKinohallPlayerCallback (play lists,
// rooms, playing information, leaving and entering rooms), the host's network
// notice, the player's helpers (creation, channel data, video details) and the
// timers, the next programme and the statistics text.
#include "cinema/KinohallModel.h"

#include "cinema/KinohallPlayer.h"
#include "cinema/KinohallPlayerPages.h"
#include "cinema/KinohallPlayerWindow.h"
#include "cinema/data/ChannelListData.h"
#include "cinema/data/CinemaMediaCtrlCalls.h"
#include "cinema/data/CtrlTabItem.h"
#include "cinema/data/DataTrace.h"
#include "cinema/data/ItemReportText.h"
#include "cinema/data/KinohallPlayListModel.h"
#include "cinema/data/KinohallUpdateRoomNum.h"
#include "com/Bstr.h"
#include "module/Trace.h"

#include <climits>

constexpr TraceFile Trace{u"src\\cinema\\KinohallModelPlayerCallback.cpp"};

using kinohall::data::Fmt;

namespace {

// Each of the three delays belongs to one reason in DelayCheckPlayNext and has its own timer id,
// so waits for different reasons can be pending side by side.
constexpr UINT kFixTimeMs = 3000;
constexpr UINT kDelayCheckErrorMs = 30000;
constexpr UINT kDelayCheckNoNextMs = 60000;
constexpr LONG kMaxFixTimeCount = 5;

// The strict unsigned room number: 0 unless the whole text is decimal digits.
LONG RoomNumberOf(const std::u16string& strRoomId)
{
    if (strRoomId.empty())
        return 0;
    unsigned long long value = 0;
    for (char16_t c : strRoomId) {
        if (c < u'0' || c > u'9')
            return 0;
        value = value * 10 + unsigned(c - u'0');
        // Clamping inside the loop keeps the next value * 10 + 9 well within 64 bits, so a text of
        // any length cannot wrap round to a small room number. A non-digit after the clamp still
        // gives 0.
        if (value > ULONG_MAX)
            value = ULONG_MAX;
    }
    // ULONG has 32 bits on Windows, so a text such as 4294967296 is held at 4294967295 and leaves
    // here as -1, while 12345 passes unchanged.
    return LONG(ULONG(value));
}

// The room's control list; null, with an error line for the caller, without one.
CComPtr<INRData> RoomOrTrace(CKinohallModel& model, const char16_t* fn, int nRoomIndex)
{
    // fn is the caller's own name, so the error line shows which operation lacked its room rather
    // than naming this helper.
    CComPtr<INRData> spRoom = model.GetVecCtrlTabList(nRoomIndex);
    if (!spRoom)
        Trace(3, fn, Fmt(u"[{}]spVecCtrlTabList is nullptr", fn));
    return spRoom;
}

} // namespace

// ---------------------------------------------------------------------------
// IKinohallPlayerCallback

void CKinohallModel::ReloadPlayList()
{
    if (m_pPlayListModel)
        m_pPlayListModel->RequestPlayList(m_strRoomId);
}

void CKinohallModel::RefreshRoomList()
{
    if (m_pPlayListModel)
        m_pPlayListModel->RequestRoomList();
}

// Lets the player start the same refresh that OnNetConnectionChanged runs when a lost connection
// returns.
void CKinohallModel::PlayerRefreshPlayList()
{
    ModelRefreshPlayList();
}

PlayingInformation& CKinohallModel::GetPlayingInfromation(PlayingInformation& info, int nRoomIndex)
{
    static constexpr char16_t fn[] = u"CKinohallModel::GetPlayingInfromation";
    Trace(1, fn, Fmt(u"[{}]nRoomIndex={}", fn, nRoomIndex));
    // Reset before the lookup, so a missing room gives the caller a blank record and not the
    // values left from an earlier call. The returned reference is the caller's own info.
    info = PlayingInformation();
    CComPtr<INRData> spRoom = RoomOrTrace(*this, fn, nRoomIndex);
    if (!spRoom)
        return info;
    ParseCurrentDataItem(spRoom, info, u"CKinohallModel::ParseCurrentDataItem");
    Trace(1, fn, Fmt(u"[{}]{}", fn, info.ToText()));
    return info;
}

PlayingInformation& CKinohallModel::GetCurrentPlayingInfromation(PlayingInformation& info)
{
    return GetPlayingInfromation(info, m_nRoomIndex);
}

// Leaves the room first, then clears the state, then tells the listeners, who therefore see the
// model already emptied when bClose is set. With bClose zero the room is still left, but the room
// ids and the channel list stay.
HRESULT CKinohallModel::WhenCloseKinohallDlg(BOOL bClose)
{
    Trace(1, u"CKinohallModel::WhenCloseKinohallDlg",
          Fmt(u"[CKinohallModel::WhenCloseKinohallDlg]bClose={}", bClose));
    // A close through ClosePlayer has already forgotten m_strRoomId.
    LeaveRoom(m_strClosingRoomId);
    if (bClose)
        Clear();
    return Fire_OnPlayerClose(bClose);
}

void CKinohallModel::LeaveRoom(std::u16string strRoomId)
{
    if (!m_pUpdateRoomNum)
        m_pUpdateRoomNum = std::make_unique<CKinohallUpdateRoomNum>();
    // Binds to one of two strings that both outlive the call, so nothing is copied. If both are
    // empty, RoomNumberOf turns the id into 0 and the notice is still sent.
    const std::u16string& strId = strRoomId.empty() ? m_strRoomId : strRoomId;
    m_pUpdateRoomNum->LeaveRoom(1, RoomNumberOf(strId));
}

// Unlike LeaveRoom, this has no fallback on m_strRoomId: an empty or non-numeric id goes out as
// room 0.
void CKinohallModel::EnterRoom(std::u16string strRoomId)
{
    if (!m_pUpdateRoomNum)
        m_pUpdateRoomNum = std::make_unique<CKinohallUpdateRoomNum>();
    m_pUpdateRoomNum->EnterRoom(RoomNumberOf(strRoomId));
}

HRESULT CKinohallModel::OnKinohallMinimize(LONG emPlayerStatus)
{
    Trace(1, u"CKinohallModel::OnKinohallMinimize",
          Fmt(u"[CKinohallModel::OnKinohallMinimize]emPlayerStatus={}", emPlayerStatus));
    return Fire_OnPlayerMinimize(emPlayerStatus);
}

// Drops what belongs to the current room but leaves m_strChannelId alone, so EnsureChannelListData
// can load the list again for the same channel.
void CKinohallModel::Clear()
{
    Trace(1, u"CKinohallModel::Clear", u"[CKinohallModel::Clear]Clear Enter");
    // Emptied before the page resets, so nothing rebuilt there sees the old list.
    m_spChannelListData.Release();
    m_strRoomId.clear();
    m_strHoverRoomId.clear();
    m_strReplayRoomId.clear();
    m_strPlayUrl.clear();
    m_nRoomIndex = 0;
    m_fixTimeCount = 0;
    NRTimer::EraseTimerCallback(m_spTimer, 0);
    // Runs last, so a navigation page that asks the model for the current room while it resets
    // finds the cleared values.
    if (m_pPlayer)
        m_pPlayer->Pages().ResetNavigationPage();
}

void CKinohallModel::SendRoomRequest(LONG nNumber, BSTR bstrRoomId)
{
    // The caller hands the BSTR over.
    CComBSTR bstrOwned;
    // Attached before the test for the play list model, so the string is freed on return even when
    // no request is sent. The caller must not use or free it afterwards.
    bstrOwned.Attach(bstrRoomId);
    if (m_pPlayListModel)
        m_pPlayListModel->SendRoomRequest(nNumber, std::u16string(bstrOwned.View()),
                                          std::u16string(m_strChannelId));
}

void CKinohallModel::RequestRoomInfo()
{
    if (m_pPlayListModel)
        m_pPlayListModel->RequestRoomInfo(m_strRoomId);
}

std::u16string CKinohallModel::GetCurrentRoomId()
{
    return m_strRoomId;
}

// ---------------------------------------------------------------------------
// CNuvaroCommandEvent

void CKinohallModel::OnNetConnectionChanged(VARIANT_BOOL bConnected)
{
    Trace(1, u"CKinohallModel::OnNetConnectionChanged",
          Fmt(u"[CKinohallModel::OnNetConnectionChanged]bConnected={}", int(bConnected)));
    // VARIANT_TRUE is -1, and this tests for exactly that value: a plain 1 would be taken as a
    // lost connection.
    if (bConnected == VARIANT_TRUE) {
        // Only the step from lost to connected refreshes the list; a repeated connected notice
        // finds the flag already cleared and does nothing more.
        if (m_bNetLost)
            ModelRefreshPlayList();
        m_bNetLost = FALSE;
    } else {
        m_bNetLost = TRUE;
    }
}

// ---------------------------------------------------------------------------
// Helpers

BOOL CKinohallModel::CreatePlayerIfNeeded()
{
    if (!m_pPlayer) {
        auto pPlayer = std::make_unique<CKinohallPlayer>(static_cast<IKinohallPlayerCallback*>(this));
        // Stored before the window is created, so code that runs during the creation and reads
        // m_pPlayer already finds the player.
        m_pPlayer = std::move(pPlayer);
        if (!m_pPlayer->Window().IsWindowCreated())
            m_pPlayer->Window().CreatePlayer(FALSE);
        m_pPlayer->Pages().ShowOrHideLoadingFrame(TRUE);
        m_pPlayer->Pages().ShowOrHideErrorFrame(FALSE);
    }
    return m_pPlayer ? TRUE : FALSE;
}

// Fills m_spChannelListData once and then keeps it until it is released, as Clear does. A failed
// fetch leaves it null, so the next call tries again.
BOOL CKinohallModel::EnsureChannelListData()
{
    if (m_spChannelListData)
        return TRUE;
    CComBSTR bstrChannel(m_strChannelId);
    m_spChannelListData = GetChannelListData(bstrChannel);
    return m_spChannelListData ? TRUE : FALSE;
}

// Asks GetChannelListData on each call and does not read m_spChannelListData, so it works whether
// or not EnsureChannelListData has run.
CComPtr<INRData> CKinohallModel::GetVecCtrlTabList(int nRoomIndex)
{
    CComBSTR bstrChannel(m_strChannelId);
    CComPtr<INRData> spData = GetChannelListData(bstrChannel);
    return GetRoomItem(spData, nRoomIndex, u"CKinohallModel::GetVecCtrlTabList");
}

void CKinohallModel::SetCurrentVideoDetail(const std::u16string& strVid)
{
    Trace(1, u"CKinohallModel::SetCurrentVideoDetail",
          Fmt(u"[CKinohallModel::SetCurrentVideoDetail]Begin set current strCurrentVid = {}", strVid));
    if (!m_spDetailInfoMgr)
        return;
    // The player id is read from the media control at each call and not stored in the model, so
    // the detail goes to the id the control reports now.
    CComBSTR bstrPlayerId(MediaCtrlCalls::GetPlayerId(NU_GetKinohallMediaCtrl()));
    CComBSTR bstrVid(strVid);
    m_spDetailInfoMgr->SetCurrentVideoDetail(bstrPlayerId, bstrVid);
}

// Takes the id, title and picture of the next programme from info, which must already be filled,
// for instance by GetNextPlayingInfromationFromCache.
void CKinohallModel::SetNextVideoDetail(const PlayingInformation& info)
{
    Trace(1, u"CKinohallModel::SetNextVideoDetail",
          Fmt(u"[CKinohallModel::SetNextVideoDetail]Begin set next video infomation {}", info.ToText()));
    if (!m_spDetailInfoMgr)
        return;
    CComBSTR bstrPlayerId(MediaCtrlCalls::GetPlayerId(NU_GetKinohallMediaCtrl()));
    CComBSTR bstrEmpty(u"");
    CComBSTR bstrExtra(u"");
    m_spDetailInfoMgr->SetNextVideoDetail(bstrPlayerId, bstrEmpty, info.nextVid, info.nextTitle, info.nextPic,
                                          bstrExtra);
}

// ---------------------------------------------------------------------------
// Timers, next programme and statistics

HRESULT CKinohallModel::OnTimer(UINT nTimerId)
{
    switch (nTimerId) {
    // This timer is left registered here, while the fix-time and delay-check timers are erased as
    // soon as they fire and have to be armed again through DelayCheckPlayNext.
    case kTimerRefreshRoomInfo:
        RequestRoomInfo();
        break;
    case kTimerFixTime:
        _OnFixTimeTimer();
        break;
    // Both delayed checks end in the same request and differ only in how long they waited. Erasing
    // by nTimerId leaves the other one pending.
    case kTimerDelayCheckError:
    case kTimerDelayCheckNoNext:
        NRTimer::EraseTimerCallback(m_spTimer, nTimerId);
        if (m_pPlayListModel)
            m_pPlayListModel->RequestDelayCheck(m_strRoomId);
        break;
    default:
        break;
    }
    return 0;
}

void CKinohallModel::_OnFixTimeTimer()
{
    static constexpr char16_t fn[] = u"CKinohallModel::OnTimer";
    NRTimer::EraseTimerCallback(m_spTimer, kTimerFixTime);
    // The count is raised when the timer is armed, so the first firing sees 1. Firings with 1 to 5
    // send a request; the one with 6 gives up and sets the count to 0, which lets a later series
    // start afresh.
    if (m_fixTimeCount > kMaxFixTimeCount) {
        Trace(1, fn, Fmt(u"[{}]m_fixTimeCount={}, out of try count", fn, m_fixTimeCount));
        m_fixTimeCount = 0;
        return;
    }
    Trace(1, fn, Fmt(u"[{}]m_fixTimeCount={}, try fix time", fn, m_fixTimeCount));
    if (m_pPlayListModel)
        m_pPlayListModel->RequestFixTime(m_strRoomId, m_strVidWhenRefresh);
}

void CKinohallModel::DelayCheckPlayNext(int nReason)
{
    static constexpr char16_t fn[] = u"CKinohallModel::DelayCheckPlayNext";
    Trace(1, fn, Fmt(u"[{}]DelayCheckReason={}", fn, nReason));
    switch (nReason) {
    case 0:
        // Erasing before setting restarts the wait when the same reason comes again, so repeated
        // calls push the check back instead of stacking timers. Reasons 1 and 2 do the same with
        // their own ids, but only this one counts its tries.
        NRTimer::EraseTimerCallback(m_spTimer, kTimerFixTime);
        NRTimer::SetTimeout(kFixTimeMs, m_spTimer, kTimerFixTime);
        ++m_fixTimeCount;
        Trace(1, fn, Fmt(u"[{}]RefreshWhenPlayingNext in m_fixTimeCount={}", fn, m_fixTimeCount));
        break;
    case 1:
        NRTimer::EraseTimerCallback(m_spTimer, kTimerDelayCheckError);
        NRTimer::SetTimeout(kDelayCheckErrorMs, m_spTimer, kTimerDelayCheckError);
        break;
    case 2:
        NRTimer::EraseTimerCallback(m_spTimer, kTimerDelayCheckNoNext);
        NRTimer::SetTimeout(kDelayCheckNoNextMs, m_spTimer, kTimerDelayCheckNoNext);
        break;
    default:
        break;
    }
}

PlayingInformation& CKinohallModel::GetNextPlayingInfromationFromCache(PlayingInformation& info,
                                                                       int nRoomIndex)
{
    static constexpr char16_t fn[] = u"CKinohallModel::GetNextPlayingInfromationFromCache";
    Trace(1, fn, Fmt(u"[{}]nRoomIndex={}", fn, nRoomIndex));
    info = PlayingInformation();
    CComPtr<INRData> spRoom = RoomOrTrace(*this, fn, nRoomIndex);
    if (!spRoom)
        return info;
    // The next programme is worked out from the current one, so that is parsed first, into a
    // separate record that leaves info blank until the result is ready.
    PlayingInformation current;
    GetPlayingInfromation(current, nRoomIndex);
    info = NextPlayingInformationFromCache(spRoom, current);
    Trace(1, fn, Fmt(u"[{}]{}", fn, info.ToText()));
    return info;
}

std::u16string& CKinohallModel::_CollectingPlayingVideoStatisticInfo(std::u16string& strText, int nRoomIndex)
{
    static constexpr char16_t fn[] = u"CKinohallModel::_CollectingPlayingVideoStatisticInfo";
    // Cleared first, so a missing room or an empty room list gives the caller an empty text and
    // not the one from an earlier call.
    strText.clear();
    CComPtr<INRData> spRoom = RoomOrTrace(*this, fn, nRoomIndex);
    if (!spRoom)
        return strText;
    CComPtr<INRData> spItem = GetListItemAt(spRoom, 0);
    if (!spItem)
        return strText;
    BuildItemReportText(spItem, 3, u"CHANNELPAGE", u"Kinohall", strText, u"", u"Kinohall", u"");
    return strText;
}

/*
 * Takes the host's calls on the cinema and turns them into player actions and room requests.
 * OpenKinohall reads a query string and hands it to one of four open paths; next and click can
 * start a programme from cached channel data at once, then ask the server for newer data. Replies
 * come back through OnPlayListCallback, which drops stale ones, picks the programme, builds the
 * play URL and gives it to the player. The current room id, the entered room id and the noted
 * close count link the two halves and decide which replies still matter. Initialize binds the
 * timer and command events, and Uninitialize undoes both and empties the state so the model can be
 * opened again.
 */
#include "cinema/KinohallModel.h"

#include "HostShell/HostShell.h"
#include "NuvaroBase/NuvaroBase.h"
#include "NuvaroBase/NuvaroBaseWindows.h"
#include "cinema/KinohallPlayer.h"
#include "cinema/KinohallPlayerChrome.h"
#include "cinema/KinohallPlayerPages.h"
#include "cinema/KinohallPlayerPlayback.h"
#include "cinema/KinohallPlayerScreen.h"
#include "cinema/KinohallPlayerWindow.h"
#include "cinema/data/ChannelListData.h"
#include "cinema/data/CinemaMediaCtrlCalls.h"
#include "cinema/data/CtrlTabItem.h"
#include "cinema/data/DataTrace.h"
#include "cinema/data/ItemReportText.h"
#include "cinema/data/KinohallPlayListModel.h"
#include "cinema/data/KinohallRequestInfo.h"
#include "cinema/data/KinohallUpdateRoomNum.h"
#include "com/Bstr.h"
#include "module/DataObjects.h"
#include "module/HostCommandUrl.h"
#include "module/LoadTimeGlobals.h"
#include "module/SharedServices.h"
#include "module/Trace.h"
#include "settings/LanguageInfoHelper.h"
#include "win/WindowManager.h"

#include <atomic>

constexpr TraceFile Trace{u"src\\cinema\\KinohallModel.cpp"};

using kinohall::data::Fmt;

namespace {

// The same tag goes to CheckAdvise and CheckUnadvise, so both ends of the subscription carry one
// name.
constexpr char16_t kAdviseTag[] = u"CKinohallModel::CNuvaroCommandEvent";
// 30 minutes: 30 * 60 * 1000 ms.
constexpr UINT kRefreshIntervalMs = 1800000;

// The default is put in the value before the lookup, so it is what remains when GetKeyValue writes
// nothing. Keys are passed with their "=" sign.
std::u16string QueryValue(std::u16string_view query, std::u16string_view key, std::u16string_view def)
{
    std::u16string value(def);
    base::GetKeyValue(query, key, value, u"&");
    return value;
}

// Makes a copy of its own, so the text may outlive the BSTR it was read from.
std::u16string Str(const CComBSTR& b)
{
    return std::u16string(b.View());
}

// Models in the host's use; plain data, so it is still there whenever the
// module asks, at unload or at exit.
std::atomic<int> g_nModelsInUse{0};

} // namespace

// The timer callback gets only its target object here; its method is bound in Initialize, so
// timers have no handler before that call.
CKinohallModel::CKinohallModel()
    : com::CConnectionPointContainerImpl(KinohallConnectionPoints), m_strChannelId(kKinohallChannelId),
      m_spTimer(this)
{
}

// The host may already have called Uninitialize. A second run is harmless: the owned pointers are
// empty, the command is null and the in-use flag is false, so nothing is ended or counted down
// twice.
CKinohallModel::~CKinohallModel()
{
    Uninitialize();
}

// IKinohallModel and IDispatch are answered with the same pointer, so early-bound and late-bound
// callers reach the same object through one interface.
HRESULT CKinohallModel::_InternalQueryInterface(REFIID riid, void** ppv)
{
    return com::QueryFromTable(
        riid, ppv,
        {
            {IidOf<IKinohallModel>(), static_cast<IKinohallModel*>(this)},
            {IidOf<IDispatch>(), static_cast<IKinohallModel*>(this)},
            {IidOf<IConnectionPointContainer>(), static_cast<IConnectionPointContainer*>(this)},
        });
}

const com::DispTable<CKinohallModel>& CKinohallModel::DispatchTable()
{
    using T = CKinohallModel;
    namespace id = kinohall_dispid;
    // Built once, on the first call. RefreshPlayList is bound to ModelRefreshPlayList because the
    // plain name also exists in the player callback interface with another result type.
    static const com::DispTable<T> table = {
        {id::Initialize, u"Initialize", &T::Initialize},
        {id::OpenKinohall, u"OpenKinohall", &T::OpenKinohall},
        {id::TranslateKeyMessage, u"TranslateKeyMessage", &T::TranslateKeyMessage},
        {id::IsPlayerFullScreen, u"IsPlayerFullScreen", &T::IsPlayerFullScreen},
        {id::IsPlayerCreated, u"IsPlayerCreated", &T::IsPlayerCreated},
        {id::IsPlayerVisible, u"IsPlayerVisible", &T::IsPlayerVisible},
        {id::ClosePlayer, u"ClosePlayer", &T::ClosePlayer},
        {id::RefreshPlayList, u"RefreshPlayList", &T::ModelRefreshPlayList},
        {id::ShowPlayer, u"ShowPlayer", &T::ShowPlayer},
        {id::ShowTopBar, u"ShowTopBar", &T::ShowTopBar},
        {id::GetPlayState, u"GetPlayState", &T::GetPlayState},
        {id::HideTemporarily, u"HideTemporarily", &T::HideTemporarily},
        {id::SaveOrRestorePlayerState, u"SaveOrRestorePlayerState", &T::SaveOrRestorePlayerState},
        {id::Uninitialize, u"Uninitialize", &T::Uninitialize},
        {id::Activate, u"Activate", &T::Activate},
        {id::GetIsMainPlayerPlayed, u"GetIsMainPlayerPlayed", &T::GetIsMainPlayerPlayed},
        {id::ForwardToMediaControl, u"ForwardToMediaControl", &T::ForwardToMediaControl},
    };
    return table;
}

// Gives the event proxy the connection point on which the host's sinks are registered.
com::CConnectionPoint* CKinohallModel::KinohallEventsPoint()
{
    return ConnectionPointOf(DIID__IKinohallEvents);
}

// ---------------------------------------------------------------------------
// IKinohallModel

bool CKinohallModel::IsInUseByHost()
{
    // The counter is shared by all instances, so one model in use is enough for true.
    return g_nModelsInUse > 0;
}

// Counts only a change of state. Initialize followed by OpenKinohall adds 1, not 2, and a repeated
// Uninitialize takes nothing more away, so the shared counter cannot drift or fall below zero.
void CKinohallModel::_SetInUse(bool bInUse)
{
    if (bInUse != m_bInUse)
        g_nModelsInUse += bInUse ? 1 : -1;
    m_bInUse = bInUse;
}

// Can be called again: the command is fetched and advised only while m_spCommand is empty, which
// avoids a second subscription. If no command instance is available the result is still S_OK, and
// a later call tries again.
HRESULT CKinohallModel::Initialize()
{
    _SetInUse(true);
    m_spTimer->Bind(&CKinohallModel::OnTimer);
    if (!m_spCommand) {
        CComPtr<INuvaroCommand> spCommand;
        GetCommuInst(&spCommand);
        if (spCommand) {
            m_spCommand = spCommand;
            // Paired with EndUse in Uninitialize; the events are advised inside this pair.
            m_spCommand->BeginUse(0);
            AdviseCommand(m_spCommand);
            CheckAdvise(kAdviseTag);
        }
    }
    m_nRoomIndex = 0;
    return S_OK;
}

// Parses the query, deals with the already current room, creates the helpers that are still
// missing and then picks one path. For example, "roomid=5&clickRefresh=1" while room 3 is current
// goes to _OpenClick, and "roomid=5" alone goes to _OpenPlain.
HRESULT CKinohallModel::OpenKinohall(BSTR bstrQuery)
{
    static constexpr char16_t fn[] = u"CKinohallModel::OpenKinohall";
    // Repeated here because the host may open without Initialize, or after Uninitialize.
    _SetInUse(true);
    const std::u16string query(BstrView(bstrQuery));
    Trace(1, fn, Fmt(u"[{}]sso={} current roomid={}", fn, query, m_strRoomId));
    const std::u16string strRoomId = QueryValue(query, u"roomid=", u"");
    const std::u16string strOnNext = QueryValue(query, u"kinohallOnNext=", u"0");
    Trace(1, fn, Fmt(u"[{}]sso={}", fn, query));
    const std::u16string strClick = QueryValue(query, u"clickRefresh=", u"0");
    std::u16string strHover = QueryValue(query, u"hoverRefresh=", u"0");
    const std::u16string strReplay = QueryValue(query, u"&FromMainDlgReplay=", u"0");
    const std::u16string strFromChannel = QueryValue(query, u"fromChannelPage=", u"0");
    const std::u16string strVideoId = QueryValue(query, u"videoid=", u"");

    // Stands before the same-room return below, so the leave is sent even when the open is
    // otherwise ignored.
    if (strFromChannel == u"1" && !m_strEnteredRoomId.empty())
        LeaveRoom(m_strEnteredRoomId);
    // An empty value counts as 0. Left empty, it would fail the comparison with "0" below and an
    // open of the current room would not be recognised.
    if (strHover.empty())
        strHover.assign(1, u'0'); // assign, not operator=: g++ 12 warns falsely on the literal

    // Reopening the current room must not restart its programme. Hover and next go on, since hover
    // only fetches a list and next is meant for the current room. Two empty ids match as well, so
    // an open without a room id is ignored while no room is set.
    if (strHover == u"0" && strRoomId == m_strRoomId && strOnNext != u"1") {
        Trace(1, fn, Fmt(u"[{}]Same roomid={}, ignore", fn, m_strRoomId));
        // From the channel page the user expects to see the player, so an existing window is
        // brought forward although nothing is reloaded. A hidden window is shown again only in
        // single-window mode.
        if (QueryValue(query, u"fromChannelPage=", u"0") == u"1" && m_pPlayer) {
            if (m_pPlayer->Window().IsWindowCreated() && m_pPlayer->Window().IsWindowVisible()) {
                Activate();
            } else if (m_pPlayer->Window().IsWindowCreated() && IsSingleWindowModeEnabled() != 0) {
                m_pPlayer->Window().ShowWindow(SW_SHOW);
                Activate();
            }
        }
        return S_OK;
    }

    // Hovering keeps its room apart from m_strRoomId, so looking at another tab does not change
    // the current room.
    if (!strRoomId.empty() && strHover == u"1")
        m_strHoverRoomId = strRoomId;
    // A failed creation leaves the pointer empty and does not stop the open; the next open that
    // gets this far tries again.
    if (!m_spDetailInfoMgr) {
        CComPtr<IPlayerPageDetailInfoMgr> spMgr;
        if (SUCCEEDED(kinohall::data::CreateHostObject(kinohall::data::kDataServiceLib,
                                                       hostapi::CLSID_PlayerPageDetailInfoMgr(), &spMgr)))
            m_spDetailInfoMgr = spMgr;
    }
    // The settings panel's language list belongs to the programme that was on.
    CLanguageInfoHelper::ClearLanguageInfo();
    // Created on demand, since Uninitialize drops it. It gets this model as its callback target,
    // and its results arrive in OnPlayListCallback.
    if (!m_pPlayListModel) {
        m_pPlayListModel = std::make_unique<CKinohallPlayListModel>(this);
        m_pPlayListModel->Init();
    }
    Trace(1, fn, Fmt(u"[{}]roomid={}", fn, m_strRoomId));

    // The order is the priority when several flags are set: next before hover, hover before click,
    // and an open with no such flag is a plain one.
    if (strOnNext == u"1")
        return _OpenNext(strVideoId);
    if (strHover == u"1")
        return _OpenHover();
    if (strClick != u"1")
        return _OpenPlain(strRoomId, strReplay == u"1");
    return _OpenClick(strRoomId);
}

// Moves on within the current room. The next programme is taken from cached data so that play goes
// on without waiting, and then the server is asked for the one after it. A room missing from the
// cached list is traced and ends with S_OK, with nothing played or requested.
HRESULT CKinohallModel::_OpenNext(const std::u16string& strVideoId)
{
    static constexpr char16_t fn[] = u"CKinohallModel::OpenKinohall";
    Trace(1, fn, Fmt(u"[{}]Next Play, m_strRoomId={}", fn, m_strRoomId));
    if (m_strRoomId.empty()) {
        Trace(3, fn, Fmt(u"[{}]严重错误 m_strRoomId 是空的", fn));
        return E_FAIL;
    }
    CComBSTR bstrRoomId(m_strRoomId);
    const int nIndex = FindRoomTabIndex(_ControlList(), bstrRoomId);
    if (nIndex == -1) {
        Trace(3, fn, Fmt(u"[{}]error tab id=-1 m_strRoomIdWhenRefreshPlaying={}", fn, m_strRoomId));
        return S_OK;
    }
    m_nRoomIndex = nIndex;
    PlayingInformation current;
    GetPlayingInfromation(current, nIndex);
    PlayingInformation next;
    GetNextPlayingInfromationFromCache(next, nIndex);
    std::u16string strStat;
    _CollectingPlayingVideoStatisticInfo(strStat, nIndex);
    Trace(1, fn, Fmt(u"[{}]{}", fn, next.ToText()));

    // The vid in the query is only a fallback; a next programme found in the cache replaces it.
    std::u16string strVid = strVideoId;
    if (!next.currentVid.IsEmpty())
        strVid = Str(next.currentVid);
    _NoteOpen();
    // With neither vid known nothing is started here, but the request below still goes out and its
    // result can start play.
    if (!strVid.empty()) {
        m_strPlayUrl =
            HostCommandUrl(u"nuvaro://sso/videoid={}&openKinohallPlayer=1&kinohallOnNext=1&active=0&SkipAD=1"
                           u"&playstatisic={}",
                           strVid, strStat);
        if (CreatePlayerIfNeeded())
            _PlayVideo();
    }
    SetCurrentVideoDetail(strVid);
    SetNextVideoDetail(next);
    // Remembers the programme that was ending. If the cache says A is current and B is next, B
    // starts now and A goes with the request; a reply that still names A as current is then known
    // to be too early, and A is not started again.
    m_strVidWhenRefresh = Str(current.currentVid);
    if (m_pPlayListModel)
        m_pPlayListModel->RequestNextPlayInfo(m_strRoomId, m_strVidWhenRefresh);
    return S_OK;
}

// Only asks for the hovered room's data; the current room, the player and its programme stay as
// they are. The reply fills the room list under the hover id.
HRESULT CKinohallModel::_OpenHover()
{
    static constexpr char16_t fn[] = u"CKinohallModel::OpenKinohall";
    Trace(1, fn, Fmt(u"[{}]Send request when hoverTab", fn));
    if (m_pPlayListModel) {
        if (m_strHoverRoomId.empty())
            Trace(3, fn, Fmt(u"[{}]error hover roomId is empty, no request", fn));
        else
            m_pPlayListModel->RequestHoverRoom(m_strHoverRoomId);
    }
    m_strVidWhenRefresh.clear();
    return S_OK;
}

// The open without cached data: it shows the loading frame and lets the play-list result start the
// programme. With bKeepRoom the current room stays and the asked room is noted as the replay room.
HRESULT CKinohallModel::_OpenPlain(const std::u16string& strRoomId, bool bKeepRoom)
{
    static constexpr char16_t fn[] = u"CKinohallModel::OpenKinohall";
    Trace(1, fn, Fmt(u"[{}]Send request", fn));
    if (!bKeepRoom)
        m_strRoomId = strRoomId;
    // Without this note the replay's result would be dropped as belonging to another room. A
    // normal open clears it, so an older replay answer can no longer play.
    m_strReplayRoomId = bKeepRoom ? strRoomId : std::u16string();
    if (CreatePlayerIfNeeded()) {
        m_pPlayer->Pages().ShowOrHideLoadingFrame(TRUE);
        m_pPlayer->Pages().ShowOrHideErrorFrame(FALSE);
    }
    // Noted after the player has been created, so the count is read from the player that will get
    // the result.
    _NoteOpen();
    if (m_pPlayListModel && !strRoomId.empty())
        m_pPlayListModel->RequestPlayList(strRoomId);
    // Set even when the room id was empty and no request was sent.
    NRTimer::SetInterval(kRefreshIntervalMs, m_spTimer, kTimerRefreshRoomInfo);
    m_strVidWhenRefresh.clear();
    return S_OK;
}

// Switches room on a tab click. It plays at once what the cache holds for that room, then requests
// fresh room info, whose result goes through OnPlayListCallback.
HRESULT CKinohallModel::_OpenClick(const std::u16string& strRoomId)
{
    static constexpr char16_t fn[] = u"CKinohallModel::OpenKinohall";
    CComBSTR bstrRoomId(strRoomId);
    const int nIndex = FindRoomTabIndex(_ControlList(), bstrRoomId);
    // Returns before any member is changed, so a click on an unknown room leaves the current one
    // running.
    if (nIndex == -1) {
        Trace(3, fn,
              Fmt(u"[{}]严重错误，后台的roomid根本没配 currentRoomId={}, roomId={}", fn, m_strRoomId,
                  strRoomId));
        return E_FAIL;
    }
    Trace(1, fn,
          Fmt(u"[{}]Send request when clickTab, lastRoomId={}, currentRoomId={}, tabIndex={}", fn,
              m_strRoomId, strRoomId, nIndex));
    m_nRoomIndex = nIndex;
    m_strRoomId = strRoomId;
    // A replay still awaited is given up; its late answer then counts as one for another room.
    m_strReplayRoomId.clear();
    PlayingInformation info;
    GetPlayingInfromation(info, nIndex);
    std::u16string strStat;
    _CollectingPlayingVideoStatisticInfo(strStat, nIndex);
    CreatePlayerIfNeeded();
    _NoteOpen();
    // This URL has no start position, as it comes from the cache; the one built from the server's
    // reply adds start=. Without a cached vid the loading frame stands until the reply comes.
    if (!info.currentVid.IsEmpty()) {
        m_strPlayUrl =
            HostCommandUrl(u"nuvaro://sso/videoid={}&openKinohallPlayer=1&kinohallOnNext=1&active=0&SkipAD=1"
                           u"&playstatisic={}",
                           Str(info.currentVid), strStat);
        if (m_pPlayer)
            _PlayVideo();
    } else if (m_pPlayer) {
        m_pPlayer->Pages().ShowOrHideLoadingFrame(TRUE);
        m_pPlayer->Pages().ShowOrHideErrorFrame(FALSE);
    }
    SetCurrentVideoDetail(Str(info.currentVid));
    SetNextVideoDetail(info);
    if (m_pPlayListModel && !strRoomId.empty())
        m_pPlayListModel->RequestRoomInfo(strRoomId);
    m_strVidWhenRefresh.clear();
    return S_OK;
}

// S_OK means the player consumed the key. E_FAIL covers both a key it did not want and a missing
// player.
HRESULT CKinohallModel::TranslateKeyMessage(UINT uMsg, UINT wParam, LONG lParam)
{
    if (m_pPlayer && m_pPlayer->Playback().TranslateKeyMessage(uMsg, WPARAM(wParam), LPARAM(lParam)) == 1)
        return S_OK;
    return E_FAIL;
}

HRESULT CKinohallModel::IsPlayerFullScreen(BOOL* pbFullScreen)
{
    if (!pbFullScreen)
        return E_POINTER;
    // The answer is the result alone; the value stays as the caller set it.
    if (m_pPlayer && static_cast<IPlayerTipsInfoProvider*>(m_pPlayer.get())->IsFullScreen() == 1)
        return S_OK;
    return E_FAIL;
}

// Tells two cases apart: no player object gives E_FAIL and leaves the value alone, while a player
// without a window gives S_OK and FALSE.
HRESULT CKinohallModel::IsPlayerCreated(BOOL* pbCreated)
{
    if (!pbCreated)
        return E_POINTER;
    if (!m_pPlayer)
        return E_FAIL;
    *pbCreated = m_pPlayer->Window().IsWindowCreated() ? TRUE : FALSE;
    return S_OK;
}

// Asks Windows, so the value is FALSE when a parent window is hidden, yet TRUE when the player is
// merely covered by other windows.
HRESULT CKinohallModel::IsPlayerVisible(BOOL* pbVisible)
{
    if (!pbVisible)
        return E_POINTER;
    if (!m_pPlayer)
        return E_FAIL;
    *pbVisible = ::IsWindowVisible(m_pPlayer->Window().GetHWND());
    return S_OK;
}

HRESULT CKinohallModel::ClosePlayer()
{
    // Clear forgets the room before the player reports its close; keep it for
    // the leave that the report sends.
    m_strClosingRoomId = m_strRoomId;
    Clear();
    if (m_pPlayer) {
        m_pPlayer->Screen().SetCloseFully(FALSE);
        m_pPlayer->Window().Close();
    }
    // The id is held only while Close runs, so the leave can name this room only if the player
    // reports its close before Close returns.
    m_strClosingRoomId.clear();
    return S_OK;
}

HRESULT CKinohallModel::ModelRefreshPlayList()
{
    if (m_pPlayListModel)
        m_pPlayListModel->RequestPlayList(m_strRoomId);
    return S_OK;
}

// Without a player this does nothing and still returns S_OK, so the result does not tell whether a
// player was there.
HRESULT CKinohallModel::ShowPlayer(BOOL bShow)
{
    if (m_pPlayer)
        m_pPlayer->Screen().ShowPlayer(bShow);
    return S_OK;
}

// Despite the name, this shows or hides the single-window tips and not the bar itself.
HRESULT CKinohallModel::ShowTopBar(BOOL bShow)
{
    if (m_pPlayer)
        m_pPlayer->Chrome().ShowSingleWndTips(bShow);
    return S_OK;
}

// Without a player the result is S_OK but the value is not written, so the caller must set it
// beforehand.
HRESULT CKinohallModel::GetPlayState(LONG* plState)
{
    if (!plState)
        return E_FAIL;
    if (m_pPlayer)
        *plState = m_pPlayer->Playback().GetPlayState();
    return S_OK;
}

HRESULT CKinohallModel::HideTemporarily(BOOL bHide)
{
    if (m_pPlayer)
        m_pPlayer->Screen().HideTemporarily(bHide);
    return S_OK;
}

HRESULT CKinohallModel::SaveOrRestorePlayerState(BOOL bSave)
{
    if (m_pPlayer)
        m_pPlayer->Playback().SaveOrRestorePlayerState(bSave);
    return S_OK;
}

// Tears down from the outside in: window, play-list model, player, timer, stored state, command
// events. It may be called repeatedly. Opening again afterwards needs Initialize for the timer and
// the events, as both are unbound here.
HRESULT CKinohallModel::Uninitialize()
{
    if (m_pPlayer) {
        // Hidden first, then destroyed while the player object that owns the window still exists.
        m_pPlayer->Window().ShowPlayerWindow(FALSE);
        if (m_pPlayer->Window().IsWindowCreated())
            m_pPlayer->Window().Destroy();
    }
    // The play-list model cuts its proxy loose first, so late results are dropped.
    m_pPlayListModel.reset();
    m_pPlayer.reset();
    m_pUpdateRoomNum.reset();
    // Emptied, not only dropped: a later Initialize starts from no data.
    m_spChannelListData.Release();
    NRTimer::EraseTimerCallback(m_spTimer, 0);
    // Unbinds OnTimer, so a late tick has no method of this model to call. Initialize binds it
    // again.
    m_spTimer->ClearRawMethod();
    m_spDetailInfoMgr.Release();
    // Cleared so that a later open of the same room is not taken for a repeat and ignored.
    m_strRoomId.clear();
    m_strEnteredRoomId.clear();
    m_strHoverRoomId.clear();
    m_strReplayRoomId.clear();
    m_strPlayUrl.clear();
    m_strVidWhenRefresh.clear();
    m_strClosingRoomId.clear();
    m_nRoomIndex = 0;
    m_bNetLost = FALSE;
    m_fixTimeCount = 0;
    m_ulCloseCountAtOpen = 0;
    // The reverse of Initialize: the sink is unadvised before EndUse, and the pointer is let go
    // last.
    if (m_spCommand) {
        UnadviseCommand(m_spCommand);
        CheckUnadvise(kAdviseTag);
        m_spCommand->EndUse();
        // Unadvised and ended before it goes; left empty so a second call skips this.
        m_spCommand.Release();
    }
    _SetInUse(false);
    return S_OK;
}

HRESULT CKinohallModel::Activate()
{
    if (m_pPlayer && m_pPlayer->Window().IsWindowCreated()) {
        base::FocusToTop(m_pPlayer->Window().GetHWND());
    }
    return S_OK;
}

// As with GetPlayState, S_OK without a player leaves the value unwritten.
HRESULT CKinohallModel::GetIsMainPlayerPlayed(BOOL* pbPlayed)
{
    if (!pbPlayed)
        return E_INVALIDARG;
    if (m_pPlayer)
        *pbPlayed = m_pPlayer->Playback().GetIsMainPlayerPlayed();
    return S_OK;
}

HRESULT CKinohallModel::ForwardToMediaControl(LONG lParam1, LONG lParam2)
{
    if (m_pPlayer)
        m_pPlayer->Playback().ForwardToMediaControl(lParam1, lParam2);
    return S_OK;
}

// ---------------------------------------------------------------------------
// Request results

HRESULT CKinohallModel::OnPlayListCallback(LONG lErrorCode, LONG emType, const std::u16string& roomId,
                                           const std::u16string& extra)
{
    // Works in stages, each of which may return: stale failures, errors, hover and room-list
    // results that never start play, results no longer wanted, and at last the programme itself.
    // The order matters, since the stages near the end change the room index and cancel retries.
    static constexpr char16_t fn[] = u"CKinohallModel::OnPlayListCallback";
    Trace(1, fn,
          Fmt(u"[{}]lErrorCode={}, emType={}, roomId={}, current_roomId={}", fn, lErrorCode, emType, roomId,
              m_strRoomId));
    // A failure for a room left behind changes nothing, as its success would not.
    if (lErrorCode != 0 && emType != KinohallRequest_HoverRoom && emType != KinohallRequest_RoomList &&
        _IsForAnotherRoom(roomId, emType)) {
        Trace(1, fn,
              Fmt(u"[{}]roomId={} is not the current room {}, failure dropped", fn, roomId, m_strRoomId));
        return S_OK;
    }
    // Only a failed play-list request puts up the error frame; after other failures the present
    // page stays and just the retry is scheduled.
    if (lErrorCode != 0 && emType == KinohallRequest_PlayList && CreatePlayerIfNeeded()) {
        m_pPlayer->Pages().ShowOrHideLoadingFrame(FALSE);
        m_pPlayer->Pages().ShowOrHideErrorFrame(TRUE);
    }
    if (!EnsureChannelListData() || lErrorCode != 0) {
        Trace(1, fn, Fmt(u"[{}]后台数据返回错误", fn));
        DelayCheckPlayNext(1);
        return S_OK;
    }
    // Read after EnsureChannelListData, because the list is taken from the data held there.
    CComPtr<INRData> spControlList = _ControlList();

    // Hover results go by the hover id, not by the current room, so they are handled before the
    // check for stale rooms.
    if (emType == KinohallRequest_HoverRoom) {
        if (m_pPlayer)
            m_pPlayer->Pages().ResetRoomList(spControlList, m_strHoverRoomId, TRUE);
        return S_OK;
    }
    if (emType == KinohallRequest_RoomList) {
        if (m_pPlayer)
            m_pPlayer->Pages().ResetNavigationByOffset();
        return S_OK;
    }

    // A result for a room that is no longer current, or one that arrives after
    // the user closed the player, must not bring a programme back; nor may it
    // cancel the retries that belong to the current room.
    if (!_MayStartPlayback(roomId, emType))
        return S_OK;

    // This answer replaces the pending retries. Any retry needed from here on is set further down,
    // after the erasing, so it is not cancelled by it.
    NRTimer::EraseTimerCallback(m_spTimer, kTimerDelayCheckError);
    NRTimer::EraseTimerCallback(m_spTimer, kTimerFixTime);
    NRTimer::EraseTimerCallback(m_spTimer, kTimerDelayCheckNoNext);
    if (emType == KinohallRequest_PlayList && m_pPlayer)
        m_pPlayer->Pages().ResetNavigationPage();

    // An empty id passes the stale-room check, so it has to be caught here before the lookup.
    if (roomId.empty()) {
        Trace(3, fn, Fmt(u"[{}]error roomId={}", fn, roomId));
        _ShowFailedPage(spControlList);
        return S_OK;
    }
    CComBSTR bstrRoomId(roomId);
    const int nIndex = FindRoomTabIndex(spControlList, bstrRoomId);
    if (nIndex == -1) {
        Trace(3, fn, Fmt(u"[{}]error tab id=-1 roomId={}", fn, roomId));
        _ShowFailedPage(spControlList);
        return S_OK;
    }
    m_nRoomIndex = nIndex;
    PlayingInformation info;
    GetPlayingInfromation(info, nIndex);
    std::u16string strStat;
    _CollectingPlayingVideoStatisticInfo(strStat, nIndex);
    Trace(1, fn, Fmt(u"[{}]{}", fn, info.ToText()));

    if ((emType == KinohallRequest_NextPlay || emType == KinohallRequest_FixTime) && m_pPlayer &&
        !info.currentVid.IsEmpty() && extra == info.currentVid.View()) {
        // The server still names the programme that was ending: try again later
        // and leave the one started from the cache playing.
        m_strVidWhenRefresh = extra;
        DelayCheckPlayNext(0);
        _ShowFailedPage(spControlList);
        return S_OK;
    }
    // A missing next programme does not hold back the current one: a retry is scheduled and this
    // result is still played.
    if (info.nextVid.IsEmpty()) {
        Trace(1, fn, Fmt(u"[{}]没有下一集信息，起个定时器继续请求", fn));
        DelayCheckPlayNext(2);
    }

    m_strVidWhenRefresh.clear();
    m_fixTimeCount = 0;
    CreatePlayerIfNeeded();
    // Comes before the enter below, so a room without a current programme is not reported as
    // entered.
    if (info.currentVid.IsEmpty()) {
        _ShowFailedPage(spControlList);
        return S_OK;
    }
    // Reports the enter once per room; further results for the same room, such as a next
    // programme, find the ids equal.
    if (m_strEnteredRoomId != m_strRoomId) {
        EnterRoom(m_strRoomId);
        m_strEnteredRoomId = m_strRoomId;
    }
    if (m_pPlayer) {
        m_pPlayer->Screen().LightOnForAWhile();
        m_pPlayer->Pages().ShowOrHideLoadingFrame(FALSE);
        m_pPlayer->Pages().ShowOrHideErrorFrame(FALSE);
        // Moving to the next programme within a room leaves the shown room list as it is.
        if (emType != KinohallRequest_NextPlay && emType != KinohallRequest_FixTime)
            m_pPlayer->Pages().ResetRoomList(spControlList, m_strRoomId, FALSE);
        m_pPlayer->Pages().RequestPoster();
    }
    // Used for two fields of the URL: a play-list result gives KinohallRefresh=1 and active=1,
    // while room info, next and fix-time results give 0 for both.
    const int nRefresh = emType == KinohallRequest_PlayList ? 1 : 0;
    m_strPlayUrl = HostCommandUrl(
        u"nuvaro://sso/roomid={}&videoid={}&openKinohallPlayer=1&SkipAD=1&start={}&playstatisic={}"
        u"&KinohallRefresh={}&active={}",
        m_strRoomId, Str(info.currentVid), info.curTime, strStat, nRefresh, nRefresh);
    if (m_pPlayer)
        _PlayVideo();
    SetCurrentVideoDetail(Str(info.currentVid));
    SetNextVideoDetail(info);
    return S_OK;
}

// With current room 7 and replay room 9, a play-list result for 9 is accepted, but room info for 9
// is foreign. An empty id is not foreign; the caller deals with it.
bool CKinohallModel::_IsForAnotherRoom(const std::u16string& strResultRoomId, LONG emType) const
{
    if (strResultRoomId.empty() || strResultRoomId == m_strRoomId)
        return false;
    return emType != KinohallRequest_PlayList || strResultRoomId != m_strReplayRoomId;
}

// Not a pure test: accepting the replay's answer also uses up the replay room. Call it once for
// each result.
bool CKinohallModel::_MayStartPlayback(const std::u16string& strResultRoomId, LONG emType)
{
    static constexpr char16_t fn[] = u"CKinohallModel::OnPlayListCallback";
    if (_IsForAnotherRoom(strResultRoomId, emType)) {
        Trace(1, fn,
              Fmt(u"[{}]roomId={} is not the current room {}, result dropped", fn, strResultRoomId,
                  m_strRoomId));
        return false;
    }
    // If the count was 2 at the open and the user then closes the player, it no longer matches and
    // the result is dropped. The next open notes the new count, and results are accepted again.
    if (m_pPlayer && m_pPlayer->Playback().GetUserCloseCount() != m_ulCloseCountAtOpen) {
        Trace(1, fn,
              Fmt(u"[{}]player closed by the user since the open, result of roomId={} dropped", fn,
                  strResultRoomId));
        return false;
    }
    // The replay's answer is taken once; later ones for that room are stale again.
    if (emType == KinohallRequest_PlayList && strResultRoomId == m_strReplayRoomId)
        m_strReplayRoomId.clear();
    return true;
}

void CKinohallModel::_PlayVideo()
{
    Trace(1, u"CKinohallModel::PlayVideo", Fmt(u"[CKinohallModel::PlayVideo]url={}", m_strPlayUrl));
    m_pPlayer->Playback().PlayVideo(m_strPlayUrl);
}

// Marks the point from which a user close makes results unwanted. Every path that may start play
// calls it; hover does not.
void CKinohallModel::_NoteOpen()
{
    m_ulCloseCountAtOpen = m_pPlayer ? m_pPlayer->Playback().GetUserCloseCount() : 0;
}

// Also reached for an empty room id, an unknown room and a repeated programme, although the trace
// text speaks only of an empty vid. The player is created if needed, so there is a window to show
// the error in.
void CKinohallModel::_ShowFailedPage(INRData* pControlList)
{
    CreatePlayerIfNeeded();
    Trace(3, u"CKinohallModel::OnPlayListCallback",
          u"[CKinohallModel::OnPlayListCallback]playingInformation.currentVid is empty, show failed page");
    // A player that is playing something keeps playing.
    if (m_pPlayer && m_pPlayer->Playback().GetCurrentVid().empty()) {
        m_pPlayer->Pages().ResetRoomList(pControlList, m_strRoomId, FALSE);
        m_pPlayer->Pages().ShowOrHideLoadingFrame(FALSE);
        m_pPlayer->Pages().ShowOrHideErrorFrame(TRUE);
    }
}

// The rooms are the first item of the cached channel data. It is looked up afresh on each call and
// sends no request, so it reflects the data held at that moment.
CComPtr<INRData> CKinohallModel::_ControlList() const
{
    return GetListItemAt(m_spChannelListData, 0);
}

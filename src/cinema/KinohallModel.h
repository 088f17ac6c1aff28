// CKinohallModel: the one COM object of the component and the heart of the
// cinema. The host drives it through IKinohallModel (query strings on every
// open, hover, click and next programme) and hears of close and minimise
// through _IKinohallEvents. It owns the player window, the play-list model and
// the watcher-count updater, turns request results into host play commands for
// the player, and tears everything down in Uninitialize (also run by the
// destructor). Created only by the module's singleton class object; UI thread.
// What it does toward the player (its callback, timers, next programme and
// statistics) is in KinohallModelPlayerCallback.cpp.
#pragma once

#include "Kinohall/IKinohallEvents.h"
#include "Kinohall/IKinohallModel.h"
#include "cinema/IKinohallPlayerCallback.h"
#include "cinema/Proxy_IKinohallEvents.h"
#include "cinema/data/IKinohallPlayListModelCallback.h"
#include "cinema/data/PlayingInformation.h"
#include "com/ComObject.h"
#include "com/ConnectionPoint.h"
#include "com/Dispatch.h"
#include "core/NRData.h"
#include "hostapi/NuvaroCommand.h"
#include "hostapi/PlayerPageDetailInfoMgr.h"
#include "module/NuvaroCommandEvent.h"
#include "toolkit/KPListenerBase.h"

#include <memory>
#include <string>

class CKinohallPlayer;
class CKinohallPlayListModel;
class CKinohallUpdateRoomNum;

// IKinohallModel and IKinohallPlayerCallback both have a RefreshPlayList with
// different results; the player's one is routed to a name of its own here.
class CKinohallPlayerCallbackBridge : public IKinohallPlayerCallback
{
public:
    void RefreshPlayList() final { PlayerRefreshPlayList(); }

protected:
    ~CKinohallPlayerCallbackBridge() = default;
    virtual void PlayerRefreshPlayList() = 0;
};

class CKinohallModel;

// The same clash from the other side: IKinohallModel::RefreshPlayList.
class CKinohallModelDispatch : public com::CDispatchImpl<CKinohallModel, IKinohallModel>
{
public:
    HRESULT RefreshPlayList() final { return ModelRefreshPlayList(); }

protected:
    ~CKinohallModelDispatch() = default;
    virtual HRESULT ModelRefreshPlayList() = 0;
};

class CKinohallModel : public com::CComObjectRoot,
                       public CKinohallModelDispatch,
                       public com::CConnectionPointContainerImpl,
                       public CProxy_IKinohallEvents,
                       public IKinohallPlayListModelCallback,
                       public CKinohallPlayerCallbackBridge,
                       public CNuvaroCommandEvent
{
public:
    // Timer ids on m_spTimer.
    static constexpr UINT kTimerRefreshRoomInfo = 100;  // 30 minutes, repeating
    static constexpr UINT kTimerFixTime = 102;          // 3 s, one-shot
    static constexpr UINT kTimerDelayCheckError = 103;  // 30 s, one-shot
    static constexpr UINT kTimerDelayCheckNoNext = 104; // 60 s, one-shot

    CKinohallModel();

    // The IDispatch side of IKinohallModel: dispids 1 to 17 in slot order.
    static const com::DispTable<CKinohallModel>& DispatchTable();
    // Interface map: IKinohallModel, IDispatch, IConnectionPointContainer.
    HRESULT _InternalQueryInterface(REFIID riid, void** ppv);

    // Object-map hook: no start-up work.
    static void ObjectMain(bool) {}
    // True while the host has the model in use: from Initialize or OpenKinohall
    // until Uninitialize. A model still in use when the module unloads is one
    // the host left open at its exit.
    static bool IsInUseByHost();

    // IKinohallModel
    HRESULT Initialize() override;
    HRESULT OpenKinohall(BSTR bstrQuery) override;
    HRESULT TranslateKeyMessage(UINT uMsg, UINT wParam, LONG lParam) override;
    HRESULT IsPlayerFullScreen(BOOL* pbFullScreen) override;
    HRESULT IsPlayerCreated(BOOL* pbCreated) override;
    HRESULT IsPlayerVisible(BOOL* pbVisible) override;
    HRESULT ClosePlayer() override;
    // RefreshPlayList: request type 0 for the current room (ModelRefreshPlayList).
    HRESULT ShowPlayer(BOOL bShow) override;
    HRESULT ShowTopBar(BOOL bShow) override;
    HRESULT GetPlayState(LONG* plState) override;
    HRESULT HideTemporarily(BOOL bHide) override;
    HRESULT SaveOrRestorePlayerState(BOOL bSave) override;
    HRESULT Uninitialize() override;
    HRESULT Activate() override;
    HRESULT GetIsMainPlayerPlayed(BOOL* pbPlayed) override;
    HRESULT ForwardToMediaControl(LONG lParam1, LONG lParam2) override;

    // IKinohallPlayListModelCallback
    HRESULT OnPlayListCallback(LONG lErrorCode, LONG emType, const std::u16string& roomId,
                               const std::u16string& extra) override;

    // IKinohallPlayerCallback
    void ReloadPlayList() override;
    void RefreshRoomList() override;
    PlayingInformation& GetPlayingInfromation(PlayingInformation& info, int nRoomIndex) override;
    PlayingInformation& GetCurrentPlayingInfromation(PlayingInformation& info) override;
    HRESULT WhenCloseKinohallDlg(BOOL bClose) override;
    void LeaveRoom(std::u16string strRoomId) override;
    void EnterRoom(std::u16string strRoomId) override;
    HRESULT OnKinohallMinimize(LONG emPlayerStatus) override;
    void Clear() override;
    void SendRoomRequest(LONG nNumber, BSTR bstrRoomId) override;
    void RequestRoomInfo() override;
    std::u16string GetCurrentRoomId() override;

    // CNuvaroCommandEvent
    void OnNetConnectionChanged(VARIANT_BOOL bConnected) override;

    // Timers, next programme and statistics.
    HRESULT OnTimer(UINT nTimerId);
    void DelayCheckPlayNext(int nReason);
    PlayingInformation& GetNextPlayingInfromationFromCache(PlayingInformation& info, int nRoomIndex);
    std::u16string& _CollectingPlayingVideoStatisticInfo(std::u16string& strText, int nRoomIndex);

    BOOL CreatePlayerIfNeeded();
    BOOL EnsureChannelListData();
    // The room item at the index of the channel's module list (a fresh lookup), or null.
    CComPtr<INRData> GetVecCtrlTabList(int nRoomIndex);
    void SetCurrentVideoDetail(const std::u16string& strVid);
    void SetNextVideoDetail(const PlayingInformation& info);

    // For tests and the demo host.
    CKinohallPlayer* GetPlayer() const { return m_pPlayer.get(); }
    CKinohallPlayListModel* GetPlayListModel() const { return m_pPlayListModel.get(); }
    const std::u16string& GetRoomId() const { return m_strRoomId; }
    const std::u16string& GetPlayUrl() const { return m_strPlayUrl; }
    const std::u16string& GetVidWhenRefresh() const { return m_strVidWhenRefresh; }
    LONG GetFixTimeCount() const { return m_fixTimeCount; }
    int GetRoomIndex() const { return m_nRoomIndex; }
    INRTimerCallback* GetTimerCallback() const { return m_spTimer.Get(); }

protected:
    // Runs Uninitialize first.
    virtual ~CKinohallModel();

    // CProxy_IKinohallEvents
    com::CConnectionPoint* KinohallEventsPoint() override;
    // IKinohallModel::RefreshPlayList and IKinohallPlayerCallback::RefreshPlayList
    HRESULT ModelRefreshPlayList() override;
    void PlayerRefreshPlayList() override;

private:
    HRESULT _OpenNext(const std::u16string& strVideoId);
    HRESULT _OpenHover();
    HRESULT _OpenPlain(const std::u16string& strRoomId, bool bKeepRoom);
    HRESULT _OpenClick(const std::u16string& strRoomId);
    void _ShowFailedPage(INRData* pControlList);
    void _NoteOpen();
    // Hands m_strPlayUrl to the player (there must be one).
    void _PlayVideo();
    bool _MayStartPlayback(const std::u16string& strResultRoomId, LONG emType);
    // A result for a room that is neither current nor the one a replay open asked for.
    bool _IsForAnotherRoom(const std::u16string& strResultRoomId, LONG emType) const;
    CComPtr<INRData> _ControlList() const;
    void _OnFixTimeTimer();
    void _SetInUse(bool bInUse);

    bool m_bInUse = false;
    std::unique_ptr<CKinohallPlayer> m_pPlayer;
    std::unique_ptr<CKinohallPlayListModel> m_pPlayListModel;
    std::unique_ptr<CKinohallUpdateRoomNum> m_pUpdateRoomNum;
    CComPtr<INRData> m_spChannelListData;
    std::u16string m_strChannelId;
    std::u16string m_strRoomId;
    std::u16string m_strEnteredRoomId;
    std::u16string m_strHoverRoomId;
    // The room that an open with "FromMainDlgReplay=1" asked for while keeping the
    // current room; its first play-list result plays. Empty when none is awaited.
    std::u16string m_strReplayRoomId;
    CComPtr<IPlayerPageDetailInfoMgr> m_spDetailInfoMgr;
    int m_nRoomIndex = 0;
    std::u16string m_strPlayUrl;
    std::u16string m_strVidWhenRefresh;
    CNRTimerCallbackPtr<CKinohallModel> m_spTimer;
    CComPtr<INuvaroCommand> m_spCommand;
    BOOL m_bNetLost = FALSE;
    LONG m_fixTimeCount = 0;

    // The room being closed through ClosePlayer: Clear forgets m_strRoomId
    // before the player reports the close, and the leave must name this room.
    std::u16string m_strClosingRoomId;
    // The player's user-close count at the last open from the host; a result
    // that arrives after a later close starts no playback.
    ULONG m_ulCloseCountAtOpen = 0;
};

// CMediaCtrl: the host's media control of one player kind (1 the main player,
// 2 the cinema), one object per kind per process; creating it from the library
// and NU_Get*MediaCtrl give the same object, so commands and events meet. It
// keeps the playback state (position advancing on the host clock while it
// plays), records every call and fires _ICtrlEvents / _IKinohallCtrlEvents to
// the advised sinks and the play control's messages through the bound play
// control. UI thread.
#pragma once

#include "com/ConnectionPoint.h"
#include "hostapi/MediaCtrl.h"
#include "hostapi/MediaCtrlRecorder.h"

#include <array>
#include <atomic>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace mediactrl {

class CNuvaroPlayCtrl;

class CMediaCtrl final : public IKinohallCtrl,
                         public com::CConnectionPointContainerImpl,
                         public IMediaCtrlRecorder,
                         public IMediaCtrlAnswers
{
public:
    static constexpr LONG kMain = 1;
    static constexpr LONG kKinohall = 2;

    // The process's control of the kind (never freed), or null for another kind.
    static CMediaCtrl* Instance(LONG kind);

    // IUnknown
    HRESULT QueryInterface(REFIID riid, void** ppv) override;
    ULONG AddRef() override;
    ULONG Release() override;

    // ICtrl / IKinohallCtrl
    HRESULT GetPlayerId(BSTR* pbstrPlayerId) override;
    HRESULT SetPlayCtrl(IUnknown* pPlayCtrl) override;
    HRESULT ExecCommand(UINT uCommandId) override;
    HRESULT HandleWindowMessage(UINT uMsg, WPARAM wParam, LPARAM lParam) override;
    HRESULT SubscribeCommand(UINT uCommandId, LONG lSubscribe) override;
    HRESULT SetPlayerType(LONG lType) override;
    HRESULT ShowCtrlBar(LONG lKind) override;
    HRESULT SetVideoScale(LONG lMode) override;
    HRESULT GetVideoScale(LONG* plMode) override;
    HRESULT GetPlayType(LONG* plType) override;
    HRESULT GetVolume(LONG* plVolume) override;
    HRESULT SetVolume(LONG lVolume) override;
    HRESULT SwitchFormat(BSTR bstrFormat, LONG lEnhance, LONG lFlag1, LONG lFlag2) override;
    HRESULT GetCurrentFormat(LONG* plEnhance, BSTR* pbstrFormat) override;
    HRESULT NotifyClose(LONG lReason) override;
    HRESULT NotifyMouseInside(BSTR bstrArea, BOOL bInside) override;
    HRESULT GetHoldState(VARIANT_BOOL* pbHold) override;
    HRESULT SetPlayParam(BSTR bstrPlayParam) override;
    HRESULT SyncState() override;
    HRESULT ForwardNotice(LONG lNotice, LONG lValue) override;
    HRESULT GetPlayCommandUrl(BSTR* pbstrUrl) override;
    HRESULT Prepare() override;
    HRESULT GetCtrlState(UINT uCtrlId, LONG* pl1, LONG* pl2, LONG* pl3, LONG* pl4) override;
    HRESULT GetPrimaryId(BSTR* pbstrId) override;
    HRESULT GetSecondaryId(BSTR* pbstrId) override;
    HRESULT GetPlaySpeed(float* pfRate) override;
    HRESULT GetPid(BSTR* pbstrPid) override;
    HRESULT GetAdInfo(IUnknown** ppAdInfo) override;
    HRESULT GetFeatureFlags(LONG* plFlags) override;
    HRESULT GetWindowSizeMode(LONG* plMode) override;
    HRESULT SetWindowSizeMode(LONG lMode) override;
    HRESULT NotifyTipsClosed() override;

    // IMediaCtrlRecorder
    HRESULT GetCallCount(LONG* plCount) override;
    HRESULT GetCall(LONG lIndex, BSTR* pbstrCall) override;
    HRESULT GetCommandCount(LONG* plCount) override;
    HRESULT GetCommand(LONG lIndex, UINT* puCommandId) override;
    HRESULT GetPlayback(LONG* plStatus, LONG* plPositionSec, VARIANT_BOOL* pbFullScreen) override;
    HRESULT GetPlayParam(BSTR* pbstrParam, BSTR* pbstrVid) override;
    HRESULT GetSinkCount(LONG* plCount) override;
    HRESULT FireEvent(DISPID dispid, DISPPARAMS* pParams) override;
    HRESULT SetHoldState(VARIANT_BOOL bHold) override;
    HRESULT Reset() override;

    // IMediaCtrlAnswers
    HRESULT SetPlayType(LONG lType) override;
    HRESULT SetFeatureFlags(HRESULT hrResult, LONG lFlags) override;
    HRESULT SetCtrlState(UINT uCtrlId, LONG l1, LONG l2, LONG l3, LONG l4) override;
    HRESULT SetPlayIds(BSTR bstrPid, BSTR bstrPrimary, BSTR bstrSecondary) override;
    HRESULT SetPlaySpeed(float fRate) override;

    // The bound play control starts and stops playback through these.
    void StartPlayback(const std::u16string& command);
    void StopPlayback();
    void PublishCurrentVideo(const std::u16string& vid);
    LONG Status() const { return m_status; }
    bool IsFullScreen() const { return m_fullScreen; }
    void Unbind(CNuvaroPlayCtrl* playCtrl);

private:
    explicit CMediaCtrl(LONG kind);
    ~CMediaCtrl() = default;

    void Record(std::u16string call);
    LONG PositionSec() const;
    void SetStatus(LONG status);
    void SetFullScreen(bool full);
    void Fire(DISPID dispid, const std::vector<CComVariant>& args);
    void TellPlayCtrl(LONG code, const CComVariant& value);
    const IID& EventIid() const;

    LONG m_kind;
    std::atomic<ULONG> m_ref{0};
    std::vector<std::u16string> m_calls;
    std::vector<UINT> m_commands;
    std::set<UINT> m_subscribed;
    CNuvaroPlayCtrl* m_pPlayCtrl = nullptr; // counted while bound
    std::u16string m_playParam;
    std::u16string m_vid;
    LONG m_status = 0;
    int64_t m_positionBaseMs = 0;
    uint64_t m_playingSinceMs = 0;
    bool m_fullScreen = false;
    bool m_hold = false;
    LONG m_playerType = 0;
    LONG m_volume = 500;
    bool m_muted = false;
    LONG m_videoScale = 1;
    LONG m_windowSizeMode = 1;
    float m_speed = 1.0f;
    std::u16string m_format = u"hd";
    LONG m_enhance = 0;
    unsigned m_sessionCount = 0;
    LONG m_playType = 1;
    HRESULT m_hrFeatureFlags = S_OK;
    LONG m_featureFlags = 2; // speed choice allowed
    std::map<UINT, std::array<LONG, 4>> m_ctrlStates;
    std::optional<std::u16string> m_pid, m_primaryId, m_secondaryId;
};

} // namespace mediactrl

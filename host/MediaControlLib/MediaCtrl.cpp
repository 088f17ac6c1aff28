/*
 * Simulates a media player without playing anything: commands change a small playback state, and
 * events tell the sinks and the bound play control about it. ExecCommand is the centre; the
 * keyboard handling calls it, and it leads to StartPlayback, SetStatus and SetFullScreen, which
 * update the fields before they fire. The position is not stored but worked out from a base and
 * the host clock. The recorder methods read back what was called, while the answer setters plant
 * what the getters return. Reset puts the shared object back to its starting values between uses.
 */
#include "MediaControlLib/MediaCtrl.h"

#include "HostShell/HostShellControl.h"
#include "MediaControlLib/EventFiring.h"
#include "MediaControlLib/NuvaroPlayCtrl.h"
#include "MediaControlLib/PlayParam.h"
#include "MediaControlLib/RecorderReads.h"
#include "core/Clock.h"
#include "core/Utf.h"
#include "hostapi/NuvaroPlayCtrl.h"
#include "hostapi/VideoInfo.h"
#include "log/Recording.h"

namespace mediactrl {
namespace {

constexpr UINT kWmKeyDown = 0x100;
constexpr UINT kWmMouseWheel = 0x20A;
constexpr WPARAM kVkSpace = 0x20;
constexpr WPARAM kVkEscape = 0x1B;

std::u16string Num(long long n)
{
    return core::FromUtf8(std::to_string(n));
}

// The arrays are static because the span only points at them and must not outlive its data. The
// kind is a parameter because the constructor calls this for the base class, before m_kind is set.
std::span<const IID* const> EventTable(LONG kind)
{
    static const IID* const s_main[] = {&IidOf<_ICtrlEvents>()};
    static const IID* const s_kinohall[] = {&IidOf<_IKinohallCtrlEvents>()};
    return kind == CMediaCtrl::kKinohall ? std::span<const IID* const>(s_kinohall)
                                         : std::span<const IID* const>(s_main);
}

BSTR Copy(std::u16string_view text)
{
    return SysAllocStringView(text);
}

} // namespace

// The first call builds both controls, whichever kind is asked for. The AddRef in each initialiser
// is the process's own reference.
CMediaCtrl* CMediaCtrl::Instance(LONG kind)
{
    // One per kind for the life of the process: every creation hands out this object.
    static CMediaCtrl* s_main = [] {
        auto* p = new CMediaCtrl(kMain);
        p->AddRef();
        return p;
    }();
    static CMediaCtrl* s_kinohall = [] {
        auto* p = new CMediaCtrl(kKinohall);
        p->AddRef();
        return p;
    }();
    return kind == kMain ? s_main : kind == kKinohall ? s_kinohall : nullptr;
}

CMediaCtrl::CMediaCtrl(LONG kind) : com::CConnectionPointContainerImpl(EventTable(kind)), m_kind(kind) {}

// Must name the same interface as EventTable does for this kind, or ConnectionPointOf would be
// asked for a point the container was not given.
const IID& CMediaCtrl::EventIid() const
{
    return m_kind == kKinohall ? IidOf<_IKinohallCtrlEvents>() : IidOf<_ICtrlEvents>();
}

HRESULT CMediaCtrl::QueryInterface(REFIID riid, void** ppv)
{
    if (!ppv)
        return E_POINTER;
    *ppv = nullptr;
    // IUnknown always yields the same pointer, as COM identity requires. The main player refuses
    // IKinohallCtrl although the class implements it, so callers can tell the kinds apart.
    if (riid == IidOf<IUnknown>() || riid == IidOf<ICtrl>() ||
        (m_kind == kKinohall && riid == IidOf<IKinohallCtrl>()))
        *ppv = static_cast<IKinohallCtrl*>(this);
    else if (riid == IidOf<IConnectionPointContainer>())
        *ppv = static_cast<IConnectionPointContainer*>(this);
    else if (riid == IidOf<IMediaCtrlRecorder>())
        *ppv = static_cast<IMediaCtrlRecorder*>(this);
    else if (riid == IidOf<IMediaCtrlAnswers>())
        *ppv = static_cast<IMediaCtrlAnswers*>(this);
    else
        return E_NOINTERFACE;
    AddRef();
    return S_OK;
}

ULONG CMediaCtrl::AddRef()
{
    return ++m_ref;
}

ULONG CMediaCtrl::Release()
{
    // The process keeps its own reference: the count never reaches 0.
    ULONG n = --m_ref;
    if (n == 0)
        delete this;
    // Returns the local copy, since the object may be gone by now.
    return n;
}

void CMediaCtrl::Record(std::u16string call)
{
    m_calls.push_back(std::move(call));
    records::Keep(m_calls);
}

// While playing, the time since m_playingSinceMs is added to the base; otherwise the base alone
// counts. With a base of 5000 and 2500 ms of play, 7500 / 1000 gives 7, as part seconds are
// dropped.
LONG CMediaCtrl::PositionSec() const
{
    int64_t ms = m_positionBaseMs;
    if (m_status == PlayStatus::Playing)
        ms += int64_t(core::NowMs() - m_playingSinceMs);
    return LONG(ms / 1000);
}

void CMediaCtrl::Fire(DISPID dispid, const std::vector<CComVariant>& args)
{
    // A sink may release us from its handler.
    CComPtr<ICtrl> self(this);
    mediactrl::FireEvent(ConnectionPointOf(EventIid()), dispid, args);
}

// Does nothing while no play control is bound. The extra reference keeps the play control alive if
// its handler leads to Unbind, which drops ours.
void CMediaCtrl::TellPlayCtrl(LONG code, const CComVariant& value)
{
    if (m_pPlayCtrl) {
        CComPtr<INuvaroPlayCtrl> keep(m_pPlayCtrl);
        m_pPlayCtrl->FireMsg(code, value);
    }
}

// Every change of status that should be announced goes through here; setting the current status
// again fires nothing.
void CMediaCtrl::SetStatus(LONG status)
{
    if (status == m_status)
        return;
    // The time played so far is banked before the status changes, because PositionSec stops adding
    // clock time once it is no longer Playing. Played from 10 s for 4 s, then paused, the base
    // becomes 14000.
    if (m_status == PlayStatus::Playing)
        m_positionBaseMs += int64_t(core::NowMs() - m_playingSinceMs);
    if (status == PlayStatus::Playing)
        m_playingSinceMs = core::NowMs();
    // Must follow the banking step above, which would otherwise add the last stretch of play to
    // the cleared base.
    if (status == PlayStatus::Stopped)
        m_positionBaseMs = 0;
    // Stored before firing, so a sink that asks for the status from its handler gets the new one.
    m_status = status;
    Fire(CtrlEventId::PlayerStatus, {VariantI4(status)});
    // Any status other than Playing or Paused is told to the play control as Stopped.
    const LONG code = status == PlayStatus::Playing  ? PlayerMsg::Playing
                      : status == PlayStatus::Paused ? PlayerMsg::Paused
                                                     : PlayerMsg::Stopped;
    TellPlayCtrl(code, CComVariant());
}

void CMediaCtrl::SetFullScreen(bool full)
{
    if (full == m_fullScreen)
        return;
    m_fullScreen = full;
    // The play control starts and ends full screen; the control bars hear of it.
    TellPlayCtrl(PlayerMsg::FullScreen, VariantBool(full));
    Fire(CtrlEventId::FullScreenChanged, {VariantI4(full ? 1 : 0)});
}

// An empty command replays the kept parameter, which is how the play command restarts after a
// stop. The session, video and data events go out before the status turns to Playing.
void CMediaCtrl::StartPlayback(const std::u16string& command)
{
    if (!command.empty())
        m_playParam = command;
    m_vid = PlayParamValue(m_playParam, u"videoid");
    const std::u16string start = PlayParamValue(m_playParam, u"start");
    long long startSec = 0;
    // Only one to nine digits are accepted, so stoll cannot throw and the later multiplication by
    // 1000 fits. Anything else starts at 0.
    if (!start.empty() && start.size() < 10 && start.find_first_not_of(u"0123456789") == std::u16string::npos)
        startSec = std::stoll(core::ToUtf8(start));
    // A new programme always begins from its own start, even while one plays.
    m_status = PlayStatus::None;
    // With the status already cleared, SetStatus below neither sees Playing as unchanged nor adds
    // the old programme's elapsed time to this base. A start of 90 gives 90000, so the position
    // reads 90 at once.
    m_positionBaseMs = startSec * 1000;
    // Raised before the event, so the first session is announced as play-1, the same text GetPid
    // then answers.
    ++m_sessionCount;
    PublishCurrentVideo(m_vid);
    Fire(CtrlEventId::StartPlaySession, {CComVariant(u"play-" + Num(m_sessionCount))});
    Fire(CtrlEventId::GetVInfo, {CComVariant(std::u16string_view(m_vid))});
    TellPlayCtrl(PlayerMsg::DataReady, CComVariant());
    SetStatus(PlayStatus::Playing);
}

// The host knows the video now playing: an on-demand one (kind 1) for every play here.
void CMediaCtrl::PublishCurrentVideo(const std::u16string& vid)
{
    CComPtr<IAllVideoInfo> spInfo;
    // Attach takes over the reference that came with the new object instead of adding another.
    spInfo.Attach(hostshell::CreateAllVideoInfo({{u"vid", vid}}, 1));
    hostshell::SetCurrentAllVideoInfo(spInfo);
}

void CMediaCtrl::StopPlayback()
{
    SetStatus(PlayStatus::Stopped);
}

// A play control that is not the bound one is ignored, so a late call from a replaced control
// cannot cut off its successor.
void CMediaCtrl::Unbind(CNuvaroPlayCtrl* playCtrl)
{
    if (m_pPlayCtrl == playCtrl) {
        // The pointer is cleared first, so nothing more is sent to this control. Release comes
        // last because it gives up the reference SetPlayCtrl took, and the object may end there.
        m_pPlayCtrl = nullptr;
        playCtrl->SetMediaCtrl(nullptr);
        playCtrl->Release();
    }
}

// ICtrl / IKinohallCtrl

HRESULT CMediaCtrl::GetPlayerId(BSTR* pbstrPlayerId)
{
    if (!pbstrPlayerId)
        return E_POINTER;
    *pbstrPlayerId = Copy(m_kind == kKinohall ? u"kinohall_player" : u"main_player");
    return S_OK;
}

HRESULT CMediaCtrl::SetPlayCtrl(IUnknown* pPlayCtrl)
{
    Record(pPlayCtrl ? u"SetPlayCtrl(object)" : u"SetPlayCtrl(null)");
    CNuvaroPlayCtrl* next = CNuvaroPlayCtrl::FromUnknown(pPlayCtrl);
    // Binding the same control again must not unbind it, as that could drop its last reference.
    if (next == m_pPlayCtrl)
        return S_OK;
    if (m_pPlayCtrl)
        Unbind(m_pPlayCtrl);
    if (next) {
        // The reference is taken before the pointer is kept, and Unbind gives it back.
        next->AddRef();
        m_pPlayCtrl = next;
        next->SetMediaCtrl(this);
    }
    return pPlayCtrl && !next ? E_INVALIDARG : S_OK;
}

// Every command is recorded, known or not, and the answer is S_OK even when it had no effect in
// the current state.
HRESULT CMediaCtrl::ExecCommand(UINT uCommandId)
{
    Record(u"ExecCommand(" + Num(uCommandId) + u")");
    m_commands.push_back(uCommandId);
    CComPtr<ICtrl> self(this);
    switch (uCommandId) {
    // Toggles between Playing and Paused. From any other status it starts the kept play parameter
    // from its own start, and without a parameter nothing happens.
    case 11251: // play or pause
        if (m_status == PlayStatus::Playing)
            SetStatus(PlayStatus::Paused);
        else if (m_status == PlayStatus::Paused)
            SetStatus(PlayStatus::Playing);
        else if (!m_playParam.empty())
            StartPlayback({});
        break;
    case 11252:
        // A control that is neither playing nor paused has nothing to stop, so no event is fired.
        if (m_status == PlayStatus::Playing || m_status == PlayStatus::Paused)
            SetStatus(PlayStatus::Stopped);
        break;
    case 11302:
        SetFullScreen(true);
        break;
    case 11303:
        SetFullScreen(false);
        break;
    // Flips the flag only; m_volume keeps its value, so unmuting needs no restoring.
    case kCtrlIdMute:
        m_muted = !m_muted;
        Fire(CtrlEventId::CheckChanged, {VariantUI4(kCtrlIdMute), VariantI4(m_muted ? 1 : 0)});
        break;
    // The speed cases only set the rate that GetPlaySpeed answers; PositionSec keeps counting
    // plain clock time.
    case 10003:
        m_speed = 0.5f;
        break;
    case 10007:
        m_speed = 0.75f;
        break;
    // Two command ids lead to normal speed.
    case 11300:
    case 11316:
        m_speed = 1.0f;
        break;
    case 10004:
        m_speed = 1.25f;
        break;
    case 10005:
        m_speed = 1.5f;
        break;
    case 12004:
        m_speed = 1.75f;
        break;
    case 10006:
        m_speed = 2.0f;
        break;
    case 12005:
        m_speed = 2.25f;
        break;
    case 12006:
        m_speed = 2.5f;
        break;
    case 12007:
        m_speed = 3.0f;
        break;
    default:
        break; // window commands and the rest are only recorded
    }
    // Comes after the command has taken effect, so a subscriber reading the state from its handler
    // sees the result. Unknown commands are notified too when subscribed.
    if (m_subscribed.count(uCommandId))
        Fire(CtrlEventId::CommandNotify, {VariantUI4(uCommandId), VariantI4(1), CComVariant()});
    return S_OK;
}

// S_OK means the message was used up here, S_FALSE that the caller should go on handling it.
HRESULT CMediaCtrl::HandleWindowMessage(UINT uMsg, WPARAM wParam, LPARAM lParam)
{
    Record(u"HandleWindowMessage(" + Num(uMsg) + u"," + Num((long long)wParam) + u")");
    if (uMsg == kWmMouseWheel) {
        // The wheel movement is the signed high word of wParam: 0xFF88 there reads as -120, which
        // takes a volume of 500 to 450. The size of the movement does not matter, only its sign.
        const SHORT delta = SHORT((wParam >> 16) & 0xFFFF);
        m_volume = std::max<LONG>(0, std::min<LONG>(1000, m_volume + (delta > 0 ? 50 : -50)));
        return S_OK;
    }
    if (uMsg == kWmKeyDown && wParam == kVkSpace) {
        // Goes through ExecCommand, so the key press is also recorded as a command and reaches its
        // subscribers.
        ExecCommand(11251);
        return S_OK;
    }
    // Outside full screen Escape is left to the caller.
    if (uMsg == kWmKeyDown && wParam == kVkEscape && m_fullScreen) {
        ExecCommand(11303);
        return S_OK;
    }
    return S_FALSE;
}

// Subscriptions are a set, not a count: after two subscribes, a single call with 0 ends them.
HRESULT CMediaCtrl::SubscribeCommand(UINT uCommandId, LONG lSubscribe)
{
    Record(u"SubscribeCommand(" + Num(uCommandId) + u"," + Num(lSubscribe) + u")");
    if (lSubscribe)
        m_subscribed.insert(uCommandId);
    else
        m_subscribed.erase(uCommandId);
    return S_OK;
}

HRESULT CMediaCtrl::SetPlayerType(LONG lType)
{
    Record(u"SetPlayerType(" + Num(lType) + u")");
    m_playerType = lType;
    return S_OK;
}

// No bar state is kept here; the request is only passed on to the sinks as an event.
HRESULT CMediaCtrl::ShowCtrlBar(LONG lKind)
{
    Record(u"ShowCtrlBar(" + Num(lKind) + u")");
    Fire(CtrlEventId::ShowCtrlBar, {VariantUI4(ULONG(lKind))});
    return S_OK;
}

HRESULT CMediaCtrl::SetVideoScale(LONG lMode)
{
    Record(u"SetVideoScale(" + Num(lMode) + u")");
    // The call is recorded even when refused, and the former scale stays in force.
    if (lMode < 1 || lMode > 4)
        return E_INVALIDARG;
    m_videoScale = lMode;
    return S_OK;
}

HRESULT CMediaCtrl::GetVideoScale(LONG* plMode)
{
    if (!plMode)
        return E_POINTER;
    *plMode = m_videoScale;
    return S_OK;
}

HRESULT CMediaCtrl::GetPlayType(LONG* plType)
{
    if (!plType)
        return E_POINTER;
    *plType = m_playType;
    return S_OK;
}

HRESULT CMediaCtrl::GetVolume(LONG* plVolume)
{
    if (!plVolume)
        return E_POINTER;
    *plVolume = m_volume;
    return S_OK;
}

HRESULT CMediaCtrl::SetVolume(LONG lVolume)
{
    Record(u"SetVolume(" + Num(lVolume) + u")");
    // Values are clamped, not refused: 1200 becomes 1000 and -5 becomes 0.
    const LONG volume = std::max<LONG>(0, std::min<LONG>(1000, lVolume));
    // Compared after clamping, so asking for 1200 at a volume of 1000 fires no event.
    if (volume == m_volume)
        return S_OK;
    m_volume = volume;
    CComPtr<ICtrl> self(this);
    // The event carries the volume twice, as a whole number and as this double.
    CComVariant vDouble;
    vDouble.vt = VT_R8;
    vDouble.dblVal = volume;
    Fire(CtrlEventId::ValueChanged, {VariantUI4(kCtrlIdVolume), VariantI4(volume), vDouble});
    return S_OK;
}

HRESULT CMediaCtrl::SwitchFormat(BSTR bstrFormat, LONG lEnhance, LONG lFlag1, LONG lFlag2)
{
    Record(u"SwitchFormat(" + std::u16string(BstrView(bstrFormat)) + u"," + Num(lEnhance) + u"," +
           Num(lFlag1) + u"," + Num(lFlag2) + u")");
    // The two flags are only recorded; format and enhance are what GetCurrentFormat gives back.
    m_format = BstrView(bstrFormat);
    m_enhance = lEnhance;
    return S_OK;
}

HRESULT CMediaCtrl::GetCurrentFormat(LONG* plEnhance, BSTR* pbstrFormat)
{
    if (plEnhance)
        *plEnhance = m_enhance;
    if (pbstrFormat)
        *pbstrFormat = Copy(m_format);
    return S_OK;
}

HRESULT CMediaCtrl::NotifyClose(LONG lReason)
{
    Record(u"NotifyClose(" + Num(lReason) + u")");
    return S_OK;
}

HRESULT CMediaCtrl::NotifyMouseInside(BSTR bstrArea, BOOL bInside)
{
    Record(u"NotifyMouseInside(" + std::u16string(BstrView(bstrArea)) + u"," + Num(bInside ? 1 : 0) + u")");
    return S_OK;
}

HRESULT CMediaCtrl::GetHoldState(VARIANT_BOOL* pbHold)
{
    if (!pbHold)
        return E_POINTER;
    *pbHold = m_hold ? VARIANT_TRUE : VARIANT_FALSE;
    return S_OK;
}

// Does not start playback: the parameter waits for the play command. The video id is taken out at
// once, so GetPrimaryId can answer before anything plays.
HRESULT CMediaCtrl::SetPlayParam(BSTR bstrPlayParam)
{
    Record(u"SetPlayParam(" + std::u16string(BstrView(bstrPlayParam)) + u")");
    m_playParam = BstrView(bstrPlayParam);
    m_vid = PlayParamValue(m_playParam, u"videoid");
    return S_OK;
}

HRESULT CMediaCtrl::SyncState()
{
    Record(u"SyncState()");
    CComPtr<ICtrl> self(this);
    // Fires the current values directly, because SetStatus and SetFullScreen stay silent when
    // nothing changes. The play control is not told.
    Fire(CtrlEventId::PlayerStatus, {VariantI4(m_status)});
    Fire(CtrlEventId::FullScreenChanged, {VariantI4(m_fullScreen ? 1 : 0)});
    return S_OK;
}

HRESULT CMediaCtrl::ForwardNotice(LONG lNotice, LONG lValue)
{
    Record(u"ForwardNotice(" + Num(lNotice) + u"," + Num(lValue) + u")");
    return S_OK;
}

HRESULT CMediaCtrl::GetPlayCommandUrl(BSTR* pbstrUrl)
{
    if (!pbstrUrl)
        return E_POINTER;
    *pbstrUrl = Copy(m_playParam);
    return S_OK;
}

HRESULT CMediaCtrl::Prepare()
{
    Record(u"Prepare()");
    return S_OK;
}

HRESULT CMediaCtrl::GetCtrlState(UINT uCtrlId, LONG* pl1, LONG* pl2, LONG* pl3, LONG* pl4)
{
    // A control id without a planted state answers four zeros. Each out pointer may be null.
    std::array<LONG, 4> state{};
    if (auto it = m_ctrlStates.find(uCtrlId); it != m_ctrlStates.end())
        state = it->second;
    LONG* outs[] = {pl1, pl2, pl3, pl4};
    for (size_t i = 0; i < 4; ++i)
        if (outs[i])
            *outs[i] = state[i];
    return S_OK;
}

// A planted id wins over the current video id, even when it is an empty string.
HRESULT CMediaCtrl::GetPrimaryId(BSTR* pbstrId)
{
    if (!pbstrId)
        return E_POINTER;
    *pbstrId = Copy(m_primaryId ? *m_primaryId : m_vid);
    return S_OK;
}

HRESULT CMediaCtrl::GetSecondaryId(BSTR* pbstrId)
{
    if (!pbstrId)
        return E_POINTER;
    *pbstrId = Copy(m_secondaryId ? *m_secondaryId : std::u16string());
    return S_OK;
}

HRESULT CMediaCtrl::GetPlaySpeed(float* pfRate)
{
    if (!pfRate)
        return E_POINTER;
    *pfRate = m_speed;
    return S_OK;
}

HRESULT CMediaCtrl::GetPid(BSTR* pbstrPid)
{
    if (!pbstrPid)
        return E_POINTER;
    // Without a planted id, this names the current session, or is empty before the first one.
    if (m_pid)
        *pbstrPid = Copy(*m_pid);
    else
        *pbstrPid = Copy(m_sessionCount ? u"play-" + Num(m_sessionCount) : std::u16string());
    return S_OK;
}

HRESULT CMediaCtrl::GetAdInfo(IUnknown** ppAdInfo)
{
    if (!ppAdInfo)
        return E_POINTER;
    *ppAdInfo = nullptr;
    return S_FALSE;
}

// The planted result is returned as it is, and on a failure the flags read 0, whatever was planted
// with it.
HRESULT CMediaCtrl::GetFeatureFlags(LONG* plFlags)
{
    if (!plFlags)
        return E_POINTER;
    *plFlags = SUCCEEDED(m_hrFeatureFlags) ? m_featureFlags : 0;
    return m_hrFeatureFlags;
}

HRESULT CMediaCtrl::GetWindowSizeMode(LONG* plMode)
{
    if (!plMode)
        return E_POINTER;
    *plMode = m_windowSizeMode;
    return S_OK;
}

HRESULT CMediaCtrl::SetWindowSizeMode(LONG lMode)
{
    Record(u"SetWindowSizeMode(" + Num(lMode) + u")");
    // Recorded first, so a refused mode still shows among the calls.
    if (lMode != 1 && lMode != 2)
        return E_INVALIDARG;
    m_windowSizeMode = lMode;
    return S_OK;
}

HRESULT CMediaCtrl::NotifyTipsClosed()
{
    Record(u"NotifyTipsClosed()");
    return S_OK;
}

// IMediaCtrlRecorder

HRESULT CMediaCtrl::GetCallCount(LONG* plCount)
{
    return RecordedCount(m_calls.size(), plCount);
}

// The recorder's reads are not recorded themselves, so reading the list does not change it.
HRESULT CMediaCtrl::GetCall(LONG lIndex, BSTR* pbstrCall)
{
    return RecordedCall(m_calls, lIndex, pbstrCall);
}

HRESULT CMediaCtrl::GetCommandCount(LONG* plCount)
{
    return RecordedCount(m_commands.size(), plCount);
}

HRESULT CMediaCtrl::GetCommand(LONG lIndex, UINT* puCommandId)
{
    if (!puCommandId)
        return E_POINTER;
    if (lIndex < 0 || size_t(lIndex) >= m_commands.size())
        return E_INVALIDARG;
    *puCommandId = m_commands[size_t(lIndex)];
    return S_OK;
}

// Each out pointer may be null, so a caller can ask for just one of the three values.
HRESULT CMediaCtrl::GetPlayback(LONG* plStatus, LONG* plPositionSec, VARIANT_BOOL* pbFullScreen)
{
    if (plStatus)
        *plStatus = m_status;
    if (plPositionSec)
        *plPositionSec = PositionSec();
    if (pbFullScreen)
        *pbFullScreen = m_fullScreen ? VARIANT_TRUE : VARIANT_FALSE;
    return S_OK;
}

HRESULT CMediaCtrl::GetPlayParam(BSTR* pbstrParam, BSTR* pbstrVid)
{
    if (pbstrParam)
        *pbstrParam = Copy(m_playParam);
    if (pbstrVid)
        *pbstrVid = Copy(m_vid);
    return S_OK;
}

HRESULT CMediaCtrl::GetSinkCount(LONG* plCount)
{
    if (!plCount)
        return E_POINTER;
    com::CConnectionPoint* point = ConnectionPointOf(EventIid());
    *plCount = point ? LONG(point->SinkCount()) : 0;
    return S_OK;
}

// Lets a caller send any event to the sinks with its own arguments; the playback state does not
// change.
HRESULT CMediaCtrl::FireEvent(DISPID dispid, DISPPARAMS* pParams)
{
    CComPtr<ICtrl> self(this);
    return FireEventRaw(ConnectionPointOf(EventIid()), dispid, pParams);
}

HRESULT CMediaCtrl::SetHoldState(VARIANT_BOOL bHold)
{
    // Only VARIANT_TRUE, which is -1, sets the hold; any other value clears it.
    m_hold = bHold == VARIANT_TRUE;
    return S_OK;
}

// The values must match the member initialisers in the class, so a reset control behaves like a
// new one. Advised sinks stay connected.
HRESULT CMediaCtrl::Reset()
{
    // Done first, while the link is intact, so the play control is told to forget this object and
    // its reference is returned.
    if (m_pPlayCtrl)
        Unbind(m_pPlayCtrl);
    m_calls.clear();
    m_commands.clear();
    m_subscribed.clear();
    m_playParam.clear();
    m_vid.clear();
    // Assigned directly instead of through SetStatus, so neither the sinks nor a play control hear
    // of the reset.
    m_status = PlayStatus::None;
    m_positionBaseMs = 0;
    m_playingSinceMs = 0;
    m_fullScreen = false;
    m_hold = false;
    m_playerType = 0;
    m_volume = 500;
    m_muted = false;
    m_videoScale = 1;
    m_windowSizeMode = 1;
    m_speed = 1.0f;
    m_format = u"hd";
    m_enhance = 0;
    m_sessionCount = 0;
    m_playType = 1;
    m_hrFeatureFlags = S_OK;
    m_featureFlags = 2;
    m_ctrlStates.clear();
    m_pid.reset();
    m_primaryId.reset();
    m_secondaryId.reset();
    return S_OK;
}

// IMediaCtrlAnswers

HRESULT CMediaCtrl::SetPlayType(LONG lType)
{
    m_playType = lType;
    return S_OK;
}

HRESULT CMediaCtrl::SetFeatureFlags(HRESULT hrResult, LONG lFlags)
{
    m_hrFeatureFlags = hrResult;
    m_featureFlags = lFlags;
    return S_OK;
}

HRESULT CMediaCtrl::SetCtrlState(UINT uCtrlId, LONG l1, LONG l2, LONG l3, LONG l4)
{
    // Replaces any earlier state of the same control.
    m_ctrlStates[uCtrlId] = {l1, l2, l3, l4};
    return S_OK;
}

HRESULT CMediaCtrl::SetPlayIds(BSTR bstrPid, BSTR bstrPrimary, BSTR bstrSecondary)
{
    // Null removes the planted id, so the getter falls back to its own answer, while an empty
    // string is kept as an answer.
    auto keep = [](BSTR b) -> std::optional<std::u16string> {
        if (!b)
            return std::nullopt;
        return std::u16string(BstrView(b));
    };
    m_pid = keep(bstrPid);
    m_primaryId = keep(bstrPrimary);
    m_secondaryId = keep(bstrSecondary);
    return S_OK;
}

HRESULT CMediaCtrl::SetPlaySpeed(float fRate)
{
    // Any rate is taken as given and lasts until the next speed command or Reset.
    m_speed = fRate;
    return S_OK;
}

} // namespace mediactrl

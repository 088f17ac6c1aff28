/*
 * Keeps a play command, a play state and a small window tree in one reference-counted COM object.
 * Create builds the windows and gives the video window a callback that paints a picture from the
 * current command and position. With a media control bound, Play, Stop and the state reads go to
 * it; without one, Play and Stop change m_state themselves and fire the player messages. Many
 * calls are also logged as text, which the recorder methods at the end read back. The destructor,
 * Destroy and a repeated Create share DestroyWindows, so the handles are given up in one place.
 */
#include "MediaControlLib/NuvaroPlayCtrl.h"

#include "MediaControlLib/EventFiring.h"
#include "MediaControlLib/MediaCtrl.h"
#include "MediaControlLib/PlayParam.h"
#include "MediaControlLib/RecorderReads.h"
#include "core/Utf.h"
#include "hostapi/MediaCtrl.h"
#include "kppaint/KPPainter.h"
#include "log/Recording.h"
#include "win/WindowManager.h"
#include "win/WindowPixels.h"

#include <cstdio>

namespace mediactrl {
namespace {

std::u16string Num(long long n)
{
    return core::FromUtf8(std::to_string(n));
}

// The span just points at the array, so the array has to be static to outlive the call.
std::span<const IID* const> PlayerEventTable()
{
    static const IID* const s_table[] = {&IidOf<_IPlayerEvents>()};
    return s_table;
}

// Private: lets the library find its own object behind an interface pointer.
const IID& IID_PlayCtrlSelf()
{
    static const IID id = com::MakeGuid("{4D67DE84-9544-422D-AB2D-843A992DDB48}");
    return id;
}

constexpr const char16_t* kPlayWndClass = u"NuvaroPlayCtrlWnd";
constexpr const char16_t* kVideoWndClass = u"NuvaroPlayCtrlVideo";
constexpr const char16_t* kInputWndClass = u"NuvaroPlayCtrlInput";

// EnumChildWindows also visits windows deeper down, so the parent test limits the resize to direct
// children. A client rectangle starts at 0,0, which makes right and bottom its width and height.
// Returning TRUE keeps the enumeration going.
BOOL FillParent(HWND hChild, LPARAM lParam)
{
    HWND hParent = reinterpret_cast<HWND>(lParam);
    RECT rc{};
    if (GetParent(hChild) == hParent && GetClientRect(hParent, &rc))
        MoveWindow(hChild, 0, 0, rc.right, rc.bottom, FALSE);
    return TRUE;
}

// The play window keeps its video and input windows over its whole client area.
// Made a pop-up by a style change (full screen), it leaves its parent for the
// screen, owned by the parent's top-level window so that it still goes with it;
// made a child again, it drops that owner and waits for its new parent.
LRESULT PlayWndProc(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam)
{
    switch (uMsg) {
    case WM_SIZE:
        EnumChildWindows(hWnd, &FillParent, reinterpret_cast<LPARAM>(hWnd));
        return 0;
    case WM_STYLECHANGED: {
        // The same message reports extended style changes; those go to the default procedure.
        if (wParam != static_cast<WPARAM>(GWL_STYLE))
            break;
        const auto* pChange = reinterpret_cast<const STYLESTRUCT*>(lParam);
        bool bWasChild = (pChange->styleOld & WS_CHILD) != 0;
        bool bIsChild = (pChange->styleNew & WS_CHILD) != 0;
        // Read before SetParent detaches the window, because the new owner is found from this old
        // parent.
        HWND hParent = GetAncestor(hWnd, GA_PARENT);
        if (bWasChild && !bIsChild && (pChange->styleNew & WS_POPUP) && hParent) {
            HWND hRoot = GetAncestor(hParent, GA_ROOT);
            ::SetParent(hWnd, nullptr);
            SetWindowLongPtrW(hWnd, GWLP_HWNDPARENT, reinterpret_cast<LONG_PTR>(hRoot));
        } else if (!bWasChild && bIsChild && !hParent) {
            SetWindowLongPtrW(hWnd, GWLP_HWNDPARENT, 0);
        }
        return 0;
    }
    }
    return DefWindowProcW(hWnd, uMsg, wParam, lParam);
}

void RegisterPlayWndClass()
{
    // The static initialiser runs the registration once per load of the library; later calls just
    // pass over it.
    static const bool s_registered = [] {
        // A class left by an earlier load of this library would carry its old procedure.
        UnregisterClassW(kPlayWndClass, nullptr);
        WNDCLASSEXW wc;
        wc.lpfnWndProc = &PlayWndProc;
        wc.lpszClassName = kPlayWndClass;
        return RegisterClassExW(&wc) != 0;
    }();
    (void)s_registered;
}

} // namespace

HRESULT CNuvaroPlayCtrl::CreateInstance(REFIID riid, void** ppv)
{
    if (!ppv)
        return E_POINTER;
    auto* p = new CNuvaroPlayCtrl();
    // The count starts at zero, so this reference keeps the object alive during QueryInterface. On
    // success the count goes 1, 2, 1 and the caller holds the last one; on failure it goes 1, 0
    // and Release deletes the object.
    p->AddRef();
    HRESULT hr = p->QueryInterface(riid, ppv);
    p->Release();
    return hr;
}

CNuvaroPlayCtrl* CNuvaroPlayCtrl::FromUnknown(IUnknown* pUnknown)
{
    if (!pUnknown)
        return nullptr;
    void* self = nullptr;
    if (FAILED(pUnknown->QueryInterface(IID_PlayCtrlSelf(), &self)) || !self)
        return nullptr;
    // QueryInterface stored an INuvaroPlayCtrl pointer in the void*, so the cast has to go back
    // through that same base before it goes down to the class.
    auto* p = static_cast<CNuvaroPlayCtrl*>(static_cast<INuvaroPlayCtrl*>(self));
    // The reference is given back at once, so the result is borrowed: it stays valid only while
    // someone else, such as the holder of pUnknown, keeps the object alive.
    p->Release();
    return p;
}

CNuvaroPlayCtrl::CNuvaroPlayCtrl() : com::CConnectionPointContainerImpl(PlayerEventTable()) {}
CNuvaroPlayCtrl::~CNuvaroPlayCtrl()
{
    DestroyWindows();
}

HRESULT CNuvaroPlayCtrl::QueryInterface(REFIID riid, void** ppv)
{
    if (!ppv)
        return E_POINTER;
    *ppv = nullptr;
    // IUnknown is answered with the same pointer whichever interface was asked, as COM identity
    // requires. The private id gives that pointer too, and FromUnknown depends on it.
    if (riid == IidOf<IUnknown>() || riid == IidOf<INuvaroPlayCtrl>() || riid == IID_PlayCtrlSelf())
        *ppv = static_cast<INuvaroPlayCtrl*>(this);
    else if (riid == IidOf<IConnectionPointContainer>())
        *ppv = static_cast<IConnectionPointContainer*>(this);
    else if (riid == IidOf<IMediaCtrlRecorder>())
        *ppv = static_cast<IMediaCtrlRecorder*>(this);
    else
        return E_NOINTERFACE;
    AddRef();
    return S_OK;
}

ULONG CNuvaroPlayCtrl::AddRef()
{
    return ++m_ref;
}

ULONG CNuvaroPlayCtrl::Release()
{
    // The new count is held in a local because no member may be read after the delete.
    ULONG n = --m_ref;
    if (n == 0)
        delete this;
    return n;
}

// Adds the call to the log, then passes the whole log, not just the new entry, to records::Keep.
void CNuvaroPlayCtrl::Record(std::u16string call)
{
    m_calls.push_back(std::move(call));
    records::Keep(m_calls);
}

HWND CNuvaroPlayCtrl::Live(HWND hWnd)
{
    return hWnd && IsWindow(hWnd) ? hWnd : nullptr;
}

void CNuvaroPlayCtrl::DestroyWindows()
{
    // The parent may have taken the windows with it already; handles are never reused.
    win::SetWindowPixelSource(m_hVideo, nullptr);
    // Destroying the play window takes its child windows with it, so the inner handles need only
    // be cleared. With all three null, a second call destroys nothing.
    if (Live(m_hWnd))
        DestroyWindow(m_hWnd);
    m_hWnd = m_hVideo = m_hInput = nullptr;
}

// The local reference keeps the control alive until the event has been fired, even if a sink drops
// the last outside reference while handling it.
void CNuvaroPlayCtrl::FireMsg(LONG code, const CComVariant& value)
{
    CComPtr<INuvaroPlayCtrl> self(this);
    mediactrl::FireEvent(ConnectionPointOf(IidOf<_IPlayerEvents>()), PlayerMsg::kDispidOnMsg,
                         {VariantI4(code), value});
}

HRESULT CNuvaroPlayCtrl::Create(HWND hParent)
{
    Record(u"Create()");
    // A second Create starts over in the new parent.
    DestroyWindows();
    // Checked after the old windows are gone, so a null or dead parent leaves the control with no
    // windows instead of the previous ones.
    if (!Live(hParent))
        return E_INVALIDARG;
    RegisterPlayWndClass();
    // Sized by its container; the inner windows follow.
    m_hWnd = CreateWindowExW(0, kPlayWndClass, u"", WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN | WS_CLIPSIBLINGS,
                             0, 0, 0, 0, hParent, nullptr, nullptr, nullptr);
    if (!m_hWnd)
        return E_FAIL;
    m_hVideo = CreateWindowExW(0, kVideoWndClass, u"", WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS, 0, 0, 0, 0,
                               m_hWnd, nullptr, nullptr, nullptr);
    m_hInput =
        CreateWindowExW(WS_EX_TRANSPARENT, kInputWndClass, u"", WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS, 0, 0,
                        0, 0, m_hWnd, nullptr, nullptr, nullptr);
    ShowTestPicture();
    return S_OK;
}

// The callback holds a weak pointer to a small holder of this, not the control itself. Once the
// control is deleted the lock fails and no picture is given. Locking keeps the holder alive but
// not the control, so the callback has to run on the thread that releases the control.
void CNuvaroPlayCtrl::ShowTestPicture()
{
    // What a player shows of the programme it plays: its id and position, over colour bars.
    std::weak_ptr<CNuvaroPlayCtrl*> wpSelf = m_spSelf;
    win::SetWindowPixelSource(m_hVideo, [wpSelf](int w, int h, std::vector<uint32_t>& pixels) {
        auto spSelf = wpSelf.lock();
        if (!spSelf)
            return false;
        CNuvaroPlayCtrl* self = *spSelf;
        LONG status = 0, position = 0;
        // Read anew for each picture, so the time shown follows the bound media control; without
        // one it stays at zero.
        self->GetPlayback(&status, &position, nullptr);
        // Before the first Play, after Reset, or with a command that has no videoid, there is
        // nothing to show and the callback declines.
        const std::u16string vid(PlayParamValue(self->m_command, u"videoid"));
        if (vid.empty())
            return false;
        char timecode[32];
        // A position of 3725 seconds gives 1 hour, 62 % 60 = 2 minutes and 5 seconds, shown as
        // 01:02:05. Hours are not wrapped at 24.
        std::snprintf(timecode, sizeof timecode, "%02ld:%02ld:%02ld", long(position / 3600),
                      long(position / 60 % 60), long(position % 60));
        gfx::Surface card = kp::paint::TestCard(w, h, vid, core::FromUtf8(timecode));
        if (card.Empty())
            return false;
        pixels = std::move(card.pixels);
        return true;
    });
}

// A window that was never made, or has been destroyed since, is reported as null with S_OK, so
// callers have to test the handle and not just the result.
HRESULT CNuvaroPlayCtrl::GetHwnd(HWND* phWnd)
{
    if (!phWnd)
        return E_POINTER;
    *phWnd = Live(m_hWnd);
    return S_OK;
}

HRESULT CNuvaroPlayCtrl::BindToFrame(IKPFrame*)
{
    Record(u"BindToFrame()");
    return S_OK;
}

HRESULT CNuvaroPlayCtrl::ShowWindow(int nCmdShow)
{
    Record(u"ShowWindow(" + Num(nCmdShow) + u")");
    // The leading :: selects the window function; without it the name would mean this method.
    if (Live(m_hWnd))
        ::ShowWindow(m_hWnd, nCmdShow);
    return S_OK;
}

HRESULT CNuvaroPlayCtrl::Destroy()
{
    Record(u"Destroy()");
    // The media control is told first, while the windows still exist. The command and m_state are
    // left as they are.
    if (m_pMediaCtrl)
        m_pMediaCtrl->Unbind(this);
    DestroyWindows();
    return S_OK;
}

HRESULT CNuvaroPlayCtrl::Play(BSTR bstrCommand)
{
    const std::u16string command(BstrView(bstrCommand));
    Record(u"Play(" + command + u")");
    // Stored before the branch because the picture callback and GetPlayParam read it whether or
    // not a media control is bound.
    m_command = command;
    if (m_pMediaCtrl) {
        m_pMediaCtrl->StartPlayback(command);
        return S_OK;
    }
    // Set before the events go out, so a sink that asks for the state while handling them already
    // gets Playing.
    m_state = PlayStatus::Playing;
    FireMsg(PlayerMsg::DataReady, CComVariant());
    FireMsg(PlayerMsg::Playing, CComVariant());
    return S_OK;
}

HRESULT CNuvaroPlayCtrl::Stop()
{
    Record(u"Stop()");
    if (m_pMediaCtrl) {
        m_pMediaCtrl->StopPlayback();
        return S_OK;
    }
    // Without this test a Stop before any Play, or a second Stop, would fire another Stopped
    // message.
    if (m_state == PlayStatus::Playing || m_state == PlayStatus::Paused) {
        m_state = PlayStatus::Stopped;
        FireMsg(PlayerMsg::Stopped, CComVariant());
    }
    return S_OK;
}

HRESULT CNuvaroPlayCtrl::Refresh()
{
    Record(u"Refresh()");
    return S_OK;
}

// The size is fixed at 1920 by 1080, whatever is playing and whether or not a media control is
// bound.
HRESULT CNuvaroPlayCtrl::GetVideoWidth(LONG* plWidth)
{
    if (!plWidth)
        return E_POINTER;
    *plWidth = 1920;
    return S_OK;
}

HRESULT CNuvaroPlayCtrl::GetVideoHeight(LONG* plHeight)
{
    if (!plHeight)
        return E_POINTER;
    *plHeight = 1080;
    return S_OK;
}

// While bound, Play and Stop leave m_state alone, so after unbinding this reports the state from
// before the binding, not the last one of the media control.
HRESULT CNuvaroPlayCtrl::GetPlayState(LONG* plState)
{
    if (!plState)
        return E_POINTER;
    *plState = m_pMediaCtrl ? m_pMediaCtrl->Status() : m_state;
    return S_OK;
}

// Without a media control the answer is VARIANT_FALSE, even if a style change has turned the play
// window into a pop-up.
HRESULT CNuvaroPlayCtrl::IsFullScreen(VARIANT_BOOL* pbFull)
{
    if (!pbFull)
        return E_POINTER;
    *pbFull = m_pMediaCtrl && m_pMediaCtrl->IsFullScreen() ? VARIANT_TRUE : VARIANT_FALSE;
    return S_OK;
}

HRESULT CNuvaroPlayCtrl::GetVideoHwnd(HWND* phWnd)
{
    if (!phWnd)
        return E_POINTER;
    *phWnd = Live(m_hVideo);
    return S_OK;
}

HRESULT CNuvaroPlayCtrl::GetInputHwnd(HWND* phWnd)
{
    if (!phWnd)
        return E_POINTER;
    *phWnd = Live(m_hInput);
    return S_OK;
}

HRESULT CNuvaroPlayCtrl::SetCtrlBarVisible(BOOL bVisible)
{
    // Any nonzero BOOL is logged as 1, so equal requests give equal log entries.
    Record(u"SetCtrlBarVisible(" + Num(bVisible ? 1 : 0) + u")");
    return S_OK;
}

HRESULT CNuvaroPlayCtrl::OnWindowMoved()
{
    Record(u"OnWindowMoved()");
    return S_OK;
}

HRESULT CNuvaroPlayCtrl::SetMonitor(HMONITOR hMonitor)
{
    Record(u"SetMonitor()");
    return S_OK;
}

HRESULT CNuvaroPlayCtrl::SaveState(LONG* plState)
{
    // Logged before the pointer check, so a call that fails with E_POINTER still appears in the
    // log.
    Record(u"SaveState()");
    if (!plState)
        return E_POINTER;
    GetPlayState(plState);
    m_savedState = *plState;
    return S_OK;
}

HRESULT CNuvaroPlayCtrl::RestoreState(LONG lState)
{
    Record(u"RestoreState(" + Num(lState) + u")");
    return S_OK;
}

// Shared body of the four setters below; slot is the member to fill. SetAutoStart(1), for example,
// logs "SetAutoStart(1)" and puts 1 in m_autoStart.
HRESULT CNuvaroPlayCtrl::SetUpValue(std::u16string_view name, LONG lValue, LONG& slot)
{
    Record(std::u16string(name) + u"(" + Num(lValue) + u")");
    slot = lValue;
    return S_OK;
}

HRESULT CNuvaroPlayCtrl::SetPlayerKind(LONG lKind)
{
    return SetUpValue(u"SetPlayerKind", lKind, m_playerKind);
}

HRESULT CNuvaroPlayCtrl::SetAutoStart(LONG lAutoStart)
{
    return SetUpValue(u"SetAutoStart", lAutoStart, m_autoStart);
}

HRESULT CNuvaroPlayCtrl::SetShowControls(LONG lShow)
{
    return SetUpValue(u"SetShowControls", lShow, m_showControls);
}

HRESULT CNuvaroPlayCtrl::SetAcceptInput(LONG lAccept)
{
    return SetUpValue(u"SetAcceptInput", lAccept, m_acceptInput);
}

// IMediaCtrlRecorder

HRESULT CNuvaroPlayCtrl::GetCallCount(LONG* plCount)
{
    return RecordedCount(m_calls.size(), plCount);
}

HRESULT CNuvaroPlayCtrl::GetCall(LONG lIndex, BSTR* pbstrCall)
{
    return RecordedCall(m_calls, lIndex, pbstrCall);
}

// The play control takes no host commands.
HRESULT CNuvaroPlayCtrl::GetCommandCount(LONG* plCount)
{
    return RecordedCount(0, plCount);
}

// The command count is zero, so no index can be valid.
HRESULT CNuvaroPlayCtrl::GetCommand(LONG, UINT*)
{
    return E_INVALIDARG;
}

// Each out pointer is optional in the unbound case, and null ones are skipped. The control's own
// playback has no clock, so its position is zero.
HRESULT CNuvaroPlayCtrl::GetPlayback(LONG* plStatus, LONG* plPositionSec, VARIANT_BOOL* pbFullScreen)
{
    if (m_pMediaCtrl)
        return static_cast<IMediaCtrlRecorder*>(m_pMediaCtrl)
            ->GetPlayback(plStatus, plPositionSec, pbFullScreen);
    if (plStatus)
        *plStatus = m_state;
    if (plPositionSec)
        *plPositionSec = 0;
    if (pbFullScreen)
        *pbFullScreen = VARIANT_FALSE;
    return S_OK;
}

// Both texts come from this control's last Play command, also while a media control is bound. Each
// is a new string for the caller to free, and either pointer may be null.
HRESULT CNuvaroPlayCtrl::GetPlayParam(BSTR* pbstrParam, BSTR* pbstrVid)
{
    if (pbstrParam)
        *pbstrParam = SysAllocStringView(m_command);
    if (pbstrVid)
        *pbstrVid = SysAllocStringView(PlayParamValue(m_command, u"videoid"));
    return S_OK;
}

HRESULT CNuvaroPlayCtrl::GetSinkCount(LONG* plCount)
{
    if (!plCount)
        return E_POINTER;
    com::CConnectionPoint* point = ConnectionPointOf(IidOf<_IPlayerEvents>());
    *plCount = point ? LONG(point->SinkCount()) : 0;
    return S_OK;
}

HRESULT CNuvaroPlayCtrl::FireEvent(DISPID dispid, DISPPARAMS* pParams)
{
    // Held for the same reason as in FireMsg; here the dispid and arguments are the caller's own.
    CComPtr<INuvaroPlayCtrl> self(this);
    return FireEventRaw(ConnectionPointOf(IidOf<_IPlayerEvents>()), dispid, pParams);
}

HRESULT CNuvaroPlayCtrl::SetHoldState(VARIANT_BOOL)
{
    return E_NOTIMPL;
}

// Clears the log, the command and the control's own state. The windows, the binding and the set-up
// values stay, so a bound control still reports its media control's state.
HRESULT CNuvaroPlayCtrl::Reset()
{
    m_calls.clear();
    m_command.clear();
    m_state = PlayStatus::None;
    return S_OK;
}

} // namespace mediactrl

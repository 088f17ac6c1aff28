// What the player's parts share: the face through which each part is reached by
// the others, the notices of the screen part, the layout's named elements, the
// timer ids, and small helpers (the player's trace source, element and geometry
// shortcuts, VARIANT readers). A part's source includes this header and the
// player's (KinohallPlayer.h), never another part's header. The player owns the
// parts and the links between them (PlayerParts); every link is a plain pointer
// that lives as long as the player. UI thread only.
#pragma once

#include "cinema/IKinohallPlayerCallback.h"
#include "com/Bstr.h"
#include "com/ComPtr.h"
#include "hostapi/MediaCtrl.h"
#include "hostapi/NuvaroMainModule.h"
#include "hostapi/NuvaroPlayCtrl.h"
#include "hostapi/Win7Feature.h"
#include "module/Trace.h"
#include "toolkit/RVKPWindow.h"
#include "toolkit/UtilKP.h"
#include "win/WindowManager.h"

#include <fmt/xchar.h>
#include <string>
#include <string_view>
#include <vector>

class CKinohallPlayer;
class CPlayerShadowWnd;
struct IKinohallCallback;

// Timer ids of the player window (all on the window's timer service).
namespace kinohall_player_timer {
constexpr UINT kHideSideButton = 104;
constexpr UINT kHideCtrlBars = 106;
constexpr UINT kWin7DelayedStart = 119;
constexpr UINT kRefreshRoomList = 174;
constexpr UINT kDelayedParts = 202;
constexpr UINT kCheckPlayerPos = 205;
constexpr UINT kDelayHidePlayer = 210;
constexpr UINT kNextVideoFrame = 211;
constexpr UINT kLightOff = 800;
} // namespace kinohall_player_timer

// The named elements of the player's layout, found once at creation. The window
// holds them until its destroy handling; the parts read them.
struct PlayerFrames
{
    CComPtr<IKPFrame> mainContainer, mainContainerContent, middlePanel, playerArea, playerContainer,
        bottomCtrlContainer, playerWrapper, rightPanelWrapper;
    CComPtr<IKPFrame> playerBG, bgLarge, bgSmall;
    CComPtr<IKPFrame> topCtrlContainer, topNavigationFrame, backgroundFrame, blurMask, closeLightMask;
    CComPtr<IKPFrame> loadingNextVideoFrame;
    CComPtr<IKPStatic> nextTitle;
};

// What the screen part did to the window, at the moment it did it; the parts
// around the picture follow (the bars, the tips, the side button, the lists).
enum class ScreenChange
{
    // Full screen begins: what floats over the picture goes first ...
    FullScreenStarting,
    // ... the window is about to fill its monitor (the right panel leaves it) ...
    FullScreenGrowing,
    // ... and the window fills it.
    FullScreenStarted,
    // Full screen ends: before the window goes back to its place, and after.
    FullScreenEnding,
    FullScreenEnded,
    // The user closes the window while it is in full screen: before the play control leaves it.
    ClosingInFullScreen,
    // The model hides the window (before and after) or shows it again.
    PlayerHiding,
    PlayerHidden,
    PlayerShown,
    // The model hides the window for a while, and brings it back.
    HiddenForAWhile,
    BackAfterHiding,
    // The window is about to be minimised, or it was restored.
    Minimizing,
    Restored,
    // A system command (minimise, maximise, restore or any other) was handled.
    SysCommandDone,
    // The framework showed the window (before the shadow comes back, and after) or hid it.
    WindowShowing,
    WindowShown,
    WindowHidden,
    // The light over the background went on or off.
    LightOn,
    LightOff,
    // The user's topmost command pinned the window on top, or released it.
    TopMostOnByUser,
    TopMostOffByUser,
};

class IPlayerScreenObserver
{
public:
    virtual void OnScreenChange(ScreenChange change) = 0;

protected:
    ~IPlayerScreenObserver() = default;
};

// The window part: the framework window and what it holds for the others.
class IPlayerWindow
{
public:
    // The framework window: its handle and element, its timers, its caption, showing and closing.
    virtual CRVKPWindow& Wnd() = 0;
    virtual const PlayerFrames& Frames() const = 0;
    // The model; null once the window was destroyed.
    virtual IKinohallPlayerCallback* GetModel() const = 0;
    // Made on the first show or play from version 7 on.
    virtual void CreateWin7Feature() = 0;
    virtual IWin7Feature* GetWin7Feature() const = 0;
    virtual INuvaroMainModule* GetMainModule() const = 0;

protected:
    ~IPlayerWindow() = default;
};

// The screen part: where and how the window sits on the screen.
class IPlayerScreen
{
public:
    // The play control shows full screen (the same answer the tips and the side panel get).
    virtual BOOL IsFullScreen() = 0;
    virtual BOOL IsMaximized() const = 0;
    // The size rules found the window filling its work area, or not.
    virtual void SetMaximizedState(BOOL bMaximized) = 0;
    virtual void ReadCoverThreshold() = 0;
    virtual void LightOn() = 0;
    virtual void LightOff() = 0;
    // The play control's full-screen message (a VT_BOOL; anything else is ignored).
    virtual void OnPlayerFullScreen(const VARIANT* pValue) = 0;
    virtual void ExitFullWindow() = 0;
    // The single-window rule: true when the close became an exit request to the daemon window.
    virtual bool PostExitOnClose() = 0;
    virtual CPlayerShadowWnd& GetShadowWnd() = 0;
    virtual const RECT& FrameMargins() const = 0;

    // What the window routes here.
    virtual void OnActivate(tagBaseArg* pArg) = 0;
    virtual void OnShowWindowMessage(tagBaseArg* pArg) = 0;
    virtual void OnSysCommand(tagBaseArg* pArg, BOOL* pbHandled, LRESULT* plResult, BOOL* pbContinue) = 0;
    virtual void OnLocationChange() = 0;
    virtual void OnTopMostCommand() = 0;
    virtual void OnCheckPlayerPos() = 0;

protected:
    ~IPlayerScreen() = default;
};

// The chrome part: the side button, the right panel and the side panel, the top and
// bottom control windows, the top bar and the tips around the picture.
class IPlayerChrome : public IPlayerScreenObserver
{
public:
    // Creation steps, called by the window in its order.
    virtual void CreateCtrlWindows() = 0;
    virtual void CreateTopBar() = 0;
    virtual void CreateTips() = 0;
    virtual void CreateSideButtonWindow() = 0;
    // Not over the loading or failure page; built once.
    virtual void CreateRightPanel() = 0;
    // The side panel that takes the right panel's content in full screen (timer 202).
    virtual void CreateSidePanelWindow() = 0;
    // What the window listens to: the side button and the bottom control window's element.
    virtual IKPButton* GetSideButton() = 0;
    virtual IKPWnd* GetCtrlBottomElement() const = 0;
    // Teardown steps, called by the window's destroy handling in its order.
    virtual void DestroySideButton() = 0;
    virtual void DestroyRightPanel() = 0;
    virtual void DestroyBars() = 0;

    // The bars, the side button and the right panel follow the window.
    virtual void ShowCtrlBars(int nCmdShow) = 0;
    virtual void ShowCtrlBottom(int nCmdShow) = 0;
    virtual void PlaceCtrlBottom() = 0;
    virtual void ShowRightPanel(int nCmdShow) = 0;
    virtual void ShowSideButton() = 0;
    virtual void HideSideButtonUnlessHovered() = 0;
    virtual void HideSideButtonWindow() = 0;
    virtual void PlaceSideButton() = 0;
    virtual void UpdateLayoutBySize() = 0;
    // The loading or failure page came or went: the top bar's look follows.
    virtual void SetLoadingLook(BOOL bLoading) = 0;
    // The user closed the player: the panel forgets its page.
    virtual void ClearRightPanel() = 0;
    // The programme's brief page, when the panel has its frame.
    virtual void OpenBriefPage(BSTR bstrRoomId, BSTR bstrVid, BSTR bstrTargetId) = 0;
    virtual void OnNetConnectionChanged(VARIANT_BOOL bConnected) = 0;

    // Whose the window or the keyboard is.
    virtual bool OwnsWindow(HWND hWnd) = 0;
    virtual bool HasFocus(HWND hFocus) = 0;
    virtual bool IsCtrlBottomInputFocused() = 0;
    // The cursor is over the visible right panel's own strip (its width from the window's right edge).
    virtual bool IsCursorOverRightPanel() = 0;

    // The media control's events about the bars and the tips.
    virtual void OnShowCtrlBar(UINT uKind) = 0;
    virtual void OnFullScreenNotice(LONG lFullScreen) = 0;
    virtual void OnShowTips(LONG lType, VARIANT* pText, VARIANT* pValue1, VARIANT* pValue2) = 0;

    // What the window routes here.
    virtual void OnWindowSize(tagBaseArg* pArg) = 0;
    virtual void OnWindowMove() = 0;
    virtual void OnActivateApp(tagBaseArg* pArg) = 0;
    virtual void OnCaptionDoubleClick(BOOL* pbHandled, BOOL* pbContinue) = 0;
    virtual void OnPlayerAreaMouseMove() = 0;
    virtual void OnPlayerAreaMouseLeave() = 0;
    virtual void OnSideButtonClick() = 0;
    virtual void OnHideCtrlBarsTimer() = 0;
    virtual void ClosePopupOfActiveElement() = 0;

protected:
    ~IPlayerChrome() = default;
};

// The pages part: the loading and failure pages, the room data and the lists.
class IPlayerPages : public IPlayerScreenObserver
{
public:
    // Creation steps, called by the window in its order.
    virtual void CreatePages(IKPFrame* pMainContainer) = 0;
    virtual void CreateBlurImage() = 0;
    virtual void CreateMovieList() = 0;
    // What the window listens to.
    virtual IKPButton* GetRetryButton() const = 0;
    // Teardown steps, called by the window's destroy handling in its order.
    virtual void DestroyLists() = 0;
    virtual void ReleaseBlurImage() = 0;
    virtual void RemovePages() = 0;
    virtual void ReleaseRoomData() = 0;

    // Either page covers the middle panel.
    virtual BOOL IsPageShown() const = 0;
    virtual BOOL IsLoadingShown() const = 0;
    virtual BOOL IsErrorShown() const = 0;
    // The failure page exists and is hidden.
    virtual bool IsFailurePageHidden() const = 0;
    // The programme list and the navigation bar follow the window.
    virtual void UpdateMovieListPosition() = 0;
    virtual void RelayoutNavigation() = 0;
    virtual void RefreshPlayingMovie() = 0;
    // The user closed the player: the tabs go and the list hides.
    virtual void HideListsOnClose() = 0;

    // What the window routes here.
    virtual void OnRetryClick() = 0;
    virtual void OnRefreshRoomListTimer() = 0;

protected:
    ~IPlayerPages() = default;
};

// The playback part: the hosted play control, the cinema media control and the programme.
class IPlayerPlayback
{
public:
    // The hosted play control, for what the window tells it (monitor, moves, the bar's
    // visibility) and asks of it (full screen); null before the first play.
    virtual INuvaroPlayCtrl* GetPlayCtrl() const = 0;
    // Makes sure the media control exists and runs a host command on it.
    virtual void ExecMediaCommand(UINT uCommandId) = 0;
    // Runs a host command on the media control only when it exists.
    virtual void ExecCommandIfCreated(UINT uCommandId) = 0;
    virtual int GetInternalPlayState() const = 0;
    virtual BOOL IsClosedByUser() const = 0;
    virtual BOOL IsActiveHome() const = 0;
    virtual BOOL IsShowingLoadingNextVideoFrame() const = 0;
    virtual void ShowPlayCtrlWindow(int nCmdShow) = 0;
    virtual void RestoreSavedStateOnShow() = 0;
    virtual void UpdateNextTitleWidth() = 0;
    virtual void SetUserStopClick(BOOL bStop) = 0;
    // The user closed the window: counted, and no result may bring the programme back.
    virtual void NoteUserClose() = 0;
    virtual void ResetAfterUserClose() = 0;
    // Steps of the window: its creation, its messages and timers, its teardown.
    virtual void AdviseCommandEvent() = 0;
    virtual void StopPlayback() = 0;
    virtual void OnLButtonDoubleClick(IKPElement* pSender) = 0;
    virtual void OnMouseWheel(tagBaseArg* pArg, BOOL* pbHandled) = 0;
    virtual void OnDelayHidePlayerTimer() = 0;
    virtual void OnShowNextVidDetailFrameTimeout() = 0;
    virtual void ReleaseControls() = 0;
    virtual void ReleaseContainer() = 0;

protected:
    ~IPlayerPlayback() = default;
};

// The links between the parts, owned by the player and filled before any part acts.
struct PlayerParts
{
    PlayerParts(CKinohallPlayer* pPlayer, IKinohallPlayerCallback* pModel) : player(pPlayer), model(pModel) {}

    CKinohallPlayer* player = nullptr; // the player object the children hold
    IKinohallPlayerCallback* model = nullptr;
    IPlayerWindow* window = nullptr;
    IPlayerScreen* screen = nullptr;
    IPlayerChrome* chrome = nullptr;
    IPlayerPages* pages = nullptr;
    IPlayerPlayback* playback = nullptr;
    // Told of every ScreenChange, in this order: the chrome, then the pages.
    std::vector<IPlayerScreenObserver*> screenObservers;
};

// Base of every part: its way to the others' faces.
class CPlayerPart
{
protected:
    explicit CPlayerPart(const PlayerParts& parts) : m_parts(parts) {}
    ~CPlayerPart() = default;

    IPlayerWindow& Window() const { return *m_parts.window; }
    CRVKPWindow& Wnd() const { return m_parts.window->Wnd(); }
    const PlayerFrames& Frames() const { return m_parts.window->Frames(); }
    IPlayerScreen& Screen() const { return *m_parts.screen; }
    IPlayerChrome& Chrome() const { return *m_parts.chrome; }
    IPlayerPages& Pages() const { return *m_parts.pages; }
    IPlayerPlayback& Playback() const { return *m_parts.playback; }

    const PlayerParts& m_parts;
};

namespace player_parts {

// One source name for all the parts, as the lines were recorded from the start.
inline constexpr TraceFile Trace{u"src\\cinema\\KinohallPlayer.cpp"};

// fmt with a wide pattern; the patterns here are fixed texts.
template <class... Args> inline std::u16string Fmt(std::u16string_view pattern, const Args&... args)
{
    return fmt::vformat(fmt::basic_string_view<char16_t>(pattern.data(), pattern.size()),
                        fmt::make_format_args<fmt::buffer_context<char16_t>>(args...));
}

inline std::u16string FromBstr(BSTR b)
{
    return b ? std::u16string(b, SysStringLen(b)) : std::u16string();
}

// The text of a tips request's VARIANT; anything but a string is no text.
inline std::u16string VariantText(const VARIANT* p)
{
    if (p && p->vt == VT_BSTR)
        return FromBstr(p->bstrVal);
    if (p && p->vt == (VT_BYREF | VT_VARIANT) && p->pvarVal && p->pvarVal->vt == VT_BSTR)
        return FromBstr(p->pvarVal->bstrVal);
    return {};
}

inline VARIANT ZeroI4()
{
    VARIANT v;
    v.vt = VT_I4;
    v.lVal = 0;
    return v;
}

inline bool IsVisibleFrame(IKPFrame* p)
{
    BOOL bVisible = FALSE;
    return p && SUCCEEDED(p->GetVisible(&bVisible)) && bVisible;
}

inline bool IsHiddenFrame(IKPFrame* p)
{
    BOOL bHidden = FALSE;
    return p && SUCCEEDED(p->GetHidden(&bHidden)) && bHidden;
}

inline void Show(IKPFrame* p, int nCmdShow)
{
    if (p)
        p->ShowWindow(nCmdShow);
}

inline void SetHidden(IKPFrame* p, BOOL bHidden)
{
    if (p)
        p->SetHidden(bHidden);
}

inline void Repaint(IKPFrame* p)
{
    if (p)
        p->Invalidate(TRUE);
}

inline RECT ScreenRectOf(IKPFrame* p)
{
    return Util::KP::TryGetScreenRect(p, RECT{}).value;
}

inline RECT RectInWindowOf(IKPFrame* p)
{
    RECT rc{};
    if (p)
        p->GetRectInWindow(&rc);
    return rc;
}

inline bool PointIn(const RECT& rc, POINT pt)
{
    return pt.x >= rc.left && pt.x < rc.right && pt.y >= rc.top && pt.y < rc.bottom;
}

inline POINT CursorPos()
{
    POINT pt{};
    GetCursorPos(&pt);
    return pt;
}

// A pop-up control holds the keyboard (an input or a combo box).
inline bool IsPopupControl(IKPElement* p)
{
    if (!p)
        return false;
    CComPtr<IUnknown> spEdit, spCombo;
    p->QueryInterface(IidOf<IKPEdit>(), reinterpret_cast<void**>(&spEdit));
    p->QueryInterface(IidOf<IKPComboBox>(), reinterpret_cast<void**>(&spCombo));
    return spEdit || spCombo;
}

inline std::u16string ErrorText(HRESULT hr)
{
    return logwriter::FormatPrintf(u"Unknown error 0x%0lX",
                                   static_cast<unsigned long>(static_cast<ULONG>(hr)));
}

// The window's own element and its native window: the element reads its handle lazily.
inline HWND HostHwndOf(IKPFrame* p)
{
    return Util::KP::TryGetHostHwnd(p, nullptr).value;
}

} // namespace player_parts

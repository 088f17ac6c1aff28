// CVolumeWnd: the narrow pop-up above the volume button that holds the volume
// slider and number. It opens when the button is hovered, stays while the
// pointer is on the button, on the pop-up or in the gap between them (or while
// the slider holds the mouse during a drag), and hides on its repeating check
// once the pointer has left; it tells the media control ("PopWnd") and the host
// shell whether it is open, and hands the slider its mouse, wheel and key
// messages. Owned by CVolumeButton (created on the first hover, deleted by the
// button). Holds its own media control (ICtrlEventImpl) and its own link to the
// host's notice centre. UI thread only.
#pragma once

#include "com/ComPtr.h"
#include "controlbar/ICtrlEventImpl.h"
#include "controlbar/SliderVolume.h"
#include "hostapi/MainPlayer.h"
#include "kp/KP.h"
#include "module/HostNoticeLink.h"
#include "module/StatReportContext.h"
#include "toolkit/RVKPWindow.h"

#include <memory>
#include <string>

namespace ui {
class UIWndVolume;
}

class CVolumeWnd : public CRVKPWindow, public ICtrlEventImpl
{
public:
    static constexpr UINT kTimerShow = 1;
    static constexpr UINT kTimerHideCheck = 2;
    static constexpr UINT kHideCheckMs = 200;

    // Subscribes to the host notice "PlayerProgressReady".
    CVolumeWnd();
    ~CVolumeWnd() override;

    // Stores the type and advises the pop-up's own sink on a media control of it.
    void SetPlayerType(LONG lPlayerType);
    // The volume button's element; the pop-up stands above it.
    void SetOwnerElement(IKPFrame* pOwner);
    void SetSkin(BOOL bSkin, BOOL bForce);
    // Builds the window when needed and starts the show timer; nothing without an owner.
    void ShowPopup(IKPElement* pParent);
    // Builds the window once.
    void Create(IKPElement* pParent, LONG lPlayerType);
    using CRVKPWindow::Create;
    void Hide();
    // Places the pop-up centred above the owner rectangle (screen pixels).
    void AdjustWndPosAndSizeWithOwnerRect(const RECT& rcOwner);

    // CRVKPWindow
    void Destroy() override;
    int OnMessage(IKPElement* pSender, tagBaseArg* pArg, BOOL* pbHandled, LRESULT* plResult, BOOL* pbContinue,
                  void* pReserved) override;
    int PreMessage(IKPElement* pSender, tagBaseArg* pArg, BOOL* pbHandled, LRESULT* plResult,
                   BOOL* pbContinue, void* pReserved) override;
    HRESULT OnTimer(UINT nTimerId) override;

    // IObserver (through the notice link)
    HRESULT Observe(const std::u16string& strName, const std::u16string& strValue);

    // State.
    BOOL IsVisible() const { return m_bVisible; }
    BOOL GetSkin() const { return m_bSkin; }
    LONG GetWndPlayerType() const { return m_lPlayerType; }
    CSliderVolume& GetSliderVolume() { return m_slider; }
    CHostNoticeLink& GetNoticeLink() { return m_noticeLink; }

    // The first-use report goes once per process; tests start it afresh.
    static void ResetFirstUseReportForTests();

private:
    bool IsCursorInside() const;
    RECT OwnerScreenRect() const;
    void SendFirstUseReport();
    void NotifyPopWnd(BOOL bInside);
    bool EnsureMainPlayer();

    CComPtr<IKPFrame> m_spOwner;
    CSliderVolume m_slider;
    CHostNoticeLink m_noticeLink;
    CComPtr<IMainPlayer> m_spMainPlayer; // made on first need
    BOOL m_bVisible = FALSE;
    StatReportContext m_report;
    BOOL m_bSkin = FALSE;
    LONG m_lPlayerType = 1;
    // An owner rectangle kept for placement; nothing stores one yet, so the flag stays clear.
    RECT m_rcStoredOwner{0, 0, 0, 0};
    BOOL m_bUseStoredOwner = FALSE;
    std::shared_ptr<ui::UIWndVolume> m_spLayout;
};

// CPlayerTipsWindowProxy: the one object through which the cinema's player
// window shows tips. It owns two player tips windows (the general one and the
// second one for the centred toasts of types 3 and 20) and the next-episode
// window, turns each tips request into the right call on the right window,
// keeps the three placed over the player, and closes the tips when the media
// control reports that playback stopped (status 0 on either sink). A plain
// member of the player window; UI thread only.
#pragma once

#include "com/ComPtr.h"
#include "controlbar/CtrlEvent.h"
#include "controlbar/IPlayerTipsInfoProvider.h"
#include "controlbar/KinohallCtrlEvent.h"
#include "controlbar/PlayerNextInfoTipsWindow.h"
#include "controlbar/PlayerTipsWindow.h"

#include <boost/core/noncopyable.hpp>

#include <string>
#include <vector>

class CPlayerTipsWindowProxy : public CCtrlEvent, public CKinohallCtrlEvent, private boost::noncopyable
{
public:
    // The provider is the player's; it outlives the proxy and its windows.
    explicit CPlayerTipsWindowProxy(IPlayerTipsInfoProvider* pTipsInfoProvider);
    ~CPlayerTipsWindowProxy() override;

    // Creates the three windows under pParent and, the first time, advises the
    // sink of the player type (1 main player, 2 cinema) on its media control.
    // The OR of the three create results.
    BOOL Create(IKPFrame* pParent, int nPlayerType);
    // One request; the values are the event's extra values (may be null).
    void ShowTips(int nType, LPCWSTR pszTips, VARIANT* pvFirst, VARIANT* pvSecond, int nShow);
    // Closes both tips windows unless a language change is under way; always hides the next-episode window.
    void Close();
    // 0 hides the tips for a while (a toast ends, the steady tips stay stored);
    // 1 shows again what was shown then. Both reposition the windows.
    void Show(BOOL bShow);
    void SetTipsMode(int nMode);
    void SetSmallMode(BOOL bSmall);
    void SetRightPanelIsShow(BOOL bShow);
    void SetBottomOffset(int nOffset);
    void SetOwnerElement(IKPFrame* pOwner);
    void UpdatePosition();

    // General, second and next-episode window, in that order.
    std::vector<HWND> GetTipsWindows() const;
    bool IsFocusInTips() const;
    bool IsForegroundTips() const;
    bool IsAnyTipsVisible() const;

    // CCtrlEvent and CKinohallCtrlEvent (dispid 17)
    void OnNuvaroPlayerStatus(LONG lStatus) override;

    // State, for the player's and the tests' reading.
    BOOL IsSmallMode() const { return m_bSmallMode; }
    int GetBottomOffset() const { return m_nBottomOffset; }
    int GetPlayerType() const { return m_nPlayerType; }
    BOOL IsCreated() const { return m_bCreated; }
    const std::u16string& GetLastTips() const { return m_strLastTips; }
    CPlayerTipsWindow& GeneralWindow() { return m_wndGeneral; }
    CPlayerTipsWindow& SecondWindow() { return m_wndSecond; }
    CPlayerNextInfoTipsWindow& NextInfoWindow() { return m_wndNextInfo; }

private:
    void _ShowSteadyTips(int nType, LPCWSTR pszTips, VARIANT* pvFirst, VARIANT* pvSecond, int nShow);
    void _ApplyBottomOffset();
    void _ReportIdentityLimit();

    // Declared general, second, next: members go in reverse, so the next-episode window is destroyed first.
    CPlayerTipsWindow m_wndGeneral;
    CPlayerTipsWindow m_wndSecond;
    CPlayerNextInfoTipsWindow m_wndNextInfo;
    BOOL m_bSmallMode = FALSE;
    int m_nBottomOffset = 0;
    int m_nPlayerType = 0;
    CComPtr<ICtrl> m_spMediaCtrl;
    // The type the control was taken for; its sink is the one to unadvise.
    int m_nCtrlType = 0;
    BOOL m_bCreated = FALSE;
    std::u16string m_strLastTips;
    // What Show(0) hid, for Show(1) to bring back.
    bool m_bRestoreGeneral = false;
    bool m_bRestoreSecond = false;
    bool m_bRestoreNextInfo = false;
};

// CFormatSelectWnd: the definition (format) pop-up that stands over a control
// bar's definition button and lists the current video's definitions. It owns
// the advertisement strip and the definition panel; owners reach it through
// IFormatSelectWnd, create it once against their window, give it the button as
// anchor and show and hide it as the pointer comes and goes. While shown with a
// hook, a press outside it (anywhere in the thread) hides it. Built in place as
// a member of its owner; UI thread only.
#pragma once

#include "controlbar/FormatAdFrame.h"
#include "controlbar/FormatSelectPanel.h"
#include "controlbar/UIVideo_Format_Select_Wnd.h"
#include "kp/KP.h"

#include <memory>

struct IFormatSelectWnd
{
    virtual ~IFormatSelectWnd() = default;
    // Tears the pop-up down; returns 1.
    virtual int Destroy() = 0;
    virtual BOOL IsCreated() = 0;
    // bHook: a press outside the window hides it (one hooked window per process).
    virtual void Show(BOOL bShow, BOOL bHook) = 0;
    // As Show without the hook, placed against the given screen rectangle.
    virtual void ShowAtRect(BOOL bShow, const RECT* pAnchorRect) = 0;
    virtual BOOL IsVisible() = 0;
    virtual void SetSkinMode(int nFlag) = 0;
    virtual RECT GetWndRect() = 0;
    // The login badge on "fhd"; the list is refreshed and the window placed again.
    virtual void SetFhdNeedLogin(BOOL bNeedLogin) = 0;
    // Operations this system does not call.
    virtual void ReservedOp1() = 0;
    virtual bool ReservedOp2(LONG lValue) = 0;
    virtual void ReservedOp3(LONG lValue) = 0;
    virtual LONG ReservedOp4() = 0;
    virtual void ReservedOp5(LONG lValue) = 0;
};

// Where a window of the wanted size W x H (device pixels) goes against an anchor
// rectangle: centred over it, overlapping its top edge by 4 scaled pixels.
POINT FormatWndPosition(const RECT& rcAnchor, SIZE wanted);

class CFormatSelectWnd : public IFormatSelectWnd, public IFormatSelectPanelCallback
{
public:
    CFormatSelectWnd();
    ~CFormatSelectWnd() override;
    CFormatSelectWnd(const CFormatSelectWnd&) = delete;
    CFormatSelectWnd& operator=(const CFormatSelectWnd&) = delete;

    // Builds the pop-up once as an owned tool window of hOwner; TRUE when it exists.
    BOOL Create(HWND hOwner, int nPlayerType);
    // The owner's definition button; the window is placed against it.
    void SetAnchorElement(IKPFrame* pAnchor);

    // IFormatSelectWnd
    int Destroy() override;
    BOOL IsCreated() override;
    void Show(BOOL bShow, BOOL bHook) override;
    void ShowAtRect(BOOL bShow, const RECT* pAnchorRect) override;
    BOOL IsVisible() override;
    void SetSkinMode(int nFlag) override;
    RECT GetWndRect() override;
    void SetFhdNeedLogin(BOOL bNeedLogin) override;
    void ReservedOp1() override;
    bool ReservedOp2(LONG lValue) override;
    void ReservedOp3(LONG lValue) override;
    LONG ReservedOp4() override;
    void ReservedOp5(LONG lValue) override;

    // IFormatSelectPanelCallback
    void OnFormatSelected(LPCWSTR pszFormatName) override;

    // For the owner's and the tests' reading.
    IKPPopupWin* GetWnd() const { return m_spWnd; }
    HWND GetHWND() const;
    int GetPlayerType() const { return m_nPlayerType; }
    CFormatSelectPanel& GetPanel() { return m_panel; }
    CFormatAdFrame& GetAdFrame() { return m_adFrame; }
    // The window the process's message hook serves, null while none is installed.
    static CFormatSelectWnd* HookTarget();

private:
    bool _HasWindow() const;
    void _ShowAgainst(const RECT& rcAnchor);
    void _Hide();
    void _PlaceAgainst(const RECT& rcAnchor);
    SIZE _WantedSize() const;
    void _InstallHook();
    void _RemoveHook();
    void _Report(LPCWSTR pszEvent);
    static LRESULT HookProc(int nCode, WPARAM wParam, LPARAM lParam);

    CFormatAdFrame m_adFrame;
    CFormatSelectPanel m_panel;
    CComPtr<IKPPopupWin> m_spWnd;
    CComPtr<IKPFrame> m_spAnchor;
    int m_nPlayerType = 1;
    // Destroy ran: the element reference is kept, the window is gone.
    bool m_bDestroyed = false;
    std::shared_ptr<ui::UIVideo_Format_Select_Wnd> m_spLayout;
};

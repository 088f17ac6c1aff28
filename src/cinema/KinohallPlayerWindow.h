// CKinohallPlayerWindow: the framework window behind CKinohallPlayer. It builds
// the window from its layout, finds the layout's named elements, holds the host
// registrations (main module, Win7 feature, the window's properties and icon)
// and the listeners, and tears everything down in its destroy handling. Its
// message switch and timer switch route each case to the part that owns it
// (pages, chrome, screen, playback), and its creation and destroy handling call
// the parts' steps in the order the host and the framework see.
// CKinohallPlayer owns it. UI thread only.
#pragma once

#include "cinema/KinohallPlayerParts.h"
#include "toolkit/KPEventListenerHelper.h"
#include "toolkit/KPMessageListenerHelper.h"
#include "toolkit/RVKPWindow.h"

class CKinohallPlayerWindow final : public CRVKPWindow, public IPlayerWindow, private CPlayerPart
{
public:
    explicit CKinohallPlayerWindow(const PlayerParts& parts);
    ~CKinohallPlayerWindow() override;

    // Operations of the model.
    // Builds the window once (a second call does nothing); the model passes 0 (show now).
    HRESULT CreatePlayer(BOOL bDelayShow);
    void ShowPlayerWindow(BOOL bShow);
    // The framework window element exists.
    BOOL IsWindowCreated() const { return m_pWnd != nullptr; }

    RECT CalcInitialRect();

    // IPlayerWindow
    CRVKPWindow& Wnd() override { return *this; }
    const PlayerFrames& Frames() const override { return m_frames; }
    IKinohallPlayerCallback* GetModel() const override { return m_pCallback; }
    void CreateWin7Feature() override;
    IWin7Feature* GetWin7Feature() const override { return m_pWin7Feature; }
    INuvaroMainModule* GetMainModule() const override { return m_pMainModule; }

    // CRVKPWindow
    void Close() override;
    void ShowWindow(int nCmdShow) override;
    int OnMessage(IKPElement* pSender, tagBaseArg* pArg, BOOL* pbHandled, LRESULT* plResult, BOOL* pbContinue,
                  void* pReserved) override;
    int PreMessage(IKPElement* pSender, tagBaseArg* pArg, BOOL* pbHandled, LRESULT* plResult,
                   BOOL* pbContinue, void* pReserved) override;
    void OnKPEvent_Destroy(INRData* pData) override;
    BOOL OnUserClose() override;
    HRESULT OnTimer(UINT nTimerId) override;

private:
    // Creation steps.
    void _FindElements();
    void _CreateParts();
    void _ListenPlayerAreaMessages();
    void _CreateMainModule();
    void _RegisterTouchWindow();
    void _SetWindowProperties();
    bool _IsWindowElement(IKPElement* pElement) const;
    static void RemoveFrame(CComPtr<IKPFrame>& spFrame);

    // Framework messages.
    int OnWndMessage1500(tagBaseArg* pArg);

    // Listeners of the player area, the retry button, the side button and the bottom window.
    HRESULT OnPlayerAreaMouseMove(tagBaseArg* pArg, BOOL* pbHandled, LRESULT* plResult, BOOL* pbContinue);
    HRESULT OnPlayerAreaMouseLeave(tagBaseArg* pArg, BOOL* pbHandled, LRESULT* plResult, BOOL* pbContinue);
    HRESULT OnRetryClick(INRData* pData);
    HRESULT OnSideButtonClick(INRData* pData);
    HRESULT OnCtrlBottomShowWindow(tagBaseArg* pArg, BOOL* pbHandled, LRESULT* plResult, BOOL* pbContinue);

    HICON m_hIcon = nullptr;
    BOOL m_bShownOnce = FALSE;
    PlayerFrames m_frames;
    CComPtr<IWin7Feature> m_pWin7Feature;
    RECT m_rcInitial{};
    CKPMessageListenerHelper<CKinohallPlayerWindow> m_msgListener;
    CKPEventListenerHelper<CKinohallPlayerWindow> m_eventListener;
    IKinohallPlayerCallback* m_pCallback = nullptr;
    CComPtr<INuvaroMainModule> m_pMainModule;
    BOOL m_bPartsCreated = FALSE;
    BOOL m_bMainModuleTried = FALSE;
};

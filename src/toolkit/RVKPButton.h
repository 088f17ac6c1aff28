// CRVKPButton: wrapper over a framework button found by name. While bound it
// swallows Space and Enter key messages (203) on the button and keeps the
// button's check state in step with its face (event 290, "nFace"). Click events
// are registered by the owning window itself on GetButton(). Deleting a bound
// wrapper removes the button from its tree; call Detach first to keep it.
// UI thread only.
#pragma once

#include "kp/KP.h"
#include "toolkit/KPEventListenerHelper.h"
#include "toolkit/KPMessageListenerHelper.h"
#include "toolkit/NRComPtr.h"

class CRVKPButton
{
public:
    CRVKPButton();
    virtual ~CRVKPButton();
    CRVKPButton(const CRVKPButton&) = delete;
    CRVKPButton& operator=(const CRVKPButton&) = delete;

    // Key flag 0: Space and Enter are swallowed; face flag 0: the face event sets the check state.
    BOOL BindByName(IKPElement* pParent, LPCWSTR pszName, BOOL bKeyFlag = 0, BOOL bFaceFlag = 0);
    // Stops following the button and releases it (the button stays in its tree).
    void Detach();

    void SetEnabled(BOOL bEnabled);
    void SetHidden(BOOL bHidden);
    bool Show(int nCmdShow);
    LONG GetCheck() const;
    void SetCheck(LONG nState);
    HRESULT GetText(BSTR* pbstrText) const;
    void SetText(LPCWSTR pszText);
    void SetTipText(LPCWSTR pszText);
    void GetSize(SIZE* pSize) const;
    void GetScreenRect(RECT* pRect) const;
    void SetMargin(const RECT& rc);
    void SetCursor(LPCWSTR pszCursor);
    bool HasFocus() const;
    void SetImages(LPCWSTR pszNormal, LPCWSTR pszHover, LPCWSTR pszPressed);
    void SetImagesEx(LPCWSTR pszNormal, LPCWSTR pszHover, LPCWSTR pszPressed, LPCWSTR pszCheckedNormal,
                     LPCWSTR pszCheckedHover, LPCWSTR pszCheckedPressed);

    IKPButton* GetButton() const { return m_pBtn; }

private:
    int OnKeyDown(tagBaseArg* pArg, BOOL* pbHandled, LRESULT* plResult, BOOL* pbContinue);
    void OnFaceChanged(INRData* pData);

    CKPMessageListenerHelper<CRVKPButton> m_messageHelper;
    CKPEventListenerHelper<CRVKPButton> m_eventHelper;
    BOOL m_bKeyFlag = FALSE;
    BOOL m_bFaceFlag = FALSE;
    ATL::CNRComPtr<IKPButton> m_pBtn;
};

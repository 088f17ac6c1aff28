// CHintDlg: the component's message box: an optional icon, a text, a caption
// and one of seven button sets, each button returning its code. Built from the
// host layout "NuvaroWnd.xml|HintDlg"; run with DoModal by its opener, which
// owns and deletes it. Every button is tagged for element reports. UI thread.
#pragma once

#include "toolkit/KPListenerBase.h"
#include "toolkit/NRComPtr.h"
#include "toolkit/RVKPWindow.h"

#include <string>

class CHintDlg : public CRVKPWindow
{
public:
    // Icons (the lowest bit wins).
    static constexpr DWORD kIconWarning = 0x1;
    static constexpr DWORD kIconQuestion = 0x2;
    static constexpr DWORD kIconSucceed = 0x4;
    static constexpr DWORD kIconInfo = 0x8;
    // Button sets (the first present, in this order, wins).
    static constexpr DWORD kButtonsOk = 0x100;
    static constexpr DWORD kButtonsOkCancel = 0x200;
    static constexpr DWORD kButtonsRetryCancel = 0x400;
    static constexpr DWORD kButtonsYesNo = 0x800;
    static constexpr DWORD kButtonsYesNoCancel = 0x1000;
    static constexpr DWORD kButtonsAbortRetryIgnore = 0x2000;
    static constexpr DWORD kButtonsCancelRetryContinue = 0x4000;
    // Default button of the set.
    static constexpr DWORD kDefaultFirst = 0x1000000;
    static constexpr DWORD kDefaultSecond = 0x2000000;
    static constexpr DWORD kDefaultThird = 0x4000000;

    // Result codes.
    enum : int
    {
        kOk = 1,
        kCancel = 2,
        kRetry = 3,
        kYes = 4,
        kNo = 5,
        kAbort = 6,
        kIgnore = 7,
        kContinue = 8
    };

    CHintDlg(HWND hWndParent, LPCWSTR pszText, LPCWSTR pszCaption, LPCWSTR pszOkText, DWORD dwFlags);
    CHintDlg(HWND hWndParent, LPCWSTR pszText, LPCWSTR pszCaption, DWORD dwFlags);
    ~CHintDlg() override;

    // Spacing for the kind of message, 0 to 10; called after construction.
    void SetHintType(int nHintType);
    // Runs the dialog; the clicked button's code, 2 when closed otherwise.
    int DoModal();

    int OnMessage(IKPElement* pSender, tagBaseArg* pArg, BOOL* pbHandled, LRESULT* plResult, BOOL* pbContinue,
                  void* pReserved) override;

    int GetResult() const { return m_nResult; }

private:
    void SetupButton(IKPButton* pButton, LPCWSTR pszCaption, int nCode);
    void TagButton(IKPButton* pButton, LPCWSTR pszCaption);
    HRESULT OnButtonEvent(UINT nEventId, IKPElement* pSender, INRData* pData);

    ATL::CNRComPtr<IKPImageStatic> m_imgIcon;
    ATL::CNRComPtr<IKPStatic> m_staticContent;
    ATL::CNRComPtr<IKPFrame> m_frameStatic;
    ATL::CNRComPtr<IKPButton> m_btn1;
    ATL::CNRComPtr<IKPButton> m_btn2;
    ATL::CNRComPtr<IKPButton> m_btn3;
    std::u16string m_strIcons[4];
    std::u16string m_strOk, m_strCancel, m_strRetry, m_strYes, m_strNo, m_strAbort, m_strIgnore,
        m_strContinue;
    DWORD m_dwFlags = 0;
    int m_nResult = kCancel;
    CKPEventListenerPtr<CHintDlg> m_spListener;
    int m_nHintType = 0;
};

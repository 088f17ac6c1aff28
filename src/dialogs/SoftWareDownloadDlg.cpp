/*
 * Builds a one-button window from the host layout and reports how it was closed. The click handler
 * stores 1 and closes, and DoModal returns the stored value after the modal loop ends, so closing
 * without a click leaves the 2 set at construction.
 */
#include "dialogs/SoftWareDownloadDlg.h"

#include "toolkit/UtilKP.h"

CSoftWareDownloadDlg::CSoftWareDownloadDlg(HWND hWndParent, LPCWSTR pszContent, LPCWSTR pszCaption,
                                           LPCWSTR pszButtonText)
    : m_spListener(this)
{
    m_spListener->BindOnKPEvent(&CSoftWareDownloadDlg::OnButtonEvent);
    m_hWndParent = hWndParent;
    CreateFromXml(u"platformxtml:NuvaroWnd.xml|SoftWareDownloadDlg");
    if (m_pWnd) {
        Util::KP::FindButton(m_pWnd, u"btn_ok", &m_btnOk);
        Util::KP::FindStatic(m_pWnd, u"static_content", &m_staticContent);
        SetCaption(pszCaption);
        if (m_staticContent)
            Util::KP::SetText(m_staticContent, pszContent);
        if (m_btnOk)
            Util::KP::SetButtonText(m_btnOk, pszButtonText);
        CComQIPtr<IKPEventSupporter> supporter(static_cast<IUnknown*>(m_btnOk.p));
        if (supporter)
            supporter->AddEventListener(KPEvent_Click, m_spListener.Get());
        ListenWindowEvents();
    }
    m_nResult = 2;
}

// Unhooks the listener from this object so that a late event finds no method to call.
CSoftWareDownloadDlg::~CSoftWareDownloadDlg()
{
    m_spListener->ClearRawMethods();
}

HRESULT CSoftWareDownloadDlg::OnButtonEvent(UINT nEventId, IKPElement*, INRData*)
{
    if (nEventId != KPEvent_Click)
        return S_OK;
    m_nResult = 1;
    Close();
    return S_OK;
}

int CSoftWareDownloadDlg::DoModal()
{
    CRVKPWindow::DoModal(1);
    return m_nResult;
}

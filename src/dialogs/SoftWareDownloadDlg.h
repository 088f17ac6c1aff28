// CSoftWareDownloadDlg: asks the user to confirm a software download with one
// button. Built from the host layout "NuvaroWnd.xml|SoftWareDownloadDlg"; run
// with DoModal by its opener, which owns and deletes it. UI thread.
#pragma once

#include "toolkit/KPListenerBase.h"
#include "toolkit/NRComPtr.h"
#include "toolkit/RVKPWindow.h"

class CSoftWareDownloadDlg : public CRVKPWindow
{
public:
    CSoftWareDownloadDlg(HWND hWndParent, LPCWSTR pszContent, LPCWSTR pszCaption, LPCWSTR pszButtonText);
    ~CSoftWareDownloadDlg() override;

    // 1 when "btn_ok" was clicked, otherwise 2.
    int DoModal();

private:
    HRESULT OnButtonEvent(UINT nEventId, IKPElement* pSender, INRData* pData);

    ATL::CNRComPtr<IKPButton> m_btnOk;
    ATL::CNRComPtr<IKPStatic> m_staticContent;
    CKPEventListenerPtr<CSoftWareDownloadDlg> m_spListener;
    int m_nResult = 2;
};

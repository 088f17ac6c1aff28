// Brackets a page's modal dialog for the host: "NewModalWindow" when it opens
// and "CloseModalWindow" when it ends, both with the dialog's kind ("MessageBox",
// "HintDlg"), so the host holds back what must not run over a modal dialog.
// Keep one on the stack around DoModal. UI thread.
#pragma once

#include "com/ComPtr.h"
#include "hostapi/HostObserverCenter.h"

#include <string>

void NotifyNewModalWindow(IHostObserverCenter* pCenter, const std::u16string& strKind);
void NotifyCloseModalWindow(IHostObserverCenter* pCenter, const std::u16string& strKind);

class ModalWindowNotice
{
public:
    explicit ModalWindowNotice(std::u16string strKind);
    ~ModalWindowNotice();
    ModalWindowNotice(const ModalWindowNotice&) = delete;
    ModalWindowNotice& operator=(const ModalWindowNotice&) = delete;

private:
    std::u16string m_strKind;
    // Null when the host API library could not make one: then nothing is sent.
    CComPtr<IHostObserverCenter> m_spCenter;
};

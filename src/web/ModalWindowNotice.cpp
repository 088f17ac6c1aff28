/*
 * Sends the host a pair of named notices around a modal dialog, tied to the lifetime of a stack
 * object. The constructor takes a notice centre and announces the opening; the destructor
 * announces the end through the same centre, so early returns are covered too.
 */
#include "web/ModalWindowNotice.h"

#include "com/Bstr.h"
#include "module/HostNoticeLink.h"

void NotifyNewModalWindow(IHostObserverCenter* pCenter, const std::u16string& strKind)
{
    if (!pCenter)
        return;
    CComBSTR bstrName(u"NewModalWindow"), bstrValue(strKind);
    pCenter->NotifyObservers(bstrName, bstrValue, nullptr, nullptr);
}

void NotifyCloseModalWindow(IHostObserverCenter* pCenter, const std::u16string& strKind)
{
    if (!pCenter)
        return;
    CComBSTR bstrName(u"CloseModalWindow"), bstrValue(strKind);
    pCenter->NotifyObservers(bstrName, bstrValue, nullptr, nullptr);
}

ModalWindowNotice::ModalWindowNotice(std::u16string strKind)
    : m_strKind(std::move(strKind)), m_spCenter(HostNotice::CreateObserverCenter())
{
    // Uses the member, because the parameter has already been moved from.
    NotifyNewModalWindow(m_spCenter, m_strKind);
}

ModalWindowNotice::~ModalWindowNotice()
{
    NotifyCloseModalWindow(m_spCenter, m_strKind);
}

#include "controlbar/ICtrlEventImpl.h"

#include "HostShell/HostShell.h"
#include "controlbar/MediaCtrlCalls.h"

namespace {

constexpr const char16_t* kMainTag = u"ICtrlEventImpl::CCtrlEvent";
constexpr const char16_t* kKinohallTag = u"ICtrlEventImpl::CKinohallCtrlEvent";

} // namespace

ICtrlEventImpl::ICtrlEventImpl() = default;

ICtrlEventImpl::~ICtrlEventImpl()
{
    UnadviseCtrlEvent();
}

void ICtrlEventImpl::AdviseCtrlEvent(LONG lPlayerType)
{
    // Dropping a control we are still advised on would leave our sink in its list.
    UnadviseCtrlEvent();
    if (lPlayerType == 1 || lPlayerType == 2) {
        m_spMediaCtrl = MediaCtrlCalls::CreateMediaCtrl(lPlayerType, MediaCtrlCalls::kInprocServer);
        if (m_spMediaCtrl) {
            // The advise result is not looked at: the host hears the tag whenever the control exists.
            if (lPlayerType == 1) {
                CCtrlEvent::DispEventAdvise(m_spMediaCtrl, &IidOf<_ICtrlEvents>());
                CheckAdvise(kMainTag);
            } else {
                CKinohallCtrlEvent::DispEventAdvise(m_spMediaCtrl, &IidOf<_IKinohallCtrlEvents>());
                CheckAdvise(kKinohallTag);
            }
        }
    }
    m_nPlayerType = lPlayerType;
}

void ICtrlEventImpl::UnadviseCtrlEvent()
{
    if (!m_spMediaCtrl)
        return;
    if (m_nPlayerType == 1) {
        CCtrlEvent::DispEventUnadvise(m_spMediaCtrl, &IidOf<_ICtrlEvents>());
        CheckUnadvise(kMainTag);
    } else if (m_nPlayerType == 2) {
        CKinohallCtrlEvent::DispEventUnadvise(m_spMediaCtrl, &IidOf<_IKinohallCtrlEvents>());
        CheckUnadvise(kKinohallTag);
    } else {
        return;
    }
    // Only an unadvised control is let go; left empty so a later call returns at once.
    m_spMediaCtrl.Release();
}

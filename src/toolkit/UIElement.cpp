/*
 * Frames the building of element trees: Create brackets a layout's BuildTree with an update batch
 * and an image-loading group, and CUIElementScope does the same for each element with its own
 * batch and suspended layout.
 */
#include "toolkit/UIElement.h"

namespace nu_meta::kp {

BOOL UIElement::Create(IKPElement* pParent)
{
    bool bOpenedParentBatch = false;
    if (pParent) {
        BOOL bUpdating = FALSE;
        // Only a batch opened here is closed below; one the caller already had open stays open.
        pParent->IsUpdating(&bUpdating);
        if (!bUpdating) {
            pParent->BeginUpdate();
            bOpenedParentBatch = true;
        }
    }
    Util::KP::ImageAsyncLoaderBeginGroup();
    // The result is held so that a failed build still ends the group and the batch.
    BOOL bResult = BuildTree(pParent);
    Util::KP::ImageAsyncLoaderEndGroup();
    if (bOpenedParentBatch)
        pParent->EndUpdate();
    return bResult;
}

IKPElement* UIElement::GetRoot()
{
    return m_pRoot;
}

void UIElement::Release()
{
    delete this;
}

UIElement::~UIElement() = default;

std::u16string UIElement::AnonymousName(std::u16string_view kind)
{
    auto it = m_anonymousCounts.find(kind);
    if (it == m_anonymousCounts.end())
        it = m_anonymousCounts.emplace(std::u16string(kind), 0).first;
    // The first "StackPanel" inserts 0 and counts to 1, giving "__StackPanel_1".
    int n = ++it->second;
    std::string digits = std::to_string(n);
    return u"__" + std::u16string(kind) + u"_" + std::u16string(digits.begin(), digits.end());
}

} // namespace nu_meta::kp

CUIElementScope::CUIElementScope(IKPElement* pElement, IKPElement* pParent, INRData* pLayoutParams)
    : m_pElement(pElement)
{
    if (!m_pElement)
        return;
    m_pElement->BeginUpdate();
    m_pElement->QueryInterface(&m_pFrame);
    // Suspended before SetParent, so attaching does not trigger a layout of a half-built frame.
    if (m_pFrame)
        m_pFrame->SuspendLayout(1);
    m_pElement->SetParent(pParent, pLayoutParams);
}

CUIElementScope::~CUIElementScope()
{
    if (!m_pElement)
        return;
    if (m_pFrame) {
        // Layout must be resumed before UpdateLayout, and both come before the batch ends.
        m_pFrame->SuspendLayout(0);
        m_pFrame->UpdateLayout(0);
    }
    m_pElement->EndUpdate();
}

namespace ui {

namespace {
CComPtr<INRData> AttachParams(const char* key, LONG value)
{
    CComPtr<INRData> inner;
    CComPtr<INRData> outer;
    if (FAILED(Util::Data::CreateNRData(&inner)) || FAILED(Util::Data::CreateNRData(&outer)))
        return nullptr;
    inner->PutIntA(key, value);
    outer->PutDataA("attachParam", inner);
    return outer;
}
} // namespace

CComPtr<INRData> DockParams(LONG nSide)
{
    return AttachParams("dock", nSide);
}

CComPtr<INRData> ClientParams()
{
    return AttachParams("client", 0);
}

} // namespace ui

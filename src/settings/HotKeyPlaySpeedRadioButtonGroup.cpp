#include "settings/HotKeyPlaySpeedRadioButtonGroup.h"

#include "com/Variant.h"
#include "controlbar/MediaCtrlCalls.h"
#include "core/NRAssert.h"
#include "core/Utf.h"
#include "settings/LongPressPlaySpeedRateRadioButtonGroup.h"
#include "settings/PlaySpeedRadioButtonGroup.h"
#include "toolkit/UtilKP.h"

namespace {

constexpr char16_t kSource[] = u"HotKeyPlaySpeedRadioButtonGroup";
constexpr UINT kCmdPlaySpeedDefault = 11300;
constexpr DWORD kHighlightColor = CPlaySpeedRadioButtonGroup::kHighlightColor;
constexpr DWORD kNormalColor = CPlaySpeedRadioButtonGroup::kNormalColor;

std::u16string ItemName(int k)
{
    return u"rhotkeybtn_" + core::FromUtf8(std::to_string(k));
}

bool SameName(const std::u16string& a, const std::u16string& b)
{
    CComBSTR ba(a.c_str()), bb(b.c_str());
    return VarBstrCmp(ba, bb, LOCALE_USER_DEFAULT, 0) == VARCMP_EQ;
}

} // namespace

CHotKeyPlaySpeedRadioButtonGroup::CHotKeyPlaySpeedRadioButtonGroup()
    : m_spItemListener(this), m_bAllowHighRates(AllowHighRates())
{
    const std::u16string strFourth = ItemName(4);
    m_mapCommand = {{ItemName(1), 12008},
                    {ItemName(2), 12009},
                    {ItemName(3), 12010},
                    {strFourth, m_bAllowHighRates ? 12012u : 12011u}};
    m_mapRate = {{ItemName(1), 125},
                 {ItemName(2), 150},
                 {ItemName(3), 200},
                 {strFourth, m_bAllowHighRates ? 300 : 225}};
    m_spItemListener->BindOnKPEvent(&CHotKeyPlaySpeedRadioButtonGroup::OnEvent);
}

CHotKeyPlaySpeedRadioButtonGroup::~CHotKeyPlaySpeedRadioButtonGroup()
{
    m_spItemListener->ClearRawMethods();
    for (CRVKPCheckBox& item : m_items) {
        if (CComQIPtr<IKPEventSupporter> sp{item.GetElement()})
            sp->RemoveEventListener(m_spItemListener.Get());
        item.Destroy();
    }
    m_group.Detach();
    m_spCtrl.Release();
}

void CHotKeyPlaySpeedRadioButtonGroup::Init(IKPFrame* pParent, LPCWSTR pszGroupName)
{
    if (!pParent || !pszGroupName)
        return;
    IKPElement* pParentElement = static_cast<IKPElement*>(pParent);
    m_group.BindByName(pParentElement, pszGroupName);
    for (int k = 1; k <= 4; ++k) {
        CRVKPCheckBox& item = m_items[k - 1];
        item.BindByName(pParentElement, ItemName(k).c_str());
        IKPCheckButton* pItem = item.GetElement();
        if (!pItem)
            continue;
        pItem->SetTextColor(kNormalColor);
        if (CComQIPtr<IKPEventSupporter> sp{pItem}) {
            sp->AddEventListener(KPEvent_Click, m_spItemListener.Get());
            sp->AddEventListener(KPEvent_MouseEnter, m_spItemListener.Get());
            sp->AddEventListener(KPEvent_MouseLeave, m_spItemListener.Get());
        }
    }
    if (m_bAllowHighRates) {
        m_items[3].SetText(u"3x");
        if (IKPCheckButton* pFourth = m_items[3].GetElement()) {
            pFourth->SetTextOffset(-25);
            pFourth->SetTextColor(kNormalColor);
        }
    }
    if (!m_spCtrl)
        m_spCtrl = MediaCtrlCalls::TakeMainMediaCtrl();
    LoadSelection();
}

void CHotKeyPlaySpeedRadioButtonGroup::LoadSelection()
{
    const LONG nPercent = CLongPressPlaySpeedRateRadioButtonGroup::StoredRatePercent();
    std::u16string strName;
    for (const auto& [strItem, nRate] : m_mapRate)
        if (nRate == nPercent) {
            strName = strItem;
            break;
        }
    m_group.SetSelectedName(strName.c_str());
    PaintItems(strName);
}

UINT CHotKeyPlaySpeedRadioButtonGroup::CommandOf(const std::u16string& strName) const
{
    auto it = m_mapCommand.find(strName);
    return it == m_mapCommand.end() ? kCmdPlaySpeedDefault : it->second;
}

void CHotKeyPlaySpeedRadioButtonGroup::PaintItems(const std::u16string& strName)
{
    // The framework's further caption setting on white items has no meaning here.
    for (CRVKPCheckBox& item : m_items)
        if (IKPCheckButton* pItem = item.GetElement())
            pItem->SetTextColor(SameName(Util::KP::TryGetName(pItem, u"").value, strName) ? kHighlightColor
                                                                                          : kNormalColor);
}

HRESULT CHotKeyPlaySpeedRadioButtonGroup::OnEvent(UINT uEventId, IKPElement* pSender, INRData*)
{
    return OnItemEvent(uEventId, pSender);
}

HRESULT CHotKeyPlaySpeedRadioButtonGroup::OnItemEvent(UINT uEventId, IKPElement* pSender)
{
    if (!pSender)
        return E_FAIL;
    CComQIPtr<IKPElement> spElement{pSender};
    if (!spElement) {
        NRAssert(u"FALSE", kSource, 186);
        return E_FAIL;
    }
    const std::u16string strName = Util::KP::TryGetName(spElement, u"").value;
    CComQIPtr<IKPCheckButton> spItem{pSender};
    switch (uEventId) {
    case KPEvent_Click:
        PaintItems(strName);
        if (m_spCtrl)
            MediaCtrlCalls::ExecCommand(m_spCtrl, CommandOf(strName));
        break;
    case KPEvent_MouseEnter:
        if (spItem)
            spItem->SetTextColor(kHighlightColor);
        break;
    case KPEvent_MouseLeave:
        if (spItem && strName != m_group.GetSelectedName())
            spItem->SetTextColor(kNormalColor);
        break;
    default:
        break;
    }
    return S_OK;
}

void CHotKeyPlaySpeedRadioButtonGroup::RefreshEnabled()
{
    IKPRadioButtonGroup* pGroup = m_group.GetElement();
    if (!pGroup)
        return;
    const bool bEnabled = MediaCtrlCalls::GetPlayType(m_spCtrl) != 2 && !MatchCurrentPlaybackDetail() &&
                          MediaCtrlCalls::IsSpeedChoiceAllowed(m_spCtrl);
    pGroup->SetEnabled(bEnabled ? TRUE : FALSE);
}

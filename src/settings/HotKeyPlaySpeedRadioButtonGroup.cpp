/*
 * Runs a row of four rate items in which the item name is the link between control, command and
 * rate. The constructor fills the two maps by name, and Init binds the controls, attaches the
 * listener and shows the stored rate. After that, item events arrive at OnItemEvent, which
 * repaints the captions and sends the command. RefreshEnabled does nothing until Init has bound
 * the group.
 */
#include "settings/HotKeyPlaySpeedRadioButtonGroup.h"

#include "com/Variant.h"
#include "controlbar/MediaCtrlCalls.h"
#include "core/NRAssert.h"
#include "core/Utf.h"
#include "settings/LongPressPlaySpeedRateRadioButtonGroup.h"
#include "settings/PlaySpeedRadioButtonGroup.h"
#include "settings/SpeedRateItems.h"
#include "toolkit/UtilKP.h"

namespace {

constexpr char16_t kSource[] = u"HotKeyPlaySpeedRadioButtonGroup";
constexpr DWORD kHighlightColor = CPlaySpeedRadioButtonGroup::kHighlightColor;
constexpr DWORD kNormalColor = CPlaySpeedRadioButtonGroup::kNormalColor;

std::u16string ItemName(int k)
{
    return u"rhotkeybtn_" + core::FromUtf8(std::to_string(k));
}

} // namespace

CHotKeyPlaySpeedRadioButtonGroup::CHotKeyPlaySpeedRadioButtonGroup()
    : m_spItemListener(this), m_bAllowHighRates(AllowHighRates())
{
    // The high-rate flag is read once at construction, so the fourth item keeps its meaning for
    // the life of the object: 300 with command 12012 when allowed, otherwise 225 with 12011. Both
    // maps must follow the same flag, or the item would show one rate and send another.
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
    // Runs while the listener, the items and the group still exist, since members are destroyed
    // only after this body.
    speeditems::ReleaseItems(m_spItemListener, m_items, m_group);
}

void CHotKeyPlaySpeedRadioButtonGroup::Init(IKPFrame* pParent, LPCWSTR pszGroupName)
{
    if (!pParent || !pszGroupName)
        return;
    IKPElement* pParentElement = static_cast<IKPElement*>(pParent);
    m_group.BindByName(pParentElement, pszGroupName);
    for (int k = 1; k <= 4; ++k) {
        // Names count from 1 and the array from 0, so rhotkeybtn_4 is m_items[3].
        CRVKPCheckBox& item = m_items[k - 1];
        item.BindByName(pParentElement, ItemName(k).c_str());
        IKPCheckButton* pItem = item.GetElement();
        // An item the layout lacks is skipped, and the others are still set up.
        if (!pItem)
            continue;
        pItem->SetTextColor(kNormalColor);
        speeditems::ListenToItem(pItem, m_spItemListener.Get());
    }
    if (m_bAllowHighRates) {
        // Only the 300 variant replaces the caption here; for 225 the layout's own text stays.
        m_items[3].SetText(u"3x");
        if (IKPCheckButton* pFourth = m_items[3].GetElement()) {
            pFourth->SetTextOffset(-25);
            pFourth->SetTextColor(kNormalColor);
        }
    }
    // A repeated Init keeps the control it already has. Without one, clicks still repaint but send
    // nothing.
    if (!m_spCtrl)
        m_spCtrl = MediaCtrlCalls::TakeMainMediaCtrl();
    LoadSelection();
}

void CHotKeyPlaySpeedRadioButtonGroup::LoadSelection()
{
    const LONG nPercent = CLongPressPlaySpeedRateRadioButtonGroup::StoredRatePercent();
    // The stored rate need not belong to this row: 225, for example, has no entry while the fourth
    // item stands for 300.
    const std::u16string strName = speeditems::ItemOfRate(m_mapRate, nPercent, u"");
    m_group.SetSelectedName(strName.c_str());
    PaintItems(strName);
}

UINT CHotKeyPlaySpeedRadioButtonGroup::CommandOf(const std::u16string& strName) const
{
    return speeditems::CommandOf(m_mapCommand, strName);
}

// Goes over all four items on each call, so the earlier choice loses its highlight without having
// to be remembered.
void CHotKeyPlaySpeedRadioButtonGroup::PaintItems(const std::u16string& strName)
{
    // The framework's further caption setting on white items has no meaning here.
    for (CRVKPCheckBox& item : m_items)
        if (IKPCheckButton* pItem = item.GetElement())
            pItem->SetTextColor(speeditems::SameName(Util::KP::TryGetName(pItem, u"").value, strName)
                                    ? kHighlightColor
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
        // Highlight and command both come from the sender's name, not from the group's selection;
        // rhotkeybtn_2, for example, is paired with 12009.
        PaintItems(strName);
        if (m_spCtrl)
            MediaCtrlCalls::ExecCommand(m_spCtrl, CommandOf(strName));
        break;
    case KPEvent_MouseEnter:
        if (spItem)
            spItem->SetTextColor(kHighlightColor);
        break;
    case KPEvent_MouseLeave:
        // The selected item keeps its highlight when the mouse leaves; the others go back to the
        // normal colour.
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
    // All three conditions must hold. The result is worked out only in this call, so the owner has
    // to call again when playback changes.
    const bool bEnabled = MediaCtrlCalls::GetPlayType(m_spCtrl) != 2 && !MatchCurrentPlaybackDetail() &&
                          MediaCtrlCalls::IsSpeedChoiceAllowed(m_spCtrl);
    pGroup->SetEnabled(bEnabled ? TRUE : FALSE);
}

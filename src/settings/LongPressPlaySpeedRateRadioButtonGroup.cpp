/*
 * Binds four rate items to one radio group and keeps two tables over the same item names, one
 * giving the player command and one the rate in percent. The constructor settles whether the
 * fourth item is 3x or 2.25x and fills both tables to match. Init then binds the controls and
 * selects the stored rate, which is only read here. A selection change sends the item's command to
 * the media control.
 */
#include "settings/LongPressPlaySpeedRateRadioButtonGroup.h"

#include "HostShell/HostShell.h"
#include "NuvaroBase/UserGuid.h"
#include "core/Utf.h"
#include "settings/PlaySpeedRadioButtonGroup.h"
#include "settings/SpeedRateItems.h"

#include <cstdlib>

namespace {
constexpr UINT kCmdPlaySpeed125 = 12008;
constexpr UINT kCmdPlaySpeed150 = 12009;
constexpr UINT kCmdPlaySpeed200 = 12010;
constexpr UINT kCmdPlaySpeed225 = 12011;
constexpr UINT kCmdPlaySpeed300 = 12012;

std::u16string UserGuidString()
{
    // Zeroed first, so if nothing is written the text is empty and the config key has no user
    // suffix.
    char buffer[40] = {};
    base::GetUserGuid(buffer, sizeof(buffer));
    return core::FromUtf8(buffer);
}
} // namespace

CLongPressPlaySpeedRateRadioButtonGroup::CLongPressPlaySpeedRateRadioButtonGroup()
    : m_listener(this), m_bAllowHighRates(AllowHighRates())
{
    m_mapCommand = {{u"hotkeybtn_1", kCmdPlaySpeed125},
                    {u"hotkeybtn_2", kCmdPlaySpeed150},
                    {u"hotkeybtn_3", kCmdPlaySpeed200},
                    {u"hotkeybtn_4", m_bAllowHighRates ? kCmdPlaySpeed300 : kCmdPlaySpeed225}};
    // Needs the same names and the same choice for the fourth item as m_mapCommand, or the group
    // would show one rate and send another.
    m_mapRate = {{u"hotkeybtn_1", 125},
                 {u"hotkeybtn_2", 150},
                 {u"hotkeybtn_3", 200},
                 {u"hotkeybtn_4", m_bAllowHighRates ? 300 : 225}};
}

CLongPressPlaySpeedRateRadioButtonGroup::~CLongPressPlaySpeedRateRadioButtonGroup()
{
    m_listener.UnlistenAll();
    for (CRVKPCheckBox& item : m_items)
        item.Detach();
    m_group.Detach();
}

void CLongPressPlaySpeedRateRadioButtonGroup::Init(IKPElement* pParent, LPCWSTR pszGroupName)
{
    if (!pParent || !pszGroupName)
        return;
    m_group.BindByName(pParent, pszGroupName);
    for (int k = 1; k <= 4; ++k)
        m_items[k - 1].BindByName(pParent, (u"hotkeybtn_" + core::FromUtf8(std::to_string(k))).c_str());
    if (m_group.GetElement())
        m_listener.Listen(m_group.GetElement(), KPEvent_SelectionChanged,
                          &CLongPressPlaySpeedRateRadioButtonGroup::OnSelectionChanged);
    if (m_bAllowHighRates)
        m_items[3].SetText(u"3X");
    if (!m_spCtrl)
        m_spCtrl = NU_GetMainMediaCtrl();
    LoadSelection();
}

LONG CLongPressPlaySpeedRateRadioButtonGroup::StoredRatePercent()
{
    std::u16string key = u"user_hotkeyplayspeed" + UserGuidString();
    std::u16string text = GetConfigString(u"HotKeyPlaySpeed", key.c_str(), u"", 0);
    // Empty text converts to 0. The offered rates are exact in binary, so truncation loses
    // nothing: "2.25" gives 225.
    double d = std::atof(core::ToUtf8(text).c_str());
    return static_cast<LONG>(d * 100.0);
}

std::u16string CLongPressPlaySpeedRateRadioButtonGroup::NameOfStoredRate() const
{
    // A stored 300 finds no item while the fourth one stands for 225, and the name is then empty.
    return speeditems::ItemOfRate(m_mapRate, StoredRatePercent(), u"");
}

UINT CLongPressPlaySpeedRateRadioButtonGroup::CommandOf(const std::u16string& strName) const
{
    return speeditems::CommandOf(m_mapCommand, strName);
}

void CLongPressPlaySpeedRateRadioButtonGroup::LoadSelection()
{
    m_group.SetSelectedName(NameOfStoredRate().c_str());
}

HRESULT CLongPressPlaySpeedRateRadioButtonGroup::OnSelectionChanged(INRData* /*pData*/)
{
    if (m_spCtrl)
        m_spCtrl->ExecCommand(CommandOf(m_group.GetSelectedName()));
    return S_OK;
}

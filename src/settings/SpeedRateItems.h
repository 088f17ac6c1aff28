// Steps shared by the play-rate radio groups (the rate row and the long-press
// row of the main settings page): naming, listening to and releasing the rate
// items, and the tables from item name to command and to rate. UI thread only.
#pragma once

#include "com/Variant.h"
#include "toolkit/RVKPCheckBox.h"
#include "toolkit/RVKPRadioButton.h"

#include <map>
#include <string>

namespace speeditems {

// The media control's "normal rate" command, for a name no table knows.
constexpr UINT kCmdPlaySpeedDefault = 11300;

// Names compare as the framework compares them (BSTR order, user locale).
inline bool SameName(const std::u16string& a, const std::u16string& b)
{
    CComBSTR ba(a.c_str()), bb(b.c_str());
    return VarBstrCmp(ba, bb, LOCALE_USER_DEFAULT, 0) == VARCMP_EQ;
}

// An item's click, enter and leave go to the group's listener.
inline void ListenToItem(IKPCheckButton* pItem, IKPEventListener* pListener)
{
    if (CComQIPtr<IKPEventSupporter> sp{pItem}) {
        sp->AddEventListener(KPEvent_Click, pListener);
        sp->AddEventListener(KPEvent_MouseEnter, pListener);
        sp->AddEventListener(KPEvent_MouseLeave, pListener);
    }
}

// The group's teardown: events still on their way find no method to call, then
// each item stops listening and goes, then the group lets its element go.
template <class ListenerPtr, size_t N>
void ReleaseItems(ListenerPtr& spListener, CRVKPCheckBox (&items)[N], CRVKPRadioButton& group)
{
    spListener->ClearRawMethods();
    for (CRVKPCheckBox& item : items) {
        if (CComQIPtr<IKPEventSupporter> sp{item.GetElement()})
            sp->RemoveEventListener(spListener.Get());
        item.Destroy();
    }
    group.Detach();
}

inline UINT CommandOf(const std::map<std::u16string, UINT>& commands, const std::u16string& strName)
{
    auto it = commands.find(strName);
    return it == commands.end() ? kCmdPlaySpeedDefault : it->second;
}

// The item whose rate (in percent) is nPercent, or strNone.
inline std::u16string ItemOfRate(const std::map<std::u16string, LONG>& rates, LONG nPercent,
                                 std::u16string strNone)
{
    for (const auto& [strItem, nRate] : rates)
        if (nRate == nPercent)
            return strItem;
    return strNone;
}

} // namespace speeditems

/*
 * Reads room attributes from host nodes and walks the channel tree down to a room. GetListItemAt
 * is the bounds-checked step that the other walks are built from, and it takes a null list, so a
 * miss on one level passes down as null. FindRoomTabIndex turns a room id into an index, and
 * GetRoomItem turns such an index back into a node.
 */
#include "cinema/data/CtrlTabItem.h"

#include "cinema/data/DataTrace.h"
#include "cinema/data/ItemTitle.h"
#include "module/DataObjects.h"
#include "module/SharedServices.h"
#include "module/Trace.h"

constexpr TraceFile Trace{u"src\\cinema\\data\\CtrlTabItem.cpp"};

std::u16string CtrlTabItem::RoomId() const
{
    return GetNodeString(m_spNode, u"room_id");
}
std::u16string CtrlTabItem::RoomName() const
{
    return GetNodeString(m_spNode, u"strRoomName");
}
std::u16string CtrlTabItem::Title() const
{
    return GetNodeString(m_spNode, u"strTitle");
}
std::u16string CtrlTabItem::PersonCount() const
{
    return GetNodeString(m_spNode, u"ddwPersonCount");
}
std::u16string CtrlTabItem::Vid() const
{
    return GetNodeString(m_spNode, u"vid");
}
std::u16string CtrlTabItem::TargetId() const
{
    return GetNodeString(m_spNode, u"strTargetid");
}
std::u16string CtrlTabItem::Picture() const
{
    return GetNodeString(m_spNode, u"pic_640_360");
}

LONG CtrlTabItem::CurTime() const
{
    return ParseIntStrict(GetNodeString(m_spNode, u"dwCurTime"));
}

int CtrlTabItem::ProgrammeCount() const
{
    // Stays 0 without a node. With a count of 5 the programmes are children 1 to 4, since child 0
    // is the card.
    int count = 0;
    if (m_spNode)
        m_spNode->GetCount(&count);
    return count;
}

CComPtr<INRData> CtrlTabItem::Child(int index) const
{
    return GetListItemAt(m_spNode, index);
}

CComPtr<INRData> GetListItemAt(INRData* pList, int index)
{
    if (!pList)
        return nullptr;
    // The count is read on each call, so an index kept from an earlier tree is checked against the
    // present one.
    int count = 0;
    pList->GetCount(&count);
    if (index < 0 || index >= count)
        return nullptr;
    CComPtr<INRData> spItem;
    pList->GetItem(index, &spItem);
    return spItem;
}

CComPtr<INRData> GetItemAtPath(INRData* pList, int i, int j, int k)
{
    CComPtr<INRData> a = GetListItemAt(pList, i);
    CComPtr<INRData> b = GetListItemAt(a, j);
    return GetListItemAt(b, k);
}

// Takes the control list, which is item 0 of the channel list data, while GetRoomItem starts one
// level higher at the channel list data itself.
int FindRoomTabIndex(INRData* pControlList, BSTR bstrRoomId)
{
    CComPtr<INRData> spModuleList = GetListItemAt(pControlList, 0);
    if (!spModuleList)
        return -1;
    int count = 0;
    spModuleList->GetCount(&count);
    CComBSTR bstrKey(u"room_id");
    CComBSTR bstrEmpty(u"");
    for (int i = 0; i < count; ++i) {
        CComPtr<INRData> spRoom = GetListItemAt(spModuleList, i);
        // Empty slots are passed over but still counted, so the result stays a valid index for
        // GetRoomItem.
        if (!spRoom)
            continue;
        CComBSTR bstrId;
        spRoom->GetStringDef(bstrKey, &bstrId, bstrEmpty);
        // Ids are compared as text, so "7" and "07" differ, and an empty id matches a room whose
        // id text is empty.
        if (TextEquals(bstrId.View(), BstrView(bstrRoomId)))
            return i;
    }
    return -1;
}

CComPtr<INRData> GetRoomItem(INRData* pChannelListData, int nRoomIndex, const char16_t* pszFunction)
{
    if (!pChannelListData) {
        Trace(3, pszFunction, kinohall::data::Fmt(u"[{}]m_spChannelListData is mullptr", pszFunction));
        return nullptr;
    }
    CComPtr<INRData> spVecCtrlList = GetListItemAt(pChannelListData, 0);
    if (!spVecCtrlList) {
        Trace(3, pszFunction, kinohall::data::Fmt(u"[{}]spVecCtrlList is mullptr", pszFunction));
        return nullptr;
    }
    CComPtr<INRData> spVecModuleList = GetListItemAt(spVecCtrlList, 0);
    if (!spVecModuleList) {
        Trace(3, pszFunction, kinohall::data::Fmt(u"[{}]spVecModuleList is mullptr", pszFunction));
        return nullptr;
    }
    // A negative index, one past the end and an empty slot all come back as null here and share
    // one trace text.
    CComPtr<INRData> spRoom = GetListItemAt(spVecModuleList, nRoomIndex);
    if (!spRoom) {
        Trace(3, pszFunction, kinohall::data::Fmt(u"[{}]Invalid index!", pszFunction));
        return nullptr;
    }
    return spRoom;
}

// CtrlTabItem: one room of the cinema channel "channel_video_hall" in the host's
// channel-list data, and the ways to reach it. The tree: channel list data ->
// item 0 the control list -> item 0 the module list -> the rooms, in navigation
// order; a room's children are its programmes in schedule order (child 0 is the
// room's own card and is never taken for a programme). A CtrlTabItem is a handle:
// it keeps a reference to the node, the tree owns the node. UI thread only.
#pragma once

#include "com/Bstr.h"
#include "com/ComPtr.h"
#include "core/NRData.h"

#include <string>

class CtrlTabItem
{
public:
    CtrlTabItem() = default;
    explicit CtrlTabItem(INRData* pNode) : m_spNode(pNode) {}

    INRData* Node() const { return m_spNode; }
    explicit operator bool() const { return m_spNode != nullptr; }

    std::u16string RoomId() const;      // "room_id", compared as text
    std::u16string RoomName() const;    // "strRoomName"
    std::u16string Title() const;       // "strTitle"
    std::u16string PersonCount() const; // "ddwPersonCount"
    std::u16string Vid() const;         // the programme now on
    std::u16string TargetId() const;    // "strTargetid"
    std::u16string Picture() const;     // "pic_640_360"
    LONG CurTime() const;               // "dwCurTime" as a whole decimal number, else 0
    int ProgrammeCount() const;         // children, card included
    CComPtr<INRData> Child(int index) const;

private:
    CComPtr<INRData> m_spNode;
};

// The item at the index, or null for a null list or an index outside 0..count-1.
CComPtr<INRData> GetListItemAt(INRData* pList, int index);
// list[i][j][k] or null.
CComPtr<INRData> GetItemAtPath(INRData* pList, int i, int j, int k);
// Index of the room whose "room_id" equals the id (exact text), or -1.
int FindRoomTabIndex(INRData* pControlList, BSTR bstrRoomId);

// The room at the index of the channel list data, tracing each miss at level 3
// under the caller's function name ("m_spChannelListData is mullptr",
// "spVecCtrlList is mullptr", "spVecModuleList is mullptr", "Invalid index!").
CComPtr<INRData> GetRoomItem(INRData* pChannelListData, int nRoomIndex, const char16_t* pszFunction);

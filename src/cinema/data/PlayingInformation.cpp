/*
 * Turns a room item of the channel data into a record of the current programme and its successor.
 * The successor is found by matching the current vid against the room's children, so the current
 * vid must be known first. A record can also be moved on one step from an item already held: its
 * next fields become the current ones and the search runs again.
 */
#include "cinema/data/PlayingInformation.h"

#include "cinema/data/CtrlTabItem.h"
#include "cinema/data/DataTrace.h"
#include "cinema/data/ItemTitle.h"
#include "module/Trace.h"

constexpr TraceFile Trace{u"src\\cinema\\data\\PlayingInformation.cpp"};

namespace {

// Fills the next fields of info from the child after the first child (from
// index 1) whose vid equals vid. Child 0 is the room's card, never compared.
void FillNextAfter(INRData* pRoomItem, std::u16string_view vid, PlayingInformation& info)
{
    // Nothing on now means nothing follows: an empty vid would match a child
    // that has none.
    if (vid.empty())
        return;
    CtrlTabItem room(pRoomItem);
    const int count = room.ProgrammeCount();
    for (int i = 1; i < count; ++i) {
        CComPtr<INRData> spChild = room.Child(i);
        if (!TextEquals(GetNodeString(spChild, u"vid"), vid))
            continue;
        // With count 4, a match at child 2 reads child 3; a match at child 3 is the last programme
        // and leaves the next fields untouched.
        if (i + 1 < count) {
            CComPtr<INRData> spNext = room.Child(i + 1);
            info.nextVid = CComBSTR(GetNodeString(spNext, u"vid"));
            GetItemTitle(spNext, info.nextTitle, 46);
            info.nextPic = CComBSTR(GetNodeString(spNext, u"pic_640_360"));
        }
        // The first match ends the search, so a vid listed twice resolves to its earlier place.
        return;
    }
}

} // namespace

std::u16string PlayingInformation::ToText() const
{
    return kinohall::data::Fmt(
        u"currentVid={}, currentTitle={}, currentTime={}, currentTargetId={}, currentPicUrl={}, nextVid={}, "
        u"nextTitle={}, nextPicUrl={}",
        currentVid.Str(), currentTitle.Str(), curTime, targetId.Str(), currentPic.Str(), nextVid.Str(),
        nextTitle.Str(), nextPic.Str());
}

void ParseCurrentDataItem(INRData* pRoomItem, PlayingInformation& info, const char16_t* pszFunction)
{
    if (!pRoomItem) {
        Trace(3, pszFunction, kinohall::data::Fmt(u"[{}]spData is nullptr", pszFunction));
        return;
    }
    CtrlTabItem room(pRoomItem);
    info.targetId = CComBSTR(room.TargetId());
    info.curTime = room.CurTime();
    info.currentPic = CComBSTR(room.Picture());
    info.currentVid = CComBSTR(room.Vid());
    GetItemTitle(pRoomItem, info.currentTitle, 46);
    // Must follow the currentVid assignment above. The next fields are written only when a
    // successor is found; otherwise they keep what the record held on entry.
    FillNextAfter(pRoomItem, info.currentVid.View(), info);
}

PlayingInformation NextPlayingInformationFromCache(INRData* pRoomItem, const PlayingInformation& current)
{
    // Starts from a fresh record so that the next fields are empty when no successor is found.
    // With children 1 to 3 holding A, B and C, a record of A then B becomes B then C, and after
    // that C with nothing next.
    PlayingInformation next;
    next.currentTitle = current.nextTitle;
    next.currentVid = current.nextVid;
    next.targetId = current.targetId;
    next.currentPic = current.nextPic;
    next.curTime = 0;
    if (CtrlTabItem(pRoomItem).ProgrammeCount() > 1)
        FillNextAfter(pRoomItem, next.currentVid.View(), next);
    return next;
}

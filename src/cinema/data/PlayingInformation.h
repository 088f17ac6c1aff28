// PlayingInformation: the programme now on in a room and the one after it, read
// by value from a room item of the channel data (absent values are empty).
#pragma once

#include "com/Bstr.h"
#include "core/NRData.h"

#include <string>

struct PlayingInformation
{
    CComBSTR currentTitle;
    CComBSTR currentVid;
    CComBSTR targetId;
    CComBSTR currentPic;
    LONG curTime = 0; // start position in seconds
    CComBSTR nextVid;
    CComBSTR nextTitle;
    CComBSTR nextPic;

    // "currentVid={}, currentTitle={}, ..." for trace lines.
    std::u16string ToText() const;
};

// Fills the record from the room item; a null item is traced at level 3
// ("spData is nullptr") under the caller's function name and changes nothing.
void ParseCurrentDataItem(INRData* pRoomItem, PlayingInformation& info, const char16_t* pszFunction);

// The programme after `current` in the room's schedule: the record of
// current's next programme, with the one after it as its next (all empty when
// the next programme is not found there). curTime is 0.
PlayingInformation NextPlayingInformationFromCache(INRData* pRoomItem, const PlayingInformation& current);

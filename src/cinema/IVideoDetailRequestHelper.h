// IVideoDetailRequestHelper: a request for a video's details. The player
// window offers it with nothing behind it. UI thread only.
#pragma once

#include "com/Types.h"

struct IVideoDetailRequestHelper
{
    virtual void RequestVideoDetail(BSTR bstrVid) = 0;

protected:
    ~IVideoDetailRequestHelper() = default;
};

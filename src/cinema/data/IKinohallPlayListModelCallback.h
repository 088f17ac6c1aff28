// IKinohallPlayListModelCallback: how the play-list model reports every finished
// request to the cinema model. Plain interface (the model implements it and owns
// the play-list model); called on the UI thread.
#pragma once

#include "com/Types.h"

#include <string>

class IKinohallPlayListModelCallback
{
public:
    // lErrorCode is the service's result code (0 = success); emType, roomId and
    // extra are the values stored with the request.
    virtual HRESULT OnPlayListCallback(LONG lErrorCode, LONG emType, const std::u16string& roomId,
                                       const std::u16string& extra) = 0;

protected:
    ~IKinohallPlayListModelCallback() = default;
};

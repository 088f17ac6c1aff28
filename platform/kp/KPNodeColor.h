// The colour resource kind's state of a KP node: the colour and the shape it
// fills. Its operations are CKPNode's IKPColor methods in KPNodeColor.cpp. Held
// by value in the node; UI thread only.
#pragma once

#include "kp/KP.h"

namespace kp {

struct KPNodeColor
{
    DWORD argb = 0;
    LONG shapeWidth = 0, shapeHeight = 0, shapeStyle = 0;
};

} // namespace kp

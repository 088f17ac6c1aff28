// The font resource kind's state of a KP node: size in points, weight and face.
// Its operations are CKPNode's IKPFont methods in KPNodeFont.cpp; a control
// without a font object measures its text with the defaults here. Held by value
// in the node; UI thread only.
#pragma once

#include "kp/KP.h"

#include <string>

namespace kp {

struct KPNodeFont
{
    double size = 9.0;
    LONG weight = 400;
    std::u16string faceName;
};

} // namespace kp

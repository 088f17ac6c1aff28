// The slider kind's state of a KP node: range, position, value and its images.
// Its operations are CKPNode's IKPSlider methods in KPNodeSlider.cpp. Held by
// value in the node; UI thread only.
#pragma once

#include "kp/KP.h"

#include <map>
#include <string>

namespace kp {

struct KPNodeSlider
{
    LONG min = 0, max = 100, pos = 0, value = 0;
    std::map<std::string, std::u16string> images; // "thumb", "track"
};

} // namespace kp

// The button kinds' state of a KP node: images by slot, the check state and how
// many states a click cycles through, and the tip shown while checked. Its
// operations are CKPNode's IKPButton, IKPCheckButton and IKPRadioButtonGroup
// methods in KPNodeButton.cpp (a click's default action is in KPNodeInput.cpp).
// Held by value in the node; UI thread only.
#pragma once

#include "kp/KP.h"

#include <map>
#include <string>

namespace kp {

struct KPNodeButton
{
    // "bkNormal", "checkedBkHover", "iconNormal" ... and a check button's "normal" ... "checkedPressed"
    std::map<std::string, std::u16string> images;
    LONG checkState = 0, stateCount = 1;
    std::u16string checkedToolTip;
};

} // namespace kp

// The panel kinds' state of a KP node: a stack panel's orientation and spacing
// (a dock panel's sides are each child's geometry). Its operations are CKPNode's
// IKPStackPanel and IKPDockPanel methods in KPNodePanel.cpp. Held by value in
// the node; UI thread only.
#pragma once

#include "kp/KP.h"

namespace kp {

struct KPNodePanel
{
    LONG orientation = 0; // 0 vertical, 1 horizontal
    LONG spacing = 0;
};

} // namespace kp

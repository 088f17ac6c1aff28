// What the geometry operations (KPNodeGeometry.cpp) and the layout engine
// (KPNodeLayout.cpp) share: the alignments an anchor text is parsed into when it is
// set, and the size of a box. Private to the KP stand-in.
#pragma once

#include "kp/KP.h"

#include <string_view>

namespace kp::geometry {

enum HAlign : unsigned char
{
    HLeft,
    HRight,
    HCenter,
    HStretch
};
enum VAlign : unsigned char
{
    VTop,
    VBottom,
    VCenter,
    VStretch
};

void ParseAnchor(std::u16string_view a, unsigned char& h, unsigned char& v);

inline LONG W(const RECT& r)
{
    return r.right - r.left;
}
inline LONG H(const RECT& r)
{
    return r.bottom - r.top;
}

} // namespace kp::geometry

// The image state of a KP node: the path an image static, picture, GIF or image
// resource shows, the resource's source object and its grey switch. Its
// operations are CKPNode's IKPImageStatic, IKPPicture, IKPGifAnimation and
// IKPImage methods in KPNodeImage.cpp. Held by value in the node; UI thread only.
#pragma once

#include "com/ComPtr.h"
#include "kp/KP.h"

#include <string>

namespace kp {

struct KPNodeImage
{
    std::u16string path;
    CComPtr<IUnknown> source;
    BOOL gray = FALSE;
};

// The path of an image object (empty for none).
std::u16string ImagePathOf(IKPImage* image);

} // namespace kp

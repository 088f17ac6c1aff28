// The host base library's image-type recognition from a file's first bytes,
// kept beside the decoders that read those types.
#pragma once

#include <cstddef>

namespace base {

// 0 unknown, 1 JPEG, 2 PNG, 3 BMP, 4 WebP, 5 GIF, 6 icon, 7 TIFF, 8 HEIF, 9 AVIF.
int GetImageTypeByData(const void* pData, size_t nSize);

} // namespace base

// Real image decoding (libpng, libjpeg) for the decoder and Skia stand-ins, and
// the host's recognition of an image type from its first bytes.
#pragma once

#include "gfx/Pixels.h"

#include <cstddef>
#include <cstdint>

namespace gfx {

// The host's image types. 4, 7, 8 and 9 are the kinds only the host decoder reads.
enum ImageType : int
{
    kImageUnknown = 0,
    kImageJpeg = 1,
    kImagePng = 2,
    kImageBmp = 3,
    kImageWebp = 4,
    kImageGif = 5,
    kImageIcon = 6,
    kImageTiff = 7,
    kImageHeif = 8,
    kImageAvif = 9,
};

int ImageTypeOf(const void* data, size_t size);

struct DecodedImage
{
    Surface pixels;        // straight (not premultiplied) alpha
    bool hasAlpha = false; // false: every pixel is opaque
};

// Pictures come from servers and pages: a header may promise far more pixels
// than its file could hold. Above this area, or above what the file's size can
// plausibly encode, an image is refused before anything is allocated.
constexpr int64_t kMaxImageArea = int64_t(8192) * 8192;

// Decodes a whole PNG or JPEG file held in memory. False for any other type,
// a truncated or corrupt file, dimensions above kMaxEdge, or a size refused as above.
bool DecodeImage(const void* data, size_t size, DecodedImage& out);
// Only reads the header: width and height of a PNG or JPEG (refused as above).
bool ReadImageSize(const void* data, size_t size, int* width, int* height, bool* hasAlpha);

// Test and tool helpers: encode straight-alpha BGRA pixels.
bool EncodePng(const Surface& straight, std::vector<uint8_t>& out);
bool EncodeJpeg(const Surface& opaque, int quality, std::vector<uint8_t>& out);

} // namespace gfx

// libFuzzer target: the PNG and JPEG decoders on arbitrary bytes. Beyond not
// crashing: a decoded image has the size its header reported, within the area
// limit, and no allocation beyond what the input can justify (the run's
// -malloc_limit_mb turns a giant allocation into a finding).
#include "gfx/ImageCodec.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    int w = 0, h = 0;
    bool alpha = false;
    const bool sized = gfx::ReadImageSize(data, size, &w, &h, &alpha);
    if (sized && (w <= 0 || h <= 0 || int64_t(w) * h > gfx::kMaxImageArea))
        std::abort();
    gfx::DecodedImage img;
    if (!gfx::DecodeImage(data, size, img))
        return 0;
    if (!sized || img.pixels.width != w || img.pixels.height != h ||
        img.pixels.pixels.size() != size_t(w) * size_t(h))
        std::abort();
    return 0;
}

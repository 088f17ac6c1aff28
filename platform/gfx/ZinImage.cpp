/*
 * Reads a bound stream into memory whole and decodes images from those bytes. Binding comes first;
 * the first info or frame call then loads the bytes, and later calls reuse them until another
 * bind.
 */
#include "gfx/ZinImage.h"
#include "gfx/ImageCodec.h"

#include <cstring>
#include <vector>

struct ZinDecoder
{
    ZinStub* stream = nullptr;
    std::vector<uint8_t> bytes;
    bool loaded = false;
    int option = 0;
    float scale = 1.0f;
    int alphaMode = 0;
};

namespace {

// Measures the stream by seeking to its end, then reads it from the start, wherever the caller had
// left it. An empty stream fails. The loaded flag is set only after a full read, so a failed load
// is tried again on the next call.
bool LoadBytes(ZinDecoder* d)
{
    if (d->loaded)
        return true;
    if (!d->stream)
        return false;
    int64_t size = 0;
    if (zinStubSeek(d->stream, 0, 2, &size) != 0 || size <= 0 || size > (int64_t(1) << 31))
        return false;
    zinStubSeek(d->stream, 0, 0, nullptr);
    d->bytes.resize(size_t(size));
    uint32_t read = 0;
    if (zinStubRead(d->stream, d->bytes.data(), uint32_t(size), &read) != 0 || read != uint32_t(size))
        return false;
    zinStubSeek(d->stream, 0, 0, nullptr);
    d->loaded = true;
    return true;
}

} // namespace

ZinDecoder* zinCreateDecoder()
{
    return new ZinDecoder;
}

void zinDestroyDecoder(ZinDecoder* d)
{
    delete d;
}

// The stream is borrowed and not closed here. Binding, even of the same stream, drops the cached
// bytes.
int zinBindStream(ZinDecoder* d, ZinStub* s)
{
    if (!d || !s)
        return ZIN_E_ARG;
    d->stream = s;
    d->loaded = false;
    d->bytes.clear();
    return ZIN_OK;
}

int zinSetOption(ZinDecoder* d, int value)
{
    if (!d)
        return ZIN_E_ARG;
    d->option = value;
    return ZIN_OK;
}

int zinSetScale(ZinDecoder* d, float scale)
{
    // Written as a negated comparison so that NaN is refused along with zero and negatives.
    if (!d || !(scale > 0))
        return ZIN_E_ARG;
    d->scale = scale;
    return ZIN_OK;
}

int zinReadImageInfo(ZinDecoder* d, ZinImageInfo* info)
{
    if (!d || !info)
        return ZIN_E_ARG;
    if (!LoadBytes(d))
        return ZIN_E_STREAM;
    bool alpha = false;
    if (!gfx::ReadImageSize(d->bytes.data(), d->bytes.size(), &info->width, &info->height, &alpha))
        return ZIN_E_FORMAT;
    return ZIN_OK;
}

int zinReadImageFrame(ZinDecoder* d, void* buffer, int stride, uint32_t size, int x, int y)
{
    if (!d || !buffer || x < 0 || y < 0)
        return ZIN_E_ARG;
    if (!LoadBytes(d))
        return ZIN_E_STREAM;
    ZinImageInfo info;
    bool alpha = false;
    if (!gfx::ReadImageSize(d->bytes.data(), d->bytes.size(), &info.width, &info.height, &alpha))
        return ZIN_E_FORMAT;
    // Checked before decoding, so a buffer that is too small costs no decode and stays untouched.
    size_t need = 0;
    if (!gfx::CheckedImageBytes(info.width + x, info.height + y, stride, &need) || need > size)
        return ZIN_E_ARG;
    gfx::DecodedImage img;
    if (!gfx::DecodeImage(d->bytes.data(), d->bytes.size(), img))
        return ZIN_E_FORMAT;
    // Only the image's own pixels are written. For a 10 x 5 image at (2, 1) with stride 48, row 0
    // starts at byte 56 and row 4 ends at byte 288.
    for (int row = 0; row < img.pixels.height; ++row)
        std::memcpy(static_cast<uint8_t*>(buffer) + size_t(row + y) * stride + size_t(x) * 4,
                    img.pixels.Row(row), size_t(img.pixels.width) * 4);
    d->alphaMode = img.hasAlpha ? 2 : 0;
    return ZIN_OK;
}

int zinGetFrameAlphaMode(ZinDecoder* d)
{
    return d ? d->alphaMode : 0;
}

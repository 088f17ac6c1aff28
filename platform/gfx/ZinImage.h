// Stand-in of the host's image decoder: decodes PNG and JPEG (libpng, libjpeg)
// read from a ZinIOStub stream into 32-bit BGRA frames. Frames keep the
// file's straight alpha and say so with alpha mode 2; opaque frames have mode 0.
// A decoder is used by one thread at a time.
#pragma once

#include "gfx/ZinIOStub.h"

#include <cstdint>

struct ZinDecoder;

struct ZinImageInfo
{
    int width = 0;
    int height = 0;
};

constexpr int ZIN_OK = 0;
constexpr int ZIN_E_ARG = -1;    // null decoder, buffer or bad size, stride or offset
constexpr int ZIN_E_FORMAT = -2; // not an image this decoder reads, or corrupt
constexpr int ZIN_E_STREAM = -3; // no stream bound or it cannot be read

ZinDecoder* zinCreateDecoder();
void zinDestroyDecoder(ZinDecoder* decoder);
// The stream is read when needed; the caller keeps it alive while decoding.
int zinBindStream(ZinDecoder* decoder, ZinStub* stream);
int zinSetOption(ZinDecoder* decoder, int value);
// Raster images ignore the scale; it is kept for vector sources.
int zinSetScale(ZinDecoder* decoder, float scale);
int zinReadImageInfo(ZinDecoder* decoder, ZinImageInfo* info);
// Decodes the frame into buffer (rows of stride bytes, size bytes in all),
// placing it at (x, y). A stride below 4 x width or a size below what the
// frame needs is refused with ZIN_E_ARG and nothing is written.
int zinReadImageFrame(ZinDecoder* decoder, void* buffer, int stride, uint32_t size, int x, int y);
// Alpha mode of the last frame read: 0 opaque, 2 straight alpha.
int zinGetFrameAlphaMode(ZinDecoder* decoder);

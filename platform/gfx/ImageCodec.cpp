/*
 * Recognises an image by its leading bytes, decodes PNG and JPEG data held in memory into
 * straight-alpha BGRA surfaces, and encodes such surfaces again. ReadImageSize and DecodeImage
 * both ask ImageTypeOf first, so a type that is recognised but is neither PNG nor JPEG gives
 * false. One routine per format serves the header-only and the full read, so the same edge and
 * plausibility limits hold before pixels are allocated. libpng reports failure through return
 * values, while libjpeg leaves by longjmp, which shapes how the JPEG code is split up.
 */
#include "gfx/ImageCodec.h"

#include <png.h>

#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <jpeglib.h>

namespace gfx {

int ImageTypeOf(const void* data, size_t size)
{
    auto* p = static_cast<const uint8_t*>(data);
    // Four bytes cover the short signatures below; the longer ones check their own length before
    // comparing.
    if (!p || size < 4)
        return kImageUnknown;
    if (size >= 3 && p[0] == 0xFF && p[1] == 0xD8 && p[2] == 0xFF)
        return kImageJpeg;
    if (size >= 8 && std::memcmp(p, "\x89PNG\r\n\x1a\n", 8) == 0)
        return kImagePng;
    if (p[0] == 'B' && p[1] == 'M')
        return kImageBmp;
    if (size >= 12 && std::memcmp(p, "RIFF", 4) == 0 && std::memcmp(p + 8, "WEBP", 4) == 0)
        return kImageWebp;
    if (std::memcmp(p, "GIF8", 4) == 0)
        return kImageGif;
    if (p[0] == 0 && p[1] == 0 && p[2] == 1 && p[3] == 0)
        return kImageIcon;
    if ((p[0] == 'I' && p[1] == 'I' && p[2] == 42 && p[3] == 0) ||
        (p[0] == 'M' && p[1] == 'M' && p[2] == 0 && p[3] == 42))
        return kImageTiff;
    if (size >= 12 && std::memcmp(p + 4, "ftyp", 4) == 0) {
        if (std::memcmp(p + 8, "avif", 4) == 0)
            return kImageAvif;
        if (std::memcmp(p + 8, "heic", 4) == 0 || std::memcmp(p + 8, "mif1", 4) == 0)
            return kImageHeif;
    }
    return kImageUnknown;
}

namespace {

// The fewest bytes a PNG of w x h can take: one bit a pixel plus a filter byte
// a row, at deflate's best ratio (about 1032 to 1).
bool PlausiblePng(uint32_t w, uint32_t h, size_t fileSize)
{
    // The product is taken in 64 bits, since edges read from a header could overflow an int. 8192
    // x 8192 and 32768 x 2048 both just pass.
    if (int64_t(w) * h > kMaxImageArea)
        return false;
    const uint64_t raw = uint64_t(h) * (1 + (uint64_t(w) + 7) / 8);
    // For 8192 x 8192 a row takes 1 + 1024 bytes, raw is 8396800, and a file under 7633 bytes is
    // refused.
    return fileSize >= raw / 1100;
}

// Huffman-coded JPEG spends at least one bit on each 8 x 8 block; an eighth of
// that leaves room for arithmetic coding.
bool PlausibleJpeg(uint32_t w, uint32_t h, size_t fileSize)
{
    if (int64_t(w) * h > kMaxImageArea)
        return false;
    const uint64_t blocks = ((uint64_t(w) + 7) / 8) * ((uint64_t(h) + 7) / 8);
    // One bit a block would be blocks / 8 bytes, and an eighth of that is blocks / 64. 8192 x 8192
    // has 1048576 blocks and so needs 16384 bytes; under 64 blocks the bound is 0.
    return fileSize >= blocks / 64;
}

// With a null out only the header is read. The values w, h and alpha are written once the limits
// have passed, so a refused image leaves them alone.
bool DecodePng(const void* data, size_t size, DecodedImage* out, int* w, int* h, bool* alpha)
{
    png_image img;
    std::memset(&img, 0, sizeof img);
    img.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&img, data, size))
        return false;
    bool ok = img.width > 0 && img.height > 0 && img.width <= kMaxEdge && img.height <= kMaxEdge &&
              PlausiblePng(img.width, img.height, size);
    if (ok) {
        *w = int(img.width);
        *h = int(img.height);
        *alpha = (img.format & PNG_FORMAT_FLAG_ALPHA) != 0;
    }
    // A successful begin_read holds libpng state that must be freed on each path that stops before
    // finish_read.
    if (!ok || !out) {
        png_image_free(&img);
        return ok;
    }
    // Alpha was taken from the file's own format above, because from here on format names the
    // layout libpng must produce.
    img.format = PNG_FORMAT_BGRA;
    out->pixels.Reset(*w, *h);
    out->hasAlpha = *alpha;
    // A row stride of 0 means tightly packed rows, which is how Surface stores them.
    if (!png_image_finish_read(&img, nullptr, out->pixels.pixels.data(), 0, nullptr)) {
        png_image_free(&img);
        out->pixels.Reset(0, 0);
        return false;
    }
    return true;
}

struct JpegError
{
    // Must stay the first member: OnJpegError casts the jpeg_error_mgr pointer back to the whole
    // JpegError.
    jpeg_error_mgr mgr;
    jmp_buf jump;
};

// Replaces libjpeg's default handler, which ends the process. libjpeg does not expect error_exit
// to return, so it jumps back to the setjmp in DecodeJpegInto.
void OnJpegError(j_common_ptr cinfo)
{
    longjmp(reinterpret_cast<JpegError*>(cinfo->err)->jump, 1);
}
void OnJpegMessage(j_common_ptr) {}

// Kept free of C++ objects with destructors: a decoding error longjmps out.
bool DecodeJpegInto(const void* data, size_t size, bool headerOnly, int* w, int* h, Surface* dst)
{
    jpeg_decompress_struct cinfo;
    JpegError err;
    // jpeg_std_error fills in the whole manager, so the two handlers are replaced after it.
    cinfo.err = jpeg_std_error(&err.mgr);
    err.mgr.error_exit = OnJpegError;
    err.mgr.output_message = OnJpegMessage;
    // Gives 0 when armed and 1 when OnJpegError jumps here. It must come before the first libjpeg
    // call that can raise an error.
    if (setjmp(err.jump)) {
        jpeg_destroy_decompress(&cinfo);
        return false;
    }
    jpeg_create_decompress(&cinfo);
    jpeg_mem_src(&cinfo, static_cast<const unsigned char*>(data), static_cast<unsigned long>(size));
    if (jpeg_read_header(&cinfo, TRUE) != JPEG_HEADER_OK || cinfo.image_width == 0 ||
        cinfo.image_height == 0 || cinfo.image_width > unsigned(kMaxEdge) ||
        cinfo.image_height > unsigned(kMaxEdge) ||
        !PlausibleJpeg(cinfo.image_width, cinfo.image_height, size)) {
        jpeg_destroy_decompress(&cinfo);
        return false;
    }
    *w = int(cinfo.image_width);
    *h = int(cinfo.image_height);
    // dst is not touched on this path, so header-only callers pass null for it.
    if (headerOnly) {
        jpeg_destroy_decompress(&cinfo);
        return true;
    }
    // A libjpeg-turbo extension: four bytes a pixel in the order Surface uses, with the alpha byte
    // set to 255.
    cinfo.out_color_space = JCS_EXT_BGRA;
    jpeg_start_decompress(&cinfo);
    // The rows are written straight into dst, so its size must match the output exactly or the
    // writes would leave the buffer.
    if (int(cinfo.output_width) != dst->width || int(cinfo.output_height) != dst->height ||
        cinfo.output_components != 4) {
        jpeg_destroy_decompress(&cinfo);
        return false;
    }
    // jpeg_read_scanlines advances output_scanline itself, so the loop needs no counter.
    while (cinfo.output_scanline < cinfo.output_height) {
        JSAMPROW row = reinterpret_cast<JSAMPROW>(dst->Row(int(cinfo.output_scanline)));
        jpeg_read_scanlines(&cinfo, &row, 1);
    }
    jpeg_finish_decompress(&cinfo);
    jpeg_destroy_decompress(&cinfo);
    return true;
}

} // namespace

// The results are written only on success. JPEG has no alpha, so its flag stays false.
bool ReadImageSize(const void* data, size_t size, int* width, int* height, bool* hasAlpha)
{
    int w = 0, h = 0;
    bool alpha = false;
    bool ok = false;
    switch (ImageTypeOf(data, size)) {
    case kImagePng:
        ok = DecodePng(data, size, nullptr, &w, &h, &alpha);
        break;
    case kImageJpeg:
        ok = DecodeJpegInto(data, size, true, &w, &h, nullptr);
        break;
    default:
        break;
    }
    if (ok) {
        *width = w;
        *height = h;
        *hasAlpha = alpha;
    }
    return ok;
}

bool DecodeImage(const void* data, size_t size, DecodedImage& out)
{
    int w = 0, h = 0;
    bool alpha = false;
    switch (ImageTypeOf(data, size)) {
    case kImagePng:
        return DecodePng(data, size, &out, &w, &h, &alpha);
    case kImageJpeg: {
        // The first pass only finds the size, so that the Surface can be built here, outside the
        // function that longjmp cuts short.
        if (!DecodeJpegInto(data, size, true, &w, &h, nullptr))
            return false;
        Surface s(w, h);
        if (!DecodeJpegInto(data, size, false, &w, &h, &s))
            return false;
        // Moved in only after a full decode, so a failed JPEG leaves out as it was; a PNG that
        // fails in its pixel data leaves out.pixels empty.
        out.pixels = std::move(s);
        out.hasAlpha = false;
        return true;
    }
    default:
        return false;
    }
}

bool EncodePng(const Surface& s, std::vector<uint8_t>& out)
{
    if (s.Empty())
        return false;
    png_image img;
    std::memset(&img, 0, sizeof img);
    img.version = PNG_IMAGE_VERSION;
    img.width = png_uint_32(s.width);
    img.height = png_uint_32(s.height);
    img.format = PNG_FORMAT_BGRA;
    png_alloc_size_t bytes = 0;
    // With a null buffer libpng only reports the bytes needed; the second call writes into a
    // buffer of that size.
    if (!png_image_write_to_memory(&img, nullptr, &bytes, 0, s.pixels.data(), 0, nullptr))
        return false;
    out.resize(bytes);
    return png_image_write_to_memory(&img, out.data(), &bytes, 0, s.pixels.data(), 0, nullptr) != 0;
}

bool EncodeJpeg(const Surface& s, int quality, std::vector<uint8_t>& out)
{
    if (s.Empty())
        return false;
    jpeg_compress_struct cinfo;
    jpeg_error_mgr jerr;
    cinfo.err = jpeg_std_error(&jerr);
    jpeg_create_compress(&cinfo);
    unsigned char* mem = nullptr;
    unsigned long memSize = 0;
    // Since mem starts null, libjpeg allocates the buffer and grows it as needed; the caller has
    // to free it.
    jpeg_mem_dest(&cinfo, &mem, &memSize);
    cinfo.image_width = JDIMENSION(s.width);
    cinfo.image_height = JDIMENSION(s.height);
    cinfo.input_components = 4;
    cinfo.in_color_space = JCS_EXT_BGRA;
    // The defaults depend on in_color_space, so it is set before them, and the quality after them
    // because they would overwrite it.
    jpeg_set_defaults(&cinfo);
    jpeg_set_quality(&cinfo, quality, TRUE);
    jpeg_start_compress(&cinfo, TRUE);
    while (cinfo.next_scanline < cinfo.image_height) {
        JSAMPROW row = reinterpret_cast<JSAMPROW>(const_cast<uint32_t*>(s.Row(int(cinfo.next_scanline))));
        jpeg_write_scanlines(&cinfo, &row, 1);
    }
    jpeg_finish_compress(&cinfo);
    // mem and memSize are final only after jpeg_finish_compress. Destroying the compressor does
    // not free the buffer, hence the free below.
    out.assign(mem, mem + memSize);
    jpeg_destroy_compress(&cinfo);
    std::free(mem);
    return true;
}

} // namespace gfx

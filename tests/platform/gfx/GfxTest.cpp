/*
 * Tests the image codecs, the pixel routines, the Skia-style and D2D-style drawing layers and the
 * Gaussian blur. Images are made in memory, encoded, and decoded again from memory or through
 * files in a temporary folder, so no picture files need to be supplied. Pixels are 32-bit ARGB
 * values; the Zin decoder returns straight alpha, while NormalizeBitmap2 and the Skia bridge give
 * premultiplied colour. The blur is judged twice: loosely against a true Gaussian, and exactly
 * against a slow reference that follows the same box passes.
 */
#include "gfx/D2D.h"
#include "gfx/Gdi.h"
#include "gfx/ImageCodec.h"
#include "gfx/Plume.h"
#include "gfx/SkiaBridge.h"
#include "gfx/ZinImage.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <vector>

namespace {

// Uses KH_TEST_TMP when it is set, otherwise the system's temporary folder. The gfx subfolder is
// created on each call, which does no harm when it already exists.
std::string TempPath(const std::string& name)
{
    const char* base = std::getenv("KH_TEST_TMP");
    std::filesystem::path dir = base ? base : std::filesystem::temp_directory_path();
    dir /= "gfx";
    std::filesystem::create_directories(dir);
    return (dir / name).string();
}

void WriteFile(const std::string& path, const std::vector<uint8_t>& bytes)
{
    // The stream is a temporary, so it is flushed and closed at the end of this statement and the
    // file can be decoded straight away.
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

// A 4 x 2 image: left half half-transparent red, right half opaque blue.
gfx::Surface TwoColourImage()
{
    gfx::Surface s(4, 2);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 4; ++x)
            s.Row(y)[x] = x < 2 ? 0x80FF0000u : 0xFF0000FFu;
    return s;
}

// When the header can't be read, alphaMode stays -1 and pixels stays empty, so a failed decode
// can't pass for an opaque one.
struct Decoded
{
    int rc = 0;
    int alphaMode = -1;
    std::vector<uint32_t> pixels;
    ZinImageInfo info;
};

// Runs the decoder in the order it needs: open the stub, bind it, read the header, then size the
// buffer from that header and read the frame. The decoder is destroyed before the stub it reads
// from. A file that can't be opened returns early with ZIN_E_STREAM.
Decoded DecodeFile(const std::string& path)
{
    Decoded d;
    ZinStub* stub = zinCreateStub(path.c_str(), 0);
    if (!stub) {
        d.rc = ZIN_E_STREAM;
        return d;
    }
    ZinDecoder* dec = zinCreateDecoder();
    zinBindStream(dec, stub);
    d.rc = zinReadImageInfo(dec, &d.info);
    if (d.rc == ZIN_OK) {
        d.pixels.resize(size_t(d.info.width) * d.info.height);
        // The stride and the buffer size are both in bytes: a 4 x 2 image gives 16 and 32.
        d.rc = zinReadImageFrame(dec, d.pixels.data(), d.info.width * 4, uint32_t(d.pixels.size() * 4), 0, 0);
        d.alphaMode = zinGetFrameAlphaMode(dec);
    }
    zinDestroyDecoder(dec);
    zinDeleteStub(stub);
    return d;
}

TEST(ZinDecoder, DecodesPngWithStraightAlphaAndJpegOpaque)
{
    std::vector<uint8_t> png, jpg;
    ASSERT_TRUE(gfx::EncodePng(TwoColourImage(), png));
    WriteFile(TempPath("two.png"), png);
    Decoded p = DecodeFile(TempPath("two.png"));
    ASSERT_EQ(p.rc, ZIN_OK);
    EXPECT_EQ(p.info.width, 4);
    EXPECT_EQ(p.info.height, 2);
    EXPECT_EQ(p.alphaMode, 2);
    EXPECT_EQ(p.pixels[0], 0x80FF0000u);
    EXPECT_EQ(p.pixels[3], 0xFF0000FFu);

    // Works in place on the decoded pixels. Red 255 at alpha 128 becomes 255 * 128 / 255 = 128,
    // hence 0x80800000; the opaque blue pixel is unchanged.
    PlumeBitmapDesc desc{4, 2, 16, 32, p.pixels.data()};
    ASSERT_EQ(NormalizeBitmap2(&desc), 0);
    EXPECT_EQ(p.pixels[0], 0x80800000u); // premultiplied
    EXPECT_EQ(p.pixels[3], 0xFF0000FFu);

    gfx::Surface grey(16, 16, 0xFF808080u);
    ASSERT_TRUE(gfx::EncodeJpeg(grey, 95, jpg));
    WriteFile(TempPath("grey.jpg"), jpg);
    Decoded j = DecodeFile(TempPath("grey.jpg"));
    ASSERT_EQ(j.rc, ZIN_OK);
    EXPECT_EQ(j.alphaMode, 0);
    // Pixel 17 is x 1, y 1 in a 16-pixel row. JPEG is lossy, so the grey may be off by 2, but
    // alpha must be exactly 0xFF.
    EXPECT_NEAR(gfx::G(j.pixels[17]), 0x80, 2);
    EXPECT_EQ(gfx::A(j.pixels[17]), 0xFF);
}

TEST(ZinDecoder, BadFilesAndBadBuffersFailWithoutWriting)
{
    std::vector<uint8_t> png;
    ASSERT_TRUE(gfx::EncodePng(TwoColourImage(), png));
    std::vector<uint8_t> truncated(png.begin(), png.begin() + long(png.size() / 2));
    WriteFile(TempPath("truncated.png"), truncated);
    // Begins with the JPEG start-of-image bytes and goes on with nonsense, so a check of the first
    // bytes alone would not be enough to refuse it.
    std::vector<uint8_t> junk{0xFF, 0xD8, 0xFF, 'x', 'y', 'z', 0, 1, 2, 3};
    WriteFile(TempPath("junk.jpg"), junk);
    WriteFile(TempPath("empty.png"), {});

    EXPECT_NE(DecodeFile(TempPath("truncated.png")).rc, ZIN_OK);
    EXPECT_NE(DecodeFile(TempPath("junk.jpg")).rc, ZIN_OK);
    EXPECT_NE(DecodeFile(TempPath("empty.png")).rc, ZIN_OK);
    EXPECT_EQ(DecodeFile(TempPath("missing.png")).rc, ZIN_E_STREAM);

    WriteFile(TempPath("two.png"), png);
    ZinStub* stub = zinCreateStub(TempPath("two.png").c_str(), 0);
    ZinDecoder* dec = zinCreateDecoder();
    zinBindStream(dec, stub);
    // Room for the 4 x 2 image, filled with a marker that shows whether a refused call wrote
    // anything. A row needs 16 bytes and the frame 32, so a stride of 12 and a size of 31 are both
    // too small.
    std::vector<uint32_t> buf(8, 0x12345678u);
    // Stride too short, size too small, negative stride: refused, buffer untouched.
    EXPECT_EQ(zinReadImageFrame(dec, buf.data(), 12, 32, 0, 0), ZIN_E_ARG);
    EXPECT_EQ(zinReadImageFrame(dec, buf.data(), 16, 31, 0, 0), ZIN_E_ARG);
    EXPECT_EQ(zinReadImageFrame(dec, buf.data(), -16, 32, 0, 0), ZIN_E_ARG);
    EXPECT_EQ(buf[0], 0x12345678u);
    // The same decoder still works after three refusals, and without a separate call to read the
    // header.
    EXPECT_EQ(zinReadImageFrame(dec, buf.data(), 16, 32, 0, 0), ZIN_OK);
    zinDestroyDecoder(dec);
    zinDeleteStub(stub);
}

// The bit-by-bit CRC-32 that PNG chunks use. The term 0u - (c & 1u) is all ones when the low bit
// is set and zero otherwise, so the polynomial is mixed in without a branch.
uint32_t Crc32(const uint8_t* p, size_t n)
{
    uint32_t c = 0xFFFFFFFFu;
    for (size_t i = 0; i < n; ++i) {
        c ^= p[i];
        for (int k = 0; k < 8; ++k)
            c = (c >> 1) ^ (0xEDB88320u & (0u - (c & 1u)));
    }
    return ~c;
}

// Overwrites bytes that must already exist, highest byte first: v = 8000 (0x1F40) with bytes = 2
// stores 1F, then 40.
void PutBe(std::vector<uint8_t>& b, size_t at, uint32_t v, int bytes)
{
    for (int i = 0; i < bytes; ++i)
        b[at + i] = uint8_t(v >> (8 * (bytes - 1 - i)));
}

// A real small file whose header is rewritten to claim w x h.
std::vector<uint8_t> LyingPng(uint32_t w, uint32_t h)
{
    std::vector<uint8_t> b;
    gfx::EncodePng(gfx::Surface(2, 2, 0xFF808080u), b);
    PutBe(b, 16, w, 4); // IHDR data follows the signature, length and type
    PutBe(b, 20, h, 4);
    // The checksum covers the four type bytes and the 13 data bytes, 17 in all from offset 12. It
    // is worked out after both sizes are changed, so the file is refused for its size and not for
    // a bad checksum.
    PutBe(b, 29, Crc32(&b[12], 17), 4);
    return b;
}

// Finds the baseline frame header and changes the size there. JPEG has no checksum over this
// header, so nothing else needs mending. The loop bound keeps the last byte written, i + 8, inside
// the buffer.
std::vector<uint8_t> LyingJpeg(uint32_t w, uint32_t h)
{
    std::vector<uint8_t> b;
    gfx::EncodeJpeg(gfx::Surface(16, 16, 0xFF808080u), 90, b);
    for (size_t i = 2; i + 9 < b.size(); ++i)
        if (b[i] == 0xFF && b[i + 1] == 0xC0) { // start of frame: length, precision, height, width
            // From the marker: two bytes of marker, two of length and one of precision put the
            // height at i + 5 and the width at i + 7.
            PutBe(b, i + 5, h, 2);
            PutBe(b, i + 7, w, 2);
            break;
        }
    return b;
}

TEST(ImageCodec, HeadersThatLieAboutTheSizeAreRefusedBeforeAllocating)
{
    struct Case
    {
        const char* name;
        std::vector<uint8_t> bytes;
    } const cases[] = {
        {"png 32768 x 32768", LyingPng(32768, 32768)},
        {"png 8000 x 8000 in a few bytes", LyingPng(8000, 8000)},
        {"jpeg 32768 x 32768", LyingJpeg(32768, 32768)},
        {"jpeg 8000 x 8000 in a few bytes", LyingJpeg(8000, 8000)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        int w = 0, h = 0;
        bool alpha = false;
        // The same bytes go through four ways in: the size reader, the full decoder, the Skia
        // bridge and the file decoder. Each has to refuse them, and the decoded image must hold no
        // pixels.
        ASSERT_FALSE(gfx::ReadImageSize(c.bytes.data(), c.bytes.size(), &w, &h, &alpha));
        gfx::DecodedImage img;
        EXPECT_FALSE(gfx::DecodeImage(c.bytes.data(), c.bytes.size(), img));
        EXPECT_EQ(img.pixels.pixels.size(), 0u);
        EXPECT_EQ(SkiaCreateBitmapFromStream(c.bytes.data(), c.bytes.size()), nullptr);
        WriteFile(TempPath("lying.img"), c.bytes);
        EXPECT_EQ(DecodeFile(TempPath("lying.img")).rc, ZIN_E_FORMAT);
    }
    // Large honest pictures of one colour still decode.
    std::vector<uint8_t> png, jpg;
    ASSERT_TRUE(gfx::EncodePng(gfx::Surface(3000, 2000, 0xFF808080u), png));
    ASSERT_TRUE(gfx::EncodeJpeg(gfx::Surface(3000, 2000, 0xFF808080u), 75, jpg));
    // One flat colour packs 6 million pixels into a small file, so these two guard against
    // refusing honest pictures merely because they compress well.
    for (const auto* bytes : {&png, &jpg}) {
        gfx::DecodedImage img;
        ASSERT_TRUE(gfx::DecodeImage(bytes->data(), bytes->size(), img));
        EXPECT_EQ(img.pixels.width, 3000);
    }
}

TEST(Pixels, SizesThatOverflowOrAreEmptyAreRefused)
{
    size_t bytes = 0;
    EXPECT_FALSE(gfx::CheckedImageBytes(0, 10, 0, &bytes));
    EXPECT_FALSE(gfx::CheckedImageBytes(-5, 10, 20, &bytes));
    EXPECT_FALSE(gfx::CheckedImageBytes(10, 10, 39, &bytes));
    // The stride is right for 100000 pixels, but the total of 40,000,000,000 bytes doesn't fit in
    // 32 bits. The 39 above fails because ten pixels need 40 bytes.
    EXPECT_FALSE(gfx::CheckedImageBytes(100000, 100000, 400000, &bytes));
    EXPECT_TRUE(gfx::CheckedImageBytes(10, 10, 40, &bytes));
    EXPECT_EQ(bytes, 400u);

    uint32_t src[2] = {0x00112233u, 0x7F445566u}, dst[2] = {};
    // Copies the pixels with alpha forced to 0xFF and leaves the colour alone. It returns 0 on
    // success and -1 for an empty size or a stride shorter than a row: two pixels need 8 bytes,
    // not 4.
    EXPECT_EQ(ARGBOrBitmap_IPP(src, 8, dst, 8, 2, 1), 0);
    EXPECT_EQ(dst[0], 0xFF112233u);
    EXPECT_EQ(dst[1], 0xFF445566u);
    EXPECT_EQ(ARGBOrBitmap_IPP(src, 8, dst, 8, 0, 1), -1);
    EXPECT_EQ(ARGBOrBitmap_IPP(src, 4, dst, 8, 2, 1), -1);

    // Rows with padding on one side, widths that are not a multiple of the vector step:
    // every pixel forced opaque, the padding left alone.
    for (int width : {1, 15, 16, 17, 37}) {
        // The source has 8 spare bytes per row and the destination none. Four guard bytes of 0xAB
        // after the last row show a write past the end.
        const int h = 3, srcStride = width * 4 + 8, dstStride = width * 4;
        std::vector<uint8_t> in(size_t(srcStride) * h), out(size_t(dstStride) * h + 4, 0xAB);
        for (size_t i = 0; i < in.size(); ++i)
            in[i] = uint8_t(i * 7);
        ASSERT_EQ(ARGBOrBitmap_IPP(in.data(), srcStride, out.data(), dstStride, width, h), 0);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < width; ++x) {
                uint32_t a, b;
                std::memcpy(&a, &in[size_t(y) * srcStride + 4 * x], 4);
                std::memcpy(&b, &out[size_t(y) * dstStride + 4 * x], 4);
                ASSERT_EQ(b, a | 0xFF000000u) << width << " " << x << "," << y;
            }
        EXPECT_EQ(out.back(), 0xAB);
    }

    // Frames large enough to be written around the cache: every pixel the same as
    // a plain copy gives, whatever the destination's alignment and row padding.
    struct Large
    {
        int width, height, srcPad, dstPad;
        size_t dstOffset; // bytes past an aligned buffer's start
    };
    for (const Large& c : {Large{1920, 1080, 0, 0, 0}, Large{1021, 300, 12, 4, 4}, Large{777, 400, 0, 0, 8},
                           Large{1024, 260, 0, 0, 12}, Large{641, 500, 4, 0, 1}}) {
        const int srcStride = c.width * 4 + c.srcPad, dstStride = c.width * 4 + c.dstPad;
        std::vector<uint8_t> in(size_t(srcStride) * c.height);
        // The first term repeats every 256 bytes, and a 1920-pixel row is 7680 bytes, exactly 30
        // repeats, so alone it would make every row the same. The shifted term makes the rows
        // differ, so a row copied from the wrong place is noticed.
        for (size_t i = 0; i < in.size(); ++i)
            in[i] = uint8_t(i * 131 + (i >> 9));
        std::vector<uint8_t> buffer(size_t(dstStride) * c.height + c.dstOffset + 64, 0xCD);
        uint8_t* out = buffer.data() + c.dstOffset;
        ASSERT_EQ(ARGBOrBitmap_IPP(in.data(), srcStride, out, dstStride, c.width, c.height), 0);
        // Counted rather than asserted per pixel, so a broken copy of two million pixels gives one
        // message.
        size_t wrong = 0;
        for (int y = 0; y < c.height; ++y)
            for (int x = 0; x < c.width; ++x) {
                uint32_t a, b;
                std::memcpy(&a, &in[size_t(y) * srcStride + 4 * size_t(x)], 4);
                std::memcpy(&b, &out[size_t(y) * dstStride + 4 * size_t(x)], 4);
                wrong += b != (a | 0xFF000000u);
            }
        EXPECT_EQ(wrong, 0u) << c.width << "x" << c.height << " offset " << c.dstOffset;
        for (int y = 0; y < c.height && c.dstPad; ++y)
            for (int i = 0; i < c.dstPad; ++i)
                ASSERT_EQ(out[size_t(y) * dstStride + 4 * size_t(c.width) + size_t(i)], 0xCD) << "padding";
        EXPECT_EQ(buffer.back(), 0xCD);
    }

    EXPECT_EQ(CreateTexture(0, 5), nullptr);
    EXPECT_EQ(CreateTextureEx(5, 5, 24, 0), nullptr);
    BITMAPINFO info;
    info.bmiHeader.biWidth = 0;
    info.bmiHeader.biHeight = -10;
    // Starts as a non-null pointer so the check below proves that the failed call set it to null.
    void* bits = reinterpret_cast<void*>(1);
    EXPECT_EQ(gdi::CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0), nullptr);
    EXPECT_EQ(bits, nullptr);
}

TEST(Pixels, BlurKeepsFlatAreasAndSpreadsAnEdge)
{
    gfx::Surface s(64, 8, 0xFF404040u);
    gfx::GaussianBlur(gfx::ViewOf(s), 5, 5);
    EXPECT_EQ(s.At(30, 4), 0xFF404040u);

    gfx::Surface edge(64, 1);
    for (int x = 32; x < 64; ++x)
        edge.Row(0)[x] = 0xFFFFFFFFu;
    // Sigma 0 for y means only the rows are blurred. For sigma 4 the three boxes have radii 3, 3
    // and 4, so colour travels at most 10 pixels; both ends are over 30 away from the edge at x =
    // 32 and keep their values exactly.
    gfx::GaussianBlur(gfx::ViewOf(edge), 4, 0);
    EXPECT_EQ(edge.At(0, 0), 0u);
    EXPECT_EQ(edge.At(63, 0), 0xFFFFFFFFu);
    // Pixel 31 is the last one on the transparent side and 33 lies inside the white side, so alpha
    // must rise from one to the other.
    unsigned mid = gfx::A(edge.At(31, 0)), near = gfx::A(edge.At(33, 0));
    EXPECT_GT(mid, 40u);
    EXPECT_LT(mid, 215u);
    EXPECT_GT(near, mid);
}

TEST(SkiaBridge, DecodesPremultipliedAndDrawsBlurredAndDarkened)
{
    std::vector<uint8_t> png;
    ASSERT_TRUE(gfx::EncodePng(TwoColourImage(), png));
    SKBITMAP bmp = SkiaCreateBitmapFromStream(png.data(), png.size());
    ASSERT_FALSE(SkiaIsNullBitmap(bmp));
    EXPECT_EQ(SkiaGetWidthBitmap(bmp), 4);
    EXPECT_EQ(static_cast<uint32_t*>(SkiaGetPixelsBitmap(bmp))[0], 0x80800000u);
    EXPECT_EQ(SkiaCreateBitmapFromStream(png.data(), png.size() / 2), nullptr);

    gfx::Surface target(8, 4);
    // The bitmap draws straight into target's memory, which is why target.At shows the results.
    // target has to outlive both the bitmap and the graphics made from it.
    SKBITMAP tb = SkiaCreateBitmap(8, 4, target.pixels.data(), 0);
    SKGRAPHICS g = GraphicsBySKBitmap(tb);
    SKPAINT paint = SkiaCreatePaint();
    // The source rectangle picks the opaque blue right half of the 4 x 2 image and stretches it
    // over the whole target.
    SkiaRect src{2, 0, 2, 2}, dst{0, 0, 8, 4};
    ASSERT_TRUE(SkiaDrawBitmapGraphics1(g, bmp, &src, &dst, paint, 3));
    EXPECT_EQ(target.At(4, 2), 0xFF0000FFu);
    SkiaSetColorPaint(paint, 0xAA000000);
    SkiaFillRectangleGraphics(g, &dst, paint, 12);
    // Black at alpha 0xAA over opaque blue leaves 255 - 170 = 85 (0x55) of the blue, and the
    // result stays opaque.
    EXPECT_EQ(target.At(4, 2), gfx::Argb(0xFF, 0, 0, 0x55));

    SKBITMAP empty = SkiaCreateBitmap(0, 0, nullptr, 0);
    EXPECT_TRUE(SkiaIsNullBitmap(empty));
    EXPECT_EQ(GraphicsBySKBitmap(empty), nullptr);
    SkiaDeleteBitmap(empty);
    SkiaDeletePaint(paint);
    SkiaDeleteGraphics(g);
    SkiaDeleteBitmap(tb);
    SkiaDeleteBitmap(bmp);
}

TEST(D2D, BitmapsBrushesAndRoundedFills)
{
    gfx::Surface surface(20, 10);
    d2d::RenderTarget rt(surface);
    std::shared_ptr<d2d::Bitmap> b;
    EXPECT_EQ(rt.CreateBitmap(0, 10, nullptr, 0, d2d::DXGI_FORMAT_B8G8R8A8_UNORM, &b), E_INVALIDARG);
    // At four bytes a pixel this is 6.4 billion bytes, more than 32 bits can hold. Both refusals
    // must leave b null.
    EXPECT_EQ(rt.CreateBitmap(40000, 40000, nullptr, 0, d2d::DXGI_FORMAT_B8G8R8A8_UNORM, &b), E_INVALIDARG);
    EXPECT_EQ(b, nullptr);
    std::vector<uint32_t> px(10 * 5, 0xFF00FF00u);
    ASSERT_EQ(rt.CreateBitmap(10, 5, px.data(), 40, d2d::DXGI_FORMAT_B8G8R8A8_UNORM, &b), S_OK);

    std::shared_ptr<d2d::Brush> brush;
    rt.CreateBitmapBrush(b, &brush);
    brush->SetTransform({2.0f, 0, 0}); // 10 x 5 drawn as 20 x 10
    brush->SetOpacity(1.0f);
    d2d::RoundedRadii radii;
    for (int i = 0; i < 4; ++i)
        radii.cx[i] = radii.cy[i] = 4;
    // The centre of the corner pixel is 3.5 from the arc's centre on each axis, about 4.95 in all,
    // beyond the radius of 4. The pixel therefore stays fully clear even with smoothed edges.
    rt.FillRoundedRectangle({0, 0, 20, 10}, radii, *brush);
    EXPECT_EQ(surface.At(0, 0), 0u);           // outside the arc
    EXPECT_EQ(surface.At(10, 5), 0xFF00FF00u); // inside
    EXPECT_EQ(surface.At(19, 9), 0u);

    std::shared_ptr<d2d::Brush> black;
    rt.CreateSolidColorBrush(0xFF000000, 0.5f, &black);
    rt.FillRectangle({0, 0, 20, 10}, *black);
    // Half-opaque black over green 255 leaves about 128, give or take one for rounding, while
    // alpha stays full.
    EXPECT_NEAR(gfx::G(surface.At(10, 5)), 0x80, 1);
    EXPECT_EQ(gfx::A(surface.At(10, 5)), 0xFF);
}

} // namespace

namespace {

// The exact separable Gaussian with clamped edges, in double precision.
std::vector<double> ExactGaussian(const gfx::Surface& s, int channel, double sigma)
{
    // Four sigmas on each side: sigma 6 gives a radius of 24 and 49 weights. The weights left out
    // are below exp(-8) of the middle one, far too small to affect the comparison.
    int rad = int(std::ceil(sigma * 4));
    std::vector<double> k(size_t(2 * rad + 1));
    double total = 0;
    for (int i = -rad; i <= rad; ++i)
        total += k[size_t(i + rad)] = std::exp(-0.5 * i * i / (sigma * sigma));
    // The cut-off weights must add up to 1, or even a flat area would change its value.
    for (double& v : k)
        v /= total;
    auto at = [&](int x, int y) {
        x = std::clamp(x, 0, s.width - 1);
        y = std::clamp(y, 0, s.height - 1);
        return double((s.At(x, y) >> (8 * channel)) & 255);
    };
    // The row results stay unrounded doubles until the columns are done, so the reference adds no
    // rounding error of its own.
    std::vector<double> tmp(size_t(s.width) * s.height), out(tmp.size());
    for (int y = 0; y < s.height; ++y)
        for (int x = 0; x < s.width; ++x) {
            double v = 0;
            for (int i = -rad; i <= rad; ++i)
                v += k[size_t(i + rad)] * at(x + i, y);
            tmp[size_t(y) * s.width + x] = v;
        }
    for (int y = 0; y < s.height; ++y)
        for (int x = 0; x < s.width; ++x) {
            double v = 0;
            for (int i = -rad; i <= rad; ++i)
                v += k[size_t(i + rad)] * tmp[size_t(std::clamp(y + i, 0, s.height - 1)) * s.width + x];
            out[size_t(y) * s.width + x] = v;
        }
    return out;
}

// Gives the same picture on each run, because the noise comes from a fixed seed; the top four bits
// add 0 to 15. Red is a wrapping ramp, green a checkerboard of 16-pixel squares, blue a vertical
// ramp, and alpha is 255 throughout.
gfx::Surface Scene(int w, int h)
{
    gfx::Surface s(w, h);
    uint32_t seed = 12345;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            seed = seed * 1664525u + 1013904223u;
            unsigned noise = seed >> 28;
            s.Row(y)[x] =
                gfx::Argb(255, (x * 3 + noise) & 255, ((x / 16 + y / 16) % 2) * 200 + noise, (y * 255) / h);
        }
    return s;
}

} // namespace

TEST(Pixels, BlurIsCloseToAnExactGaussianWithoutBias)
{
    // Wide enough that rows and columns are split over threads.
    gfx::Surface s = Scene(600, 300), blurred = s;
    gfx::GaussianBlur(gfx::ViewOf(blurred), 6, 6);
    for (int channel = 0; channel < 4; ++channel) {
        std::vector<double> exact = ExactGaussian(s, channel, 6);
        // diff sums the sizes of the errors and bias sums them with their signs. A blur that
        // rounded down each time could stay within the first limit, but its errors would not
        // cancel and bias would show them.
        double diff = 0, bias = 0;
        for (int y = 0; y < s.height; ++y)
            for (int x = 0; x < s.width; ++x) {
                double d = double((blurred.At(x, y) >> (8 * channel)) & 255) - exact[size_t(y) * s.width + x];
                diff += std::fabs(d);
                bias += d;
            }
        double n = double(s.width) * s.height;
        EXPECT_LE(diff / n, 1.0) << "channel " << channel;
        EXPECT_LT(std::fabs(bias / n), 0.25) << "channel " << channel;
    }
}

TEST(Pixels, BlurGivesTheSameResultWhateverTheSplit)
{
    // A narrow image runs on one thread; the same columns inside a wide one are split.
    gfx::Surface wide = Scene(1024, 64);
    gfx::Surface narrow(100, 64);
    // Copies the first 100 columns, 400 bytes a row, so both images start with identical columns.
    for (int y = 0; y < 64; ++y)
        std::memcpy(narrow.Row(y), wide.Row(y), 100 * 4);
    // Only the vertical pass: a column's result depends on its own column alone.
    gfx::GaussianBlur(gfx::ViewOf(wide), 0, 9);
    gfx::GaussianBlur(gfx::ViewOf(narrow), 0, 9);
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 100; ++x)
            ASSERT_EQ(narrow.At(x, y), wide.At(x, y)) << x << "," << y;
}

namespace {

// The blur's own recipe, one channel value at a time: three box passes per axis
// with the usual radii for the sigma, edges extended, each quotient rounded.
std::vector<int> BoxRadii(float sigma)
{
    // Picks two odd box widths around the ideal one, and m says how many of the three passes use
    // the narrower. For sigma 4 the ideal is 8.06, so wl is 7 and wu is 9; mIdeal is 1.5, m rounds
    // to 2, and the radii are 3, 3, 4. A sigma of zero or less, or NaN, gives no passes.
    std::vector<int> radii;
    if (!(sigma > 0))
        return radii;
    float wIdeal = std::sqrt(12.0f * sigma * sigma / 3 + 1);
    int wl = int(std::floor(wIdeal));
    // A box needs a middle pixel, so an even width is lowered to the odd one below.
    if (wl % 2 == 0)
        --wl;
    const int wu = wl + 2;
    const float mIdeal = (12 * sigma * sigma - 3.0f * wl * wl - 12.0f * wl - 9) / (-4.0f * wl - 4);
    const int m = int(std::lround(mIdeal));
    // A box one pixel wide changes nothing, so radius 0 is left out.
    for (int i = 0; i < 3; ++i)
        if (int r = ((i < m ? wl : wu) - 1) / 2; r > 0)
            radii.push_back(r);
    return radii;
}

void BoxLineReference(std::vector<int>& line, int r)
{
    const int n = int(line.size());
    // The sums read from this copy; reading line itself would mix in pixels already averaged.
    std::vector<int> in = line;
    for (int i = 0; i < n; ++i) {
        int sum = 0;
        for (int j = i - r; j <= i + r; ++j)
            sum += in[size_t(std::clamp(j, 0, n - 1))];
        line[size_t(i)] = (sum + r) / (2 * r + 1);
    }
}

// Slow on purpose of being plain: each channel is lifted out line by line, averaged and put back.
// Every pass stores whole numbers again, so the rounding adds up pass by pass, and the order, rows
// first and then columns, is part of the exact result.
gfx::Surface BlurReference(const gfx::Surface& s, float sigmaX, float sigmaY)
{
    gfx::Surface out = s;
    for (int channel = 0; channel < 4; ++channel) {
        auto get = [&](int x, int y) { return int((out.At(x, y) >> (8 * channel)) & 255); };
        auto put = [&](int x, int y, int v) {
            uint32_t& px = out.Row(y)[x];
            // Clears this channel's byte before setting it, so the other three channels keep their
            // values.
            px = (px & ~(0xFFu << (8 * channel))) | uint32_t(v) << (8 * channel);
        };
        for (int r : BoxRadii(sigmaX))
            for (int y = 0; y < s.height; ++y) {
                std::vector<int> line(size_t(s.width));
                for (int x = 0; x < s.width; ++x)
                    line[size_t(x)] = get(x, y);
                BoxLineReference(line, r);
                for (int x = 0; x < s.width; ++x)
                    put(x, y, line[size_t(x)]);
            }
        for (int r : BoxRadii(sigmaY))
            for (int x = 0; x < s.width; ++x) {
                std::vector<int> line(size_t(s.height));
                for (int y = 0; y < s.height; ++y)
                    line[size_t(y)] = get(x, y);
                BoxLineReference(line, r);
                for (int y = 0; y < s.height; ++y)
                    put(x, y, line[size_t(y)]);
            }
    }
    return out;
}

} // namespace

// Every size and sigma gives the recipe's result exactly, whatever lanes and
// threads the blur takes: odd rows, widths that leave pixels after the vector
// steps, pictures smaller than the box, and boxes too wide for 16-bit sums.
TEST(Pixels, BlurFollowsItsRecipeExactly)
{
    // A zero sigma leaves that axis alone, and threads goes to the blur as its last argument. Two
    // of the sizes appear with both 1 and 8 threads against the same expected picture, so
    // splitting the work can't change a pixel.
    struct Case
    {
        int w, h;
        float sigmaX, sigmaY;
        int threads;
    };
    const Case cases[] = {
        {1, 1, 3, 3, 8},        {5, 3, 2, 2, 8},        {37, 9, 6, 6, 1},      {37, 9, 6, 6, 8},
        {64, 8, 5, 0, 8},       {3, 200, 0, 40, 8},     {250, 131, 30, 30, 1}, {250, 131, 30, 30, 8},
        {300, 41, 60, 1.5f, 8}, {260, 33, 110, 110, 8}, {1030, 5, 9, 9, 8},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.w << "x" << c.h << " sigma " << c.sigmaX << "," << c.sigmaY
                                          << " threads " << c.threads);
        gfx::Surface s = Scene(c.w, c.h);
        // Every seventh column becomes all zeros or all ones in turn: x = 0 clear, 7 white, 14
        // clear. This also makes alpha vary, which Scene keeps at 255.
        for (int y = 0; y < c.h; ++y)
            for (int x = 0; x < c.w; x += 7)
                s.Row(y)[x] = x % 2 ? 0xFFFFFFFFu : 0x00000000u; // sharp edges, every channel at its ends
        // Worked out first, because the blur below overwrites s in place.
        const gfx::Surface expected = BlurReference(s, c.sigmaX, c.sigmaY);
        gfx::GaussianBlur(gfx::ViewOf(s), c.sigmaX, c.sigmaY, c.threads);
        size_t wrong = 0;
        for (int y = 0; y < c.h; ++y)
            for (int x = 0; x < c.w; ++x)
                wrong += s.At(x, y) != expected.At(x, y);
        EXPECT_EQ(wrong, 0u);
    }
}

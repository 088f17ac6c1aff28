/*
 * Checks how a bitmap object is built from an image file or as a blank of a given size. Test
 * images are encoded in memory, written to a temporary folder and opened by path, and the first
 * pixel is read back raw. The bridge's decode counter and its on/off switch are shared by the
 * whole process, so the fixture sets them before each test; the counter tells whether a file went
 * to Skia at all.
 */
#include "toolkit/SkiaBitmapEx.h"

#include "core/Utf.h"
#include "gfx/ImageCodec.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace {

// Writes the bytes under the given name, replacing an earlier file of that name. The stream is a
// temporary that closes at the end of its statement, so the file is complete before its path is
// returned.
std::u16string Fixture(const std::string& name, const std::vector<uint8_t>& bytes)
{
    const char* base = std::getenv("KH_TEST_TMP");
    std::filesystem::path dir = std::filesystem::path(base ? base : "/tmp") / "skiabitmapex";
    std::filesystem::create_directories(dir);
    std::filesystem::path p = dir / name;
    std::ofstream(p, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    return core::FromUtf8(p.string());
}

std::vector<uint8_t> HalfTransparentPng()
{
    // Alpha 0x80 with full red, not premultiplied. Premultiplying gives red 255 * 128 / 255 = 128,
    // which is why the tests expect 0x80800000.
    gfx::Surface s(3, 2, 0x80FF0000u);
    std::vector<uint8_t> png;
    gfx::EncodePng(s, png);
    return png;
}

// Needs a valid bitmap, since it reads the first four bytes of its pixels.
uint32_t FirstPixel(const SkiaEx::SkiaBitmapEx& b)
{
    return static_cast<uint32_t*>(SkiaGetPixelsBitmap(b.GetBitmap()->Get()))[0];
}

struct SkiaBitmapExTest : ::testing::Test
{
    void SetUp() override
    {
        skiabridge::ResetCounters();
        skiabridge::SetStreamDecodeEnabled(true);
    }
    void TearDown() override { skiabridge::SetStreamDecodeEnabled(true); }
};

TEST_F(SkiaBitmapExTest, DecodesThroughSkiaAndFallsBackToTheDecoder)
{
    std::u16string png = Fixture("half.png", HalfTransparentPng());
    {
        SkiaEx::SkiaBitmapEx b(png.c_str());
        ASSERT_TRUE(b.IsValid());
        EXPECT_EQ(skiabridge::StreamDecodeCalls(), 1);
        EXPECT_EQ(SkiaGetWidthBitmap(b.GetBitmap()->Get()), 3);
        EXPECT_EQ(FirstPixel(b), 0x80800000u);
    }
    // A bridge that gives no bitmap: the decoder reads the file and premultiplies (alpha mode 2).
    skiabridge::SetStreamDecodeEnabled(false);
    SkiaEx::SkiaBitmapEx b(png.c_str());
    ASSERT_TRUE(b.IsValid());
    // The count rises from 1 to 2: Skia is still asked first, and only its empty answer brings in
    // the decoder.
    EXPECT_EQ(skiabridge::StreamDecodeCalls(), 2);
    EXPECT_NE(b.GetPixels(), nullptr);
    EXPECT_EQ(FirstPixel(b), 0x80800000u);

    // An opaque JPEG through the decoder keeps its values.
    gfx::Surface grey(4, 4, 0xFF808080u);
    std::vector<uint8_t> jpg;
    gfx::EncodeJpeg(grey, 95, jpg);
    SkiaEx::SkiaBitmapEx j(Fixture("grey.jpg", jpg).c_str());
    ASSERT_TRUE(j.IsValid());
    EXPECT_EQ(gfx::A(FirstPixel(j)), 0xFF);
    // JPEG is lossy, so the grey may be off by up to 2.
    EXPECT_NEAR(gfx::G(FirstPixel(j)), 0x80, 2);
}

TEST_F(SkiaBitmapExTest, DecoderOnlyTypesNeverReachSkia)
{
    // A WebP header (type 4): the stand-in decoder cannot read it either.
    std::vector<uint8_t> webp{'R', 'I', 'F', 'F', 8, 0, 0, 0, 'W', 'E', 'B', 'P', 0, 0, 0, 0};
    SkiaEx::SkiaBitmapEx b(Fixture("x.webp", webp).c_str());
    EXPECT_FALSE(b.IsValid());
    EXPECT_EQ(skiabridge::StreamDecodeCalls(), 0);
}

TEST_F(SkiaBitmapExTest, BadFilesGiveInvalidBitmaps)
{
    std::vector<uint8_t> png = HalfTransparentPng();
    std::vector<uint8_t> cut(png.begin(), png.begin() + long(png.size() / 2));
    std::vector<uint8_t> text{'h', 'e', 'l', 'l', 'o', ' ', 'w', 'o', 'r', 'l', 'd'};
    const std::u16string files[] = {Fixture("cut.png", cut), Fixture("text.png", text),
                                    Fixture("empty.png", {}), u"/no/such/file.png"};
    for (const auto& f : files)
        EXPECT_FALSE(SkiaEx::SkiaBitmapEx(f.c_str()).IsValid()) << core::ToUtf8(f);
    EXPECT_FALSE(SkiaEx::SkiaBitmapEx(nullptr).IsValid());
}

TEST_F(SkiaBitmapExTest, BlankBitmapsAndRefusedSizes)
{
    SkiaEx::SkiaBitmapEx b(5, 3, 0);
    ASSERT_TRUE(b.IsValid());
    EXPECT_EQ(FirstPixel(b), 0u);
    EXPECT_EQ(SkiaGetHeightBitmap(b.GetBitmap()->Get()), 3);

    SkiaEx::SkiaBitmapEx zero(0, 0, 0);
    EXPECT_EQ(zero.GetPixels(), nullptr);
    EXPECT_FALSE(zero.IsValid());
    // Negative sides and an oversized area: 100000 * 100000 pixels of 4 bytes are 40,000,000,000
    // bytes, more than 32 bits can count.
    for (auto [w, h] : {std::pair{-4, 4}, {4, -4}, {100000, 100000}}) {
        SkiaEx::SkiaBitmapEx bad(w, h, 0);
        EXPECT_EQ(bad.GetPixels(), nullptr);
        EXPECT_FALSE(bad.IsValid());
    }
    // Edges become a size: 50 - 10 = 40 wide and 25 - 20 = 5 high.
    RECT rc{10, 20, 50, 25};
    SkiaRect r = ToSkiaRect(rc);
    EXPECT_EQ(r.x, 10);
    EXPECT_EQ(r.w, 40);
    EXPECT_EQ(r.h, 5);
}

} // namespace

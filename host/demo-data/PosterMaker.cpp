// demo-poster-maker: a build-time tool. Draws one 640 x 360 JPEG poster for
// every programme of the demo channel data, named after the last segment of
// the programme's picture path ("/posters/v10101a.jpg" gives v10101a.jpg), so
// that the demo host's web server has real pictures to serve.
// Usage: demo-poster-maker CHANNEL_JSON OUT_FOLDER
#include "DemoWeb/DemoData.h"
#include "gfx/ImageCodec.h"
#include "gfx/Pixels.h"

#include <json/json.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace {

constexpr int kWidth = 640;
constexpr int kHeight = 360;

// 32-bit FNV-1a. The multiplication is meant to wrap, which unsigned arithmetic defines, so a vid
// gives the same number, and therefore the same picture, on every run.
uint32_t Hash(const std::string& s)
{
    uint32_t h = 2166136261u;
    for (unsigned char c : s) {
        h ^= c;
        h *= 16777619u;
    }
    return h;
}

// A colour of the hue wheel, bright enough for a poster.
uint32_t Hue(uint32_t seed, int lift)
{
    const double angle = (seed % 360) * 3.14159265358979 / 180.0;
    auto channel = [&](double phase) {
        // Clamping must come before the conversion, since a negative double has no defined
        // unsigned value. Before the clamp, lift 40 spans 60 to 240, lift -50 spans -30 to 150 and
        // lift 110 spans 130 to 310.
        return unsigned(std::clamp(110.0 + lift + 90.0 * std::cos(angle + phase), 0.0, 255.0));
    };
    return gfx::Argb(255, channel(0), channel(2.094), channel(4.189));
}

uint32_t Mix(uint32_t a, uint32_t b, double t)
{
    // The bytes widen to int, so y - x may be negative; adding 0.5 rounds to the nearest value.
    // From 200 to 100 at t 0.25 this is 175.5, cut to 175.
    auto lerp = [t](uint8_t x, uint8_t y) { return unsigned(x + (y - x) * t + 0.5); };
    return gfx::Argb(255, lerp(gfx::R(a), gfx::R(b)), lerp(gfx::G(a), gfx::G(b)), lerp(gfx::B(a), gfx::B(b)));
}

// A gradient sky, a sun, hills and a film strip along both edges; every vid gets its own colours.
gfx::Surface DrawPoster(const std::string& vid)
{
    const uint32_t seed = Hash(vid);
    const uint32_t top = Hue(seed, 40);
    // Dividing by 360 drops the remainder that already chose the top hue, so the bottom colour
    // does not simply follow the top one.
    const uint32_t bottom = Hue(seed / 360, -50);
    const uint32_t sun = Hue(seed / 7, 110);
    const uint32_t hill = Mix(bottom, gfx::Argb(255, 0, 0, 0), 0.55);
    // The centre lies in x 120 to 519 and y 110 to 169 with a radius of 40 to 69, so the disc
    // stays between rows 41 and 238, clear of the film strips.
    const int sunX = 120 + int(seed % 400);
    const int sunY = 110 + int((seed >> 9) % 60);
    const int sunR = 40 + int((seed >> 15) % 30);
    const double wave = 1.0 + (seed >> 20) % 5;
    gfx::Surface s(kWidth, kHeight);
    for (int y = 0; y < kHeight; ++y) {
        uint32_t* row = s.Row(y);
        for (int x = 0; x < kWidth; ++x) {
            // Later tests overwrite earlier ones: sky, then sun, then hill, then strip. Reordering
            // them would put the sun in front of the hills.
            uint32_t c = Mix(top, bottom, double(y) / kHeight);
            const int dx = x - sunX, dy = y - sunY;
            if (dx * dx + dy * dy <= sunR * sunR)
                c = sun;
            if (y > 250 + 30 * std::sin(x * wave / kWidth * 3.14159265358979))
                c = hill;
            const bool strip = y < 22 || y >= kHeight - 22;
            if (strip)
                c = (x % 32 >= 8 && x % 32 < 24 && (y % 22) >= 6 && (y % 22) < 16)
                        ? gfx::Argb(255, 230, 230, 220)
                        : gfx::Argb(255, 20, 20, 20);
            row[x] = c;
        }
    }
    return s;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s CHANNEL_JSON OUT_FOLDER\n", argv[0]);
        return 2;
    }
    std::ifstream in(argv[1], std::ios::binary);
    Json::Value root;
    Json::CharReaderBuilder builder;
    std::string error;
    if (!in || !Json::parseFromStream(builder, in, &root, &error)) {
        std::fprintf(stderr, "cannot read %s: %s\n", argv[1], error.c_str());
        return 1;
    }
    std::error_code ec;
    std::filesystem::create_directories(argv[2], ec);
    int written = 0;
    std::set<std::string> seen;
    bool ok = true;
    demoweb::ForEachProgramme(std::as_const(root), [&](const Json::Value&, const Json::Value& programme) {
        const std::string name = demoweb::PosterFileName(programme["pic_640_360"].asString());
        // The callback cannot break off the walk, so after a failure the remaining programmes
        // return here. Programmes sharing a picture name get one poster, drawn from the first
        // one's vid.
        if (!ok || name.empty() || !seen.insert(name).second)
            return;
        std::vector<uint8_t> jpeg;
        const std::filesystem::path file = std::filesystem::path(argv[2]) / name;
        std::ofstream out;
        if (gfx::EncodeJpeg(DrawPoster(programme["vid"].asString()), 82, jpeg))
            out.open(file, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(jpeg.data()), std::streamsize(jpeg.size()));
        if (!out) {
            std::fprintf(stderr, "cannot write %s\n", file.c_str());
            ok = false;
            return;
        }
        ++written;
    });
    if (!ok)
        return 1;
    std::printf("%d posters in %s\n", written, argv[2]);
    return 0;
}

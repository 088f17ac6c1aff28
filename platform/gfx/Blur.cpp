// The Gaussian blur: three box passes per axis. Each pass keeps a running sum
// of the four channels in one vector, divides with rounding (truncation would
// darken the picture a little at every pass), and works in place: a row pass
// reads from a copy of its row in the cache, a column pass keeps the original
// values of only the rows its window still needs. Rows, then column strips, are
// split over a few threads; each pixel's result does not depend on the split.
#include "gfx/Pixels.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <algorithm>
#include <cmath>
#include <cstring>
#include <thread>
#include <vector>

namespace gfx {
namespace {

#if defined(__SSE2__)
// Four channels of a pixel in the four 32-bit lanes of one register.
using V4u = __m128i;
using V4f = __m128;

inline V4u Zero()
{
    return _mm_setzero_si128();
}
inline V4u Unpack(uint32_t c)
{
    __m128i z = _mm_setzero_si128();
    return _mm_unpacklo_epi16(_mm_unpacklo_epi8(_mm_cvtsi32_si128(int(c)), z), z);
}
inline V4u Add(V4u a, V4u b)
{
    return _mm_add_epi32(a, b);
}
inline V4u Sub(V4u a, V4u b)
{
    return _mm_sub_epi32(a, b);
}
inline V4u Times(V4u a, int k)
{
    // Sums stay far below 2^31, so the low half of a 32-bit product is the product.
    return _mm_madd_epi16(a, _mm_set1_epi32(k));
}
inline V4f Splat(float f)
{
    return _mm_set1_ps(f);
}
inline uint32_t Pack(V4u sum, V4f inv)
{
    __m128i q = _mm_cvttps_epi32(_mm_add_ps(_mm_mul_ps(_mm_cvtepi32_ps(sum), inv), _mm_set1_ps(0.5f)));
    q = _mm_packs_epi32(q, q);
    return uint32_t(_mm_cvtsi128_si32(_mm_packus_epi16(q, q)));
}
#else
struct V4u
{
    uint32_t v[4];
};
struct V4f
{
    float f;
};
inline V4u Zero()
{
    return {{0, 0, 0, 0}};
}
inline V4u Unpack(uint32_t c)
{
    return {{c & 255, (c >> 8) & 255, (c >> 16) & 255, c >> 24}};
}
inline V4u Add(V4u a, V4u b)
{
    return {{a.v[0] + b.v[0], a.v[1] + b.v[1], a.v[2] + b.v[2], a.v[3] + b.v[3]}};
}
inline V4u Sub(V4u a, V4u b)
{
    return {{a.v[0] - b.v[0], a.v[1] - b.v[1], a.v[2] - b.v[2], a.v[3] - b.v[3]}};
}
inline V4u Times(V4u a, int k)
{
    return {{a.v[0] * k, a.v[1] * k, a.v[2] * k, a.v[3] * k}};
}
inline V4f Splat(float f)
{
    return {f};
}
inline uint32_t Pack(V4u sum, V4f inv)
{
    uint32_t c = 0;
    for (int i = 0; i < 4; ++i)
        c |= std::min(255u, uint32_t(float(sum.v[i]) * inv.f + 0.5f)) << (8 * i);
    return c;
}
#endif

// A vector type as an element of a container (the attributes of a register type are not kept there).
struct Lanes
{
    V4u v;
};

// Box radii whose three passes approximate a Gaussian of the given sigma.
void BoxesForGauss(float sigma, int radii[3])
{
    float wIdeal = std::sqrt(12.0f * sigma * sigma / 3 + 1);
    int wl = int(std::floor(wIdeal));
    if (wl % 2 == 0)
        --wl;
    int wu = wl + 2;
    float mIdeal = (12 * sigma * sigma - 3.0f * wl * wl - 12.0f * wl - 9) / (-4.0f * wl - 4);
    int m = int(std::lround(mIdeal));
    for (int i = 0; i < 3; ++i)
        radii[i] = ((i < m ? wl : wu) - 1) / 2;
}

V4f InverseOf(int r)
{
    return Splat(1.0f / float(2 * r + 1));
}

// One box pass of radius r from src to dst (n pixels, may not overlap); edges
// extend the border pixel.
void BoxLine(const uint32_t* src, uint32_t* dst, int n, int r)
{
    const V4f inv = InverseOf(r);
    V4u sum = Times(Unpack(src[0]), r + 1);
    for (int i = 1; i <= r; ++i)
        sum = Add(sum, Unpack(src[std::min(i, n - 1)]));
    // The edges clamp; the middle, where the window lies inside the line, does not need to.
    int i = 0;
    const int lo = std::min(r, n), hi = std::max(lo, n - r - 1);
    for (; i < lo; ++i) {
        dst[i] = Pack(sum, inv);
        sum = Add(sum, Sub(Unpack(src[std::min(i + r + 1, n - 1)]), Unpack(src[0])));
    }
    for (; i < hi; ++i) {
        dst[i] = Pack(sum, inv);
        sum = Add(sum, Sub(Unpack(src[i + r + 1]), Unpack(src[i - r])));
    }
    for (; i < n; ++i) {
        dst[i] = Pack(sum, inv);
        sum = Add(sum, Sub(Unpack(src[std::min(i + r + 1, n - 1)]), Unpack(src[std::max(i - r, 0)])));
    }
}

void BlurRows(const PixelView& img, int y0, int y1, const int radii[3], int passes)
{
    std::vector<uint32_t> a(size_t(img.width)), b(size_t(img.width));
    for (int y = y0; y < y1; ++y) {
        uint32_t* row = img.Row(y);
        std::memcpy(a.data(), row, size_t(img.width) * 4);
        const uint32_t* src = a.data();
        for (int k = 0; k < passes; ++k) {
            uint32_t* dst = k + 1 == passes ? row : (src == a.data() ? b.data() : a.data());
            BoxLine(src, dst, img.width, radii[k]);
            src = dst;
        }
    }
}

// One vertical box pass of radius r over the columns x0..x1, in place. The
// ring holds the original rows y-r..y, the only ones the window still needs
// once they are overwritten.
void BoxColumns(const PixelView& img, int x0, int x1, int r, std::vector<Lanes>& sums,
                std::vector<uint32_t>& ring)
{
    const int w = x1 - x0, h = img.height;
    const V4f inv = InverseOf(r);
    auto original = [&](int y) { return img.Row(std::clamp(y, 0, h - 1)) + x0; };
    sums.assign(size_t(w), Lanes{Zero()});
    for (int i = -r; i <= r; ++i) {
        const uint32_t* p = original(i);
        for (int x = 0; x < w; ++x)
            sums[size_t(x)].v = Add(sums[size_t(x)].v, Unpack(p[x]));
    }
    const int slots = r + 1;
    ring.resize(size_t(slots) * w);
    for (int y = 0; y < h; ++y) {
        uint32_t* out = img.Row(y) + x0;
        uint32_t* saved = ring.data() + size_t(y % slots) * w;
        std::memcpy(saved, out, size_t(w) * 4);
        for (int x = 0; x < w; ++x)
            out[x] = Pack(sums[size_t(x)].v, inv);
        if (y + 1 == h)
            break;
        // Rows below y are still original; row y-r was overwritten and lives in the ring.
        const uint32_t* add = img.Row(std::min(y + r + 1, h - 1)) + x0;
        const uint32_t* sub = ring.data() + size_t(std::max(y - r, 0) % slots) * w;
        for (int x = 0; x < w; ++x)
            sums[size_t(x)].v = Add(sums[size_t(x)].v, Sub(Unpack(add[x]), Unpack(sub[x])));
    }
}

void BlurColumns(const PixelView& img, int x0, int x1, const int radii[3], int passes)
{
    std::vector<Lanes> sums;
    std::vector<uint32_t> ring;
    for (int k = 0; k < passes; ++k)
        BoxColumns(img, x0, x1, radii[k], sums, ring);
}

// Splits [0, n) into up to `parts` ranges (multiples of `align`) and runs them at once.
template <class F> void Split(int n, int align, F work)
{
    const int cores = int(std::max(1u, std::thread::hardware_concurrency()));
    int parts = std::clamp(n / 128, 1, std::min(cores, 8));
    if (parts == 1) {
        work(0, n);
        return;
    }
    int step = (n / parts + align - 1) / align * align;
    std::vector<std::thread> threads;
    for (int start = step; start < n; start += step)
        threads.emplace_back(work, start, std::min(n, start + step));
    work(0, std::min(n, step));
    for (auto& t : threads)
        t.join();
}

// Radii of the passes that do something; returns their count.
int ActivePasses(float sigma, int radii[3])
{
    if (!(sigma > 0))
        return 0;
    int all[3];
    BoxesForGauss(sigma, all);
    int n = 0;
    for (int r : all)
        if (r > 0)
            radii[n++] = r;
    return n;
}

} // namespace

void GaussianBlur(const PixelView& img, float sigmaX, float sigmaY)
{
    if (!img.Valid())
        return;
    int rx[3], ry[3];
    int nx = ActivePasses(sigmaX, rx), ny = ActivePasses(sigmaY, ry);
    if (nx)
        Split(img.height, 1, [&](int y0, int y1) { BlurRows(img, y0, y1, rx, nx); });
    if (ny)
        Split(img.width, 16, [&](int x0, int x1) { BlurColumns(img, x0, x1, ry, ny); });
}

} // namespace gfx

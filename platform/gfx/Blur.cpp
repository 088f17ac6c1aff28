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
#include <barrier>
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

#if defined(__SSE2__)
// Two pixels' channels in the eight 16-bit lanes of one register: a box of up to
// 255 pixels sums to at most 65025, which leaves room for the rounding. The
// quotient is exact, so the result is the one of the 32-bit lanes, two pixels a step.
constexpr int kMaxRadius16 = 127;

struct Divider16
{
    __m128i half; // r, so that (sum + r) / (2r + 1) rounds
    __m128i mul;  // (x * mul) >> 16 >> shift is x / (2r + 1) for every x the box reaches
    __m128i shift;
};

// False when no 16-bit multiplier divides every reachable sum exactly.
bool MakeDivider16(int r, Divider16& d)
{
    if (r < 1 || r > kMaxRadius16)
        return false;
    const uint64_t div = uint64_t(2 * r + 1), most = 255 * div + uint64_t(r);
    for (int shift = 0; shift <= 8; ++shift) {
        const uint64_t k = uint64_t(1) << (16 + shift);
        const uint64_t mul = (k + div - 1) / div;
        if (mul > 0xFFFF)
            return false;
        // x * mul / k stays below the next multiple of 1/div while the excess times x is below k.
        if ((mul * div - k) * most < k) {
            d.half = _mm_set1_epi16(short(r));
            d.mul = _mm_set1_epi16(short(uint16_t(mul)));
            d.shift = _mm_cvtsi32_si128(shift);
            return true;
        }
    }
    return false;
}

struct Boxes16
{
    int radius[3];
    Divider16 divider[3];
    int passes = 0;
};

bool MakeBoxes16(const int radii[3], int passes, Boxes16& boxes)
{
    boxes.passes = passes;
    for (int k = 0; k < passes; ++k) {
        boxes.radius[k] = radii[k];
        if (!MakeDivider16(radii[k], boxes.divider[k]))
            return false;
    }
    return true;
}

// The running sums carry the rounding's r from the start (add and take away
// keep it), so a quotient is a multiply and a shift.
inline __m128i Quotient16(__m128i roundedSum, const Divider16& d)
{
    return _mm_srl_epi16(_mm_mulhi_epu16(roundedSum, d.mul), d.shift);
}

// One pixel of each of two rows.
inline __m128i Pair(const uint32_t* a, const uint32_t* b, int i)
{
    const __m128i two = _mm_unpacklo_epi32(_mm_cvtsi32_si128(int(a[i])), _mm_cvtsi32_si128(int(b[i])));
    return _mm_unpacklo_epi8(two, _mm_setzero_si128());
}

// BoxLine for two rows at once, held as 16-bit lanes (a pixel of each row a
// register) from the first pass to the last, which packs its result into the rows.
template <bool Last>
void BoxLinePair(const __m128i* src, int n, int r, const Divider16& d, __m128i* out, uint32_t* row0,
                 uint32_t* row1)
{
    auto put = [&](int i, __m128i sum) {
        const __m128i q = Quotient16(sum, d);
        if constexpr (Last) {
            const __m128i px = _mm_packus_epi16(q, q);
            row0[i] = uint32_t(_mm_cvtsi128_si32(px));
            row1[i] = uint32_t(_mm_cvtsi128_si32(_mm_srli_si128(px, 4)));
        } else {
            out[i] = q;
        }
    };
    __m128i sum = _mm_add_epi16(_mm_mullo_epi16(src[0], _mm_set1_epi16(short(r + 1))), d.half);
    for (int i = 1; i <= r; ++i)
        sum = _mm_add_epi16(sum, src[std::min(i, n - 1)]);
    int i = 0;
    const int lo = std::min(r, n), hi = std::max(lo, n - r - 1);
    for (; i < lo; ++i) {
        put(i, sum);
        sum = _mm_add_epi16(sum, _mm_sub_epi16(src[std::min(i + r + 1, n - 1)], src[0]));
    }
    for (; i < hi; ++i) {
        put(i, sum);
        sum = _mm_add_epi16(sum, _mm_sub_epi16(src[i + r + 1], src[i - r]));
    }
    for (; i < n; ++i) {
        put(i, sum);
        sum = _mm_add_epi16(sum, _mm_sub_epi16(src[std::min(i + r + 1, n - 1)], src[std::max(i - r, 0)]));
    }
}

// BlurRows two rows at a time; an odd last row is paired with itself.
void BlurRowPairs(const PixelView& img, int y0, int y1, const Boxes16& boxes)
{
    const int w = img.width;
    std::vector<Lanes> buffers(2 * size_t(w));
    __m128i* a = &buffers[0].v;
    __m128i* b = &buffers[size_t(w)].v;
    std::vector<uint32_t> spare(static_cast<size_t>(w));
    for (int y = y0; y < y1; y += 2) {
        const bool pair = y + 1 < y1;
        uint32_t* row0 = img.Row(y);
        uint32_t* row1 = pair ? img.Row(y + 1) : spare.data();
        const uint32_t* in1 = pair ? row1 : row0;
        for (int x = 0; x < w; ++x)
            a[x] = Pair(row0, in1, x);
        const __m128i* src = a;
        for (int k = 0; k < boxes.passes; ++k) {
            if (k + 1 == boxes.passes) {
                BoxLinePair<true>(src, w, boxes.radius[k], boxes.divider[k], nullptr, row0, row1);
            } else {
                __m128i* dst = src == a ? b : a;
                BoxLinePair<false>(src, w, boxes.radius[k], boxes.divider[k], dst, nullptr, nullptr);
                src = dst;
            }
        }
    }
}

// BoxColumns with two pixels a register, four a step.
void BoxColumns16(const PixelView& img, int x0, int x1, int r, const Divider16& d,
                  std::vector<uint16_t>& sums, std::vector<uint32_t>& ring)
{
    const int w = x1 - x0, h = img.height;
    const __m128i zero = _mm_setzero_si128();
    auto original = [&](int y) { return img.Row(std::clamp(y, 0, h - 1)) + x0; };
    // Whole steps of four pixels, then the pixels left one at a time.
    const int whole = w / 4 * 4;
    auto sumsAt = [&](int x) { return reinterpret_cast<__m128i*>(sums.data() + 4 * size_t(x)); };
    auto four = [](const uint32_t* p) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p)); };
    auto one = [&](const uint32_t* p) { return _mm_unpacklo_epi8(_mm_cvtsi32_si128(int(*p)), zero); };
    sums.assign(4 * size_t(w), uint16_t(r));
    for (int i = -r; i <= r; ++i) {
        const uint32_t* p = original(i);
        int x = 0;
        for (; x < whole; x += 4) {
            const __m128i v = four(p + x);
            _mm_storeu_si128(sumsAt(x),
                             _mm_add_epi16(_mm_loadu_si128(sumsAt(x)), _mm_unpacklo_epi8(v, zero)));
            _mm_storeu_si128(sumsAt(x + 2),
                             _mm_add_epi16(_mm_loadu_si128(sumsAt(x + 2)), _mm_unpackhi_epi8(v, zero)));
        }
        for (; x < w; ++x)
            _mm_storel_epi64(sumsAt(x), _mm_add_epi16(_mm_loadl_epi64(sumsAt(x)), one(p + x)));
    }
    const int slots = r + 1;
    ring.resize(size_t(slots) * w);
    for (int y = 0; y < h; ++y) {
        uint32_t* out = img.Row(y) + x0;
        uint32_t* saved = ring.data() + size_t(y % slots) * w;
        std::memcpy(saved, out, size_t(w) * 4);
        const bool last = y + 1 == h;
        // Rows below y are still original; row y-r was overwritten and lives in the ring.
        const uint32_t* add = img.Row(std::min(y + r + 1, h - 1)) + x0;
        const uint32_t* sub = ring.data() + size_t(std::max(y - r, 0) % slots) * w;
        int x = 0;
        for (; x < whole; x += 4) {
            __m128i lo = _mm_loadu_si128(sumsAt(x)), hi = _mm_loadu_si128(sumsAt(x + 2));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(out + x),
                             _mm_packus_epi16(Quotient16(lo, d), Quotient16(hi, d)));
            if (last)
                continue;
            const __m128i plus = four(add + x), minus = four(sub + x);
            lo = _mm_add_epi16(lo,
                               _mm_sub_epi16(_mm_unpacklo_epi8(plus, zero), _mm_unpacklo_epi8(minus, zero)));
            hi = _mm_add_epi16(hi,
                               _mm_sub_epi16(_mm_unpackhi_epi8(plus, zero), _mm_unpackhi_epi8(minus, zero)));
            _mm_storeu_si128(sumsAt(x), lo);
            _mm_storeu_si128(sumsAt(x + 2), hi);
        }
        for (; x < w; ++x) {
            const __m128i s = _mm_loadl_epi64(sumsAt(x));
            const __m128i q = Quotient16(s, d);
            out[x] = uint32_t(_mm_cvtsi128_si32(_mm_packus_epi16(q, q)));
            if (!last)
                _mm_storel_epi64(sumsAt(x), _mm_add_epi16(s, _mm_sub_epi16(one(add + x), one(sub + x))));
        }
    }
}

// The passes go over a narrow strip at a time: a strip of a tall picture stays in
// the core's cache from one pass to the next, and the picture is read and
// written once instead of once a pass.
constexpr int kStripWidth = 64;

void BlurColumns16(const PixelView& img, int x0, int x1, const Boxes16& boxes)
{
    std::vector<uint16_t> sums;
    std::vector<uint32_t> ring;
    for (int s0 = x0; s0 < x1; s0 += kStripWidth)
        for (int k = 0; k < boxes.passes; ++k)
            BoxColumns16(img, s0, std::min(x1, s0 + kStripWidth), boxes.radius[k], boxes.divider[k], sums,
                         ring);
}
#endif

// [0, n) in up to `parts` ranges whose starts are multiples of `align`.
struct Ranges
{
    int n = 0;
    int step = 0;
    Ranges(int count, int align, int parts) : n(count)
    {
        step = parts > 0 ? (n / parts + align - 1) / align * align : 0;
    }
    int Count() const { return step > 0 ? (n + step - 1) / step : 0; }
    template <class F> void Run(int part, F& work) const
    {
        if (part < Count())
            work(part * step, std::min(n, (part + 1) * step));
    }
};

int PartsFor(int n, int maxThreads)
{
    const int cores = int(std::max(1u, std::thread::hardware_concurrency()));
    return std::clamp(n / 128, 1, std::max(1, std::min(cores, maxThreads)));
}

// rows(y0, y1) over ranges of the rows, then, once every row is done,
// cols(x0, x1) over ranges of the columns: one set of threads for both.
template <class R, class C>
void SplitRowsThenColumns(const PixelView& img, int rowAlign, int maxThreads, R rows, C cols)
{
    const Ranges byRow(img.height, rowAlign, PartsFor(img.height, maxThreads));
    const Ranges byColumn(img.width, 16, PartsFor(img.width, maxThreads));
    const int parts = std::max(byRow.Count(), byColumn.Count());
    std::barrier rowsDone(parts);
    auto part = [&](int t) {
        byRow.Run(t, rows);
        if (parts > 1)
            rowsDone.arrive_and_wait();
        byColumn.Run(t, cols);
    };
    std::vector<std::thread> threads;
    for (int t = 1; t < parts; ++t)
        threads.emplace_back(part, t);
    part(0);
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

void GaussianBlur(const PixelView& img, float sigmaX, float sigmaY, int maxThreads)
{
    if (!img.Valid())
        return;
    int rx[3], ry[3];
    int nx = ActivePasses(sigmaX, rx), ny = ActivePasses(sigmaY, ry);
    // The 16-bit lanes where every box of an axis fits them, else the 32-bit ones.
#if defined(__SSE2__)
    Boxes16 bx, by;
    const bool rows16 = nx && MakeBoxes16(rx, nx, bx), cols16 = ny && MakeBoxes16(ry, ny, by);
#else
    const bool rows16 = false, cols16 = false;
#endif
    auto rows = [&](int y0, int y1) {
        if (!nx)
            return;
#if defined(__SSE2__)
        if (rows16)
            return BlurRowPairs(img, y0, y1, bx);
#endif
        BlurRows(img, y0, y1, rx, nx);
    };
    auto cols = [&](int x0, int x1) {
        if (!ny)
            return;
#if defined(__SSE2__)
        if (cols16)
            return BlurColumns16(img, x0, x1, by);
#endif
        BlurColumns(img, x0, x1, ry, ny);
    };
    // Row pairs stay whole in a range: a range's first row is even.
    SplitRowsThenColumns(img, rows16 ? 2 : 1, maxThreads, rows, cols);
}

} // namespace gfx

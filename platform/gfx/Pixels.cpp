#include "gfx/Pixels.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace gfx {

bool CheckedImageBytes(int width, int height, int stride, size_t* bytes)
{
    if (width <= 0 || height <= 0 || stride <= 0 || width > kMaxEdge || height > kMaxEdge)
        return false;
    if (stride / 4 < width)
        return false;
    size_t total = size_t(stride) * size_t(height);
    if (bytes)
        *bytes = total;
    return true;
}

bool Surface::Reset(int w, int h, uint32_t fill)
{
    if (w <= 0 || h <= 0 || w > kMaxEdge || h > kMaxEdge) {
        width = height = 0;
        pixels.clear();
        return false;
    }
    width = w;
    height = h;
    pixels.assign(size_t(w) * h, fill);
    return true;
}

uint32_t Premultiply(uint32_t c)
{
    unsigned a = A(c);
    if (a == 255)
        return c;
    auto m = [a](unsigned v) { return (v * a + 127) / 255; };
    return Argb(a, m(R(c)), m(G(c)), m(B(c)));
}

uint32_t ScaleColor(uint32_t c, float f)
{
    if (f >= 1.0f)
        return c;
    if (f <= 0.0f)
        return 0;
    auto m = [f](unsigned v) { return unsigned(std::lround(v * f)); };
    return Argb(m(A(c)), m(R(c)), m(G(c)), m(B(c)));
}

uint32_t Over(uint32_t d, uint32_t s)
{
    unsigned sa = A(s);
    if (sa == 255)
        return s;
    if (sa == 0)
        return d;
    unsigned inv = 255 - sa;
    auto m = [inv](unsigned dv, unsigned sv) { return std::min(255u, sv + (dv * inv + 127) / 255); };
    return Argb(m(A(d), sa), m(R(d), R(s)), m(G(d), G(s)), m(B(d), B(s)));
}

uint32_t SampleBilinear(const PixelView& img, float x, float y)
{
    // Pixel centres sit at +0.5.
    float fx = std::clamp(x - 0.5f, 0.0f, float(img.width - 1));
    float fy = std::clamp(y - 0.5f, 0.0f, float(img.height - 1));
    int x0 = int(fx), y0 = int(fy);
    int x1 = std::min(x0 + 1, img.width - 1), y1 = std::min(y0 + 1, img.height - 1);
    float tx = fx - x0, ty = fy - y0;
    uint32_t c00 = img.Row(y0)[x0], c10 = img.Row(y0)[x1], c01 = img.Row(y1)[x0], c11 = img.Row(y1)[x1];
    auto ch = [&](int shift) {
        float a = float((c00 >> shift) & 255) * (1 - tx) + float((c10 >> shift) & 255) * tx;
        float b = float((c01 >> shift) & 255) * (1 - tx) + float((c11 >> shift) & 255) * tx;
        return unsigned(std::lround(a * (1 - ty) + b * ty));
    };
    return (ch(24) << 24) | (ch(16) << 16) | (ch(8) << 8) | ch(0);
}

void DrawScaled(const PixelView& dst, const PixelView& src, RectF sr, RectF dr, unsigned alpha, bool smooth)
{
    if (!dst.Valid() || !src.Valid() || dr.w <= 0 || dr.h <= 0 || sr.w <= 0 || sr.h <= 0 || alpha == 0)
        return;
    int x0 = std::max(0, int(std::floor(dr.x))), x1 = std::min(dst.width, int(std::ceil(dr.x + dr.w)));
    int y0 = std::max(0, int(std::floor(dr.y))), y1 = std::min(dst.height, int(std::ceil(dr.y + dr.h)));
    float kx = sr.w / dr.w, ky = sr.h / dr.h;
    float f = std::min(alpha, 255u) / 255.0f;
    for (int y = y0; y < y1; ++y) {
        uint32_t* row = dst.Row(y);
        float sy = sr.y + (y + 0.5f - dr.y) * ky;
        for (int x = x0; x < x1; ++x) {
            float sx = sr.x + (x + 0.5f - dr.x) * kx;
            uint32_t c;
            if (smooth) {
                c = SampleBilinear(src, sx, sy);
            } else {
                int ix = std::clamp(int(sx), 0, src.width - 1), iy = std::clamp(int(sy), 0, src.height - 1);
                c = src.Row(iy)[ix];
            }
            row[x] = Over(row[x], ScaleColor(c, f));
        }
    }
}

void FillRect(const PixelView& dst, RectF r, uint32_t color)
{
    if (!dst.Valid())
        return;
    int x0 = std::max(0, int(std::lround(r.x))), x1 = std::min(dst.width, int(std::lround(r.x + r.w)));
    int y0 = std::max(0, int(std::lround(r.y))), y1 = std::min(dst.height, int(std::lround(r.y + r.h)));
    for (int y = y0; y < y1; ++y) {
        uint32_t* row = dst.Row(y);
        for (int x = x0; x < x1; ++x)
            row[x] = Over(row[x], color);
    }
}

namespace {

// Box widths whose three passes approximate a Gaussian of the given sigma.
void BoxesForGauss(float sigma, int boxes[3])
{
    float wIdeal = std::sqrt(12.0f * sigma * sigma / 3 + 1);
    int wl = int(std::floor(wIdeal));
    if (wl % 2 == 0)
        --wl;
    int wu = wl + 2;
    float mIdeal = (12 * sigma * sigma - 3.0f * wl * wl - 12.0f * wl - 9) / (-4.0f * wl - 4);
    int m = int(std::lround(mIdeal));
    for (int i = 0; i < 3; ++i)
        boxes[i] = ((i < m ? wl : wu) - 1) / 2;
}

// Fixed-point reciprocal of a box width: (sum * mul + half) >> 24 divides by it.
struct Divider
{
    explicit Divider(unsigned div) : mul((1u << 24) / div + 1) {}
    unsigned operator()(uint64_t sum) const { return unsigned((sum * mul) >> 24); }
    uint64_t mul;
};

// One horizontal box pass of radius r over every row; edges extend the border pixel.
void BoxPassRows(const PixelView& img, int r, std::vector<uint32_t>& line)
{
    const int n = img.width;
    line.resize(size_t(n) + 2 * size_t(r) + 1);
    const Divider d(unsigned(2 * r + 1));
    for (int y = 0; y < img.height; ++y) {
        uint32_t* p = img.Row(y);
        // The row with r copies of its border pixel on each side.
        for (int i = 0; i < r; ++i)
            line[size_t(i)] = p[0];
        std::memcpy(line.data() + r, p, size_t(n) * 4);
        for (int i = 0; i <= r; ++i)
            line[size_t(r + n + i)] = p[n - 1];
        uint32_t s0 = 0, s1 = 0, s2 = 0, s3 = 0;
        for (int i = 0; i <= 2 * r; ++i) {
            uint32_t c = line[size_t(i)];
            s0 += c & 255, s1 += (c >> 8) & 255, s2 += (c >> 16) & 255, s3 += c >> 24;
        }
        for (int i = 0; i < n; ++i) {
            p[i] = d(s3) << 24 | d(s2) << 16 | d(s1) << 8 | d(s0);
            uint32_t in = line[size_t(i + 2 * r + 1)], out = line[size_t(i)];
            s0 += (in & 255) - (out & 255);
            s1 += ((in >> 8) & 255) - ((out >> 8) & 255);
            s2 += ((in >> 16) & 255) - ((out >> 16) & 255);
            s3 += (in >> 24) - (out >> 24);
        }
    }
}

// One vertical box pass of radius r, row by row with a running sum per column
// (sequential memory access); src is a copy of the image before the pass.
void BoxPassColumns(const PixelView& img, int r, std::vector<uint32_t>& src, std::vector<uint32_t>& sums)
{
    const int w = img.width, h = img.height;
    src.resize(size_t(w) * h);
    for (int y = 0; y < h; ++y)
        std::memcpy(src.data() + size_t(y) * w, img.Row(y), size_t(w) * 4);
    auto row = [&](int y) { return src.data() + size_t(std::clamp(y, 0, h - 1)) * w; };
    sums.assign(size_t(w) * 4, 0);
    for (int i = -r; i <= r; ++i) {
        const uint32_t* p = row(i);
        for (int x = 0; x < w; ++x) {
            uint32_t c = p[x];
            uint32_t* s = &sums[size_t(x) * 4];
            s[0] += c & 255, s[1] += (c >> 8) & 255, s[2] += (c >> 16) & 255, s[3] += c >> 24;
        }
    }
    const Divider d(unsigned(2 * r + 1));
    for (int y = 0; y < h; ++y) {
        uint32_t* out = img.Row(y);
        const uint32_t* add = row(y + r + 1);
        const uint32_t* sub = row(y - r);
        for (int x = 0; x < w; ++x) {
            uint32_t* s = &sums[size_t(x) * 4];
            out[x] = d(s[3]) << 24 | d(s[2]) << 16 | d(s[1]) << 8 | d(s[0]);
            uint32_t in = add[x], o = sub[x];
            s[0] += (in & 255) - (o & 255);
            s[1] += ((in >> 8) & 255) - ((o >> 8) & 255);
            s[2] += ((in >> 16) & 255) - ((o >> 16) & 255);
            s[3] += (in >> 24) - (o >> 24);
        }
    }
}

} // namespace

void GaussianBlur(const PixelView& img, float sigmaX, float sigmaY)
{
    if (!img.Valid())
        return;
    std::vector<uint32_t> line, src, sums;
    if (sigmaX > 0) {
        int b[3];
        BoxesForGauss(sigmaX, b);
        for (int r : b)
            if (r > 0)
                BoxPassRows(img, r, line);
    }
    if (sigmaY > 0) {
        int b[3];
        BoxesForGauss(sigmaY, b);
        for (int r : b)
            if (r > 0)
                BoxPassColumns(img, r, src, sums);
    }
}

} // namespace gfx

int ARGBOrBitmap_IPP(const void* src, int srcStride, void* dst, int dstStride, int width, int height)
{
    size_t bytes = 0;
    if (!src || !dst || !gfx::CheckedImageBytes(width, height, srcStride, &bytes) ||
        !gfx::CheckedImageBytes(width, height, dstStride, &bytes))
        return -1;
    for (int y = 0; y < height; ++y) {
        auto* s = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(src) + size_t(y) * srcStride);
        auto* d = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(dst) + size_t(y) * dstStride);
        for (int x = 0; x < width; ++x)
            d[x] = s[x] | 0xFF000000u;
    }
    return 0;
}

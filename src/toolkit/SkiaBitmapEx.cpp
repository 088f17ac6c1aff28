/*
 * Makes a Skia bitmap either from an image file or as a blank surface of a given size. For a file,
 * _Decode loads all bytes, detects the type and picks the route: Skia first with the image decoder
 * as fallback, or the decoder alone. Blank and decoder bitmaps are created over a pixel buffer
 * this object owns, while the Skia route works from the encoded bytes. Constructors return no
 * error, so callers check IsValid.
 */
#include "toolkit/SkiaBitmapEx.h"

#include "NuvaroBase/NuvaroBase.h"
#include "core/Utf.h"
#include "gfx/Plume.h"
#include "gfx/ZinImage.h"
#include "kp/KPFramework.h"

#include <cstdlib>
#include <cstring>

SkiaRect ToSkiaRect(const RECT& rc)
{
    // The last two fields are extents, not edges: 10, 20, 110, 70 becomes 10, 20, 100, 50.
    return {float(rc.left), float(rc.top), float(rc.right - rc.left), float(rc.bottom - rc.top)};
}

namespace {

// The bridge owns the memory of its bitmap records.
template <class T> struct SkiaAllocator
{
    using value_type = T;
    SkiaAllocator() = default;
    // allocate_shared rebinds the allocator to its internal control block type, which needs this
    // conversion.
    template <class U> SkiaAllocator(const SkiaAllocator<U>&) {}
    T* allocate(size_t n)
    {
        void* p = SkiaAlloc(n * sizeof(T));
        if (!p)
            throw std::bad_alloc();
        return static_cast<T*>(p);
    }
    void deallocate(T* p, size_t) { SkiaFree(p); }
    // The allocator has no state, so memory taken through one instance may be freed through
    // another.
    template <class U> bool operator==(const SkiaAllocator<U>&) const { return true; }
};

std::shared_ptr<SkiaBitmap> MakeSkiaBitmap(SKBITMAP handle)
{
    if (!handle)
        return nullptr;
    try {
        return std::allocate_shared<SkiaBitmap>(SkiaAllocator<SkiaBitmap>(), handle);
    } catch (const std::bad_alloc&) {
        // No object has taken the handle over when the allocation throws, so it is deleted here;
        // callers give it up in either case.
        SkiaDeleteBitmap(handle);
        return nullptr;
    }
}

// The framework's DPI scale for vector sources; raster decoding ignores it.
float DecoderScale()
{
    return 1.0f;
}

bool IsDecoderOnlyType(int type)
{
    return type == 4 || type == 7 || type == 8 || type == 9;
}

} // namespace

namespace SkiaEx {

SkiaBitmapEx::SkiaBitmapEx(LPCWSTR pszImagePath)
{
    if (pszImagePath)
        _Decode(pszImagePath);
}

SkiaBitmapEx::SkiaBitmapEx(int nWidth, int nHeight, BYTE byFlag)
{
    if (nWidth == 0 || nHeight == 0) {
        // Nothing to allocate; the bridge decides what a 0 x 0 bitmap is.
        m_spBitmap = MakeSkiaBitmap(SkiaCreateBitmap(nWidth, nHeight, nullptr, byFlag));
        return;
    }
    if (!_AllocPixels(nWidth, nHeight))
        return;
    m_spBitmap = MakeSkiaBitmap(SkiaCreateBitmap(nWidth, nHeight, m_pPixels, byFlag));
}

SkiaBitmapEx::~SkiaBitmapEx()
{
    // The bitmap reference goes before the buffer the bitmap was created over.
    m_spBitmap.reset();
    if (m_bOwnPixels && m_pPixels)
        std::free(m_pPixels);
    m_pPixels = nullptr;
}

bool SkiaBitmapEx::IsValid() const
{
    return m_spBitmap && !SkiaIsNullBitmap(m_spBitmap->Get());
}

bool SkiaBitmapEx::_IsUsable(const std::shared_ptr<SkiaBitmap>& spBitmap, int nMinEdge)
{
    // The order matters: sizes are queried only for a bitmap that exists and is not null. A
    // minimum edge of 1 rejects 0 x 40.
    return spBitmap && !SkiaIsNullBitmap(spBitmap->Get()) &&
           SkiaGetWidthBitmap(spBitmap->Get()) >= nMinEdge &&
           SkiaGetHeightBitmap(spBitmap->Get()) >= nMinEdge;
}

bool SkiaBitmapEx::_AllocPixels(int nWidth, int nHeight)
{
    size_t nBytes = 0;
    if (!gfx::CheckedImageBytes(nWidth, nHeight, nWidth * 4, &nBytes))
        return false;
    // calloc zeroes the pixels, so a new surface does not start with random content.
    BYTE* pPixels = static_cast<BYTE*>(std::calloc(nBytes, 1));
    if (!pPixels)
        return false;
    // The old buffer is freed only once the new one exists, so a failure leaves the object
    // unchanged.
    if (m_pPixels && m_bOwnPixels)
        std::free(m_pPixels);
    m_pPixels = pPixels;
    m_bOwnPixels = 1;
    return true;
}

bool SkiaBitmapEx::_Decode(LPCWSTR pszImagePath)
{
    std::string strPath = core::ToUtf8(pszImagePath);
    ZinStub* pStream = zinCreateStub(strPath.c_str(), 0);
    if (!pStream)
        return false;

    bool bResult = false;
    int64_t nSize = 0;
    BYTE* pBuffer = nullptr;
    // The first seek yields the size, which must be positive and below 2^31 to fit the 32-bit
    // read; the second rewinds. The buffer is allocated only if both succeed, otherwise it stays
    // null and the later free does nothing.
    if (zinStubSeek(pStream, 0, 2, &nSize) == 0 && nSize > 0 && nSize < (int64_t(1) << 31) &&
        zinStubSeek(pStream, 0, 0, nullptr) == 0 &&
        (pBuffer = static_cast<BYTE*>(std::malloc(size_t(nSize))))) {
        uint32_t nRead = 0;
        // A short read counts as failure, so truncated data never reaches a decoder.
        if (zinStubRead(pStream, pBuffer, uint32_t(nSize), &nRead) == 0 && nRead == uint32_t(nSize)) {
            // The decoder route reads from the stream instead of the buffer, so the position must
            // be back at the start.
            zinStubSeek(pStream, 0, 0, nullptr);
            int nType = base::GetImageTypeByData(pBuffer, size_t(nSize));
            if (IsDecoderOnlyType(nType))
                bResult = _DecodeByDecoder(pStream);
            else
                bResult = _DecodeBySkia(pBuffer, size_t(nSize)) || _DecodeByDecoder(pStream);
        }
    }
    std::free(pBuffer);
    zinDeleteStub(pStream);
    return bResult;
}

bool SkiaBitmapEx::_DecodeBySkia(const BYTE* pData, size_t nSize)
{
    m_spBitmap = MakeSkiaBitmap(SkiaCreateBitmapFromStream(pData, nSize));
    return _IsUsable(m_spBitmap, 1);
}

bool SkiaBitmapEx::_DecodeByDecoder(ZinStub* pStream)
{
    // Drops any bitmap left by a failed Skia attempt before _AllocPixels may replace the buffer.
    m_spBitmap.reset();
    ZinDecoder* pDecoder = zinCreateDecoder();
    if (!pDecoder)
        return false;
    zinBindStream(pDecoder, pStream);
    zinSetOption(pDecoder, 1);
    zinSetScale(pDecoder, DecoderScale());
    ZinImageInfo info;
    if (zinReadImageInfo(pDecoder, &info) == ZIN_OK && _AllocPixels(info.width, info.height)) {
        m_spBitmap = MakeSkiaBitmap(SkiaCreateBitmap(info.width, info.height, m_pPixels, 0));
        // Four bytes per pixel: 100 x 50 gives 20000 bytes, with a stride of 400.
        uint32_t nBytes = uint32_t(info.width) * uint32_t(info.height) * 4;
        if (m_spBitmap && m_pPixels &&
            zinReadImageFrame(pDecoder, m_pPixels, info.width * 4, nBytes, 0, 0) == ZIN_OK &&
            zinGetFrameAlphaMode(pDecoder) == 2) {
            // The pixels are normalised in place, and only after a successful frame read with
            // alpha mode 2; the 32 bits per pixel match the stride of width * 4.
            PlumeBitmapDesc desc{info.width, info.height, info.width * 4, 32, m_pPixels};
            NormalizeBitmap2(&desc);
        }
    }
    // Only the decoder is destroyed here; the stream belongs to _Decode, which deletes it.
    zinDestroyDecoder(pDecoder);
    return _IsUsable(m_spBitmap, 1);
}

} // namespace SkiaEx

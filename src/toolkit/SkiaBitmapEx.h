// SkiaEx::SkiaBitmapEx: an image file decoded into a Skia bridge bitmap with a
// pixel buffer of its own, or a blank bitmap of a given size. Made and used by
// one thread at a time; handed on through the shared SkiaBitmap it holds.
#pragma once

#include "com/Types.h"
#include "gfx/SkiaBridge.h"

#include <memory>

struct ZinStub;

// The bridge's bitmap handle, destroyed through the bridge.
struct SkiaBitmap
{
    explicit SkiaBitmap(SKBITMAP handle) : m_hBitmap(handle) {}
    SkiaBitmap(const SkiaBitmap&) = delete;
    SkiaBitmap& operator=(const SkiaBitmap&) = delete;
    ~SkiaBitmap()
    {
        if (m_hBitmap)
            SkiaDeleteBitmap(m_hBitmap);
    }
    SKBITMAP Get() const { return m_hBitmap; }

    SKBITMAP m_hBitmap = nullptr;
};

// The float rectangle (left, top, width, height) the bridge's drawing calls take.
SkiaRect ToSkiaRect(const RECT& rc);

namespace SkiaEx {

class SkiaBitmapEx
{
public:
    // Decodes the file; a null path or an unreadable image gives an object that is not valid.
    explicit SkiaBitmapEx(LPCWSTR pszImagePath);
    // A zeroed width x height buffer and a bridge bitmap over it; a size that is
    // zero, negative or too large allocates nothing.
    SkiaBitmapEx(int nWidth, int nHeight, BYTE byFlag);
    SkiaBitmapEx(const SkiaBitmapEx&) = delete;
    SkiaBitmapEx& operator=(const SkiaBitmapEx&) = delete;
    virtual ~SkiaBitmapEx();

    bool IsValid() const;
    std::shared_ptr<SkiaBitmap> GetBitmap() const { return m_spBitmap; }
    BYTE* GetPixels() const { return m_pPixels; }

private:
    bool _Decode(LPCWSTR pszImagePath);
    bool _DecodeBySkia(const BYTE* pData, size_t nSize);
    bool _DecodeByDecoder(ZinStub* pStream);
    bool _AllocPixels(int nWidth, int nHeight);
    static bool _IsUsable(const std::shared_ptr<SkiaBitmap>& spBitmap, int nMinEdge);

    BYTE m_bOwnPixels = 1;
    BYTE* m_pPixels = nullptr;
    std::shared_ptr<SkiaBitmap> m_spBitmap;
};

} // namespace SkiaEx

// CKPWeakRef: a shared block that watches one pointer location. It is alive
// while it exists and the watched pointer is set; the last release clears the
// watched location (when still set) and frees the block. The count is
// interlocked; everything else runs on the UI thread.
#pragma once

#include "com/Types.h"

#include <atomic>

class CKPWeakRef
{
public:
    // A block with one reference watching *ppWatched.
    static CKPWeakRef* Create(void** ppWatched) { return new CKPWeakRef(ppWatched); }

    ULONG AddRef() { return ++m_nRef; }
    ULONG Release()
    {
        ULONG n = --m_nRef;
        if (n == 0) {
            if (m_ppWatched && *m_ppWatched)
                *m_ppWatched = nullptr;
            delete this;
        }
        return n;
    }
    bool IsAlive() const { return m_ppWatched && *m_ppWatched; }
    // The owner of the watched location stops the watch before the location dies.
    void Detach() { m_ppWatched = nullptr; }

private:
    explicit CKPWeakRef(void** ppWatched) : m_ppWatched(ppWatched) {}
    ~CKPWeakRef() = default;

    std::atomic<ULONG> m_nRef{1};
    void** m_ppWatched = nullptr;
};

inline bool IsWeakRefAlive(const CKPWeakRef* pRef)
{
    return pRef && pRef->IsAlive();
}

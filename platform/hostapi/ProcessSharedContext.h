// The record that the modules of one process share, published through a named
// file mapping whose view holds the record's address. Every module that builds
// the same name finds the same record. The record is never freed.
//
// Layout: four pointer-sized words, zero when created (on a 32-bit build they
// are the four 32-bit words; here each word is wide enough for an address).
// The mapping's view holds one pointer-sized word: the record's address.
#pragma once

#include "com/Types.h"

struct IElementReporter;

struct ProcessSharedContext
{
    uintptr_t uReserved0 = 0;
    IElementReporter* pElementReporter = nullptr; // placed by a host module; may stay null
    uintptr_t uReserved2 = 0;
    uintptr_t uReserved3 = 0;
};
static_assert(sizeof(ProcessSharedContext) == 4 * sizeof(void*));

// The mapping's name is "%s_%ld" of this text and the process id.
constexpr const char16_t* kProcessSharedContextGuid = u"{3E180BF6-4481-45EA-8E17-CEDCB6414907}";
constexpr DWORD kProcessSharedContextViewSize = sizeof(void*);

// CModuleLockRef: one count on the component's module lock for as long as it
// lives. Objects that another thread or the host can still call after the host
// released the model (tasks on the host's task threads, decoders, picture
// callbacks, the scheduler's thread) hold one, so that DllCanUnloadNow answers
// S_FALSE until the last of them is gone. Any thread; copies take their own count.
#pragma once

#include "com/ComObject.h"

class CModuleLockRef
{
public:
    CModuleLockRef() { com::ModuleLock(); }
    CModuleLockRef(const CModuleLockRef&) { com::ModuleLock(); }
    CModuleLockRef& operator=(const CModuleLockRef&) { return *this; }
    ~CModuleLockRef() { com::ModuleUnlock(); }
};

#pragma once
// ProcessLife.h: a holder for process-wide objects that the component keeps
// for the process's life. Such a holder is never destroyed: at exit the host
// library that made the object may already be unloaded, and releasing into it
// would crash. The leak checker is told the holder is kept on purpose.
// Any thread; the caller guards the holder's contents.

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

namespace ui {

template <class T> T* KeepForProcessLife(T* pHolder)
{
#if defined(__SANITIZE_ADDRESS__)
    __lsan_ignore_object(pHolder);
#endif
    return pHolder;
}

} // namespace ui

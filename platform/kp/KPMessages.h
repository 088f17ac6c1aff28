// The KP framework's message and event numbers and the one layout of its
// message record (tagBaseArg). Every handler reads the record through the
// accessors below, so the meaning of a word is written down once, here.
#pragma once

#include "com/Types.h"

// Messages delivered to IKPMessageListener / IKPMessageHandler.
enum KPMessageId : UINT
{
    KPMsg_MouseMove = 101,
    KPMsg_MouseEnter = 102,
    KPMsg_MouseLeave = 103,
    KPMsg_MouseWheel = 104,
    KPMsg_LButtonDown = 105,
    KPMsg_LButtonUp = 106,
    KPMsg_RButtonDown = 107,
    KPMsg_RButtonUp = 108,
    KPMsg_Click = 109,
    KPMsg_LButtonDoubleClick = 113,
    KPMsg_WindowKey = 201, // key pressed while the window has the focus, sent to the window element
    KPMsg_KeyUp = 202,
    KPMsg_KeyDown = 203, // key pressed, sent to the focused element (a button clicks on Space/Enter)
    KPMsg_WindowCreated = 804,
    KPMsg_WindowDestroying = 805,
    KPMsg_CaptionDoubleClick = 806,
    KPMsg_Paint = 901,
    KPMsg_Size = 903,
    KPMsg_Move = 904,
    KPMsg_WindowClosing = 912,
    KPMsg_Activate = 913,
    KPMsg_ActivateApp = 914,
    KPMsg_ShowWindow = 929,
    KPMsg_SysCommand = 930,
    KPMsg_WindowPosChanged = 935,
    KPMsg_SizeChanged = 1101,
    KPMsg_LocationChange = 1102,
    KPMsg_VisibleChanged = 1108,
    KPMsg_HostWindowChanged = 1109,
    KPMsg_EnabledChanged = 1110,
    KPMsg_Command = 1500,
    KPMsg_Drag = 1603,
    KPMsg_DragStart = 1607,
    KPMsg_DragEnd = 1608,
};

// Events delivered to IKPEventListener::OnKPEvent with a data bag.
enum KPEventId : UINT
{
    KPEvent_MenuItemChosen = 102, // data "name": the chosen item's name
    KPEvent_Close = 256,          // data "bCancelClose": a listener sets it to veto the close
    KPEvent_Destroy = 257,
    // Raised by a user click on a two-state button before anything changes: the
    // check state still reads the clicked state; data "nFace" is the face clicked,
    // 0 its checked (state 1) face, 1 its normal (state 0) face.
    KPEvent_FaceChanged = 290,
    KPEvent_SelectionChanged = 640, // data "name": the selected item's name
    KPEvent_PosChanged = 1056,      // data "nPos": the slider's new position
    KPEvent_Click = 4099,
    KPEvent_MouseEnter = 4103,
    KPEvent_MouseLeave = 4104,
};

// The message record: 16 32-bit words, word 0 the message id. Which word
// means what depends on the message:
//
//  mouse 101-109, 113      1 screen x, 2 screen y, 3 client x, 4 client y, 5 wheel delta (104),
//                          6 key flags (MK_* bits)
//  key 201, 202, 203       1 virtual-key code, 2 key flags (repeat/extended bits, 0 for a plain press)
//  paint 901               1-2 the IKPCanvas* (low, high half), 3-6 the dirty rectangle
//  size 903, 935, 1101     1 new width, 2 new height, 3 size type (0 restored, 1 minimised, 2 maximised)
//  move 904, 1102          1 x, 2 y (screen for windows, in-window for elements)
//  activate 913            3 activated flag, 4 the other window (handle value)
//  914                     3 application active flag
//  show 929                3 shown flag, 4 status (0 by ShowWindow)
//  system command 930      3 system command code (SC_*)
//  1101, 1102 (elements)   sent by a layout pass that changed the element's size or place
//  1108 visible changed    1 hidden flag of the element itself (sent by SetHidden)
//  1109                    the element came under another host window (no words)
//  1110 enabled changed    1 enabled flag
//  command 1500            3 command number, 5 its value
//  drag 1603, 1607, 1608   1 gesture id, 2 screen x, 3 screen y, 4 client x, 5 client y,
//                          6 gesture flags (1 begin, 2 update, 4 end)
//
// Window handles fit in one word: the window manager hands out small handle values.
// The slider's "wheel delta" and "key flags" are words 5 and 6 like every other
// mouse reader's; the word numbers in the table are the only ones that count.
struct tagBaseArg
{
    UINT uMsg = 0;
    LONG lWord[15] = {};
};
static_assert(sizeof(tagBaseArg) == 64, "the message record is 64 bytes");

namespace kp::msg {

inline LONG Word(const tagBaseArg* a, int n)
{
    return (!a || n < 1 || n > 15) ? 0 : a->lWord[n - 1];
}
inline void SetWord(tagBaseArg* a, int n, LONG v)
{
    if (a && n >= 1 && n <= 15)
        a->lWord[n - 1] = v;
}
inline UINT Id(const tagBaseArg* a)
{
    return a ? a->uMsg : 0;
}

// Mouse messages.
inline LONG ScreenX(const tagBaseArg* a)
{
    return Word(a, 1);
}
inline LONG ScreenY(const tagBaseArg* a)
{
    return Word(a, 2);
}
inline LONG ClientX(const tagBaseArg* a)
{
    return Word(a, 3);
}
inline LONG ClientY(const tagBaseArg* a)
{
    return Word(a, 4);
}
inline LONG WheelDelta(const tagBaseArg* a)
{
    return Word(a, 5);
}
inline LONG MouseKeyFlags(const tagBaseArg* a)
{
    return Word(a, 6);
}
// Key messages.
inline LONG VirtualKey(const tagBaseArg* a)
{
    return Word(a, 1);
}
inline LONG KeyFlags(const tagBaseArg* a)
{
    return Word(a, 2);
}
// Size and move messages.
inline LONG Width(const tagBaseArg* a)
{
    return Word(a, 1);
}
inline LONG Height(const tagBaseArg* a)
{
    return Word(a, 2);
}
inline LONG SizeType(const tagBaseArg* a)
{
    return Word(a, 3);
}
inline LONG MoveX(const tagBaseArg* a)
{
    return Word(a, 1);
}
inline LONG MoveY(const tagBaseArg* a)
{
    return Word(a, 2);
}
// Activate, show, system command, 914 and 1500: the value words.
inline LONG Flag(const tagBaseArg* a)
{
    return Word(a, 3);
}
inline LONG Status(const tagBaseArg* a)
{
    return Word(a, 4);
}
inline HWND OtherWindow(const tagBaseArg* a)
{
    return reinterpret_cast<HWND>(static_cast<uintptr_t>(static_cast<uint32_t>(Word(a, 4))));
}
inline LONG SysCommand(const tagBaseArg* a)
{
    return Word(a, 3);
}
inline LONG CommandNumber(const tagBaseArg* a)
{
    return Word(a, 3);
}
inline LONG CommandValue(const tagBaseArg* a)
{
    return Word(a, 5);
}
// 1108.
inline LONG WasHidden(const tagBaseArg* a)
{
    return Word(a, 1);
}
// Drag and gesture messages.
inline LONG DragScreenX(const tagBaseArg* a)
{
    return Word(a, 2);
}
inline LONG DragScreenY(const tagBaseArg* a)
{
    return Word(a, 3);
}
inline LONG DragClientX(const tagBaseArg* a)
{
    return Word(a, 4);
}
inline LONG DragClientY(const tagBaseArg* a)
{
    return Word(a, 5);
}
inline LONG GestureFlags(const tagBaseArg* a)
{
    return Word(a, 6);
}
// Paint: the canvas pointer spans words 1 and 2; the dirty rectangle words 3-6.
inline void* CanvasPointer(const tagBaseArg* a)
{
    if (!a)
        return nullptr;
    uint64_t lo = static_cast<uint32_t>(a->lWord[0]);
    uint64_t hi = static_cast<uint32_t>(a->lWord[1]);
    return reinterpret_cast<void*>(static_cast<uintptr_t>(lo | (hi << 32)));
}
inline void SetCanvasPointer(tagBaseArg* a, void* canvas)
{
    uint64_t v = reinterpret_cast<uintptr_t>(canvas);
    a->lWord[0] = static_cast<LONG>(static_cast<uint32_t>(v));
    a->lWord[1] = static_cast<LONG>(static_cast<uint32_t>(v >> 32));
}
inline RECT PaintRect(const tagBaseArg* a)
{
    return RECT{Word(a, 3), Word(a, 4), Word(a, 5), Word(a, 6)};
}

// True for the messages whose words 1-4 are mouse coordinates (DPI scaling touches them).
inline bool IsMouseMessage(UINT id)
{
    return (id >= 101 && id <= 109) || id == 113;
}
inline bool IsDragMessage(UINT id)
{
    return id == 1603 || id == 1607 || id == 1608;
}

} // namespace kp::msg

// The four values that travel with every message. A handler consumes a
// message by setting *pbHandled = 1 and *pbContinue = 0; *plResult is the
// message's result (for 930 SC_MINIMIZE a handler stores 1). pReserved is the
// framework's and is never passed on by the helpers.
// Signature used by IKPMessageListener and IKPMessageHandler:
//   (IKPElement* sender, tagBaseArg* rec, BOOL* pbHandled, LRESULT* plResult, BOOL* pbContinue, void*
//   pReserved)

// Win32 values the records carry.
constexpr LONG KP_SC_MINIMIZE = 0xF020;
constexpr LONG KP_SC_MAXIMIZE = 0xF030;
constexpr LONG KP_SC_CLOSE = 0xF060;
constexpr LONG KP_SC_RESTORE = 0xF120;

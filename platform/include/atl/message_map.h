// Message maps: a class lists the messages it handles between BEGIN_MSG_MAP and END_MSG_MAP;
// the macros expand to its ProcessWindowMessage, which returns TRUE with the result in lResult
// when a handler took the message. A handler that clears bHandled lets the map go on.
//
// Handler signatures:
//   MESSAGE_HANDLER, MESSAGE_RANGE_HANDLER: LRESULT (UINT uMsg, WPARAM, LPARAM, BOOL& bHandled)
//   COMMAND_*:                              LRESULT (WORD code, WORD id, HWND control, BOOL& bHandled)
//   NOTIFY_*:                               LRESULT (int id, LPNMHDR header, BOOL& bHandled)
#pragma once

#include "user/user.h"

// Reflected messages: a parent sends a child's notification back to the child as the message
// number plus OCM__BASE.
#define OCM__BASE (WM_USER + 0x1c00)
// Each OCM_ value is the original message number offset by OCM__BASE. For example, OCM_COMMAND is
// WM_USER (0x0400) plus 0x1c00 plus WM_COMMAND (0x0111), which gives 0x2111.
#define OCM_COMMAND (OCM__BASE + WM_COMMAND)
#define OCM_CTLCOLORBTN (OCM__BASE + WM_CTLCOLORBTN)
#define OCM_CTLCOLOREDIT (OCM__BASE + WM_CTLCOLOREDIT)
#define OCM_CTLCOLORDLG (OCM__BASE + WM_CTLCOLORDLG)
#define OCM_CTLCOLORLISTBOX (OCM__BASE + WM_CTLCOLORLISTBOX)
#define OCM_CTLCOLORMSGBOX (OCM__BASE + WM_CTLCOLORMSGBOX)
#define OCM_CTLCOLORSCROLLBAR (OCM__BASE + WM_CTLCOLORSCROLLBAR)
#define OCM_CTLCOLORSTATIC (OCM__BASE + WM_CTLCOLORSTATIC)
#define OCM_DRAWITEM (OCM__BASE + WM_DRAWITEM)
#define OCM_MEASUREITEM (OCM__BASE + WM_MEASUREITEM)
#define OCM_DELETEITEM (OCM__BASE + WM_DELETEITEM)
#define OCM_COMPAREITEM (OCM__BASE + WM_COMPAREITEM)
#define OCM_VKEYTOITEM (OCM__BASE + WM_VKEYTOITEM)
#define OCM_CHARTOITEM (OCM__BASE + WM_CHARTOITEM)
#define OCM_HSCROLL (OCM__BASE + WM_HSCROLL)
#define OCM_VSCROLL (OCM__BASE + WM_VSCROLL)
// REFLECTED_NOTIFY_CODE_HANDLER below matches this number and reads the NMHDR from lParam just as
// for WM_NOTIFY.
#define OCM_NOTIFY (OCM__BASE + WM_NOTIFY)

// The interface of every class with a message map.
class CMessageMap {
 public:
  // The virtual destructor lets an object be deleted through a CMessageMap pointer.
  virtual ~CMessageMap() = default;
  // dwMsgMapID picks the section of the map: 0 is the part after BEGIN_MSG_MAP, and any other
  // value is an ALT_MSG_MAP section. It returns TRUE only when a handler kept bHandled set, and
  // lResult then holds that handler's result.
  virtual BOOL ProcessWindowMessage(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam, LRESULT& lResult,
                                    DWORD dwMsgMapID) = 0;
};

// A map overrides CMessageMap's ProcessWindowMessage in a window class, and is a plain member in
// a mix-in whose map a window chains to; the one macro serves both, so it cannot say `override`,
// and clang's warning about the missing word is turned off for the map alone.
#if defined(__clang__)
#define KV_MSG_MAP_WARNINGS_OFF                                                                   \
  _Pragma("clang diagnostic push") _Pragma("clang diagnostic ignored \"-Winconsistent-missing-override\"")
// Pops the state pushed by KV_MSG_MAP_WARNINGS_OFF, so the warning is on again for code after
// END_MSG_MAP.
#define KV_MSG_MAP_WARNINGS_ON _Pragma("clang diagnostic pop")
#else
#define KV_MSG_MAP_WARNINGS_OFF
#define KV_MSG_MAP_WARNINGS_ON
#endif

// Opens the function body and a switch on the map ID that END_MSG_MAP closes. The theClass
// argument is not used. The (void) casts keep a map that reads none of the parameters from drawing
// unused-variable warnings. The `public:` leaves members declared after the map public.
#define BEGIN_MSG_MAP(theClass)                                                                                   \
 public:                                                                                                           \
  KV_MSG_MAP_WARNINGS_OFF                                                                                          \
  BOOL ProcessWindowMessage(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam, LRESULT& lResult,                  \
                            DWORD dwMsgMapID = 0)                                                                  \
  {                                                                                                                \
    BOOL bHandled = TRUE;                                                                                          \
    (void)hWnd;                                                                                                    \
    (void)uMsg;                                                                                                    \
    (void)wParam;                                                                                                  \
    (void)lParam;                                                                                                  \
    (void)lResult;                                                                                                 \
    (void)bHandled;                                                                                                \
    switch (dwMsgMapID) {                                                                                          \
    case 0:

// The break ends the section before it, so entries in different sections never fall through into
// one another. Entries after this line run only for a call made with this msgMapID.
#define ALT_MSG_MAP(msgMapID) \
  break;                      \
  case msgMapID:

// An ID with no section reaches default. A message that no entry returned on gives FALSE, and
// lResult may still hold the value of a handler that cleared bHandled.
#define END_MSG_MAP() \
  break;              \
  default:            \
    break;            \
    }                 \
    return FALSE;     \
    }                 \
  KV_MSG_MAP_WARNINGS_ON

// bHandled is reset to TRUE before each call, so a FALSE left by an earlier handler does not carry
// over. When this handler clears it, the map goes on to later entries, though lResult has already
// been overwritten.
#define MESSAGE_HANDLER(msg, func)                       \
  if (uMsg == (msg)) {                                   \
    bHandled = TRUE;                                     \
    lResult = func(uMsg, wParam, lParam, bHandled);      \
    if (bHandled)                                        \
      return TRUE;                                       \
  }

// Both ends are inclusive. The handler receives uMsg so that it can tell which message of the
// range came in.
#define MESSAGE_RANGE_HANDLER(msgFirst, msgLast, func)   \
  if (uMsg >= (msgFirst) && uMsg <= (msgLast)) {         \
    bHandled = TRUE;                                     \
    lResult = func(uMsg, wParam, lParam, bHandled);      \
    if (bHandled)                                        \
      return TRUE;                                       \
  }

// Splits WM_COMMAND for the handler: HIWORD(wParam) is the notification code, LOWORD(wParam) the
// control ID and lParam the control's window. For example, wParam 0x00010005 gives code 1 and ID
// 5.
#define ATL_COMMAND_CALL(func)                                                                        \
  {                                                                                                   \
    bHandled = TRUE;                                                                                  \
    lResult = func(HIWORD(wParam), LOWORD(wParam), reinterpret_cast<HWND>(lParam), bHandled);         \
    if (bHandled)                                                                                     \
      return TRUE;                                                                                    \
  }

// Both the ID and the code must match. The static_cast to WORD truncates both arguments to 16
// bits, because only 16 bits of each are carried in wParam.
#define COMMAND_HANDLER(id, code, func)                                                           \
  if (uMsg == WM_COMMAND && LOWORD(wParam) == static_cast<WORD>(id) &&                            \
      HIWORD(wParam) == static_cast<WORD>(code))                                                  \
  ATL_COMMAND_CALL(func)

// Matches the control ID alone, so every notification code from that control reaches the handler.
#define COMMAND_ID_HANDLER(id, func) \
  if (uMsg == WM_COMMAND && LOWORD(wParam) == static_cast<WORD>(id)) ATL_COMMAND_CALL(func)

// Matches the notification code from any control; the handler tells the controls apart by its id
// argument.
#define COMMAND_CODE_HANDLER(code, func) \
  if (uMsg == WM_COMMAND && HIWORD(wParam) == static_cast<WORD>(code)) ATL_COMMAND_CALL(func)

// The ID range is inclusive at both ends. For example, 100 and 102 take the IDs 100, 101 and 102.
#define COMMAND_RANGE_HANDLER(idFirst, idLast, func)                                                    \
  if (uMsg == WM_COMMAND && LOWORD(wParam) >= static_cast<WORD>(idFirst) &&                             \
      LOWORD(wParam) <= static_cast<WORD>(idLast))                                                      \
  ATL_COMMAND_CALL(func)

// Needs both an ID inside the inclusive range and an exact notification code.
#define COMMAND_RANGE_CODE_HANDLER(idFirst, idLast, code, func)                                         \
  if (uMsg == WM_COMMAND && LOWORD(wParam) >= static_cast<WORD>(idFirst) &&                             \
      LOWORD(wParam) <= static_cast<WORD>(idLast) && HIWORD(wParam) == static_cast<WORD>(code))          \
  ATL_COMMAND_CALL(func)

// For WM_NOTIFY, wParam carries the sender's ID, passed here as int, and lParam carries the NMHDR
// header.
#define ATL_NOTIFY_CALL(func)                                                                    \
  {                                                                                              \
    bHandled = TRUE;                                                                             \
    lResult = func(static_cast<int>(wParam), reinterpret_cast<LPNMHDR>(lParam), bHandled);       \
    if (bHandled)                                                                                \
      return TRUE;                                                                               \
  }

// Dereferences lParam. In each NOTIFY_ macro the uMsg test comes first and && stops at it, so the
// header is read only for WM_NOTIFY.
#define ATL_NOTIFY_HEADER() (reinterpret_cast<LPNMHDR>(lParam))

// Needs both the sender ID in idFrom and the notification code in the header to match.
#define NOTIFY_HANDLER(id, cd, func)                                                                          \
  if (uMsg == WM_NOTIFY && ATL_NOTIFY_HEADER()->idFrom == static_cast<UINT_PTR>(id) &&                         \
      ATL_NOTIFY_HEADER()->code == static_cast<UINT>(cd))                                                      \
  ATL_NOTIFY_CALL(func)

// Matches by sender ID alone, taking every notification code from that control.
#define NOTIFY_ID_HANDLER(id, func) \
  if (uMsg == WM_NOTIFY && ATL_NOTIFY_HEADER()->idFrom == static_cast<UINT_PTR>(id)) ATL_NOTIFY_CALL(func)

// Matches by notification code from any sender; the handler reads the sender from the header.
#define NOTIFY_CODE_HANDLER(cd, func) \
  if (uMsg == WM_NOTIFY && ATL_NOTIFY_HEADER()->code == static_cast<UINT>(cd)) ATL_NOTIFY_CALL(func)

// Compares idFrom from the header, not wParam, against an inclusive range.
#define NOTIFY_RANGE_HANDLER(idFirst, idLast, func)                                                           \
  if (uMsg == WM_NOTIFY && ATL_NOTIFY_HEADER()->idFrom >= static_cast<UINT_PTR>(idFirst) &&                    \
      ATL_NOTIFY_HEADER()->idFrom <= static_cast<UINT_PTR>(idLast))                                            \
  ATL_NOTIFY_CALL(func)

// Handlers of reflected notifications, in a child's map.
#define REFLECTED_COMMAND_HANDLER(id, code, func)                                                        \
  if (uMsg == OCM_COMMAND && LOWORD(wParam) == static_cast<WORD>(id) &&                                   \
      HIWORD(wParam) == static_cast<WORD>(code))                                                         \
  ATL_COMMAND_CALL(func)
// The same test as COMMAND_CODE_HANDLER, applied to a WM_COMMAND that a parent has reflected back.
#define REFLECTED_COMMAND_CODE_HANDLER(code, func) \
  if (uMsg == OCM_COMMAND && HIWORD(wParam) == static_cast<WORD>(code)) ATL_COMMAND_CALL(func)
// The header is read only after uMsg has matched OCM_NOTIFY.
#define REFLECTED_NOTIFY_CODE_HANDLER(cd, func) \
  if (uMsg == OCM_NOTIFY && ATL_NOTIFY_HEADER()->code == static_cast<UINT>(cd)) ATL_NOTIFY_CALL(func)

// Chaining: another class's map (a base class, or a member object's) handles what this one
// left, in its default map or an alternate one.
#define CHAIN_MSG_MAP(theChainClass)                                                     \
  {                                                                                      \
    if (theChainClass::ProcessWindowMessage(hWnd, uMsg, wParam, lParam, lResult, 0))    \
      return TRUE;                                                                       \
  }
// The qualified name calls that class's own ProcessWindowMessage without virtual dispatch, so a
// derived window's override is not entered again. The given msgMapID selects the chained class's
// section.
#define CHAIN_MSG_MAP_ALT(theChainClass, msgMapID)                                              \
  {                                                                                             \
    if (theChainClass::ProcessWindowMessage(hWnd, uMsg, wParam, lParam, lResult, msgMapID))    \
      return TRUE;                                                                              \
  }
// Calls through the member object, with this window's hWnd and the same lResult. When the chained
// map returns FALSE, the map goes on, and lResult may still hold what a handler there wrote.
#define CHAIN_MSG_MAP_MEMBER(theChainMember)                                              \
  {                                                                                       \
    if ((theChainMember).ProcessWindowMessage(hWnd, uMsg, wParam, lParam, lResult, 0))   \
      return TRUE;                                                                        \
  }
// Like CHAIN_MSG_MAP_MEMBER, but runs the member's ALT_MSG_MAP section for msgMapID instead of its
// default section.
#define CHAIN_MSG_MAP_ALT_MEMBER(theChainMember, msgMapID)                                       \
  {                                                                                              \
    if ((theChainMember).ProcessWindowMessage(hWnd, uMsg, wParam, lParam, lResult, msgMapID))   \
      return TRUE;                                                                               \
  }

// Reflection: notifications sent to this window go back to the child that sent them.
#define REFLECT_NOTIFICATIONS()                                   \
  {                                                               \
    bHandled = TRUE;                                              \
    lResult = this->ReflectNotifications(uMsg, wParam, lParam, bHandled); \
    if (bHandled)                                                 \
      return TRUE;                                                \
  }
// In a child: reflected messages it does not handle get the default procedure's handling of
// the original message.
#define DEFAULT_REFLECTION_HANDLER()                                                  \
  if (this->DefaultReflectionHandler(hWnd, uMsg, wParam, lParam, lResult))            \
    return TRUE;
// Notifications go on to this window's parent.
#define FORWARD_NOTIFICATIONS()                                             \
  {                                                                         \
    bHandled = TRUE;                                                        \
    lResult = this->ForwardNotifications(uMsg, wParam, lParam, bHandled);   \
    if (bHandled)                                                           \
      return TRUE;                                                          \
  }

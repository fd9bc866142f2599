// Pointer and key input: where it goes, the messages it becomes, key state, double taps.
#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <map>

#include "class_table.h"
#include "kernel/clock.h"
#include "input_queue.h"
#include "internal/user/test_hooks.h"
#include "window_internal.h"

namespace user_detail {
namespace {

// Style bit of a static control that makes it take taps instead of letting them through to what
// lies beneath.
constexpr DWORD kStaticNotify = 0x0100;  // SS_NOTIFY
// Longest gap, in kernel::clock::Now units, between two presses that make a double tap;
// GetDoubleClickTime reports the same value.
constexpr UINT kDoubleTapMs = 500;

// The last press that may start a double tap; a null hwnd means the next press cannot complete
// one.
struct LastTap {
  HWND hwnd = nullptr;
  uint64_t time = 0;
  POINT point{};
};

struct InputState {
  LastTap lastTap;
  // IME result text per input context, read back by CompositionResult; each new text replaces the
  // old one.
  std::map<HIMC, std::u16string> compositions;
};

InputState& input()
{
  // Allocated once and never deleted.
  static InputState* shared = new InputState;
  return *shared;
}

bool Contains(const RECT& rect, POINT point)
{
  // Half-open: the right and bottom edges lie outside. Example: {0,0,10,10} contains (9,9) but not
  // (10,0).
  return point.x >= rect.left && point.x < rect.right && point.y >= rect.top && point.y < rect.bottom;
}

RECT ScreenRectOf(Lock& held, Window& window)
{
  // window.rect is relative to the parent's client origin, so adding that origin gives screen
  // coordinates; a top-level rect is already in screen coordinates.
  POINT origin = window.parent ? ClientOriginOnScreen(held, window.parent) : POINT{0, 0};
  return RECT{window.rect.left + origin.x, window.rect.top + origin.y, window.rect.right + origin.x,
              window.rect.bottom + origin.y};
}

bool LetsTapThrough(Window& window)
{
  // A static control without the notify bit is transparent to taps, so ChildHit skips it and tries
  // later siblings.
  return EqualNoCase(window.cls->name, u"STATIC") && !(window.style & kStaticNotify);
}

HWND ChildHit(Lock& held, Window& window, POINT screen)
{
  // Children are tried in the order of window.children. The first visible one under the point is
  // searched in turn, and its deepest hit wins. A disabled child stops the search, and its parent
  // takes the tap. When no child is hit, the window itself takes it.
  for (HWND childHandle : window.children) {
    auto child = Find(held, childHandle);
    if (!child || !(child->style & WS_VISIBLE) || !Contains(ScreenRectOf(held, *child), screen))
      continue;
    if (child->style & WS_DISABLED)
      return window.handle;
    if (LetsTapThrough(*child))
      continue;
    return ChildHit(held, *child, screen);
  }
  return window.handle;
}

void PushInput(Lock&, ThreadQueue& queue, HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
  // The message is stamped with the clock and the current cursor, and the owning thread is woken
  // to take it.
  queue.input.push_back(MSG{hwnd, message, wParam, lParam, static_cast<DWORD>(kernel::clock::Now()), state().cursor});
  Wake(queue);
}

// The window that key input goes to: the foreground thread's focus, else its active window.
std::shared_ptr<Window> KeyTarget(Lock& held)
{
  auto foreground = state().foreground ? Find(held, state().foreground) : nullptr;
  // With no foreground window, key input goes nowhere and is dropped.
  if (!foreground)
    return nullptr;
  auto& queue = *foreground->queue;
  if (auto focus = queue.focus ? Find(held, queue.focus) : nullptr)
    return focus;
  return queue.active ? Find(held, queue.active) : nullptr;
}

bool IsExtendedKey(UINT key)
{
  // Page Up through Down Arrow, Insert and Delete get the extended-key bit (bit 24) in lParam.
  return (key >= VK_PRIOR && key <= VK_DOWN) || key == VK_INSERT || key == VK_DELETE;
}

void SetKeyDown(UINT key, bool down)
{
  // Each entry keeps bit 7 for down and bit 0 for the toggle, and the key is masked to 0..255. The
  // toggle flips only on a press from up, so repeats leave it alone. Example: 0x00 pressed gives
  // 0x81, released gives 0x01, pressed again gives 0x80.
  BYTE& entry = state().keyState[key & 0xff];
  if (down && !(entry & 0x80))
    entry ^= 0x01;  // toggled on each press
  entry = static_cast<BYTE>(down ? (entry | 0x80) : (entry & ~0x80));
}

bool ClassHasDoubleTaps(Window& window)
{
  return (window.cls->info.style & CS_DBLCLKS) != 0;
}

UINT NonClientMessage(UINT message)
{
  // Down and up map to their non-client forms; every other message becomes WM_NCMOUSEMOVE.
  switch (message) {
  case WM_LBUTTONDOWN: return WM_NCLBUTTONDOWN;
  case WM_LBUTTONUP: return WM_NCLBUTTONUP;
  default: return WM_NCMOUSEMOVE;
  }
}

// Whether key input goes to a shown window whose control id (GetDlgCtrlID) is that one.
bool KeyTargetIsShownControl(Lock& held, int controlId)
{
  auto target = KeyTarget(held);
  // A top-level target counts as control id 0 and a child as its own id. After that, every window
  // from the target up to its top-level window must be visible.
  if (!target || (target->parent ? static_cast<int>(target->id) : 0) != controlId)
    return false;
  for (auto window = target; window; window = window->parent ? Find(held, window->parent) : nullptr)
    if (!(window->style & WS_VISIBLE))
      return false;
  return true;
}

}  // namespace

std::u16string CompositionResult(HIMC context)
{
  Lock held(state().lock);
  auto it = input().compositions.find(context);
  // The result is empty when the context has no stored text.
  return it == input().compositions.end() ? std::u16string() : it->second;
}

HWND HitTest(Lock& held, POINT screen)
{
  // Top-level windows are tried in topLevel order. The first visible one under the point decides:
  // if it is disabled the result is null, otherwise ChildHit finds the deepest child.
  for (HWND top : state().topLevel) {
    auto window = Find(held, top);
    if (!window || !(window->style & WS_VISIBLE) || !Contains(ScreenRectOf(held, *window), screen))
      continue;
    if (window->style & WS_DISABLED)
      return nullptr;
    return ChildHit(held, *window, screen);
  }
  return nullptr;
}

}  // namespace user_detail

using namespace user_detail;

void user_test::InjectPointer(Pointer action, POINT screen)
{
  Lock held(state().lock);
  state().cursor = screen;
  // A down press sets the left button and an up clears it, while a move keeps whatever state the
  // button had.
  SetKeyDown(VK_LBUTTON, action == Pointer::down || (action == Pointer::move && (state().keyState[VK_LBUTTON] & 0x80)));
  // A capture whose window has gone is ignored, and the window under the point takes the input
  // instead.
  HWND capture = state().capture && Find(held, state().capture) ? state().capture : nullptr;
  HWND target = capture ? capture : HitTest(held, screen);
  auto window = target ? Find(held, target) : nullptr;
  if (!window)
    return;
  // Input in a window's frame (where its own scroll bars lie) and input for a gesture on one of
  // its bars come as non-client messages with the screen point: the window's thread asks the
  // window what lies there (WM_NCHITTEST) when it takes the message, unless the bar's capture
  // already says.
  int barHit = BarCaptureHit(held, capture);
  // With capture, only a bar gesture goes non-client. Without capture, any point outside the
  // client rect does.
  bool nonClient = barHit != HTNOWHERE || (!capture && !Contains(ClientRectOnScreen(held, *window), screen));
  POINT origin = ClientOriginOnScreen(held, target);
  // Client coordinates are packed as signed 16-bit values, so a point left of or above the origin
  // is negative. Example: screen (95,40) with origin (100,30) gives x -5, y 10.
  LPARAM lParam = MAKELPARAM(static_cast<WORD>(static_cast<SHORT>(screen.x - origin.x)),
                             static_cast<WORD>(static_cast<SHORT>(screen.y - origin.y)));
  UINT message = WM_MOUSEMOVE;
  WPARAM buttons = (state().keyState[VK_LBUTTON] & 0x80) ? MK_LBUTTON : 0;
  if (action == Pointer::up) {
    message = WM_LBUTTONUP;
  } else if (action == Pointer::down) {
    message = WM_LBUTTONDOWN;
    LastTap& last = input().lastTap;
    uint64_t now = kernel::clock::Now();
    if (nonClient) {
      last.hwnd = nullptr;
    } else if (ClassHasDoubleTaps(*window) && last.hwnd == target && now - last.time <= kDoubleTapMs &&
               std::abs(screen.x - last.point.x) <= GetSystemMetrics(SM_CXDOUBLECLK) / 2 &&
               std::abs(screen.y - last.point.y) <= GetSystemMetrics(SM_CYDOUBLECLK) / 2) {
      message = WM_LBUTTONDBLCLK;
      last.hwnd = nullptr;
    } else {
      last = LastTap{target, now, screen};
    }
    // A tap activates the window's top-level window, unless a window on the way declines it.
    bool declines = false;
    for (auto w = window; w; w = w->parent ? Find(held, w->parent) : nullptr)
      declines = declines || (w->exStyle & WS_EX_NOACTIVATE);
    // Activation is queued only when the top-level window is not already both active on its thread
    // and foreground.
    HWND top = TopLevelOf(held, target);
    auto topWindow = Find(held, top);
    if (!declines && topWindow && (topWindow->queue->active != top || state().foreground != top))
      QueueAction(held, *topWindow->queue, [top] {
        // The action runs later on that window's thread, so it first checks that the window still
        // exists.
        if (IsWindow(top))
          ActivateOnThisThread(top, true);
      });
  }
  if (nonClient)
    PushInput(held, *window->queue, target, NonClientMessage(message), static_cast<WPARAM>(barHit), MAKELPARAM(screen.x, screen.y));
  else
    PushInput(held, *window->queue, target, message, buttons, lParam);
}

void user_test::InjectKey(UINT virtualKey, bool down)
{
  Lock held(state().lock);
  // wasDown is read before the key state changes so that a repeat press can be told from a first
  // one. The key state changes even when no window takes the key.
  bool wasDown = (state().keyState[virtualKey & 0xff] & 0x80) != 0;
  SetKeyDown(virtualKey, down);
  auto target = KeyTarget(held);
  if (!target)
    return;
  // The repeat count is 1. A release sets bits 30 and 31; a repeat press sets bit 30. Example:
  // Delete pressed again while held gives 0x41000001.
  DWORD lParam = 1;
  if (IsExtendedKey(virtualKey))
    lParam |= 1u << 24;
  if (!down)
    lParam |= 0xC0000000u;
  else if (wasDown)
    lParam |= 0x40000000u;  // auto-repeat: the key was already down
  PushInput(held, *target->queue, target->handle, down ? WM_KEYDOWN : WM_KEYUP, virtualKey,
            static_cast<LPARAM>(lParam));
}

HWND user_test::KeyboardTarget()
{
  Lock held(state().lock);
  auto target = KeyTarget(held);
  return target ? target->handle : nullptr;
}

bool user_test::WaitForKeyboardTargetId(int controlId, uint32_t boundMs)
{
  // The deadline is on steady_clock, not on the device clock.
  auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(boundMs);
  Lock held(state().lock);
  // Focus, foreground and visibility change on a thread that runs, under the lock; that thread
  // notifies idleChanged when it next waits, so every change is looked at.
  while (!KeyTargetIsShownControl(held, controlId)) {
    if (state().idleChanged.wait_until(held, deadline) == std::cv_status::timeout)
      return KeyTargetIsShownControl(held, controlId);
  }
  return true;
}

void user_test::InjectCharacter(char16_t character)
{
  Lock held(state().lock);
  auto target = KeyTarget(held);
  if (!target)
    return;
  // Each character arrives as a VK_PACKET press, the WM_CHAR itself, then a VK_PACKET release.
  PushInput(held, *target->queue, target->handle, WM_KEYDOWN, VK_PACKET, 1);
  PushInput(held, *target->queue, target->handle, WM_CHAR, character, 1);
  PushInput(held, *target->queue, target->handle, WM_KEYUP, VK_PACKET, static_cast<LPARAM>(0xC0000001u));
}

void user_test::InjectImeText(const std::u16string& text, UINT composingKey)
{
  // An empty text queues nothing.
  if (text.empty())
    return;
  Lock held(state().lock);
  auto target = KeyTarget(held);
  if (!target)
    return;
  if (target->inputContext) {
    // With an input context, the whole text is stored for CompositionResult. One
    // WM_IME_COMPOSITION carries its last unit and GCS_RESULTSTR, followed by the release of
    // composingKey.
    input().compositions[target->inputContext] = text;
    PushInput(held, *target->queue, target->handle, WM_IME_COMPOSITION, text.back(), GCS_RESULTSTR);
    PushInput(held, *target->queue, target->handle, WM_KEYUP, composingKey, static_cast<LPARAM>(0xC0000001u));
  } else {
    for (char16_t character : text)
      PushInput(held, *target->queue, target->handle, WM_CHAR, character, 1);
  }
}

SHORT GetKeyState(int virtualKey)
{
  Lock held(state().lock);
  BYTE entry = state().keyState[virtualKey & 0xff];
  // The down state is reported as 0x8000 and the toggle as bit 0.
  return static_cast<SHORT>(((entry & 0x80) ? 0x8000 : 0) | (entry & 0x01));
}

SHORT GetAsyncKeyState(int virtualKey)
{
  Lock held(state().lock);
  // Reports only the down state, never the toggle.
  return static_cast<SHORT>((state().keyState[virtualKey & 0xff] & 0x80) ? 0x8000 : 0);
}

UINT GetDoubleClickTime()
{
  return kDoubleTapMs;
}

HWND WindowFromPoint(POINT point)
{
  Lock held(state().lock);
  return HitTest(held, point);
}

HWND ChildWindowFromPoint(HWND parent, POINT point)
{
  Lock held(state().lock);
  auto window = Find(held, parent);
  if (!window)
    return nullptr;
  // The point is in the parent's client coordinates. Only direct children are tried, the first
  // under the point in children order, whether hidden or disabled. A point on no child gives the
  // parent, and a point outside the parent gives null.
  POINT origin = ClientOriginOnScreen(held, parent);
  POINT screen{point.x + origin.x, point.y + origin.y};
  if (!Contains(ScreenRectOf(held, *window), screen))
    return nullptr;
  for (HWND childHandle : window->children) {
    auto child = Find(held, childHandle);
    if (child && Contains(ScreenRectOf(held, *child), screen))
      return childHandle;
  }
  return parent;
}

BOOL GetCursorPos(LPPOINT point)
{
  // A null pointer fails without setting an error.
  if (!point)
    return FALSE;
  Lock held(state().lock);
  *point = state().cursor;
  return TRUE;
}

// Placement, z-order, visibility and enabling, with the platform's notifications.
#include "internal/user/test_hooks.h"
#include "window_internal.h"

using namespace user_detail;

namespace {

// Gives false for a stale or remote handle as well as for a child, because Find returns null for
// those handles.
bool IsTopLevelWindow(Lock& held, HWND hwnd)
{
  auto window = Find(held, hwnd);
  return window && !window->parent;
}

// On the window's own thread.
BOOL PlaceWindow(HWND hwnd, HWND insertAfter, int x, int y, int width, int height, UINT flags)
{
  // The caller's SWP_NOCLIENTSIZE and SWP_NOCLIENTMOVE are dropped because this function works
  // them out itself, after the change, from the old and new client areas.
  WINDOWPOS pos{hwnd, insertAfter, x, y, width, height, flags & ~static_cast<UINT>(SWP_NOCLIENTSIZE | SWP_NOCLIENTMOVE)};
  {
    Lock held(state().lock);
    auto window = Find(held, hwnd);
    if (!window) {
      SetLastError(ERROR_INVALID_WINDOW_HANDLE);
      return FALSE;
    }
    // The show and hide flags are kept only when they change something, so `shown` and `hidden`
    // below mean a real change of visibility.
    bool visible = (window->style & WS_VISIBLE) != 0;
    if (visible)
      pos.flags &= ~static_cast<UINT>(SWP_SHOWWINDOW);
    else
      pos.flags &= ~static_cast<UINT>(SWP_HIDEWINDOW);
    if (window->parent)
      pos.flags |= SWP_NOACTIVATE;  // only top-level windows are activated
    // With SWP_NOMOVE or SWP_NOSIZE, pos takes the current values, so the WM_WINDOWPOSCHANGING
    // handler sees the geometry that will actually apply.
    if (pos.flags & SWP_NOMOVE) {
      pos.x = window->rect.left;
      pos.y = window->rect.top;
    }
    if (pos.flags & SWP_NOSIZE) {
      pos.cx = window->rect.right - window->rect.left;
      pos.cy = window->rect.bottom - window->rect.top;
    }
  }
  // The lock is released because Deliver runs the procedure, which may edit pos. The window is
  // looked up again afterwards because the procedure may have destroyed it.
  if (!(pos.flags & SWP_NOSENDCHANGING))
    Deliver(hwnd, WM_WINDOWPOSCHANGING, 0, reinterpret_cast<LPARAM>(&pos), user_test::sent);
  bool hidden = false;
  bool shown = false;
  bool visibleChange = false;
  bool reordered = false;
  RECT before{};
  {
    Lock held(state().lock);
    auto window = Find(held, hwnd);
    if (!window)
      return FALSE;
    before = ShownBounds(held, *window);
    RECT oldRect = window->rect;
    RECT oldInsets = window->insets;
    if (!(pos.flags & SWP_NOMOVE) || !(pos.flags & SWP_NOSIZE)) {
      // A negative width or height is clamped to zero: x=10 with cx=-5 gives a rect from 10 to 10.
      int cx = pos.cx < 0 ? 0 : pos.cx;
      int cy = pos.cy < 0 ? 0 : pos.cy;
      window->rect = RECT{pos.x, pos.y, pos.x + cx, pos.y + cy};
    }
    if (pos.flags & SWP_FRAMECHANGED)
      window->insets = InsetsFor(window->style, window->exStyle);
    // Inserting a window after itself does nothing. `reordered` compares the sibling list before
    // and after, so a LinkAt that puts the window back in its old place counts as no change.
    if (!(pos.flags & SWP_NOZORDER) && pos.hwndInsertAfter != hwnd) {
      auto& siblings = SiblingList(held, *window);
      std::vector<HWND> order = siblings;
      Unlink(held, *window);
      LinkAt(held, *window, pos.hwndInsertAfter);
      reordered = order != siblings;
      visibleChange = reordered;
    }
    if (pos.flags & SWP_SHOWWINDOW) {
      window->style |= WS_VISIBLE;
      shown = true;
    }
    if (pos.flags & SWP_HIDEWINDOW) {
      window->style &= ~static_cast<DWORD>(WS_VISIBLE);
      hidden = true;
    }
    const RECT& r = window->rect;
    const RECT& in = window->insets;
    // Compares the client area, not the window rectangle. Example: the window moves 2 left while
    // its left inset grows by 2, so the client origin stays put and SWP_NOCLIENTMOVE is set.
    if (r.left + in.left == oldRect.left + oldInsets.left && r.top + in.top == oldRect.top + oldInsets.top)
      pos.flags |= SWP_NOCLIENTMOVE;
    if (r.right - r.left - in.left - in.right == oldRect.right - oldRect.left - oldInsets.left - oldInsets.right &&
        r.bottom - r.top - in.top - in.bottom == oldRect.bottom - oldRect.top - oldInsets.top - oldInsets.bottom)
      pos.flags |= SWP_NOCLIENTSIZE;
    bool moved = r.left != oldRect.left || r.top != oldRect.top || r.right != oldRect.right ||
                 r.bottom != oldRect.bottom || (pos.flags & SWP_FRAMECHANGED);
    visibleChange = visibleChange || moved || shown || hidden;
  }
  // Called with the lock released, as NotifyChanged requires. `before` was taken before any
  // change, so the drawing layer gets the old shown area.
  if (visibleChange)
    NotifyChanged(hwnd, before, reordered);
  Deliver(hwnd, WM_WINDOWPOSCHANGED, 0, reinterpret_cast<LPARAM>(&pos), user_test::sent);
  if (hidden) {
    // The focus leaves a hidden child for its parent; a hidden active window hands the
    // activation (and so the focus) on.
    HWND focus = GetFocus();
    // Only a child hands the focus to its parent. A hidden top-level window loses focus through
    // HandOffActivation.
    if ((GetWindowLongW(hwnd, GWL_STYLE) & WS_CHILD) && focus && (focus == hwnd || IsChild(hwnd, focus)))
      SetFocus(GetParent(hwnd));
    HandOffActivation(hwnd);
  }
  bool activate = false;
  {
    Lock held(state().lock);
    auto window = Find(held, hwnd);
    // Activates only a visible top-level window without WS_EX_NOACTIVATE that either was just
    // shown or is not already its thread's active window. This avoids activating the same window
    // again.
    activate = window && !(pos.flags & SWP_NOACTIVATE) && IsTopLevelWindow(held, hwnd) &&
               (window->style & WS_VISIBLE) && !(window->exStyle & WS_EX_NOACTIVATE) &&
               (shown || window->queue->active != hwnd);
  }
  if (activate)
    ActivateOnThisThread(hwnd, false);
  return TRUE;
}

}  // namespace

BOOL SetWindowPos(HWND hwnd, HWND insertAfter, int x, int y, int width, int height, UINT flags)
{
  LRESULT result = FALSE;
  // PlaceWindow runs on the thread that owns the window. FALSE comes back without a call if the
  // window is gone.
  if (!RunOnOwnerThread(
          hwnd, [&] { return static_cast<LRESULT>(PlaceWindow(hwnd, insertAfter, x, y, width, height, flags)); },
          &result))
    return FALSE;
  return static_cast<BOOL>(result);
}

BOOL MoveWindow(HWND hwnd, int x, int y, int width, int height, BOOL repaint)
{
  return SetWindowPos(hwnd, nullptr, x, y, width, height,
                      SWP_NOZORDER | SWP_NOACTIVATE | (repaint ? 0 : SWP_NOREDRAW));
}

BOOL ShowWindow(HWND hwnd, int command)
{
  LRESULT result = FALSE;
  // Any command other than SW_HIDE counts as showing. The result is the earlier visibility. When
  // visibility would not change, it returns at once without WM_SHOWWINDOW or a placement.
  auto show = [hwnd, command]() -> LRESULT {
    DWORD style = static_cast<DWORD>(GetWindowLongW(hwnd, GWL_STYLE));
    BOOL wasVisible = (style & WS_VISIBLE) != 0;
    bool visible = command != SW_HIDE;
    if (visible == static_cast<bool>(wasVisible))
      return wasVisible;
    Deliver(hwnd, WM_SHOWWINDOW, visible, 0, user_test::sent);
    UINT flags = SWP_NOSIZE | SWP_NOMOVE | (visible ? SWP_SHOWWINDOW : SWP_HIDEWINDOW);
    bool child = (style & WS_CHILD) != 0;
    // Hiding a window, or showing a child, neither activates nor reorders. A top-level window
    // being shown goes to HWND_TOP unless the command is one of the no-activate ones.
    if (!visible || child || command == SW_SHOWNA || command == SW_SHOWNOACTIVATE ||
        command == SW_SHOWMINNOACTIVE)
      flags |= SWP_NOACTIVATE;
    if (!visible || child)
      flags |= SWP_NOZORDER;
    PlaceWindow(hwnd, HWND_TOP, 0, 0, 0, 0, flags);
    return wasVisible;
  };
  if (!RunOnOwnerThread(hwnd, show, &result))
    return FALSE;
  return static_cast<BOOL>(result);
}

BOOL EnableWindow(HWND hwnd, BOOL enable)
{
  LRESULT result = FALSE;
  // Returns whether the window was disabled before. When the state is already as asked, it returns
  // without WM_ENABLE.
  auto change = [hwnd, enable]() -> LRESULT {
    BOOL wasDisabled;
    {
      Lock held(state().lock);
      auto window = Find(held, hwnd);
      if (!window)
        return FALSE;
      wasDisabled = (window->style & WS_DISABLED) != 0;
      if (static_cast<bool>(wasDisabled) == !enable)
        return wasDisabled;
      if (enable)
        window->style &= ~static_cast<DWORD>(WS_DISABLED);
      else
        window->style |= WS_DISABLED;
      // Disabling releases the capture if the window or one of its descendants holds it.
      if (!enable && state().capture && (state().capture == hwnd || IsDescendant(held, hwnd, state().capture)))
        state().capture = nullptr;
    }
    if (!enable) {
      // A disabled window keeps no focus.
      HWND focus = GetFocus();
      if (focus && (focus == hwnd || IsChild(hwnd, focus)))
        SetFocus(nullptr);
    }
    // Sent after the style change, with the lock released, so the handler already sees the new
    // WS_DISABLED state.
    Deliver(hwnd, WM_ENABLE, enable ? TRUE : FALSE, 0, user_test::sent);
    return wasDisabled;
  };
  if (!RunOnOwnerThread(hwnd, change, &result))
    return FALSE;
  return static_cast<BOOL>(result);
}

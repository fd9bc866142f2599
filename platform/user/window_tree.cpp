// The window tree: parents, owners, z-order, look-up by id, class and title.
#include <algorithm>

#include "class_table.h"
#include "window_internal.h"

using namespace user_detail;

// The handle depends only on the process id, so every call within one process returns the same
// value, and it never names a window that Find can resolve.
HWND GetDesktopWindow()
{
  // Index 0 of this process's table, which never holds a window.
  return reinterpret_cast<HWND>(static_cast<uintptr_t>(CurrentProcessId()) << 32);
}

// A child reports its parent. A window with no parent reports its owner only when it has WS_POPUP,
// so an owned top-level window without that style reports null.
HWND GetParent(HWND hwnd)
{
  Lock held(state().lock);
  auto window = Find(held, hwnd);
  if (!window) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return nullptr;
  }
  if (window->parent)
    return window->parent;
  return (window->style & WS_POPUP) ? window->owner : nullptr;
}

// Returns the previous parent, or this process's desktop handle when the window was top-level.
// Passing a desktop handle as the new parent makes the window top-level.
HWND SetParent(HWND hwnd, HWND newParent)
{
  Lock held(state().lock);
  auto window = Find(held, hwnd);
  if (IsDesktopHandle(newParent))
    newParent = nullptr;
  if (!window || (newParent && !Find(held, newParent))) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return nullptr;
  }
  // A window cannot become its own descendant.
  if (newParent && (newParent == hwnd || IsDescendant(held, hwnd, newParent))) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  HWND old = window->parent ? window->parent : GetDesktopWindow();
  // The bounds are captured before the window moves, because NotifyChanged needs the area the
  // window covered at its old place.
  RECT before = ShownBounds(held, *window);
  // Unlinking must come before parent changes, because the sibling list the window sits in depends
  // on its parent.
  Unlink(held, *window);
  window->parent = newParent;
  // A child keeps no owner. A window made top-level keeps whatever owner it had.
  if (newParent)
    window->owner = nullptr;
  LinkAt(held, *window, HWND_TOP);
  bool topLevel = !newParent;
  // NotifyChanged and EnsureProcessListener run after the lock is released. They use only hwnd and
  // topLevel, not the window record.
  held.unlock();
  NotifyChanged(hwnd, before, true);
  if (topLevel)
    EnsureProcessListener();
  return old;
}

HWND GetWindow(HWND hwnd, UINT relation)
{
  Lock held(state().lock);
  // For the desktop, only GW_CHILD is answered, with the first top-level window of this process.
  // Every other relation gives null without setting an error.
  if (IsDesktopHandle(hwnd)) {
    if (relation == GW_CHILD && !state().topLevel.empty())
      return state().topLevel.front();
    return nullptr;
  }
  auto window = Find(held, hwnd);
  if (!window) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return nullptr;
  }
  if (relation == GW_OWNER)
    return window->owner;
  if (relation == GW_CHILD)
    return window->children.empty() ? nullptr : window->children.front();
  // The sibling relations look through the list the window is linked into: its parent's children,
  // or the top-level list.
  auto& list = SiblingList(held, *window);
  auto it = std::find(list.begin(), list.end(), hwnd);
  if (it == list.end())
    return nullptr;
  switch (relation) {
  case GW_HWNDFIRST: return list.front();
  case GW_HWNDLAST: return list.back();
  case GW_HWNDNEXT: return it + 1 == list.end() ? nullptr : *(it + 1);
  case GW_HWNDPREV: return it == list.begin() ? nullptr : *(it - 1);
  // An unknown relation is reported only after the window was found in its sibling list. A window
  // missing from that list gives null with no error.
  default: SetLastError(ERROR_INVALID_PARAMETER); return nullptr;
  }
}

// Neither handle is validated and no error is set: a null parent, or a window that is not below
// it, simply gives FALSE.
BOOL IsChild(HWND parent, HWND hwnd)
{
  Lock held(state().lock);
  return parent && IsDescendant(held, parent, hwnd);
}

HWND GetDlgItem(HWND dialog, int id)
{
  Lock held(state().lock);
  auto window = Find(held, dialog);
  if (!window) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return nullptr;
  }
  // Only direct children are searched, and the first child with the id wins. Child handles that no
  // longer resolve are skipped.
  for (HWND child : window->children)
    if (auto item = Find(held, child); item && static_cast<int>(item->id) == id)
      return child;
  return nullptr;
}

int GetDlgCtrlID(HWND hwnd)
{
  Lock held(state().lock);
  auto window = Find(held, hwnd);
  if (!window) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return 0;
  }
  // A top-level window reports 0 even when it has an id. An invalid handle also gives 0, which
  // only the last error tells apart.
  return window->parent ? static_cast<int>(window->id) : 0;
}

HWND FindWindowW(LPCWSTR className, LPCWSTR windowName)
{
  {
    Lock held(state().lock);
    std::shared_ptr<WindowClass> cls;
    if (className) {
      cls = FindClass(held, className);
      // An atom naming no local class ends the search. A class given by name and not found here
      // falls through to the other processes.
      if (!cls && IS_INTRESOURCE(className))
        return nullptr;
    }
    if (!className || cls) {
      for (HWND top : state().topLevel) {
        auto window = Find(held, top);
        // Windows still being created are skipped. A null class or title matches any window, and
        // titles compare case-insensitively.
        if (window && window->state != WindowState::creating && (!cls || window->cls == cls) &&
            (!windowName || EqualNoCase(window->text, windowName)))
          return top;
      }
    }
  }
  if (className && IS_INTRESOURCE(className))
    return nullptr;  // atoms are this process's own
  // The lock is already released here, so the cross-process search runs without it.
  return FindInOtherProcesses(className, windowName);
}

BOOL EnumWindows(WNDENUMPROC lpEnumFunc, LPARAM lParam)
{
  if (!lpEnumFunc) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  std::vector<HWND> windows;
  {
    Lock held(state().lock);
    for (HWND top : state().topLevel) {
      auto window = Find(held, top);
      if (window && window->state != WindowState::creating)
        windows.push_back(top);
    }
  }
  // Local windows come first, in top-level list order, followed by the other processes' windows.
  // Windows destroyed after the snapshot may still be passed to the function.
  std::vector<HWND> others = TopLevelWindowsOfOtherProcesses();
  windows.insert(windows.end(), others.begin(), others.end());
  // The function runs without the lock held: it may call any window function.
  for (HWND window : windows)
    if (!lpEnumFunc(window, lParam))
      return FALSE;
  return TRUE;
}

DWORD GetWindowThreadProcessId(HWND hwnd, LPDWORD processId)
{
  // A remote handle is answered without the local lock. Its process id is reported as 0 when no
  // thread is known for it.
  if (IsRemoteHandle(hwnd)) {
    DWORD thread = RemoteWindowThread(hwnd);
    if (processId)
      *processId = thread ? ProcessOfHandle(hwnd) : 0;
    return thread;
  }
  Lock held(state().lock);
  auto window = Find(held, hwnd);
  if (!window) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return 0;
  }
  if (processId)
    *processId = CurrentProcessId();
  // A local window's thread is the thread of its message queue; the process is always the current
  // one.
  return window->queue->threadId;
}

// Which windows wait for WM_PAINT and where windows show on the screen. The drawing layer
// marks and clears windows; the queue makes WM_PAINT for them after input and before timers.
#include <algorithm>
#include <atomic>

#include "internal/user/paint_link.h"
#include "window_internal.h"

namespace user_detail {

// Takes the first window in state().windows that is marked for painting, belongs to this queue and
// passes the filter; nullptr when none does. The caller already holds the state lock.
HWND WindowNeedingPaint(Lock& held, ThreadQueue& queue, HWND filter)
{
  for (auto& [generation, window] : state().windows)
    if (window && window->needsPaint && window->queue.get() == &queue && MatchesFilter(held, window->handle, filter))
      return window->handle;
  return nullptr;
}

namespace {

RECT Offset(RECT rect, POINT by)
{
  return RECT{rect.left + by.x, rect.top + by.y, rect.right + by.x, rect.bottom + by.y};
}

// A disjoint or touching pair collapses to the all-zero RECT: {0,0,10,10} and {20,0,30,10} give
// left 20 and right 10, so RECT{} is returned. Intersecting RECT{} with anything stays empty.
RECT Intersect(const RECT& a, const RECT& b)
{
  RECT r{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right), std::min(a.bottom, b.bottom)};
  if (r.right <= r.left || r.bottom <= r.top)
    return RECT{};
  return r;
}

// A window's rect is relative to its parent's client origin; a top-level window's rect is used as
// it stands.
RECT ScreenWindowRect(Lock& held, const Window& window)
{
  POINT origin = window.parent ? ClientOriginOnScreen(held, window.parent) : POINT{0, 0};
  return Offset(window.rect, origin);
}

RECT ScreenClientRect(Lock& held, const Window& window)
{
  RECT outer = ScreenWindowRect(held, window);
  RECT client{outer.left + window.insets.left, outer.top + window.insets.top, outer.right - window.insets.right,
              outer.bottom - window.insets.bottom};
  // Insets wider than the window would invert the rect: outer 0..10 with left and right insets of
  // 8 gives 8..2, clamped to the empty 8..8.
  client.right = std::max(client.left, client.right);
  client.bottom = std::max(client.top, client.bottom);
  return client;
}

// Climbs the parent chain; any ancestor without WS_VISIBLE hides the window, and so does a parent
// handle that no longer resolves.
bool Shown(Lock& held, const Window& window)
{
  for (const Window* w = &window; w;) {
    if (!(w->style & WS_VISIBLE))
      return false;
    if (!w->parent)
      return true;
    auto parent = Find(held, w->parent);
    w = parent.get();
  }
  return false;
}

// Visible siblings in front of the window.
void AddSiblingsAbove(Lock& held, Window& window, std::vector<RECT>& covered)
{
  // The loop stops at the window itself, so only the siblings listed before it are collected, as
  // whole window rects in screen coordinates.
  for (HWND sibling : SiblingList(held, window)) {
    if (sibling == window.handle)
      break;
    auto other = Find(held, sibling);
    if (other && (other->style & WS_VISIBLE))
      covered.push_back(ScreenWindowRect(held, *other));
  }
}

// Clips the rect by each ancestor's client area up to the top level; it ignores visibility and
// overlapping siblings.
RECT VisibleBounds(Lock& held, Window& window, bool clientArea)
{
  RECT visible = clientArea ? ScreenClientRect(held, window) : ScreenWindowRect(held, window);
  for (auto parent = window.parent ? Find(held, window.parent) : nullptr; parent;
       parent = parent->parent ? Find(held, parent->parent) : nullptr)
    visible = Intersect(visible, ScreenClientRect(held, *parent));
  return visible;
}

// Atomic so that NotifyChanged can read it without taking the state lock.
std::atomic<const user_paint::Hooks*> g_hooks{nullptr};

}  // namespace

RECT ShownBounds(Lock& held, Window& window)
{
  return Shown(held, window) ? VisibleBounds(held, window, false) : RECT{};
}

void NotifyChanged(HWND hwnd, const RECT& before, bool reordered)
{
  if (auto hooks = g_hooks.load(); hooks && hooks->changed)
    hooks->changed(hwnd, before, reordered);
}

}  // namespace user_detail

using namespace user_detail;

void user_paint::SetNeedsPaint(HWND hwnd, bool needsPaint)
{
  Lock held(state().lock);
  auto window = Find(held, hwnd);
  // Returning on an unchanged flag keeps paintCount equal to the number of marked windows on the
  // queue. Marking wakes the queue; clearing counts a paint as taken.
  if (!window || window->needsPaint == needsPaint)
    return;
  window->needsPaint = needsPaint;
  window->queue->paintCount += needsPaint ? 1 : -1;
  if (needsPaint)
    Wake(*window->queue);
  else
    window->paintsTaken++;
}

bool user_paint::NeedsPaint(HWND hwnd)
{
  Lock held(state().lock);
  auto window = Find(held, hwnd);
  return window && window->needsPaint;
}

// Fails on an unknown handle and leaves the geometry untouched. The covered list holds the visible
// children, plus the siblings in front of the window and of each of its ancestors.
bool user_paint::GetGeometry(HWND hwnd, bool clientArea, Geometry* geometry)
{
  Lock held(state().lock);
  auto window = Find(held, hwnd);
  if (!window)
    return false;
  geometry->area = clientArea ? ScreenClientRect(held, *window) : ScreenWindowRect(held, *window);
  geometry->visible = VisibleBounds(held, *window, clientArea);
  geometry->shown = Shown(held, *window);
  geometry->covered.clear();
  for (HWND child : window->children) {
    auto other = Find(held, child);
    if (other && (other->style & WS_VISIBLE))
      geometry->covered.push_back(ScreenWindowRect(held, *other));
  }
  for (auto w = window; w; w = w->parent ? Find(held, w->parent) : nullptr)
    AddSiblingsAbove(held, *w, geometry->covered);
  return true;
}

namespace {

// The trees of the top-level windows from the bottom-most up to `last` (all of them when it is
// null or not one of them), each parent before its children.
std::vector<HWND> WindowsFromBottom(Lock& held, HWND last)
{
  std::vector<HWND> result;
  for (auto it = state().topLevel.rbegin(); it != state().topLevel.rend(); ++it) {
    size_t start = result.size();
    result.push_back(*it);
    // Indexing lets the vector grow while it is walked, breadth first: each window's children are
    // appended after it, so a parent always comes before its children.
    for (size_t i = start; i < result.size(); ++i)
      if (auto window = Find(held, result[i]))
        result.insert(result.end(), window->children.begin(), window->children.end());
    if (*it == last)
      break;
  }
  return result;
}

}  // namespace

std::vector<HWND> user_paint::WindowsOfProcess()
{
  Lock held(state().lock);
  return WindowsFromBottom(held, nullptr);
}

std::vector<HWND> user_paint::WindowsOfProcessUpTo(HWND hwnd)
{
  Lock held(state().lock);
  auto window = Find(held, hwnd);
  // Climbs to the top-level ancestor. An unknown handle leaves window null, and every tree is then
  // returned.
  while (window && window->parent)
    window = Find(held, window->parent);
  return WindowsFromBottom(held, window ? window->handle : nullptr);
}

std::vector<HWND> user_paint::WindowAndDescendants(HWND hwnd)
{
  Lock held(state().lock);
  std::vector<HWND> result;
  // An unknown handle gives an empty list; otherwise the same breadth-first order as
  // WindowsFromBottom.
  if (!Find(held, hwnd))
    return result;
  result.push_back(hwnd);
  for (size_t i = 0; i < result.size(); ++i)
    if (auto window = Find(held, result[i]))
      result.insert(result.end(), window->children.begin(), window->children.end());
  return result;
}

void user_paint::SetHooks(const Hooks& hooks)
{
  // Each call copies into this one static object, so the pointer in g_hooks stays valid after the
  // caller's Hooks is gone.
  static Hooks installed;
  installed = hooks;
  g_hooks = &installed;
}

const user_paint::Hooks* user_paint::GetHooks()
{
  return g_hooks.load();
}

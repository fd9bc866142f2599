// The DISPLAYCLASS window: its messages, the stylus and the keys.
#include <cstdlib>
#include <string>

#include "html/controls_module.h"
#include "html/html_viewer.h"
#include "html/view/stylus_press.h"
#include "html_view.h"

namespace {

using kv::html::HtmlView;

// Per-window state: ViewerProc allocates one at WM_NCCREATE, keeps its pointer in the window's
// extra bytes at offset 0, and deletes it at WM_NCDESTROY. The press is sized by the screen DPI.
struct Viewer {
  explicit Viewer(HWND hwnd) : view(hwnd), press(kv::html::ScreenDpi()) {}

  HtmlView view;
  // On a link, a tap follows the link.
  kv::html::StylusPress press;
};

// Returns null before WM_NCCREATE has stored the pointer and after WM_NCDESTROY has cleared it.
// ViewerProc checks for null before it uses the result.
Viewer* ViewerOf(HWND hwnd)
{
  return reinterpret_cast<Viewer*>(GetWindowLongPtrW(hwnd, 0));
}

POINT PointOf(LPARAM lParam)
{
  // GET_X_LPARAM and GET_Y_LPARAM keep the sign, so a point dragged above or left of the window
  // under capture comes out negative instead of as a large unsigned value.
  return POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
}

// Tells the parent that a link is followed. The target is the caller's own copy: the parent may
// change or destroy the viewer while it handles the notification.
void NotifyHotspot(HWND hwnd, const std::u16string& target)
{
  // A viewer without a parent has no one to tell, so the tap or key is dropped.
  HWND parent = GetParent(hwnd);
  if (!parent)
    return;
  NM_HTMLVIEWW info{};
  info.hdr.hwndFrom = hwnd;
  info.hdr.idFrom = static_cast<UINT_PTR>(GetDlgCtrlID(hwnd));
  info.hdr.code = NM_HOTSPOT;
  // The pointer is only valid during the SendMessageW below, which returns only after the parent
  // has handled WM_NOTIFY.
  info.szTarget = target.c_str();
  info.szData = u"";
  SendMessageW(parent, WM_NOTIFY, info.hdr.idFrom, reinterpret_cast<LPARAM>(&info));
}

void PointerDown(HWND hwnd, Viewer& viewer, POINT at)
{
  // SetFocus sends WM_KILLFOCUS and WM_SETFOCUS synchronously, and their handlers may destroy this
  // window and with it the viewer. The IsWindow test leaves before the freed viewer is touched.
  if (GetFocus() != hwnd)
    SetFocus(hwnd);
  if (!IsWindow(hwnd))
    return;
  SetCapture(hwnd);
  // The press records where it began, the scroll position at that moment and the link under the
  // point. LinkAt gives a negative value when the point is on no link, as the checks elsewhere
  // show.
  viewer.press.Down(at, viewer.view.ScrollPos(), viewer.view.LinkAt(at));
}

void PointerMove(Viewer& viewer, POINT at)
{
  // The press decides whether this move scrolls. When Move yields a position, the view scrolls to
  // it; otherwise nothing changes.
  if (std::optional<int> scroll = viewer.press.Move(at))
    viewer.view.ScrollTo(*scroll);
}

void PointerUp(HWND hwnd, Viewer& viewer, POINT at)
{
  const int link = viewer.press.Up(viewer.view.LinkAt(at));  // before the capture goes, which cancels a press
  if (GetCapture() == hwnd)
    ReleaseCapture();
  // A negative index means the press did not end as a tap on a link, so nothing is followed.
  if (link < 0)
    return;
  // The tapped link takes the keyboard focus first, so a later Return follows the same link.
  viewer.view.FocusLink(link);
  NotifyHotspot(hwnd, viewer.view.TargetOf(link));
}

// Returns true when the key was consumed. False sends the message on to DefWindowProcW through
// Handle.
bool KeyDown(HWND hwnd, Viewer& viewer, WPARAM key)
{
  switch (key) {
  case VK_UP: viewer.view.MoveFocus(false); return true;
  case VK_DOWN: viewer.view.MoveFocus(true); return true;
  case VK_PRIOR: viewer.view.ScrollBy(SB_PAGEUP); return true;
  case VK_NEXT: viewer.view.ScrollBy(SB_PAGEDOWN); return true;
  case VK_RETURN:
    // With no focused link, Return is left to the default handling.
    if (viewer.view.FocusedLink() < 0)
      return false;
    NotifyHotspot(hwnd, viewer.view.FocusedTarget());
    return true;
  default: return false;
  }
}

LRESULT Handle(HWND hwnd, Viewer& viewer, UINT message, WPARAM wParam, LPARAM lParam)
{
  switch (message) {
  case DTM_ADDTEXTW:
    // A null text pointer is skipped, yet the message still returns TRUE. A nonzero wParam reaches
    // Append as true.
    if (lParam)
      viewer.view.Append(reinterpret_cast<LPCWSTR>(lParam), wParam != 0);
    return TRUE;
  case DTM_ENDOFSOURCE:
    viewer.view.EndOfSource();
    return TRUE;
  case DTM_NAVIGATE:
    // The press is dropped before the content changes, so a press begun on the old content cannot
    // end as a tap on the new content.
    viewer.press.Cancel();
    // Returns FALSE for a null pointer; otherwise the result of Navigate as TRUE or FALSE.
    return lParam && viewer.view.Navigate(reinterpret_cast<LPCWSTR>(lParam));
  case DTM_CLEAR:
    viewer.press.Cancel();
    viewer.view.Clear();
    return TRUE;
  case WM_SIZE:
    viewer.view.Resize();
    return 0;
  case WM_ERASEBKGND:
    return 1;  // the paint fills the background
  case WM_PAINT: {
    PAINTSTRUCT paint;
    HDC dc = BeginPaint(hwnd, &paint);
    viewer.view.Paint(dc, paint.rcPaint);
    EndPaint(hwnd, &paint);
    return 0;
  }
  case WM_VSCROLL:
    // LOWORD(wParam) is the scroll-bar request code, from the same SB_ set that KeyDown passes for
    // Page Up and Page Down.
    viewer.view.ScrollBy(LOWORD(wParam));
    return 0;
  case WM_LBUTTONDOWN:
    PointerDown(hwnd, viewer, PointOf(lParam));
    return 0;
  case WM_MOUSEMOVE:
    PointerMove(viewer, PointOf(lParam));
    return 0;
  case WM_LBUTTONUP:
    PointerUp(hwnd, viewer, PointOf(lParam));
    return 0;
  case WM_CAPTURECHANGED:
    // Losing the capture to another window, or through the ReleaseCapture in PointerUp, ends any
    // press. A button-up that comes later then follows no link.
    viewer.press.Cancel();
    return 0;
  case WM_KEYDOWN:
    if (KeyDown(hwnd, viewer, wParam))
      return 0;
    // Keys that KeyDown did not take fall through to DefWindowProcW.
    break;
  case WM_GETDLGCODE: {
    // Arrows always; Return too while a link has the focus, to follow it.
    auto* msg = reinterpret_cast<const MSG*>(lParam);
    // The message pointer may be null when the dialog manager asks without a particular message;
    // that case asks for arrows only.
    const bool follows = msg && msg->message == WM_KEYDOWN && msg->wParam == VK_RETURN && viewer.view.FocusedLink() >= 0;
    return DLGC_WANTARROWS | (follows ? DLGC_WANTMESSAGE : 0);
  }
  case WM_SETFOCUS:
  case WM_KILLFOCUS:
    InvalidateRect(hwnd, nullptr, FALSE);  // the focused link's rectangle shows only with the focus
    return 0;
  default:
    break;
  }
  return DefWindowProcW(hwnd, message, wParam, lParam);
}

}  // namespace

// Owns the Viewer's life: it creates the Viewer on WM_NCCREATE, hands every other message to
// Handle while the Viewer exists, and frees it on WM_NCDESTROY.
LRESULT CALLBACK kv::html::ViewerProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
  if (message == WM_NCCREATE)
    SetWindowLongPtrW(hwnd, 0, reinterpret_cast<LONG_PTR>(new Viewer(hwnd)));
  Viewer* viewer = ViewerOf(hwnd);
  // Messages that come before WM_NCCREATE, or after the slot is cleared, find no viewer and get
  // only the default handling.
  if (!viewer)
    return DefWindowProcW(hwnd, message, wParam, lParam);
  if (message == WM_NCDESTROY) {
    // The slot is cleared before the delete, so any message that arrives during the rest of the
    // teardown sees null rather than freed memory.
    SetWindowLongPtrW(hwnd, 0, 0);
    delete viewer;
    return DefWindowProcW(hwnd, message, wParam, lParam);
  }
  return Handle(hwnd, *viewer, message, wParam, lParam);
}

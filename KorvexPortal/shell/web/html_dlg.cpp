/*
 * Implements the HTML dialog, whose gateway pages drive it through their scripts. A submit to the
 * gateway is cancelled in BeforeNavigate2. The page's beforeSubmit answer then chooses between
 * loading the result as a page (NavigatePost) and sending it as a request (PostRequest), which a
 * posted message carries out. On DocumentComplete, the page's clientMenu and clientError answers
 * build the soft keys or pick the error, and a good page is shown by another posted message. The
 * session cookie is read at init and read again on activation after a login error marked it stale.
 */
#include "html_dlg.h"

#include "app_services.h"
#include "html_ids.h"
#include "log_writer.h"
#include "message_box_types.h"
#include "payment_service.h"
#include "web_text.h"

namespace {

constexpr const WCHAR* kLoadFailedText = u"连接服务器失败，请稍后再试";
constexpr const WCHAR* kUnavailableText = u"当前服务不可用，请稍候重试";
constexpr const WCHAR* kBadMenuText = u"获取数据格式错误";
// Menu command ids: the left key's popup uses 133 to 142, and the right key's uses 143 to 153; an
// id at or below kLeftLast belongs to the left key.
constexpr int kLeftBase = 133;
constexpr int kRightBase = 143;
constexpr int kLeftLast = 142;

}  // namespace

CHtmlDlg::CHtmlDlg() = default;

CHtmlDlg::~CHtmlDlg()
{
  for (HMENU& menu : m_hKeyMenus)
    if (menu)
      ::DestroyMenu(std::exchange(menu, nullptr));
}

int CHtmlDlg::GetTemplateId(int)
{
  return IDD_HTML_PAGE;
}

int CHtmlDlg::GetSoftKey1Id()
{
  return IDC_HTML_LEFTKEY;
}

int CHtmlDlg::GetSoftKey2Id()
{
  return IDC_HTML_RIGHTKEY;
}

int CHtmlDlg::GetCenterKeyId()
{
  return IDC_HTML_CENTER;
}

LRESULT CHtmlDlg::OnInitDialog(UINT, WPARAM wParam, LPARAM lParam, BOOL&)
{
  // Unlike the embedded browser dialog, this one has no status bar.
  if (!InitBrowserPage(wParam, lParam, false))
    return FALSE;
  // The template is the main window's: the dialog's own title, never the program's.
  SetWindowText(u"生活缴费");
  m_left.clear();
  m_right.clear();
  m_bHtmlMode = true;
  ReadSessionCookie();
  return FALSE;
}

void CHtmlDlg::ReadSessionCookie()
{
  GetGatewaySessionCookie(m_strSessionCookie);
  m_bCookieStale = false;
}

LRESULT CHtmlDlg::OnActivate(UINT, WPARAM wParam, LPARAM, BOOL& bHandled)
{
  // Rereads only on activation after a stale mark. bHandled FALSE lets the base also handle
  // WM_ACTIVATE.
  if (LOWORD(wParam) != WA_INACTIVE && m_bCookieStale)
    ReadSessionCookie();
  bHandled = FALSE;
  return 0;
}

void CHtmlDlg::NavigatePost(const CStringW& url, const CStringW& extra, HWND parent)
{
  if (!m_hWnd || !::IsWindow(m_hWnd)) {
    m_bShownByLoad = true;
    // Unlike LoadPage, a failed creation ends the call silently, and the window is not brought to
    // the foreground.
    if (!CreateFromTemplate(parent, 0))
      return;
  }
  if (!PostPage(url, extra)) {
    HideWaitBox();
    Close();
    ShowBox(kLoadFailedText, KV_BOX_ERROR);
  }
}

bool CHtmlDlg::OnBeforeNavigate(const CStringW& url, const std::string& postData)
{
  // The dialog's own loads, and pages of other hosts, go on as they are.
  if (IsNavigating() || !IsGatewayPage(url))
    return false;
  m_strUrl = url;
  // m_strUrl is updated, but an address with a fragment is cancelled with nothing else done.
  if (url.Find(u'#') >= 0)
    return true;
  // The form's body as the page encoded it: its bytes are sent on unchanged.
  m_strPostData = FromUtf8(postData);
  FitBrowserFull();
  CStringW answer;
  // A failed call keeps the previous modes. For example, "JSON" lowercases to "json", which means
  // request mode with close-after-pay. "json1" means request mode without close-after-pay, and
  // "html" means page mode.
  if (SUCCEEDED(CallPageFunction(u"beforeSubmit", answer))) {
    answer.MakeLower();
    m_bHtmlMode = answer.Find(u"json") < 0;
    m_bCloseAfterPay = !m_bHtmlMode && answer.Find(u"1") < 0;
  }
  // Performed once the browser's event has returned.
  PostMessage(WM_KV_PERFORM_NAVIGATION);
  return true;
}

LRESULT CHtmlDlg::OnPerformNavigation(UINT, WPARAM, LPARAM, BOOL&)
{
  // In page mode the captured form body is reposted as the extra part of the dialog's own page
  // load.
  if (m_bHtmlMode)
    NavigatePost(m_strUrl, m_strPostData, nullptr);
  else
    PostRequest(m_strUrl, m_strPostData);
  return 0;
}

LRESULT CHtmlDlg::OnShowPage(UINT, WPARAM, LPARAM, BOOL&)
{
  ShowDialog(GetParent(), 0, FALSE, TRUE);
  return 0;
}

void CHtmlDlg::OnDocumentComplete(const CStringW& url)
{
  CStringW error = kLoadFailedText;
  CStringW title;
  bool good = false;
  // An empty address or no title leaves the load-failed text and a bad result.
  if (!url.IsEmpty() && GetDocumentTitle(title)) {
    SetTitle(title, TRUE);
    if (!title.IsEmpty())
      SetWindowText(title);
    if (!title.IsEmpty()) {
      CStringW menu = kBadMenuText;
      CStringW pageError;
      CStringW answer;
      if (SUCCEEDED(CallPageFunction(u"clientMenu", answer)))
        menu = answer;
      if (SUCCEEDED(CallPageFunction(u"clientError", answer)))
        pageError = answer;
      // The menu is built even when the page is not good, from the bad-menu text when clientMenu
      // fails.
      good = PageHasFunction(u"clientMenu") && !PageHasFunction(u"clientError");
      BuildSoftKeys(menu);
      error = pageError.IsEmpty() ? CStringW(kUnavailableText) : pageError;
    }
  }
  // Read before it is cleared, so the branches below know whether this load made the dialog.
  bool firstLoad = m_bShownByLoad;
  m_bShownByLoad = false;
  HideWaitBox();
  if (good) {
    PostMessage(WM_KV_HTML_SHOW_PAGE);
    return;
  }
  // An error that asks the user to log in again marks the cookie stale, so the next activation
  // rereads it.
  if (error.Find(u"重新登录") >= 0) {
    ShowBox(error, KV_BOX_ERROR);
    m_bCookieStale = true;
    if (CKorvexPortalApp* app = GetKorvexPortalApp()) {
      app->SetUserName(CStringW());
      app->SetGreeting(CStringW());
      app->ShowLoginDlg(5);
    }
    if (firstLoad)
      Close();
    return;
  }
  // Only the default unavailable text empties the right menu, which turns that key into a plain
  // back key.
  if (error == kUnavailableText) {
    m_right.clear();
    SetKeyEntries(1, m_right);
  }
  ShowBox(error, KV_BOX_ERROR);
  // A first load that failed leaves nothing to show: the user is back where they were.
  if (firstLoad)
    Close();
  else
    FocusBrowser();
}

void CHtmlDlg::BuildSoftKeys(const CStringW& menuText)
{
  ParseClientMenu(menuText, m_left, m_right);
  SetKeyEntries(0, m_left);
  SetKeyEntries(1, m_right);
}

void CHtmlDlg::SetKeyEntries(int key, const std::vector<ClientMenuEntry>& entries)
{
  CSkinSoftKey& softKey = key == 0 ? m_softKey1 : m_softKey2;
  HMENU& menu = m_hKeyMenus[key];
  CStringW text = entries.empty() ? CStringW(u"返回") : entries.size() == 1 ? entries[0].name : CStringW(u"菜单");
  HMENU popup = nullptr;
  // A popup exists only for two or more entries. Entries beyond the id range are dropped, leaving
  // at most 10 on the left and 11 on the right.
  if (entries.size() >= 2) {
    popup = ::CreatePopupMenu();
    int base = key == 0 ? kLeftBase : kRightBase;
    int last = key == 0 ? kLeftLast : 153;
    for (size_t i = 0; i < entries.size() && base + static_cast<int>(i) <= last; ++i)
      ::AppendMenuW(popup, MF_STRING, static_cast<UINT_PTR>(base + i), entries[i].name);
  }
  // Fewer than two entries hand the key a null menu.
  if (softKey.m_hWnd)
    softKey.SetMenu(popup, -1);
  // The old menu is destroyed only after the key has taken the new one.
  if (menu)
    ::DestroyMenu(menu);
  menu = popup;
  // The other key's text is passed as null, so only this key's text changes.
  SetSoftKeyTexts(key == 0 ? text.GetString() : nullptr, key == 1 ? text.GetString() : nullptr, TRUE);
}

LRESULT CHtmlDlg::OnMenuCommand(WORD, WORD id, HWND, BOOL&)
{
  bool left = id <= kLeftLast;
  const std::vector<ClientMenuEntry>& entries = left ? m_left : m_right;
  size_t index = static_cast<size_t>(id - (left ? kLeftBase : kRightBase));
  const ClientMenuEntry* entry = nullptr;
  // A single entry is taken for any id, provided it has an action; an empty list or an
  // out-of-range index finds no entry.
  if (entries.size() >= 2 && index < entries.size())
    entry = &entries[index];
  else if (entries.size() == 1 && !entries[0].action.IsEmpty())
    entry = &entries[0];
  if (!entry) {
    Close();
    return 0;
  }
  // A negative type sets neither mode flag.
  m_bHtmlMode = entry->type > 0;
  m_bCloseAfterPay = entry->type == 0;
  if (entry->action == u"gotodesktop") {
    Close();
    return 0;
  }
  CStringW action = entry->action;
  CStringW ignored;
  // Calls the page function named by the entry's action, and its answer is not used.
  CallPageFunction(action, ignored);
  return 0;
}

LRESULT CHtmlDlg::OnWaitCancelled(UINT, WPARAM, LPARAM, BOOL&)
{
  StopBrowser();
  // Closes only a dialog that the cancelled load itself created.
  if (m_bShownByLoad)
    Close();
  return 0;
}

void CHtmlDlg::Close()
{
  if (m_hWnd && ::IsWindow(m_hWnd))
    CloseDialog(IDCANCEL, TRUE);
}

void CHtmlDlg::OnBrowserClosing()
{
  // m_pResult is released under m_lock before the control is released.
  std::lock_guard<std::mutex> guard(m_lock);
  m_pResult.reset();
}

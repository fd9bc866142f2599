/*
 * Implements the embedded browser dialog's page side. LoadPage makes the dialog when it has no
 * window and posts the page behind the wait box. The browser's events then show the page, catch
 * the session-timeout page and turn trade links into a posted trade query. On opening, the payment
 * service's session cookie is read into m_strSessionCookie and handed to the gateway's pages. Both
 * soft keys only hide the dialog and stop the page, so a later LoadPage reuses the same window.
 */
#include "embed_browser_dlg.h"

#include "app_services.h"
#include "browser_ids.h"
#include "message_box_types.h"
#include "payment_service.h"
#include "shell_ids.h"
#include "web_text.h"

namespace {

constexpr const WCHAR* kLoadFailedText = u"连接服务器失败，请稍后再试";
constexpr const WCHAR* kSessionTimeoutText = u"登录超时，请重新登录。";

}  // namespace

CEmbedBrCtlDlg::CEmbedBrCtlDlg() = default;

CEmbedBrCtlDlg::~CEmbedBrCtlDlg() = default;

int CEmbedBrCtlDlg::GetTemplateId(int)
{
  return IDD_EMBED_BROWSER;
}

int CEmbedBrCtlDlg::GetSoftKey1Id()
{
  return IDC_BROWSER_LEFTKEY;
}

int CEmbedBrCtlDlg::GetSoftKey2Id()
{
  return IDC_BROWSER_RIGHTKEY;
}

int CEmbedBrCtlDlg::GetCenterKeyId()
{
  return IDC_DIALOG_CENTER;
}

LRESULT CEmbedBrCtlDlg::OnInitDialog(UINT, WPARAM wParam, LPARAM lParam, BOOL&)
{
  // False means the window went away during the base's initialisation, so nothing more touches it.
  if (!InitBrowserPage(wParam, lParam, true))
    return FALSE;
  SetTitle(m_strCaption, TRUE);
  // The gateway's session goes with the pages, whatever page the opener loads.
  if (CKorvexPortalApp* app = GetKorvexPortalApp(); app && app->GetPaymentService()) {
    app->GetPaymentService()->GetSessionCookie(m_strSessionCookie);
    // An empty cookie sets nothing, so the session already in the jar stays as it is.
    if (!m_strSessionCookie.IsEmpty())
      SetGatewaySessionCookie(m_strSessionCookie);
  }
  // FALSE from WM_INITDIALOG leaves the focus unset; the browser takes it once the document
  // completes.
  return FALSE;
}

void CEmbedBrCtlDlg::LoadPage(const CStringW& url, const CStringW& extra, HWND parent)
{
  if (!m_hWnd || !::IsWindow(m_hWnd)) {
    // Marks that this load made the dialog, so a cancelled wait hides it again in OnWaitCancelled.
    m_bShownByLoad = true;
    if (ShowDialog(parent, 0, FALSE, TRUE) == 0)
      return;
  }
  ::SetForegroundWindow(m_hWnd);

  bool loaded = PostPage(url, extra);
  // Set after the post whatever its outcome; the next NavigateComplete clears it.
  m_bNavigated = true;
  // The dialog hides before the error box, so the box stands over whatever lay beneath.
  if (!loaded) {
    HideWaitBox();
    ShowWindow(SW_HIDE);
    ShowBox(kLoadFailedText, KV_BOX_ERROR);
  }
}

void CEmbedBrCtlDlg::SetBackKeys()
{
  SetSoftKeyTexts(u"返回", u"", TRUE);
  if (HWND right = GetDlgItem(IDC_BROWSER_RIGHTKEY))
    ::EnableWindow(right, FALSE);
}

void CEmbedBrCtlDlg::OnDocumentComplete(const CStringW&)
{
  HideWaitBox();
  ShowWindow(SW_SHOW);
  m_bShownByLoad = false;
  FocusBrowser();
}

void CEmbedBrCtlDlg::OnNavigateComplete(const CStringW& url)
{
  m_bNavigated = false;
  // Any address other than the session-timeout page ends here.
  if (!ContainsAfterStart(url, u"korvex_session_invalid.htm"))
    return;
  CKorvexPortalApp* app = GetKorvexPortalApp();
  ShowBox(kSessionTimeoutText, KV_BOX_INFO);
  // Posting the right key's command runs OnRightKey after this event returns: the parent gets
  // m_nRightKeyMessage, and the page stops and hides.
  PostMessage(WM_COMMAND, MAKEWPARAM(IDC_BROWSER_RIGHTKEY, 0), 1);
  if (app) {
    app->SetUserName(CStringW());
    app->SetGreeting(CStringW());
    app->ShowLoginDlg(5);
  }
}

bool CEmbedBrCtlDlg::OnBeforeNavigate(const CStringW& url, const std::string&)
{
  int link = url.Find(u"trade_pay.do?korvex_trade_no=");
  // Not found gives -1, and a match at index 0 also passes, so only an address with text before
  // the trade path is intercepted.
  if (link <= 0)
    return false;
  // Nothing of an earlier link is kept.
  m_strTradeNo = ValueAfterKey(url, u"korvex_trade_no=", link);
  m_strReturnUrl.Empty();
  m_pReturnPage.Release();
  if (ContainsAfterStart(url, u"return_url=")) {
    // During the dialog's own Navigate no page is kept, so OnTradePayResult loads the return
    // address itself.
    if (!IsNavigating())
      m_pReturnPage = GetPageDocument();
    // Escaped twice in the link; its bytes are in the page's character set.
    UINT codePage = CodePageOfCharset(GetDocumentCharset());
    // For example, "%25E5" becomes "%E5" and then the byte 0xE5, which is read in the page's code
    // page.
    CStringW returnUrl = UnescapeInCodePage(UnescapeInCodePage(ValueAfterKey(url, u"return_url="), codePage), codePage);
    m_strReturnUrl = ResolveAgainst(url, returnUrl);
  }
  // Posted so the query runs after BeforeNavigate2 returns; returning true cancels the link, so
  // trade_pay.do is never requested.
  PostMessage(WM_KV_QUERY_TRADE);
  return true;
}

void CEmbedBrCtlDlg::LeavePage(UINT message)
{
  // A zero message posts nothing to the parent.
  if (message)
    ::PostMessageW(GetParent(), message, 0, 0);
  StopBrowser();
  ShowWindow(SW_HIDE);
}

LRESULT CEmbedBrCtlDlg::OnLeftKey(WORD, WORD, HWND, BOOL&)
{
  LeavePage(m_nLeftKeyMessage);
  return 0;
}

LRESULT CEmbedBrCtlDlg::OnRightKey(WORD, WORD, HWND, BOOL&)
{
  LeavePage(m_nRightKeyMessage);
  return 0;
}

LRESULT CEmbedBrCtlDlg::OnWaitCancelled(UINT, WPARAM, LPARAM, BOOL&)
{
  // The first load given up: the page stops and the dialog it made goes out of sight.
  StopBrowser();
  // A dialog that was already showing stays in sight, with its page stopped.
  if (m_bShownByLoad)
    ShowWindow(SW_HIDE);
  return 0;
}

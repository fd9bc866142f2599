// The embedded browser's trade road: the intercepted trade is queried, the trade pay dialog opens
// on the answer, and the page's return address is loaded after the payment.
#include "JSonHelper.h"
#include "app_services.h"
#include "browser_ids.h"
#include "embed_browser_dlg.h"
#include "gateway_address.h"
#include "http_client.h"
#include "http_result.h"
#include "json/streaming_writer.h"
#include "log_writer.h"
#include "message_box_types.h"
#include "net_transport.h"
#include "payment_service.h"
#include "resource_values.h"

namespace {

// Statuses returned by OnSessionResult: 100 opens the trade pay dialog, and 200 hides the page.
constexpr int kStatusSuccess = 100;
constexpr int kStatusSessionEnded = 200;

// Gives a member as text: a string as it is, an integer in decimal (77 becomes "77"), and a
// missing key or any other type as empty.
CStringW TextOf(const CResponseMap& reply, const WCHAR* key)
{
  JsonParserValue value;
  if (!reply.GetValue(key, value))
    return CStringW();
  if (value.type == kJsonString)
    return CStringW(value.text);
  if (value.type == kJsonInteger) {
    CStringW number;
    number.Format(u"%d", value.integer);
    return number;
  }
  return CStringW();
}

}  // namespace

// Sends a queryTradeDetail request carrying the JoinPair client id and the trade number taken from
// the link. The wait box stays up, and the outcome comes back to this window as
// WM_KV_SERVICE_DONE.
LRESULT CEmbedBrCtlDlg::OnQueryTrade(UINT, WPARAM, LPARAM, BOOL&)
{
  CKorvexPortalApp* app = GetKorvexPortalApp();
  // Without the app nothing is sent and no wait box shows.
  if (!app)
    return 0;
  CStringW clientId;
  app->JoinPair(clientId);
  CJsonWriter writer;
  writer.BeginObject(u"operationType", u"queryTradeDetail", false);
  writer.AddMember(u"clientID", clientId, true);
  writer.AddMember(u"tradeNO", m_strTradeNo, true);
  writer.EndObject();
  app->SendRequestAndWait(m_hWnd, WM_KV_SERVICE_DONE, GetGatewayUrl(kGatewayRequestPath), writer.GetText(),
                          LoadResourceString(IDS_BROWSER_TRADE_WAIT), KV_BOX_WAIT, -1);
  return 0;
}

LRESULT CEmbedBrCtlDlg::OnTradeQueried(UINT, WPARAM wParam, LPARAM lParam, BOOL&)
{
  auto result = static_cast<HttpResult>(wParam);
  CStringW text;
  if (auto* slot = reinterpret_cast<HttpReplySlot*>(lParam)) {
    text = slot->text;
    // The text is copied before busy drops to 0, which frees the slot for reuse. The slot is not
    // read after that, and it is freed even when the app is gone.
    InterlockedExchange(&slot->busy, 0);
  }
  CKorvexPortalApp* app = GetKorvexPortalApp();
  if (!app)
    return 0;
  // On a transport failure the reply's own text is shown if it has any, else the network error
  // text, in a self-closing error box.
  if (result != kHttpOk) {
    WRITE_LOG_ENTRY(u"queryTradeDetail %d", static_cast<int>(result));
    HideWaitBox();
    if (text.IsEmpty())
      GetNetErrorText(result, text);
    app->ShowMessageBox(::GetActiveWindow(), text, CStringW(), KV_BOX_SELF_CLOSING | KV_BOX_ERROR, FALSE, SW_HIDE);
    return 0;
  }
  CResponseMap reply;
  if (!reply.Parse(text)) {
    // Never silent: the user learns that the trade could not be fetched.
    WRITE_LOG_ENTRY(u"queryTradeDetail reply not parsable");
    HideWaitBox();
    ShowBox(kServerConnectionErrorText, KV_BOX_ERROR);
    return 0;
  }
  // OnSessionResult reads the status from the parsed reply; the three branches below decide what
  // the user sees.
  int status = app->OnSessionResult(reply);
  if (status == kStatusSuccess) {
    OpenTradePay(reply, status);
  } else if (status == kStatusSessionEnded) {
    // The page hides when the session has ended.
    ShowWindow(SW_HIDE);
  } else {
    WRITE_LOG_ENTRY(u"queryTradeDetail status %d", status);
    // The generic error box shows only when the reply carries no memo.
    if (TextOf(reply, u"memo").IsEmpty())
      ShowBox(kServerConnectionErrorText, KV_BOX_ERROR);
  }
  // Reached by all three status branches, so no wait box is left up after a parsed reply.
  HideWaitBox();
  return 0;
}

void CEmbedBrCtlDlg::OpenTradePay(const CResponseMap& reply, int status)
{
  CKorvexPortalApp* app = GetKorvexPortalApp();
  // Cleared first, so nothing of an earlier trade carries over into this one.
  ClearTradePayParams(m_params);
  m_params.reserved0 = status;
  m_params.reserved1 = 1;
  m_params.reservedText0 = TextOf(reply, u"rsaPK");
  m_params.reservedText1 = TextOf(reply, u"rsaTS");
  // The reply's rsaPK and rsaTS are handed to the payment service before the dialog opens on them.
  if (CPaymentService* service = app->GetPaymentService())
    service->SetSession(m_params.reservedText0, m_params.reservedText1);
  m_params.tradeNo = TextOf(reply, u"tradeNO");
  m_params.counterparty = TextOf(reply, u"sellerName");
  m_params.goodsName = TextOf(reply, u"goodsName");
  m_params.from = TextOf(reply, u"tradeType");
  m_params.totalPayable = TextOf(reply, u"payMoney");
  m_params.couponAvailable = TextOf(reply, u"supportedByCoupon");
  m_params.couponAmount = TextOf(reply, u"couponAmount");
  m_params.availableBalance = TextOf(reply, u"balance");
  m_params.extraText = TextOf(reply, u"memo");
  // The payer's name and greeting come from the app, not from the reply.
  m_params.accountName = app->GetUserName();
  m_params.signature = app->GetGreeting();
  m_params.instantTransfer = 0;
  m_params.kind = kTradePayTrade;

  OpenTradePayDialog();
}

LRESULT CEmbedBrCtlDlg::OnTradePayResult(UINT, WPARAM, LPARAM, BOOL&)
{
  CloseTradePay();
  // Moving the page out leaves m_pReturnPage null on every path below, so a later result cannot go
  // through this page again.
  CComPtr<IHTMLDocument2> page = std::move(m_pReturnPage);
  // Without a return address the page stays as it is.
  if (m_strReturnUrl.IsEmpty())
    return 0;
  // The dialog's own load named the address, so the dialog loads it with a GET, since no body is
  // given.
  if (!page) {
    Navigate(m_strReturnUrl, nullptr, kFormHeader);
    return 0;
  }
  // The page chose the address: it goes there as its own script would, so a secure page's plain
  // address is refused. Gone meanwhile, it goes nowhere.
  BSTR address = SysAllocString(m_strReturnUrl);
  // A failing put_URL is only logged; the dialog stays on its current page.
  if (FAILED(page->put_URL(address)))
    WRITE_LOG_ENTRY(u"return address not loaded: the page that named it is gone");
  SysFreeString(address);
  return 0;
}

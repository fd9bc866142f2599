// The HTML page dialog against pages of the test gateway: the soft keys from "clientMenu", the
// error texts, forms sent as page loads or as gateway requests with their bytes unchanged, a
// bill's road to the trade pay dialog, anchors. Screenshots for people to look at.
#include <optional>

#include "html_dlg.h"
#include "layout_checks.h"
#include "session_cookie_cases.h"
#include "shell/sip.h"
#include "testing/screenshot.h"
#include "web_fixture.h"

using namespace webtest;

namespace {

// The fields of the centre page's form: texts with "& = + %" and Chinese.
const char kEscapedFields[] =
    "<input type=\"hidden\" name=\"memo\" value=\"a&amp;b=c+d%e 水费=\">"
    "<input type=\"text\" name=\"acct\" value=\"88=\">";

// A web-centre page: its script gives the menu, an error when asked, the answer to beforeSubmit,
// and "send" submits its form.
Reply CentrePage(const std::string& menu, const std::string& error = {}, const std::string& beforeSubmit = {},
                 const std::string& fields = kEscapedFields)
{
  // The menu text goes into a single-quoted script literal as it stands, so clientMenu() hands
  // back exactly the string the test passed. Entries are split by ";" and read as
  // "label:function:mode", as the key texts asserted below show.
  std::string script = "<script>function clientMenu() { return '" + menu + "'; }\n";
  // clientError and beforeSubmit are defined only when a text is given, so a page built without
  // them has no such function at all.
  if (!error.empty())
    script += "function clientError() { return '" + error + "'; }\n";
  if (!beforeSubmit.empty())
    script += "function beforeSubmit() { return '" + beforeSubmit + "'; }\n";
  // send() submits the first form of the page; top() only moves to the "#top" anchor, which must
  // not load or request anything.
  script += "function send() { document.forms[0].submit(); }\nfunction top() { location.href = '#top'; }</script>";
  // Every centre page has the title "生活缴费". The first test expects the dialog to take this title
  // as its own.
  return Page("生活缴费",
              "<h3>生活缴费</h3><p>水费、电费、燃气费。</p>"
              "<form action=\"/puc/bill.do\" method=\"post\">" + fields + "</form>",
              script);
}

// A bill reply for the JSON form tests. The tests expect the trade pay dialog to show after the
// gateway answers with it.
Reply Bill()
{
  return Reply::json({{"resultStatus", 888},
                      {"billNO", "B2010"},
                      {"sellerName", "自来水公司"},
                      {"goodsName", "水费"},
                      {"tradeFrom", "生活缴费"},
                      {"totalFee", "35.00"},
                      {"availableBalance", "100.00"},
                      {"memo", "请付款"}});
}

class HtmlDlgTest : public WebDialogTest {
 protected:
  // Releases the dialog object through the base fixture's destroy hook.
  void DestroyScreens() override { dialog.reset(); }

  // Creates the dialog and starts the centre page load on the UI thread. The post data is empty,
  // and the opener window is handed to the dialog.
  void Open()
  {
    opener = Opener();
    ui.Invoke([&] {
      dialog = std::make_unique<CHtmlDlg>();
      dialog->NavigatePost(CStringW(GatewayPage("/puc/webMC.htm").c_str()), CStringW(), opener);
    });
  }
  // False when there is no dialog object, when its window was never created, or when the window is
  // hidden.
  bool Shown() { return dialog && dialog->m_hWnd && IsWindowVisible(dialog->m_hWnd); }
  // Starts the gateway, shows the centre page and submits its form with the left key: the form's
  // request as the gateway received it; none when the page did not show or nothing came.
  std::optional<RecordedRequest> SubmitForm()
  {
    StartGateway();
    Open();
    if (!RunUntil([&] { return Shown(); }))
      return std::nullopt;
    // Key 133 carries the label of the menu's first entry ("缴费" in the first test), so pressing it
    // runs that entry's function.
    Press(133);
    return gateway.waitForPath("/puc/bill.do");
  }
  // True only while the object still exists but its window is gone or was never made. After
  // dialog.reset() it is false.
  bool Gone() { return dialog && !(dialog->m_hWnd && IsWindow(dialog->m_hWnd)); }
  // Reads the text of the child control with that id and narrows it to UTF-8 for comparison with
  // the page's labels.
  std::string KeyText(int id) { return kvtest::Narrow(Text(GetDlgItem(dialog->m_hWnd, id))); }
  void Press(int id)
  {
    // The command is posted, not sent, so Press returns before the dialog handles it. Callers wait
    // with RunUntil or RunUntilIdle.
    ui.Invoke([&] { dialog->PostMessage(WM_COMMAND, MAKEWPARAM(id, 0), 0); });
  }

  // The first edit of the shown page; null when it has none.
  HWND PageEdit()
  {
    // Walks only the direct children of the page window and compares the class name exactly. An
    // edit nested deeper is not found and gives null.
    for (HWND child = GetWindow(dialog->GetPageWindow(), GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
      WCHAR name[32] = {};
      GetClassNameW(child, name, 32);
      if (std::u16string(name) == u"EDIT")
        return child;
    }
    return nullptr;
  }
  // Gives the window the focus as a tap in the page does, and tells the dialog (on its thread).
  void FocusInPage(HWND window)
  {
    SetFocus(window);
    // Builds the focus-change message the browser would post for the page window. It is passed
    // straight to PreTranslateMessage, so callers must already be on the dialog's thread, as the
    // ui.Invoke calls below are.
    MSG focus{dialog->GetPageWindow(), BROWSER_FOCUS_CHANGED, 0, 0, 0, {0, 0}};
    dialog->PreTranslateMessage(&focus);
  }

  // Owned here so that a case can destroy and recreate the dialog between loads.
  std::unique_ptr<CHtmlDlg> dialog;
  HWND opener = nullptr;
};

TEST_F(HtmlDlgTest, AGoodPageShowsWithTheKeysOfItsMenuAndGotoDesktopCloses)
{
  gateway.servePage("/puc/webMC.htm", CentrePage("缴费:send:json1;回桌面:gotodesktop"));
  StartGateway();
  Open();
  auto page = gateway.waitForPath("/puc/webMC.htm");
  ASSERT_TRUE(page);
  // The first load of the centre page carries the client id as a form field.
  EXPECT_EQ(ClientId(), FormField(*page, "clientID"));
  ASSERT_TRUE(RunUntil([&] { return Shown(); }));
  EXPECT_EQ("缴费", KeyText(133));
  // The two ";"-separated entries land on keys 133 and 143 in order.
  EXPECT_EQ("回桌面", KeyText(143));
  EXPECT_EQ("生活缴费", kvtest::Narrow(Text(dialog->m_hWnd))) << "its own title, not the program's";
  // A good page raises no message box.
  EXPECT_TRUE(Boxes().empty());
  Press(143);
  ASSERT_TRUE(RunUntil([&] { return Gone(); }));
}

// The session the dialog keeps to set back is the cookie named exactly "JSESSIONID", the first
// the gateway's web centre is sent.
TEST_F(HtmlDlgTest, ReadsTheSessionAsTheFirstCookieNamedExactlyJsessionid)
{
  gateway.servePage("/puc/webMC.htm", CentrePage("回桌面:gotodesktop"));
  StartGateway();
  const std::string host = gateway.httpsUrl().substr(std::string("https://").size());
  for (const sessiontest::SessionCase& c : sessiontest::SessionCases()) {
    SCOPED_TRACE(c.name);
    sessiontest::SetCaseCookies(host, c);
    Open();
    // The session is read right after Open, before the page has shown, so the cookie must already
    // be taken at navigation time.
    EXPECT_EQ(Utf8(dialog->GetSessionCookie()), c.session);
    ASSERT_TRUE(RunUntil([&] { return Shown(); }));
    // Waits for pending handlers before destroying the window, so none runs against a window that
    // is gone.
    ASSERT_TRUE(kvtest::RunUntilIdle()) << "its handlers done";
    ui.Invoke([&] { dialog->DestroyWindow(); });
    // Destroys the window on its thread, then the object, so that the next case opens a fresh
    // dialog.
    dialog.reset();
  }
}

struct BadPageCase {
  const char* name;
  Reply page;
  // The one message-box text expected; login says whether the login dialog is called and the user
  // name cleared.
  std::string box;
  bool login;
};

class HtmlBadPageTest : public HtmlDlgTest, public ::testing::WithParamInterface<BadPageCase> {};

TEST_P(HtmlBadPageTest, ShowsTheErrorAndGoesBack)
{
  const BadPageCase& c = GetParam();
  gateway.servePage("/puc/webMC.htm", c.page);
  StartGateway();
  // A user name is set first, so the Relogin case can show that it gets emptied.
  app.SetUserName(u"张三");
  Open();
  ASSERT_TRUE(RunUntil([&] { return !Boxes().empty(); }));
  // Waits past the first box so that any later box, login call or close is counted too.
  EXPECT_TRUE(kvtest::RunUntilIdle());
  EXPECT_EQ(std::vector<std::string>{c.box}, Boxes());
  EXPECT_EQ(c.login, Called("ShowLoginDlg"));
  EXPECT_EQ(c.login, app.GetUserName().IsEmpty());
  EXPECT_TRUE(Gone()) << "a failed first load leaves nothing on screen";
}

// ClientError and Relogin differ only in their text: the session-timeout text alone leads to the
// login. A page without clientMenu gives the service text, and an empty 500 reply gives the
// connection text.
const BadPageCase kBadPages[] = {
    {"ClientError", CentrePage("a:b", "账户已冻结"), "box 16 账户已冻结", false},
    {"Relogin", CentrePage("a:b", "会话超时，请重新登录"), "box 16 会话超时，请重新登录", true},
    {"NoMenu", Page("生活缴费", "<p>维护中</p>"), "box 16 当前服务不可用，请稍候重试", false},
    {"NoTitle", Reply::http(500, ""), "box 16 连接服务器失败，请稍后再试", false},
};

INSTANTIATE_TEST_SUITE_P(Pages, HtmlBadPageTest, ::testing::ValuesIn(kBadPages),
                         [](const auto& info) { return std::string(info.param.name); });

// A form goes on with the bytes the page encoded: "& = + %" and Chinese intact.
void ExpectFormIntact(const RecordedRequest& request, const std::string& clientId)
{
  EXPECT_EQ(clientId, FormField(request, "clientID"));
  // The page holds "&amp;" as "&", so the gateway must get exactly the value the page shows: no
  // doubled encoding, no "+" turned into a space, and the Chinese kept.
  EXPECT_EQ("a&b=c+d%e 水费=", FormField(request, "memo"));
  EXPECT_EQ("88=", FormField(request, "acct"));
}

TEST_F(HtmlDlgTest, AFormInHtmlModeLoadsTheNextPageWithItsBytesUnchanged)
{
  gateway.servePage("/puc/webMC.htm", CentrePage("提交:send:html"));
  gateway.servePage("/puc/bill.do", CentrePage("返回:gotodesktop"));
  auto sent = SubmitForm();
  ASSERT_TRUE(sent);
  EXPECT_EQ("POST", sent->method);
  ExpectFormIntact(*sent, ClientId());
  // With the "html" mode, the submit is a page load of the next page, and the dialog stays in HTML
  // mode.
  EXPECT_TRUE(dialog->IsHtmlMode());
}

struct JsonFormCase {
  const char* name;
  std::string menu;
  std::string beforeSubmit;
  // True when the dialog closes and notifies the opener once the payment ends.
  bool closesAfterPay;
};

class HtmlJsonFormTest : public HtmlDlgTest, public ::testing::WithParamInterface<JsonFormCase> {};

TEST_P(HtmlJsonFormTest, ABillOpensTheTradePayAndThePaymentEndsAsTheEntrySaid)
{
  const JsonFormCase& c = GetParam();
  gateway.servePage("/puc/webMC.htm", CentrePage(c.menu, {}, c.beforeSubmit));
  gateway.servePage("/puc/bill.do", Bill());
  app.SetUserName(u"张三");
  auto sent = SubmitForm();
  ASSERT_TRUE(sent);
  ExpectFormIntact(*sent, ClientId());
  ASSERT_TRUE(RunUntil([&] {
    CTradePayDlg* pay = dialog->GetTradePayDialog();
    return pay && pay->m_hWnd && IsWindowVisible(pay->m_hWnd);
  }));
  // Once the bill has opened the pay dialog, the dialog has left HTML mode.
  EXPECT_FALSE(dialog->IsHtmlMode());
  // Posts the trade-pay result to the dialog, which then drops its pay dialog and decides whether
  // to close.
  ui.Invoke([&] { dialog->PostMessage(WM_KV_TRADEPAY_RESULT, 1, 100); });
  ASSERT_TRUE(RunUntil([&] { return dialog->GetTradePayDialog() == nullptr; }));
  EXPECT_TRUE(kvtest::RunUntilIdle());
  EXPECT_EQ(c.closesAfterPay, Gone());
  // Exactly one paid message reaches the opener when the dialog closes, and none when it stays
  // open.
  EXPECT_EQ(c.closesAfterPay ? 1u : 0u, Received("opener", WM_KV_HTML_PAID).size());
}

// The menu's third part picks the mode: "json1" stays open, no mode closes after paying. A
// beforeSubmit answer overrides an "html" menu entry, and it is read regardless of case ("JSON").
const JsonFormCase kJsonForms[] = {
    {"Json1StaysOpen", "缴费:send:json1", "", false},
    {"JsonClosesAfterPay", "缴费:send", "", true},
    {"BeforeSubmitInCapitals", "缴费:send:html", "JSON", true},
    {"BeforeSubmitJson1", "缴费:send:html", "Json1", false},
};

INSTANTIATE_TEST_SUITE_P(Forms, HtmlJsonFormTest, ::testing::ValuesIn(kJsonForms),
                         [](const auto& info) { return std::string(info.param.name); });

// A form whose last field is empty goes to the gateway without a dangling "=".
TEST_F(HtmlDlgTest, AJsonFormEndingInAnEmptyFieldLeavesNoDanglingSeparator)
{
  gateway.servePage("/puc/webMC.htm",
                    CentrePage("缴费:send:json1", {}, {},
                               "<input type=\"hidden\" name=\"memo\" value=\"水费\">"
                               "<input type=\"text\" name=\"acct\" value=\"\">"));
  gateway.servePage("/puc/bill.do", Reply::json({{"resultStatus", 500}, {"memo", "账单不存在"}}));
  auto sent = SubmitForm();
  ASSERT_TRUE(sent);
  EXPECT_EQ("水费", FormField(*sent, "memo"));
  // The body is at least five bytes, so the substr below stays in range.
  ASSERT_GE(sent->body.size(), 5u);
  // The empty last field ends the body as "&acct", with no "=" after it.
  EXPECT_EQ("&acct", sent->body.substr(sent->body.size() - 5)) << sent->body;
  // rfind at position 0 tests a prefix: the client id is the first field of the body.
  EXPECT_EQ(0u, sent->body.rfind("clientID=", 0)) << sent->body;
  ASSERT_TRUE(RunUntil([&] { return !Boxes().empty(); }));
  EXPECT_EQ(std::vector<std::string>{"box 16 账单不存在"}, Boxes());
}

TEST_F(HtmlDlgTest, AJsonFailureHidesTheWaitAndShowsTheMemoOrTheNetworkText)
{
  gateway.servePage("/puc/webMC.htm", CentrePage("缴费:send:json1"));
  gateway.servePage("/puc/bill.do", Reply::json({{"resultStatus", 500}, {"memo", "账单不存在"}}));
  StartGateway();
  Open();
  ASSERT_TRUE(RunUntil([&] { return Shown(); }));
  Press(133);
  ASSERT_TRUE(RunUntil([&] { return !Boxes().empty(); }));
  EXPECT_TRUE(kvtest::RunUntilIdle());
  EXPECT_EQ(std::vector<std::string>{"box 16 账单不存在"}, Boxes());
  // After the failure, the app's message-box window is not left visible.
  EXPECT_FALSE(IsWindowVisible(app.GetMessageBoxWindow()));

  // Clears the recorded boxes, so the second round counts only its own.
  app.ClearCalls();
  // The gateway now drops the connection. The text checked is only the box prefix, since the
  // network text may vary.
  gateway.servePage("/puc/bill.do", Reply::close());
  Press(133);
  ASSERT_TRUE(RunUntil([&] { return !Boxes().empty(); }));
  EXPECT_TRUE(kvtest::RunUntilIdle());
  ASSERT_EQ(1u, Boxes().size());
  EXPECT_EQ(0u, Boxes()[0].rfind("box 16 ", 0));
  EXPECT_FALSE(IsWindowVisible(app.GetMessageBoxWindow()));
}

TEST_F(HtmlDlgTest, AnAnchorIsCancelledAndNothingElseHappens)
{
  gateway.servePage("/puc/webMC.htm", CentrePage("顶部:top:json1"));
  StartGateway();
  Open();
  ASSERT_TRUE(RunUntil([&] { return Shown(); }));
  size_t before = gateway.requests().size();
  Press(133);
  EXPECT_TRUE(kvtest::RunUntilIdle());
  // The anchor sends nothing to the gateway, opens no box, and leaves the page shown.
  EXPECT_EQ(before, gateway.requests().size());
  EXPECT_TRUE(Boxes().empty());
  EXPECT_TRUE(Shown());
}

class HtmlDlgLook : public HtmlDlgTest, public ::testing::WithParamInterface<std::pair<int, int>> {};

TEST_P(HtmlDlgLook, Screenshot)
{
  auto [width, height] = GetParam();
  // Applies this case's screen size before the dialog is created.
  UseLibrary(width, height);
  gateway.servePage("/puc/webMC.htm", CentrePage("缴费:send:json1,查询:query;回桌面:gotodesktop"));
  StartGateway();
  Open();
  ASSERT_TRUE(RunUntil([&] { return Shown(); }));
  EXPECT_TRUE(kvtest::RunUntilIdle());
  std::string name = "html_page_" + kvtest::SizeName(width, height);
  kvtest::ExpectSoundLayout(ui, *dialog, name);

  // Typing in the page's field: the page ends above the input panel and the field shows in it.
  std::vector<std::string> faults;
  RECT field{}, host{};
  SIPINFO sip{};
  // SipGetInfo needs cbSize set before the call.
  sip.cbSize = sizeof sip;
  ui.Invoke([&] {
    HWND edit = PageEdit();
    ASSERT_NE(nullptr, edit);
    FocusInPage(edit);
  });
  ASSERT_TRUE(kvtest::RunUntilIdle());
  // The layout, both rectangles and the panel state are read together on the UI thread, after the
  // focus change has been handled.
  ui.Invoke([&] {
    faults = kvtest::LayoutFaults(*dialog);
    GetWindowRect(PageEdit(), &field);
    GetWindowRect(dialog->GetBrowserHost(), &host);
    SipGetInfo(&sip);
  });
  EXPECT_TRUE(faults.empty()) << ::testing::PrintToString(faults);
  ASSERT_TRUE(sip.fdwFlags & SIPF_ON);
  // The browser host ends exactly where the input panel begins.
  EXPECT_EQ(sip.rcSipRect.top, host.bottom);
  EXPECT_GE(field.top, host.top);
  EXPECT_LE(field.bottom, host.bottom) << "the field shows above the panel";
  EXPECT_FALSE(kvtest::SaveScreenshot(name + "_typing").empty());
  // Focusing the page window itself lowers the panel again, before the case ends.
  ui.Invoke([&] { FocusInPage(dialog->GetPageWindow()); });
  ASSERT_TRUE(kvtest::RunUntilIdle());
}

INSTANTIATE_TEST_SUITE_P(Screens, HtmlDlgLook, ::testing::ValuesIn(kvtest::kLookSizes),
                         [](const auto& info) { return kvtest::SizeName(info.param.first, info.param.second); });

}  // namespace

namespace {

// The focus rule of the page: an edit taking the focus raises the input panel and the page
// shrinks above it; anything else lowers the panel.
TEST_F(HtmlDlgTest, AnEditOfThePageRaisesTheInputPanelAndThePageFitsAboveIt)
{
  gateway.servePage("/puc/webMC.htm", CentrePage("缴费:send:json1"));
  StartGateway();
  Open();
  ASSERT_TRUE(RunUntil([&] { return Shown(); }));
  ui.Invoke([&] {
    HWND edit = PageEdit();
    ASSERT_NE(nullptr, edit);
    FocusInPage(edit);
  });
  EXPECT_TRUE(kvtest::RunUntilIdle());
  SIPINFO sip{};
  sip.cbSize = sizeof sip;
  ASSERT_TRUE(SipGetInfo(&sip));
  EXPECT_TRUE(sip.fdwFlags & SIPF_ON);
  RECT host{};
  GetWindowRect(dialog->GetBrowserHost(), &host);
  // With the panel up, the host's bottom meets the panel's top.
  EXPECT_EQ(sip.rcSipRect.top, host.bottom);
  EXPECT_FALSE(kvtest::SaveScreenshot("html_page_typing_240x320").empty());

  ui.Invoke([&] { FocusInPage(dialog->GetPageWindow()); });
  EXPECT_TRUE(kvtest::RunUntilIdle());
  ASSERT_TRUE(SipGetInfo(&sip));
  // Focus on the page window, not an edit, lowers the panel.
  EXPECT_FALSE(sip.fdwFlags & SIPF_ON);
  GetWindowRect(dialog->GetBrowserHost(), &host);
  // With the panel down, the host returns to this fixed bottom, derived from the screen height.
  EXPECT_EQ(GetSystemMetrics(SM_CYSCREEN) - 26, host.bottom) << "the full height again";
}

}  // namespace

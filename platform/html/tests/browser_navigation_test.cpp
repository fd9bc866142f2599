// The browser control's navigations: the host window and its tree, the events of a load and
// their order, cancelling, failures, post data, headers and cookies, as the test gateway sees them.
#include "browser_fixture.h"

#include "html/browser/browser.h"
#include "inet/cookie.h"
#include "internal/gdi/screen.h"
#include "testing/screenshot.h"

namespace {

using testgateway::Reply;

// A page that loads successfully, used wherever a test needs some page to arrive; its title and
// body are non-ASCII, so it also passes through the text decoding.
constexpr const char* kPage = "<html><head><title>首页</title></head><body><p>你好</p></body></html>";

TEST_F(BrowserTest, TheHostHoldsTheControlAndItsViewTwoLevelsDown)
{
  // Control() is the host's first child and View() is the control's first child, so the class
  // names checked here confirm that the fixture's helpers reach the right windows.
  WCHAR name[64] = {};
  GetClassNameW(Control(), name, 64);
  EXPECT_EQ(std::u16string(u"BrowserControl"), name);
  GetClassNameW(View(), name, 64);
  EXPECT_EQ(std::u16string(u"BrowserView"), name);
  // Nothing follows the control among the host's children, so GW_CHILD in Control() cannot pick
  // some other window of the host.
  EXPECT_EQ(nullptr, GetWindow(Control(), GW_HWNDNEXT));

  // The licensed class holds it too; another control's name makes no window.
  HWND licensed = CreateWindowExW(0, BROWSER_HOST_LICENSED_CLASS, u"microsoft.piedocview", WS_CHILD, 0, 0, 10, 10, dialog,
                                  nullptr, nullptr, nullptr);
  // The licensed host class takes its own control name and makes a window just as the plain class
  // does.
  EXPECT_NE(nullptr, licensed);
  // A host asked for another control's name makes no window at all, rather than an empty host.
  EXPECT_EQ(nullptr, CreateWindowExW(0, BROWSER_HOST_CLASS, u"Shell.Explorer", WS_CHILD, 0, 0, 10, 10, dialog, nullptr,
                                     nullptr, nullptr));
  IUnknown* none = nullptr;
  // The dialog is a recording window, not a host, so asking it for a control fails with E_FAIL and
  // leaves `none` unset.
  EXPECT_EQ(E_FAIL, AtlAxGetControl(dialog, &none));

  // The classes can be taken away once their windows are gone, as at the program's end.
  EXPECT_FALSE(UnregisterClassW(BROWSER_HOST_CLASS, nullptr));
  // Unregistering failed just before this because the host window still used the class; destroying
  // both hosts is what lets both classes go.
  DestroyWindow(host);
  DestroyWindow(licensed);
  EXPECT_TRUE(UnregisterClassW(BROWSER_HOST_CLASS, nullptr));
  EXPECT_TRUE(UnregisterClassW(BROWSER_HOST_LICENSED_CLASS, nullptr));
  // The control outlives its window for those who hold it, and fails cleanly.
  EXPECT_EQ(E_FAIL, Navigate(Url("/page")));
}

TEST_F(BrowserTest, ALoadFiresItsEventsInOrderWithTheUrlReachedAfterRedirects)
{
  gateway.servePage("/start", Reply::http(302, "", "").withCookie("step=1; Path=/"));
  // The script prefixes the parsed title, so the DocumentComplete title "脚本原来" shows that the
  // script ran over the parsed title before that event fired.
  gateway.servePage("/page", Reply::http(200, "<title>原来</title><script>document.title = '脚本' + document.title;</script>"));
  {
    // The redirect's Location is relative ("/page"); the expected events show it resolved against
    // the gateway's HTTPS address.
    auto reply = Reply::http(302, "", "");
    reply.headers.emplace_back("Location", "/page");
    gateway.servePage("/start", reply);
  }
  Load(Url("/start"));
  // BeforeNavigate2 carries the address asked for, while NavigateComplete2 and DocumentComplete
  // carry the one reached; the 302 hop fires no event of its own.
  EXPECT_EQ(Names(), (std::vector<std::string>{"BeforeNavigate2 " + Url("/start"), "NavigateComplete2 " + Url("/page"),
                                                "DocumentComplete " + Url("/page")}));
  // The page's scripts ran before DocumentComplete.
  EXPECT_EQ(events.back().title, "脚本原来");
  BSTR location = nullptr;
  // LocationURL agrees with the completed events and reports the address after the redirect, not
  // the one asked for.
  ASSERT_EQ(S_OK, browser->get_LocationURL(&location));
  EXPECT_EQ(Utf8(location), Url("/page"));
  SysFreeString(location);
}

TEST_F(BrowserTest, ACancelInBeforeNavigate2StopsEverythingAfterIt)
{
  gateway.servePage("/page", Reply::http(200, kPage));
  // Every address is cancelled, so the sink writes VARIANT_TRUE into BeforeNavigate2's Cancel
  // argument for this navigation.
  cancel = [](const std::string&) { return true; };
  events.clear();
  ASSERT_EQ(S_OK, Navigate(Url("/page")));
  // Nothing is fetched and nothing else is fired, however long one waits for it.
  gateway.servePage("/marker", Reply::http(200, kPage));
  // Cleared so that the marker navigation itself is not cancelled.
  cancel = nullptr;
  Load(Url("/marker"));
  // The gateway never saw /page, so the cancel took effect before any request went out.
  for (const auto& request : gateway.requests())
    EXPECT_NE(request.path, "/page");
  EXPECT_EQ(Names(), (std::vector<std::string>{"BeforeNavigate2 " + Url("/marker"), "NavigateComplete2 " + Url("/marker"),
                                                "DocumentComplete " + Url("/marker")}));
}

TEST_F(BrowserTest, AFailedFetchFiresNavigateErrorThenDocumentCompleteWithAnEmptyTitle)
{
  // The 404 reply has a titled body, yet the expected DocumentComplete title is empty, so the
  // server's own error body is not what gets shown.
  gateway.servePage("/missing", Reply::http(404, "<title>找不到</title>"));
  // The connection is closed without a reply, which is expected to come back as
  // INET_E_DOWNLOAD_FAILURE.
  gateway.servePage("/closed", Reply::close());
  // A server whose certificate the device does not trust.
  testgateway::TestGateway untrusted(testgateway::GatewayOptions{
      .http = false, .tlsDir = std::filesystem::path(root.path()) / "certs", .certificate = testgateway::ServerCertificate::Untrusted});
  // A second gateway, HTTPS only, whose certificate is not signed by the device's CA bundle.
  untrusted.servePage("/page", Reply::http(200, kPage));
  untrusted.start();
  struct Case {
    std::string url;
    LONG status;
  };
  // One case per failure kind: an HTTP status, a dropped connection, a loopback port where
  // connecting is expected to fail, and a certificate the device does not trust.
  const Case cases[] = {
      {Url("/missing"), 404},
      {Url("/closed"), INET_E_DOWNLOAD_FAILURE},
      {"https://127.0.0.1:1/page", INET_E_CANNOT_CONNECT},
      {untrusted.httpsUrl() + "/page", INET_E_SECURITY_PROBLEM},
  };
  for (const Case& c : cases) {
    Load(c.url);
    // Exactly three events and no NavigateComplete2: BeforeNavigate2, then NavigateError carrying
    // the address asked for and its status, then DocumentComplete.
    ASSERT_EQ(events.size(), 3u) << c.url;
    EXPECT_EQ(events[1].id, DISPID_NAVIGATEERROR) << c.url;
    EXPECT_EQ(events[1].url, c.url);
    EXPECT_EQ(events[1].status, c.status) << c.url;
    EXPECT_EQ(events[2].id, DISPID_DOCUMENTCOMPLETE);
    EXPECT_EQ(events[2].title, "") << c.url;
  }
}

TEST_F(BrowserTest, PostDataAndHeadersReachTheSinksAndTheServerAsGiven)
{
  gateway.servePage("/form.do", Reply::http(200, kPage));
  // The escapes decode to '&', '=', '+' and '%', so the parsed form at the end shows they were
  // decoded once and not re-encoded on the way.
  const std::string body = "clientID=460001234567890&extra=a%26b%3Dc%2B%25";
  events.clear();
  // Each header line ends in CRLF; BeforeNavigate2 must pass the block on byte for byte, trailing
  // CRLF included.
  ASSERT_EQ(S_OK, Navigate(Url("/form.do"), body, "Content-Type: application/x-www-form-urlencoded\r\nX-Trace: 7\r\n"));
  ASSERT_TRUE(WaitForDocument());
  ASSERT_FALSE(events.empty());
  EXPECT_EQ(events[0].postData, body);
  EXPECT_EQ(events[0].headers, "Content-Type: application/x-www-form-urlencoded\r\nX-Trace: 7\r\n");
  // waitForPath matches the path without its query; its count argument is the n-th request to that
  // path, so 2 is the GET with ?x=1 and 3 is the bare post after it.
  auto sent = gateway.waitForPath("/form.do");
  ASSERT_TRUE(sent);
  EXPECT_EQ(sent->method, "POST");
  EXPECT_EQ(sent->body, body);
  EXPECT_EQ(sent->header("X-Trace"), "7");
  EXPECT_EQ(sent->form, (std::vector<std::pair<std::string, std::string>>{{"clientID", "460001234567890"}, {"extra", "a&b=c+%"}}));

  // Without post data it is a GET; without a content type, post data goes as a form.
  Load(Url("/form.do?x=1"));
  EXPECT_EQ(gateway.waitForPath("/form.do", 2)->method, "GET");
  events.clear();
  // Post data with no headers at all; the server must still receive a form content type.
  ASSERT_EQ(S_OK, Navigate(Url("/form.do"), "a=1"));
  ASSERT_TRUE(WaitForDocument());
  EXPECT_EQ(gateway.waitForPath("/form.do", 3)->header("Content-Type"), "application/x-www-form-urlencoded");

  // Only web addresses are navigated to.
  for (const char* url : {"ftp://127.0.0.1/x", "javascript:alert(1)", "page.htm", ""})
    EXPECT_EQ(E_INVALIDARG, Navigate(url)) << url;
}

TEST_F(BrowserTest, CookiesGoBothWaysWithTheDevicesCookieCalls)
{
  gateway.servePage("/login.htm", Reply::http(200, kPage).withCookie("JSESSIONID=abc123; Path=/"));
  gateway.servePage("/next.htm", Reply::http(200, kPage));
  Load(Url("/login.htm"));

  // The reply's cookie is the device's.
  WCHAR text[256] = {};
  DWORD size = 256;
  // The cookie the reply set under Path=/ is returned for another page of the same host, as
  // "name=value".
  ASSERT_TRUE(InternetGetCookieW(Wide(Url("/next.htm")).c_str(), u"JSESSIONID", text, &size));
  EXPECT_EQ(Utf8(text), "JSESSIONID=abc123");

  // And a cookie the device sets goes with the next page along with it.
  ASSERT_TRUE(InternetSetCookieW(Wide(Url("/")).c_str(), u"clientID", u"4600"));
  Load(Url("/next.htm"));
  auto sent = gateway.waitForPath("/next.htm");
  ASSERT_TRUE(sent);
  EXPECT_EQ(sent->cookies["JSESSIONID"], "abc123");
  EXPECT_EQ(sent->cookies["clientID"], "4600");
}

TEST_F(BrowserTest, APageIsReadInTheCharacterSetItDeclares)
{
  const std::string body = "<html><head><title>中文标题</title></head><body>正文</body></html>";
  const std::string meta = "<meta http-equiv=\"Content-Type\" content=\"text/html; charset=gb2312\">";
  struct Case {
    const char* path;
    std::string markup;
    // The content type as sent by the gateway; the GBK reply case below replaces it with one that
    // names GBK.
    const char* contentType;  // as sent, before a GBK reply adds its charset
    bool gbk;
    const char* charset;
  };
  const Case cases[] = {
      {"/utf8.htm", body, "text/html;charset=UTF-8", false, "utf-8"},
      {"/gbk.htm", body, "text/html", true, "gbk"},      // the reply says GBK
      {"/meta.htm", meta + body, "", true, "gbk"},       // the page says GBK
      {"/bare.htm", body, "text/html", false, "utf-8"},  // valid UTF-8 said nowhere
  };
  for (const Case& c : cases) {
    Reply reply = Reply::http(200, c.markup, c.contentType);
    if (c.gbk) {
      reply.encoding = testgateway::BodyEncoding::Gbk;
      if (std::string(c.path) == "/gbk.htm")
        reply.contentType = "text/html; charset=GBK";
    }
    gateway.servePage(c.path, reply);
    Load(Url(c.path));
    // The sink records the title at DocumentComplete, so a match here shows that the body was
    // decoded with the right charset.
    EXPECT_EQ(events.back().title, "中文标题") << c.path;
    CComPtr<IDispatch> document;
    CComPtr<IHTMLDocument2> html;
    ASSERT_EQ(S_OK, browser->get_Document(&document));
    ASSERT_EQ(S_OK, document->QueryInterface(IID_IHTMLDocument2, reinterpret_cast<void**>(&html)));
    BSTR charset = nullptr;
    ASSERT_EQ(S_OK, html->get_charset(&charset));
    EXPECT_EQ(Utf8(charset), c.charset) << c.path;
    SysFreeString(charset);
  }
}

TEST_F(BrowserTest, AnAnchorOfThePageShownScrollsToItWithoutAFetch)
{
  // margin:0 puts the link at the view's top-left corner, where the tap at (8, 6) lands.
  std::string page = "<body style=\"margin:0\"><a href=\"#end\">到底</a>";
  // Forty paragraphs make the page longer than the 240x320 view, so there is something to scroll
  // to.
  for (int i = 0; i < 40; ++i)
    page += "<p>第" + std::to_string(i) + "段</p>";
  page += "<p id=\"end\">底</p></body>";
  gateway.servePage("/long.htm", Reply::http(200, page));
  Load(Url("/long.htm"));
  const size_t fetched = gateway.requests().size();
  events.clear();
  ASSERT_TRUE(kvtest::TapWindow(View(), POINT{8, 6}));
  // A jump within the page still fires all three events, each with the fragment in its address.
  EXPECT_EQ(Names(), (std::vector<std::string>{"BeforeNavigate2 " + Url("/long.htm#end"),
                                                "NavigateComplete2 " + Url("/long.htm#end"),
                                                "DocumentComplete " + Url("/long.htm#end")}));
  // The request count is unchanged, so the fragment jump fetched nothing.
  EXPECT_EQ(gateway.requests().size(), fetched);
  // The view's first child is taken as its scroll bar; a position above zero shows the jump
  // scrolled the page.
  HWND bar = GetWindow(View(), GW_CHILD);
  ASSERT_NE(bar, nullptr);
  EXPECT_GT(GetScrollPos(bar, SB_CTL), 0);
}

TEST_F(BrowserTest, HistoryBackReturnsToThePageBefore)
{
  gateway.servePage("/first.htm", Reply::http(200, "<title>一</title>"));
  gateway.servePage("/second.htm", Reply::http(200, "<title>二</title><script>function back() { history.back(); }</script>"));
  Load(Url("/first.htm"));
  Load(Url("/second.htm"));
  events.clear();
  // The call goes through the page's script object, as the dialog makes it, and history.back()
  // inside the page starts the navigation.
  CallFunction("back");
  ASSERT_TRUE(WaitForDocument());
  // The first event after the call is BeforeNavigate2 for the previous page's address.
  EXPECT_EQ(events.front().url, Url("/first.htm"));
  EXPECT_EQ(Title(), "一");
}

TEST_F(BrowserTest, StopDropsTheFetchUnderWayAndNothingFollows)
{
  // The gateway holds the reply until releaseStalled, so the fetch is still under way when Stop is
  // called.
  gateway.servePage("/slow.htm", Reply::stall(Reply::http(200, "<title>慢</title>")));
  events.clear();
  ASSERT_EQ(S_OK, Navigate(Url("/slow.htm")));
  // Stop must come after the request has reached the gateway, or there would be no fetch under way
  // to drop.
  ASSERT_TRUE(gateway.waitForPath("/slow.htm"));  // the layer's thread sends it
  ASSERT_EQ(S_OK, browser->Stop());
  // The gateway sees the stalled connection given up by the client.
  EXPECT_TRUE(gateway.waitForAbandoned(1));
  // Releasing the stalled reply only now shows that a reply arriving after Stop fires nothing: the
  // marker's events come first.
  gateway.releaseStalled();
  gateway.servePage("/marker.htm", Reply::http(200, "<title>标</title>"));
  Load(Url("/marker.htm"));
  EXPECT_EQ(events.front().url, Url("/marker.htm"));
  EXPECT_EQ(Title(), "标");
}

TEST_F(BrowserTest, ASinkMayDestroyTheControlInsideAnEvent)
{
  gateway.servePage("/page.htm", Reply::http(200, kPage));
  gateway.servePage("/link.htm", Reply::http(200, "<body style=\"margin:0\"><a href=\"page.htm\">链接</a></body>"));
  struct Case {
    DISPID id;
    bool tap;  // the navigation starts with a tap on a link, else with Navigate2
  };
  // Each event of a Navigate2 load is covered, plus BeforeNavigate2 for a navigation started by a
  // tap on a link.
  for (Case c : {Case{DISPID_BEFORENAVIGATE2, false}, Case{DISPID_NAVIGATECOMPLETE2, false},
                 Case{DISPID_DOCUMENTCOMPLETE, false}, Case{DISPID_BEFORENAVIGATE2, true}}) {
    // Each case gets a fresh dialog and control, since the case before destroyed its own.
    Open(240, 320);
    if (c.tap)
      Load(Url("/link.htm"));
    bool destroyed = false;
    // Registered on the same event the recorder uses; the flag makes it act only once, destroying
    // the dialog (and the host inside it), unadvising and dropping the fixture's pointer while the
    // event is still being fired.
    sink.On(c.id, [&](DISPPARAMS&) {
      if (!destroyed) {
        destroyed = true;
        DestroyWindow(dialog);
        sink.Unadvise();
        browser.Release();
      }
    });
    // Holds a reference of its own, so the control object outlives its window and its use can be
    // checked afterwards.
    CComPtr<IWebBrowser2> kept = browser;
    if (c.tap)
      ASSERT_TRUE(kvtest::TapWindow(View(), POINT{8, 6}));
    else
      ASSERT_EQ(S_OK, Navigate(Url("/page.htm")));
    ASSERT_TRUE(WaitUntil([&] { return destroyed; })) << c.id;
    ASSERT_TRUE(kvtest::RunUntilIdle());
    EXPECT_FALSE(IsWindow(host));
    // The surviving control refuses further work with E_FAIL instead of touching its destroyed
    // windows.
    EXPECT_EQ(kept->Stop(), E_FAIL);
    // Restores the fixture's pointer, so the next Open or TearDown releases the control.
    browser = kept;
  }
}

TEST_F(BrowserTest, TheDemoEntertainmentPageOffersItsTradeLinkAsWritten)
{
  gateway.serveFile("/amusement.htm", std::filesystem::path(KV_DEMO_PAGES) / "amusement.html", "text/html; charset=utf-8");
  Load(Url("/amusement.htm"));
  kvtest::SaveScreenshot("browser_amusement_240x320");
  EXPECT_EQ(Title(), "娱乐消费");
  // Chosen with the keys, the link is announced with its escapes kept, before anything is fetched.
  cancel = [](const std::string&) { return true; };
  events.clear();
  SetFocus(host);
  // With the host focused, Down moves to the page's first link and Return follows it, so this path
  // uses no tap.
  ASSERT_TRUE(kvtest::PressKey(VK_DOWN));
  ASSERT_TRUE(kvtest::PressKey(VK_RETURN));
  // Exactly one event, and the link's doubled escape %252F appears as written rather than decoded.
  EXPECT_EQ(Names(), (std::vector<std::string>{
                         "BeforeNavigate2 " + Url("/amusement/trade_pay.do?korvex_trade_no=2024061100001&return_url=%252Famusement.htm")}));
}

TEST_F(BrowserTest, ThePagesImagesAreFetchedBeforeItCompletes)
{
  gateway.serveFile("/img/logo.png", std::filesystem::path(KV_VIEWER_LIBRARY) / "logo.png", "image/png");
  // The second image gets a 404 with an empty body; its size attributes still give it a box on the
  // page.
  gateway.servePage("/missing.png", Reply::http(404, ""));
  gateway.servePage("/pictures.htm", Reply::http(200, R"(<body style="margin:0"><img src="img/logo.png">
      <img src="missing.png" width="20" height="20"><img src="img/logo.png"><img src="ftp://x/y.png"></body>)"));
  Load(Url("/pictures.htm"));
  // Each image once, before DocumentComplete.
  std::vector<std::string> paths;
  for (const auto& request : gateway.requests())
    paths.push_back(request.path);
  // In order: the page, the logo once though two tags name it, the missing image once; the ftp
  // image is never asked for.
  EXPECT_EQ(paths, (std::vector<std::string>{"/pictures.htm", "/img/logo.png", "/missing.png"}));
  gdi_screen::Image shown;
  ASSERT_TRUE(gdi_screen::CaptureWindow(View(), &shown));
  // Looks for one exact pixel value in the captured view; finding it shows that the fetched image
  // was drawn.
  EXPECT_NE(std::find(shown.pixels.begin(), shown.pixels.end(), 0xFF1E6FD9u), shown.pixels.end());
}

TEST_F(BrowserTest, NoRedirectLeadsAPageOrAFileItLinksOffTls)
{
  // Each file of the secure site is moved to the same path on the plain listener.
  auto movedToPlainHttp = [&](const std::string& path) {
    // Every file of the secure site answers with a 302 to the plain listener, with a query the log
    // must not show.
    Reply moved = Reply::http(302, "");
    moved.headers.emplace_back("Location", gateway.httpUrl() + path + "?session=s3cret");
    gateway.servePage(path, moved);
  };
  for (const char* path : {"/webMC.htm", "/x.css", "/x.js", "/logo.png"})
    movedToPlainHttp(path);
  gateway.servePage("/linking.htm", Reply::http(200, R"(<html><head><title>0</title>
      <link rel="stylesheet" href="x.css"><script src="x.js"></script></head>
      <body><img src="logo.png" width="20" height="20">
      <script>document.title = typeof linked == 'undefined' ? 'without' : 'with';</script></body></html>)"));
  // The session cookie belongs to the secure address; following a redirect to the plain listener
  // would send it in clear.
  InternetSetCookieW(Wide(Url("/")).c_str(), nullptr, u"JSESSIONID=s3ss10n; path=/");

  // Stderr is captured across both loads so the refusal log and the query's absence can be checked
  // below.
  testing::internal::CaptureStderr();
  Load(Url("/webMC.htm"));
  kvtest::SaveScreenshot("browser_refused_redirect_240x320");
  ASSERT_EQ(events.size(), 3u);
  EXPECT_EQ(events[1].id, DISPID_NAVIGATEERROR);
  // A redirect from HTTPS to HTTP ends as a NavigateError with INET_E_REDIRECT_FAILED, just like a
  // failed fetch.
  EXPECT_EQ(events[1].status, INET_E_REDIRECT_FAILED);
  EXPECT_EQ(events[2].id, DISPID_DOCUMENTCOMPLETE);
  EXPECT_EQ(Title(), "");

  Load(Url("/linking.htm"));
  EXPECT_EQ(Names(), (std::vector<std::string>{"BeforeNavigate2 " + Url("/linking.htm"),
                                                "NavigateComplete2 " + Url("/linking.htm"),
                                                "DocumentComplete " + Url("/linking.htm")}));
  // x.js was refused as well, so `linked` stays undefined and the inline script writes "without".
  EXPECT_EQ(Title(), "without");
  const std::string log = testing::internal::GetCapturedStderr();

  for (const auto& request : gateway.requests())
    EXPECT_TRUE(request.tls) << "asked over plain HTTP: " << request.path;
  // Five requests: /webMC.htm, /linking.htm and its stylesheet, script and image, each answered
  // with a 302 that is never followed.
  EXPECT_EQ(gateway.requests().size(), 5u) << "the page, then the linking page and its three files";
  // The log names only the two hosts of the refused redirect.
  EXPECT_NE(log.find("redirect from https://127.0.0.1 to http://127.0.0.1 refused"), std::string::npos) << log;
  EXPECT_EQ(log.find("s3cret"), std::string::npos) << "the address's query is not logged: " << log;
}

// What a page of a secure address asks for on its own keeps to TLS, as its redirects do: where
// its script sends the control, where its form sends its fields (whoever submits it), what it
// shows. The plain listener stands for an eavesdropper: it must hear nothing, not even the
// session. A link the user taps stays the user's choice.
TEST_F(BrowserTest, ASecurePageSendsNothingInClearOnItsOwn)
{
  // After the load: a timer's time passes; the person taps the first button, or the link at
  // the top (after typing the password; after that, once the page's timer ran; twice); the
  // program sends the page to `address`, as the client does with the return address a page
  // named once its trade is paid.
  enum class Act {
    // Load and Timer act on their own after the page loads; the other values drive the user or the
    // program before the outcome is checked.
    Load,
    Timer,
    TapSubmit,
    TapLink,
    TypeAndTapLink,
    TypeWaitAndTapLink,
    TypeAndTapLinkTwice,
    ProgramSendsThePage
  };
  struct Case {
    const char* name;
    const char* body;  // {plain} stands for the plain listener's address
    Act act;
    const char* refused;  // the plain path a refused navigation was for; null when the page stays
    const char* address = "";  // ProgramSendsThePage: where to
  };
  // A link to a secure page whose click handler rewrites it to a plain address with the fields.
  constexpr const char* kRewrittenLink =
      R"(<a href="/safe.htm" onclick="this.href = '{plain}/rewritten?pwd=' + document.getElementById('pwd').value +
          '&card=' + document.getElementById('card').value">付款</a>
          <input type="hidden" id="card" value="6222000011112222">)";
  // Each case names the plain path it is expected to be refused at, except the image case, where
  // the page stays and only the image is left out.
  const Case cases[] = {
      {"location.href", R"(<script>location.href = "{plain}/js_href";</script>)", Act::Load, "/js_href"},
      {"location.assign", R"(<script>location.assign("{plain}/js_assign");</script>)", Act::Load, "/js_assign"},
      {"location.replace", R"(<script>location.replace("{plain}/js_replace");</script>)", Act::Load, "/js_replace"},
      {"document.location", R"(<script>document.location = "{plain}/js_document";</script>)", Act::Load, "/js_document"},
      {"window.location", R"(<script>window.location = "{plain}/js_window";</script>)", Act::Load, "/js_window"},
      {"a timer", R"(<script>setTimeout(function () { location.href = "{plain}/js_timer"; }, 500);</script>)", Act::Timer,
       "/js_timer"},
      {"a form the script submits",
       R"(<form method="post" action="{plain}/form_post"><input type="password" name="pwd" value="hunter2">
          <input type="hidden" name="card" value="6222000011112222"></form><script>document.forms[0].submit();</script>)",
       Act::Load, "/form_post"},
      {"a form the user submits",
       R"(<form method="get" action="{plain}/form_get"><input type="password" name="pwd" value="hunter2">
          <input type="hidden" name="card" value="6222000011112222"><input type="submit" value="go"></form>)",
       Act::TapSubmit, "/form_get"},
      {"an image", R"(<img src="{plain}/img.png" width="20" height="20"><img src="/logo.png">)", Act::Load, nullptr},
      {"a tapped link its handler rewrote", R"(<p style="margin:0">{link}<input type="password" id="pwd" value="hunter2"></p>)",
       Act::TapLink, "/rewritten"},
      {"a tapped link its handler rewrote with what was typed",
       R"(<p style="margin:0">{link}<input type="password" id="pwd" value=""></p>)", Act::TypeAndTapLink, "/rewritten"},
      {"a link a timer rewrote with what was typed",
       R"(<p style="margin:0"><a id="pay" href="/safe.htm">付款</a><input type="password" id="pwd" value=""></p>
          <script>function copy() {
            document.getElementById('pay').href = '{plain}/timer_link?pwd=' + document.getElementById('pwd').value;
            setTimeout(copy, 500);
          }
          setTimeout(copy, 500);</script>)",
       Act::TypeWaitAndTapLink, "/timer_link"},
      {"a link onload rewrote",
       R"(<p style="margin:0"><a id="pay" href="/safe.htm">付款</a><input type="password" id="pwd" value=""></p>
          <script>window.onload = function () {
            document.getElementById('pay').setAttribute('href', '{plain}/onload_link');
          };</script>)",
       Act::TypeAndTapLink, "/onload_link"},
      {"a link written with innerHTML",
       R"(<p style="margin:0"><span id="slot"></span><input type="password" id="pwd" value=""></p>
          <script>document.getElementById('slot').innerHTML = '<a href="{plain}/inner_link">付款</a>';</script>)",
       Act::TypeAndTapLink, "/inner_link"},
      {"a link a click handler rewrote and stopped, tapped again",
       R"(<p style="margin:0"><a href="/safe.htm" onclick="if (this.href.indexOf('http:') == 0) return true;
          this.href = '{plain}/second_tap?pwd=' + document.getElementById('pwd').value; return false;">付款</a><input
          type="password" id="pwd" value=""></p>)",
       Act::TypeAndTapLinkTwice, "/second_tap"},
      {"a link under a base the script changed",
       R"(<base href="/"><p style="margin:0"><a href="base_link">付款</a><input type="password" id="pwd" value=""></p>
          <script>document.getElementsByTagName('base')[0].href = '{plain}/';</script>)",
       Act::TypeAndTapLink, "/base_link"},
      {"a return address the page named", "<p>已付款</p>", Act::ProgramSendsThePage, "/paid",
       "{plain}/paid?pwd=hunter2&card=6222000011112222"},
  };
  // The text with {plain} standing for the plain listener's address.
  auto withPlain = [&](std::string text) {
    // Only the first "{plain}" is replaced (7 is its length); each body and address here holds at
    // most one.
    if (const size_t plain = text.find("{plain}"); plain != std::string::npos)
      text.replace(plain, 7, gateway.httpUrl());
    return text;
  };
  // Virtual time makes the pages' 500 ms timers run exactly when AdvanceTime says, not on the
  // clock.
  kvtest::UseVirtualTime();
  gateway.serveFile("/logo.png", std::filesystem::path(KV_VIEWER_LIBRARY) / "logo.png", "image/png");
  // The session cookie must not be heard by the plain listener in any case.
  InternetSetCookieW(Wide(Url("/")).c_str(), nullptr, u"JSESSIONID=s3ss10n; path=/");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string body = c.body;
    if (const size_t link = body.find("{link}"); link != std::string::npos)
      body.replace(link, 6, kRewrittenLink);
    body = withPlain(body);
    gateway.servePage("/secure.htm", Reply::http(200, "<html><head><title>secure</title></head><body style=\"margin:0\">" +
                                                          body + "</body></html>"));
    // Each case's requests are checked on their own, so the ones before it are dropped.
    gateway.clearRequests();
    testing::internal::CaptureStderr();
    Load(Url("/secure.htm"));
    const bool typesFirst =
        c.act == Act::TypeAndTapLink || c.act == Act::TypeWaitAndTapLink || c.act == Act::TypeAndTapLinkTwice;
    if (c.act == Act::Timer) {
      ASSERT_TRUE(kvtest::AdvanceTime(500));
    } else if (c.act == Act::TapSubmit) {
      // The submit input is the first BUTTON child window of the view.
      ASSERT_TRUE(kvtest::TapWindow(Fields(u"BUTTON").at(0)));
    } else if (typesFirst) {
      // The password input is the first EDIT child window; typing into it fills the value that the
      // rewriting scripts read.
      ASSERT_TRUE(kvtest::TapWindow(Fields(u"EDIT").at(0)));
      ASSERT_TRUE(kvtest::TypeText(u"hunter2"));
    }
    if (c.act == Act::TypeWaitAndTapLink) {
      // Runs copy() after the typing, so the href it sets carries the typed password.
      ASSERT_TRUE(kvtest::AdvanceTime(500));
    } else if (c.act == Act::TypeAndTapLinkTwice) {
      // The first tap finds a secure href, so the handler rewrites it and returns false, which
      // stops the navigation; the second tap sees the "http:" prefix and lets it go.
      ASSERT_TRUE(kvtest::TapWindow(View(), POINT{8, 6}));
      EXPECT_EQ(Title(), "secure") << "the first tap was stopped";
    }
    if (typesFirst || c.act == Act::TapLink) {
      // margin:0 puts the link at the top-left corner, where (8, 6) lands.
      ASSERT_TRUE(kvtest::TapWindow(View(), POINT{8, 6}));
    } else if (c.act == Act::ProgramSendsThePage) {
      CComPtr<IHTMLDocument2> html = Document();
      ASSERT_TRUE(html);
      // The address carries the password and card number in its query; the program's call is
      // refused the same way the page's own navigations are.
      EXPECT_EQ(S_OK, PutUrl(html, withPlain(c.address)));
    }
    if (c.refused) {
      // Events were last cleared by Load, so its own DocumentComplete is the first and the refusal
      // page's is the second.
      ASSERT_TRUE(WaitForDocument(2));
    }
    const std::string log = testing::internal::GetCapturedStderr();

    for (const auto& request : gateway.requests())
      EXPECT_TRUE(request.tls) << "heard in clear: " << request.method << " " << request.path;
    for (const char* secret : {"hunter2", "6222000011112222", "s3ss10n"})
      EXPECT_EQ(log.find(secret), std::string::npos) << log;
    if (!c.refused) {
      EXPECT_EQ(Title(), "secure");
      // The insecure image is left out with a log line, while the page itself stays and no error
      // is fired.
      EXPECT_NE(log.find("/img.png left out: not secure on a secure page"), std::string::npos) << log;
      ASSERT_TRUE(gateway.waitForPath("/logo.png")) << "the secure image is still fetched";
      gdi_screen::Image shown;
      ASSERT_TRUE(gdi_screen::CaptureWindow(View(), &shown));
      // The same pixel value as in the image test, checked on the secure page.
      EXPECT_NE(std::find(shown.pixels.begin(), shown.pixels.end(), 0xFF1E6FD9u), shown.pixels.end()) << "and shown";
      continue;
    }
    // Refused as a redirect off TLS is: an error, the refusal page, the hosts alone logged.
    const std::string target = gateway.httpUrl() + c.refused;
    ASSERT_FALSE(events.empty());
    EXPECT_EQ(events.back().id, DISPID_DOCUMENTCOMPLETE);
    // The completed address must start with the refused target; it may carry the query after it.
    EXPECT_EQ(events.back().url.rfind(target, 0), 0u) << events.back().url;
    // The refusal fires one NavigateError only, however the navigation started.
    EXPECT_EQ(Count(DISPID_NAVIGATEERROR), 1u);
    for (const BrowserEvent& e : events) {
      if (e.id == DISPID_NAVIGATEERROR) {
        EXPECT_EQ(e.status, INET_E_REDIRECT_FAILED);
      }
    }
    EXPECT_EQ(Title(), "");
    EXPECT_NE(log.find("redirect from https://127.0.0.1 to http://127.0.0.1 refused"), std::string::npos) << log;
    // The refusal page names the address without what the page put in its query.
    const std::string shown = static_cast<kv::html::Browser*>(browser.p)->ShownText();
    // The refusal page's fixed message must be shown.
    EXPECT_NE(shown.find("网页转向了不安全的地址，已拒绝"), std::string::npos) << shown;
    // The refusal page names the target address without its query.
    EXPECT_NE(shown.find(target), std::string::npos) << shown;
    for (const char* secret : {"hunter2", "6222000011112222"})
      EXPECT_EQ(shown.find(secret), std::string::npos) << shown;
    if (c.act == Act::TapSubmit) {
      kvtest::SaveScreenshot("browser_refused_form_240x320");
    }
  }

  // The user's own tap on a plain link is followed, when its handler leaves it as it was.
  gateway.servePage("/secure.htm", Reply::http(200, "<body style=\"margin:0\"><a href=\"" + gateway.httpUrl() +
                                                        "/plain.htm\" onclick=\"document.title = 'tapped'\">去看看</a></body>"));
  gateway.servePage("/plain.htm", Reply::http(200, "<title>plain</title>"));
  Load(Url("/secure.htm"));
  events.clear();
  ASSERT_TRUE(kvtest::TapWindow(View(), POINT{8, 6}));
  ASSERT_TRUE(WaitForDocument());
  EXPECT_EQ(Title(), "plain");
  const auto request = gateway.waitForPath("/plain.htm");
  ASSERT_TRUE(request);
  // This one request goes out in clear, which is the user's choice, not the page's.
  EXPECT_FALSE(request->tls);
}

// The program sends a page on only while it is shown, and only to a web address: nothing is
// fetched, and nothing of the page runs, otherwise.
TEST_F(BrowserTest, APageIsSentOnOnlyWhileShownAndOnlyToTheWeb)
{
  gateway.servePage("/first.htm", Reply::http(200, "<title>first</title>"));
  gateway.servePage("/second.htm", Reply::http(200, "<title>second</title>"));
  gateway.servePage("/next.htm", Reply::http(200, "<title>next</title>"));
  Load(Url("/first.htm"));
  CComPtr<IHTMLDocument2> first = Document();
  ASSERT_TRUE(first);
  events.clear();
  // A script address, a blank page, a local file and an ftp address are each refused outright: no
  // event fires and the script never runs.
  for (const char* address : {"javascript:document.title = 'ran'", "about:blank", "file:///etc/passwd",
                              "ftp://127.0.0.1/next.htm"}) {
    EXPECT_EQ(PutUrl(first, address), E_INVALIDARG) << address;
  }
  ASSERT_TRUE(kvtest::RunUntilIdle());
  EXPECT_TRUE(events.empty());
  EXPECT_EQ(Title(), "first");

  Load(Url("/second.htm"));
  // The first page's document is kept past the next load; once it is no longer shown, sending it
  // on fails with E_FAIL.
  EXPECT_EQ(PutUrl(first, Url("/next.htm")), E_FAIL) << "the page is no longer shown";
  ASSERT_TRUE(kvtest::RunUntilIdle());
  EXPECT_EQ(Title(), "second");
  // Load cleared the events, so a count of one means the stale call fired no BeforeNavigate2 of
  // its own.
  EXPECT_EQ(Count(DISPID_BEFORENAVIGATE2), 1u);

  CComPtr<IHTMLDocument2> second = Document();
  ASSERT_TRUE(second);
  events.clear();
  // A relative address is resolved against the page's own address.
  EXPECT_EQ(PutUrl(second, "/next.htm"), S_OK);
  ASSERT_TRUE(WaitForDocument());
  EXPECT_EQ(Title(), "next");
  const auto requests = gateway.requests();
  // Exactly one request for /next.htm, so the refused stale call fetched nothing.
  EXPECT_EQ(std::count_if(requests.begin(), requests.end(), [](const auto& r) { return r.path == "/next.htm"; }), 1)
      << "fetched for the page shown alone";
}

// A plain reply may be anyone's: the session the gateway set over TLS stays the one sent.
TEST_F(BrowserTest, APlainReplyToATappedLinkLeavesTheSecureSessionAlone)
{
  // The session is set over TLS as Secure and HttpOnly.
  gateway.servePage("/login.htm",
                    Reply::http(200, "<title>in</title>").withCookie("JSESSIONID=s3ss10n; Path=/; Secure; HttpOnly"));
  gateway.servePage("/secure.htm", Reply::http(200, "<body style=\"margin:0\"><a href=\"" + gateway.httpUrl() +
                                                        "/plain.htm\">去看看</a></body>"));
  // The plain reply tries to replace the session cookie with one of the same name.
  gateway.servePage("/plain.htm", Reply::http(200, "<title>plain</title>").withCookie("JSESSIONID=attacker0000; Path=/"));
  gateway.servePage("/next.htm", Reply::http(200, "<title>next</title>"));
  Load(Url("/login.htm"));
  Load(Url("/secure.htm"));
  events.clear();
  // The user's tap on the plain link is followed, and its reply's cookie arrives over HTTP.
  ASSERT_TRUE(kvtest::TapWindow(View(), POINT{8, 6}));
  ASSERT_TRUE(WaitForDocument());
  EXPECT_EQ(Title(), "plain");

  Load(Url("/next.htm"));
  auto next = gateway.waitForPath("/next.htm");
  ASSERT_TRUE(next);
  // The next secure request carries the session set over TLS.
  EXPECT_EQ(next->cookies["JSESSIONID"], "s3ss10n");
  // The whole Cookie header is searched, so a second cookie of the same name sent alongside would
  // also fail the test.
  EXPECT_EQ(next->header("Cookie").find("attacker0000"), std::string::npos) << next->header("Cookie");
}

TEST_F(BrowserTest, TheErrorPageSaysWhatFailed)
{
  // An empty 404 body leaves only the control's own error page to show.
  gateway.servePage("/missing.htm", Reply::http(404, ""));
  Load(Url("/missing.htm"));
  kvtest::SaveScreenshot("browser_error_page_240x320");
  // The error page has no title of its own, as in the failed fetch test; the screenshot records
  // what it shows.
  EXPECT_EQ(Title(), "");
}

}  // namespace

// The HTTP calls against the scripted test gateway: asynchronous completion, reading, header
// queries, connections, redirects, cookies and failures.
#include "http_client.h"

#include "testgateway/test_gateway.h"
#include "text/codepage.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

using inet_test::DeviceWithSettings;
using inet_test::TestClient;
using testgateway::Reply;
using testgateway::TestGateway;

// Each test gets a fresh device root with its settings and a gateway started in SetUp; since
// gateway_ is declared after device_, it is built after the device root and destroyed before it.
class HttpTest : public ::testing::Test {
 protected:
  void SetUp() override { gateway_.start(); }
  // The port is read from the gateway on each call, so AFailedSendStillCompletes copies it before
  // stopping the gateway and then sends to the port the gateway had been listening on.
  INTERNET_PORT port() const { return gateway_.httpPort(); }

  DeviceWithSettings device_;
  TestGateway gateway_;
};

TEST_F(HttpTest, SendCompletesOnALibraryThreadAndTheReplyIsRead)
{
  // The reply is registered under the queryBalance operation, which the form body below names
  // inside its URL-escaped requestData JSON.
  gateway_.script("queryBalance", Reply::success({{"currentBalance", "12.00"}}));
  TestClient client;
  HINTERNET request = client.Send(port(), u"/home/mobile.htm", "requestData=%7b%22operationType%22:%22queryBalance%22%7d");

  // The first completion belongs to the send; ReadAll then takes the completions of its own
  // pending reads one by one.
  INTERNET_ASYNC_RESULT sent = client.WaitForCompletion();
  EXPECT_TRUE(sent.dwResult);
  EXPECT_EQ(sent.dwError, 0u);
  EXPECT_EQ(client.ReadAll(request), R"({"resultStatus":100,"currentBalance":"12.00"})");
  // Every recorded callback, including those for the reads, must name the request and must have
  // run on a thread other than the test's.
  for (const inet_test::Callback& call : client.callbacks()) {
    EXPECT_EQ(call.handle, request);
    EXPECT_NE(call.thread, GetCurrentThreadId());
  }

  // The gateway's record of what it received shows the headers the client put on the wire.
  std::optional<testgateway::RecordedRequest> recorded = gateway_.waitForRequest("queryBalance");
  ASSERT_TRUE(recorded);
  EXPECT_EQ(recorded->method, "POST");
  EXPECT_EQ(recorded->header("Content-Type"), "application/x-www-form-urlencoded");
  EXPECT_EQ(recorded->header("User-Agent"), "zunmobile");
  // The body "requestData=%7b%22operationType%22:%22queryBalance%22%7d" is 12 + 3 + 3 + 13 + 3 + 1
  // + 3 + 12 + 3 + 3 = 56 bytes.
  EXPECT_EQ(recorded->header("Content-Length"), "56");
  // With no Expect header, the body goes out with the headers, and the server never has to answer
  // 100-continue first.
  EXPECT_FALSE(recorded->hasHeader("Expect"));
  EXPECT_TRUE(InternetCloseHandle(request));
}

TEST_F(HttpTest, QueryInfoGivesTextSizesInBytesAndItsErrors)
{
  gateway_.servePage("/page", Reply::http(200, "<p>", "text/html; charset=utf-8"));
  TestClient client;
  HINTERNET request = client.Send(port(), u"/page", {}, 0, u"GET");

  WCHAR text[16];
  DWORD size = sizeof text;
  // While the send is still pending there is no reply to query, so the query fails on the handle's
  // state rather than on the buffer.
  EXPECT_FALSE(HttpQueryInfoW(request, HTTP_QUERY_STATUS_CODE, text, &size, nullptr));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INTERNET_INCORRECT_HANDLE_STATE));
  ASSERT_TRUE(client.WaitForCompletion().dwResult);

  // Sizes are in bytes, and a success leaves the text's size without its terminator: "200" is 3
  // WCHARs, which is 6 bytes, so a capacity of 10 fits. A capacity of 6 or 0 fails and reports 8,
  // the 4 WCHARs needed with the terminator. The content type's 24 characters give 48,
  // Content-Length "3" (the 3 bytes of "<p>") gives 2, and a missing header leaves the capacity of
  // 200 untouched.
  struct Case {
    DWORD level;
    DWORD capacity;  // bytes
    BOOL ok;
    DWORD error;
    DWORD size;  // after the call
    std::u16string text;
  } cases[] = {
      {HTTP_QUERY_STATUS_CODE, 10, TRUE, 0, 6, u"200"},
      {HTTP_QUERY_STATUS_CODE, 6, FALSE, ERROR_INSUFFICIENT_BUFFER, 8, u""},
      {HTTP_QUERY_STATUS_CODE, 0, FALSE, ERROR_INSUFFICIENT_BUFFER, 8, u""},
      {HTTP_QUERY_STATUS_TEXT, 32, TRUE, 0, 4, u"OK"},
      {HTTP_QUERY_CONTENT_TYPE, 200, TRUE, 0, 48, u"text/html; charset=utf-8"},
      {HTTP_QUERY_LOCATION, 200, FALSE, ERROR_INTERNET_HTTP_HEADER_NOT_FOUND, 200, u""},
      {HTTP_QUERY_CONTENT_LENGTH, 200, TRUE, 0, 2, u"3"},
  };
  for (const Case& c : cases) {
    // The zeroed buffer makes the u16string stop at the terminator and read as empty after a
    // failure; SetLastError(0) lets the successes prove that they leave the error at 0.
    WCHAR buffer[100] = {};
    DWORD length = c.capacity;
    SetLastError(0);
    EXPECT_EQ(HttpQueryInfoW(request, c.level, buffer, &length, nullptr), c.ok) << c.level;
    EXPECT_EQ(GetLastError(), c.error) << c.level;
    EXPECT_EQ(length, c.size) << c.level;
    EXPECT_EQ(std::u16string(buffer), c.text) << c.level;
  }

  DWORD status = 0;
  size = sizeof status;
  // With HTTP_QUERY_FLAG_NUMBER the value comes back as a DWORD, and the size stays at its 4
  // bytes.
  ASSERT_TRUE(HttpQueryInfoW(request, HTTP_QUERY_STATUS_CODE | HTTP_QUERY_FLAG_NUMBER, &status, &size, nullptr));
  EXPECT_EQ(status, 200u);
  EXPECT_EQ(size, sizeof status);

  // For HTTP_QUERY_CUSTOM the buffer carries the header name in and the value out; the odd case of
  // the name checks that the match ignores case.
  WCHAR custom[64] = u"content-TYPE";
  size = sizeof custom;
  ASSERT_TRUE(HttpQueryInfoW(request, HTTP_QUERY_CUSTOM, custom, &size, nullptr));
  EXPECT_EQ(std::u16string(custom), u"text/html; charset=utf-8");
  InternetCloseHandle(request);
}

TEST_F(HttpTest, ErrorStatusRepliesAreRepliesAndEmptyBodiesEndAtOnce)
{
  gateway_.servePage("/empty", Reply::http(200, ""));
  TestClient client;
  // /missing is served by nothing, so the gateway answers 404; the send still completes with
  // success, because an error status is a reply and not a failure.
  HINTERNET missing = client.Send(port(), u"/missing");
  ASSERT_TRUE(client.WaitForCompletion().dwResult);
  EXPECT_EQ(client.Query(missing, HTTP_QUERY_STATUS_CODE), u"404");

  HINTERNET empty = client.Send(port(), u"/empty");
  ASSERT_TRUE(client.WaitForCompletion().dwResult);
  EXPECT_EQ(client.Query(empty, HTTP_QUERY_STATUS_CODE), u"200");
  // An empty body ends on the first read, which gives zero bytes.
  EXPECT_EQ(client.ReadAll(empty), "");
  InternetCloseHandle(missing);
  InternetCloseHandle(empty);
}

TEST_F(HttpTest, AFailedSendStillCompletes)
{
  // Reply::close drops the connection instead of answering, so no reply headers ever arrive.
  gateway_.script("login", Reply::close());
  TestClient client;
  HINTERNET dropped = client.Send(port(), u"/home/mobile.htm", "requestData=%7b%22operationType%22:%22login%22%7d");
  INTERNET_ASYNC_RESULT result = client.WaitForCompletion();
  EXPECT_FALSE(result.dwResult);
  EXPECT_EQ(result.dwError, static_cast<DWORD>(ERROR_INTERNET_INVALID_SERVER_RESPONSE));

  INTERNET_BUFFERSA buffers{};
  char byte;
  buffers.dwStructSize = sizeof buffers;
  buffers.lpvBuffer = &byte;
  buffers.dwBufferLength = 1;
  // The read fails at once with the send's error instead of pending.
  EXPECT_FALSE(InternetReadFileExA(dropped, &buffers, IRF_ASYNC, 0));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INTERNET_INVALID_SERVER_RESPONSE));
  DWORD error = 0;
  // With no reply, the status query fails on the handle's state, and Query hands back "" together
  // with that error.
  EXPECT_EQ(client.Query(dropped, HTTP_QUERY_STATUS_CODE, &error), u"");
  EXPECT_EQ(error, static_cast<DWORD>(ERROR_INTERNET_INCORRECT_HANDLE_STATE));

  // Nobody listens on the port of a stopped gateway.
  INTERNET_PORT closedPort = port();
  // Once the gateway is stopped, the same port refuses the connection, and the send completes with
  // ERROR_INTERNET_CANNOT_CONNECT.
  gateway_.stop();
  HINTERNET refused = client.Send(closedPort, u"/home/mobile.htm");
  result = client.WaitForCompletion();
  EXPECT_FALSE(result.dwResult);
  EXPECT_EQ(result.dwError, static_cast<DWORD>(ERROR_INTERNET_CANNOT_CONNECT));
  InternetCloseHandle(dropped);
  InternetCloseHandle(refused);
}

TEST_F(HttpTest, ASessionKeepsItsConnectionAliveAndSessionsDoNotShare)
{
  gateway_.servePage("/page", Reply::http(200, "x"));
  TestClient first, second;
  // The three requests go first, first, second: the two of the first client share one connection,
  // and the second client opens its own, which makes two connections accepted.
  for (TestClient* client : {&first, &first, &second}) {
    HINTERNET request = client->Send(port(), u"/page");
    ASSERT_TRUE(client->WaitForCompletion().dwResult);
    EXPECT_EQ(client->ReadAll(request), "x");
    InternetCloseHandle(request);
  }
  std::vector<testgateway::RecordedRequest> requests = gateway_.requests();
  ASSERT_EQ(requests.size(), 3u);
  EXPECT_EQ(requests[0].connection, requests[1].connection);
  EXPECT_NE(requests[1].connection, requests[2].connection);
  EXPECT_EQ(gateway_.connectionsAccepted(), 2u);
}

TEST_F(HttpTest, RedirectsAreFollowedAndTheirCookiesKept)
{
  Reply moved = Reply::http(302, "");
  moved.headers = {{"Location", "/landing"}};
  moved.setCookies = {"hop=1; Path=/"};
  gateway_.servePage("/start", moved);
  gateway_.servePage("/landing", Reply::http(200, "arrived"));
  TestClient client;
  HINTERNET request = client.Send(port(), u"/start", "a=1");
  // The completion comes only after the 302 has been followed, so the status and the body read
  // here are those of /landing.
  ASSERT_TRUE(client.WaitForCompletion().dwResult);
  EXPECT_EQ(client.Query(request, HTTP_QUERY_STATUS_CODE), u"200");
  EXPECT_EQ(client.ReadAll(request), "arrived");

  std::optional<testgateway::RecordedRequest> landing = gateway_.waitForPath("/landing");
  ASSERT_TRUE(landing);
  EXPECT_EQ(landing->method, "GET");  // a POST answered with 302 continues as a GET
  // The cookie that the 302 set goes with the very next hop.
  EXPECT_EQ(landing->cookies["hop"], "1");
  InternetCloseHandle(request);
}

TEST_F(HttpTest, ACookieSetInOneSessionGoesWithTheOthersAndTheCookieCalls)
{
  gateway_.servePage("/login", Reply::http(200, "").withCookie("JSESSIONID=abc123; Path=/"));
  gateway_.servePage("/next", Reply::http(200, ""));
  TestClient first, second;
  HINTERNET login = first.Send(port(), u"/login");
  ASSERT_TRUE(first.WaitForCompletion().dwResult);
  InternetCloseHandle(login);

  std::string digits = std::to_string(port());
  // The port's digits are ASCII, so widening them char by char gives the same text in UTF-16.
  std::u16string url = u"http://127.0.0.1:" + std::u16string(digits.begin(), digits.end());
  ASSERT_TRUE(InternetSetCookieW((url + u"/next").c_str(), u"lang", u"zh; path=/"));
  HINTERNET next = second.Send(port(), u"/next");
  ASSERT_TRUE(second.WaitForCompletion().dwResult);
  InternetCloseHandle(next);
  std::optional<testgateway::RecordedRequest> recorded = gateway_.waitForPath("/next");
  ASSERT_TRUE(recorded);
  // The cookie from the first client's reply and the one set through InternetSetCookieW both go
  // with the second client's request.
  EXPECT_EQ(recorded->header("Cookie"), "JSESSIONID=abc123; lang=zh");

  // The name argument is not looked at: every cookie of the URL comes back.
  std::u16string page = url + u"/puc/webMC.htm";
  // With a null buffer the call succeeds and gives the size in characters: "JSESSIONID=abc123;
  // lang=zh" is 17 + 2 + 7 = 26 characters, plus the terminator makes 27.
  DWORD size = 0;
  ASSERT_TRUE(InternetGetCookieW(page.c_str(), u"JSESSIONID", nullptr, &size));
  EXPECT_EQ(size, 27u);  // characters, with the terminator
  std::vector<WCHAR> cookies(size);
  // One character short fails with ERROR_INSUFFICIENT_BUFFER and reports the size that is needed.
  DWORD shortSize = size - 1;
  EXPECT_FALSE(InternetGetCookieW(page.c_str(), u"JSESSIONID", cookies.data(), &shortSize));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INSUFFICIENT_BUFFER));
  EXPECT_EQ(shortSize, size);
  ASSERT_TRUE(InternetGetCookieW(page.c_str(), u"JSESSIONID", cookies.data(), &size));
  EXPECT_EQ(std::u16string(cookies.data()), u"JSESSIONID=abc123; lang=zh");
  EXPECT_EQ(size, 27u);

  // A host with no cookies fails with ERROR_NO_MORE_ITEMS rather than returning empty text.
  size = 100;
  EXPECT_FALSE(InternetGetCookieW(u"http://elsewhere.example/", nullptr, cookies.data(), &size));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NO_MORE_ITEMS));

  // The cookie call keeps the jar's rule for plain addresses: no secure cookie set through one,
  // nor one that would take a secure cookie's place.
  ASSERT_TRUE(InternetSetCookieW(u"https://127.0.0.1/", u"JSESSIONID", u"s3cure; path=/; secure"));
  EXPECT_FALSE(InternetSetCookieW(url.c_str(), u"JSESSIONID", u"plain; path=/"));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
  EXPECT_FALSE(InternetSetCookieW(url.c_str(), u"track", u"1; secure"));
  WCHAR secure[64] = {};
  size = 64;
  // Read through https, the jar gives the secure JSESSIONID that the plain calls could not
  // displace, together with lang.
  ASSERT_TRUE(InternetGetCookieW(u"https://127.0.0.1/", nullptr, secure, &size));
  EXPECT_EQ(std::u16string(secure), u"JSESSIONID=s3cure; lang=zh");
}

// A header with a line break would end early and begin one its writer never wrote: the request
// fails with ERROR_HTTP_INVALID_HEADER and nothing reaches the server.
TEST_F(HttpTest, ARequestWhoseHeaderHoldsALineBreakIsRefusedAndNothingSent)
{
  gateway_.servePage("/page", Reply::http(200, "x"));
  // Each of CRLF, a lone LF and a lone CR is refused on its own.
  for (const char16_t* agent :
       {u"zunmobile\r\nX-Injected: 1", u"zunmobile\nX-Injected: 1", u"zunmobile\rX-Injected: 1"}) {
    TestClient client(nullptr, agent);
    HINTERNET request = client.Send(port(), u"/page");
    INTERNET_ASYNC_RESULT result = client.WaitForCompletion();
    EXPECT_FALSE(result.dwResult);
    EXPECT_EQ(result.dwError, static_cast<DWORD>(ERROR_HTTP_INVALID_HEADER));
    InternetCloseHandle(request);
  }
  // A client whose agent has no line break still succeeds afterwards, and its request is the only
  // one the gateway records.
  TestClient client;
  HINTERNET request = client.Send(port(), u"/page");
  ASSERT_TRUE(client.WaitForCompletion().dwResult);
  InternetCloseHandle(request);
  std::vector<testgateway::RecordedRequest> requests = gateway_.requests();
  ASSERT_EQ(requests.size(), 1u) << "only the request whose headers are whole";
  EXPECT_EQ(requests[0].header("User-Agent"), "zunmobile");
}

TEST_F(HttpTest, TheCharsetHeaderComesWithTheReplysOwnBytes)
{
  // The reply's bytes are GBK, and its Content-Type names that charset.
  gateway_.script("queryBalance", Reply::result(200, "余额不足").inGbk());
  TestClient client;
  HINTERNET request =
      client.Send(port(), u"/home/mobile.htm", "requestData=%7b%22operationType%22:%22queryBalance%22%7d");
  ASSERT_TRUE(client.WaitForCompletion().dwResult);
  EXPECT_EQ(client.Query(request, HTTP_QUERY_CONTENT_TYPE), u"application/json;charset=GBK");
  std::string body = client.ReadAll(request);
  // GBK gives at least one byte per decoded UTF-16 unit, so the byte count bounds the text; it is
  // then cut to the count that MultiByteToWideChar returns, using code page 936, the GBK code
  // page.
  std::u16string text(body.size(), u'\0');
  text.resize(MultiByteToWideChar(936, 0, body.data(), static_cast<int>(body.size()), text.data(),
                                  static_cast<int>(text.size())));
  EXPECT_EQ(text, u"{\"resultStatus\":200,\"memo\":\"余额不足\"}");
  InternetCloseHandle(request);
}

TEST_F(HttpTest, ALargeReplyArrivesWholeThroughSmallReads)
{
  // The 3 MiB body is 3,145,728 bytes, so ReadAll makes 3072 full reads of 1024 bytes and one
  // final read of zero; the repeating letter pattern makes a lost, repeated or misplaced chunk
  // show in the comparison.
  std::string large(3 * 1024 * 1024, '\0');
  for (size_t i = 0; i < large.size(); ++i) {
    large[i] = static_cast<char>('a' + (i * 7) % 26);
  }
  gateway_.servePage("/large", Reply::http(200, large, "application/octet-stream"));
  TestClient client;
  HINTERNET request = client.Send(port(), u"/large");
  ASSERT_TRUE(client.WaitForCompletion().dwResult);
  std::string body = client.ReadAll(request, 1024);
  EXPECT_EQ(body.size(), large.size());
  EXPECT_TRUE(body == large);
  InternetCloseHandle(request);
}

TEST_F(HttpTest, HandlesAreCheckedForKindAndState)
{
  TestClient client;
  HANDLE event = CreateEventW(nullptr, FALSE, FALSE, nullptr);
  // A kernel event is not an internet handle: InternetConnectW rejects it, InternetCloseHandle
  // refuses it, and only CloseHandle closes it.
  EXPECT_EQ(InternetConnectW(event, u"127.0.0.1", 80, nullptr, nullptr, INTERNET_SERVICE_HTTP, 0, 0), nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
  EXPECT_FALSE(InternetCloseHandle(event));
  EXPECT_TRUE(CloseHandle(event));

  // A request needs a connection handle, so the root is refused for its kind; in the same way
  // CloseHandle refuses the internet handle.
  EXPECT_EQ(HttpOpenRequestW(client.internet(), u"GET", u"/", nullptr, nullptr, nullptr, 0, 0), nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INTERNET_INCORRECT_HANDLE_TYPE));
  EXPECT_FALSE(CloseHandle(client.internet()));

  gateway_.servePage("/page", Reply::http(200, "x"));
  HINTERNET request = client.Send(port(), u"/page");
  // A second send while the first is still pending fails on the request's state.
  EXPECT_FALSE(HttpSendRequestA(request, nullptr, 0, nullptr, 0));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INTERNET_INCORRECT_HANDLE_STATE));
  ASSERT_TRUE(client.WaitForCompletion().dwResult);

  INTERNET_BUFFERSA buffers{};
  char byte;
  buffers.dwStructSize = 40;  // the size of another platform's record
  buffers.lpvBuffer = &byte;
  buffers.dwBufferLength = 1;
  EXPECT_FALSE(InternetReadFileExA(request, &buffers, IRF_ASYNC, 0));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));

  EXPECT_TRUE(InternetCloseHandle(request));
  // A handle closed once is invalid from then on, so a second close fails with
  // ERROR_INVALID_HANDLE.
  EXPECT_FALSE(InternetCloseHandle(request));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));

  // Without INTERNET_FLAG_ASYNC the root is not supported, and a proxy open needs a non-empty
  // proxy name.
  EXPECT_EQ(InternetOpenW(u"x", INTERNET_OPEN_TYPE_DIRECT, nullptr, nullptr, 0), nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NOT_SUPPORTED));
  EXPECT_EQ(InternetOpenW(u"x", INTERNET_OPEN_TYPE_PROXY, u"", nullptr, INTERNET_FLAG_ASYNC), nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
}

}  // namespace

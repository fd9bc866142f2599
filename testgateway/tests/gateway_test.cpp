// The gateway's behaviour as an HTTP client sees it: decoding, scripted replies, recording,
// cookies and connection-level faults.
#include <gtest/gtest.h>

#include <fstream>
#include <future>
#include <thread>

#include "test_support.h"
#include "testgateway/script_file.h"
#include "testgateway/test_gateway.h"

namespace testgateway {
namespace {

using testing::postOperation;
using testing::requestBody;
using Json = nlohmann::ordered_json;

// Each test gets a fresh gateway that is started before the test body runs.
class GatewayTest : public ::testing::Test {
 protected:
  void SetUp() override { gateway.start(); }

  // A new client per call, so tests that need separate connections can simply call this again.
  httplib::Client client() const { return httplib::Client(gateway.httpUrl()); }

  TestGateway gateway;
};

TEST_F(GatewayTest, DecodesAnEscapedRequestKeepingOrderTypesAndChinese) {
  // The text mixes a "|", Chinese, a "%" and a "+" in values, and a number beside numeric-looking
  // strings, so encoding, order and JSON types are all exercised at once.
  const std::string json =
      "{\"operationType\":\"p2pPrePay\",\"clientID\":\"460001234|35\",\"toPayReason\":\"还款 100%\","
      "\"nextPage\":1,\"pageCount\":\"5\",\"toPayAmount\":\"+1.5\"}\n";
  auto c = client();
  auto result = postOperation(c, json);
  ASSERT_TRUE(result);

  auto sent = gateway.waitForRequest("p2pPrePay");
  ASSERT_TRUE(sent);
  EXPECT_EQ(sent->method, "POST");
  EXPECT_EQ(sent->path, "/home/mobile.htm");
  // body holds the escaped bytes as sent, requestData the decoded text, including its trailing
  // newline.
  EXPECT_EQ(sent->body, requestBody(json));
  EXPECT_EQ(sent->requestData, json);
  ASSERT_TRUE(sent->json);
  std::vector<std::string> names;
  for (const auto& [name, value] : sent->json->items()) names.push_back(name);
  // The names come back in the order sent, because the parsed JSON is an ordered_json.
  EXPECT_EQ(names, (std::vector<std::string>{"operationType", "clientID", "toPayReason", "nextPage", "pageCount",
                                             "toPayAmount"}));
  // nextPage stays an integer and pageCount stays a string; decoding keeps each value's JSON type.
  EXPECT_TRUE((*sent->json)["nextPage"].is_number_integer());
  EXPECT_TRUE((*sent->json)["pageCount"].is_string());
  EXPECT_EQ(sent->field("toPayReason"), "还款 100%");
  EXPECT_EQ(sent->field("toPayAmount"), "+1.5");
}

// Raw bodies as a peer might send them, and the requestData text a form decoder finds.
TEST_F(GatewayTest, DecodesFormBodiesAsAServerWould) {
  struct Case {
    std::string body;
    std::optional<std::string> requestData;
  } cases[] = {
      {"requestData=%7B%22a%22%3A%22b%22%7D", "{\"a\":\"b\"}"},           // upper-case escapes
      {"requestData=%7b%22a%22:%22x+y%22%7d", "{\"a\":\"x y\"}"},         // an unescaped "+" is a space
      {"requestData=%7b%22a%22:%22x%2by%22%7d", "{\"a\":\"x+y\"}"},       // an escaped one is a plus
      {"other=1&requestData=%7b%7d&more", "{}"},                          // among other fields
      {"requestData=100%%7b", "100%{"},                                   // a stray "%" stays
      {"{\"operationType\":\"x\"}", std::nullopt},                        // not a form at all
  };
  auto c = client();
  for (const auto& one : cases) {
    // Each body is posted raw with the form content type, so the gateway's own decoder sees
    // exactly these bytes.
    ASSERT_TRUE(c.Post("/home/mobile.htm", one.body, testing::kFormType));
  }
  auto recorded = gateway.requests();
  // Every post is recorded, including the last one, whose body is not a form and so has no
  // requestData.
  ASSERT_EQ(recorded.size(), std::size(cases));
  for (std::size_t i = 0; i < recorded.size(); ++i) {
    SCOPED_TRACE(cases[i].body);
    EXPECT_EQ(recorded[i].requestData, cases[i].requestData);
  }
}

TEST_F(GatewayTest, AnswersScriptedRepliesAsScripted) {
  struct Case {
    const char* name;
    Reply reply;
    int status;
    std::string contentType;
    std::string body;  // bytes on the wire
  } cases[] = {
      {"status", Reply::result(200, "会话已过期"), 200, kJsonUtf8, R"({"resultStatus":200,"memo":"会话已过期"})"},
      {"http error", Reply::http(404, "gone"), 404, "text/html;charset=UTF-8", "gone"},
      {"gbk", Reply::result(100, "中文").inGbk(), 200, "application/json;charset=GBK",
       "{\"resultStatus\":100,\"memo\":\"\xD6\xD0\xCE\xC4\"}"},
      {"gbk under a utf-8 label", [] { Reply r = Reply::http(200, "中文"); r.encoding = BodyEncoding::Gbk; return r; }(),
       200, "text/html;charset=UTF-8", "\xD6\xD0\xCE\xC4"},
      {"no content type", Reply::http(200, "x", ""), 200, "", "x"},
  };
  for (auto& one : cases) {
    SCOPED_TRACE(one.name);
    // script replaces the standing reply for the operation, so each case overrides the one before.
    gateway.script("queryBalance", one.reply);
    auto c = client();
    auto result = postOperation(c, R"({"operationType":"queryBalance"})");
    ASSERT_TRUE(result);
    EXPECT_EQ(result->status, one.status);
    EXPECT_EQ(result->get_header_value("Content-Type"), one.contentType);
    EXPECT_EQ(result->body, one.body);
  }
}

TEST_F(GatewayTest, SendsCookiesAndHeadersAndReadsTheClientsCookies) {
  // Each withCookie adds its own Set-Cookie header, in the order the calls are made.
  Reply reply = Reply::success().withCookie("JSESSIONID=abc123; Path=/; HttpOnly").withCookie("lang=zh");
  reply.headers.emplace_back("Location", "/elsewhere");
  gateway.script("login", reply);
  auto c = client();
  // The Cookie header repeats JSESSIONID and pads "theme" with spaces.
  auto result = c.Post("/home/mobile.htm", {{"Cookie", "JSESSIONID=old; theme = dark ; JSESSIONID=shadowed"}},
                       requestBody(R"({"operationType":"login"})"), testing::kFormType);
  ASSERT_TRUE(result);
  EXPECT_EQ(result->get_header_value_count("Set-Cookie"), 2u);
  EXPECT_EQ(result->get_header_value("Set-Cookie", 0), "JSESSIONID=abc123; Path=/; HttpOnly");
  EXPECT_EQ(result->get_header_value("Set-Cookie", 1), "lang=zh");
  EXPECT_EQ(result->get_header_value("Location"), "/elsewhere");

  auto sent = gateway.waitForRequest("login");
  ASSERT_TRUE(sent);
  // The names and values are trimmed, and the first JSESSIONID is kept while the later duplicate
  // is dropped.
  EXPECT_EQ(sent->cookies, (std::map<std::string, std::string>{{"JSESSIONID", "old"}, {"theme", "dark"}}));
}

TEST_F(GatewayTest, ConsumesASequenceThenTheStandingReplyThenTheDefault) {
  gateway.scriptSequence("update", {Reply::result(202), Reply::result(203)});
  auto c = client();
  auto status = [&] {
    auto result = postOperation(c, R"({"operationType":"update"})");
    // -1 stands for a request that got no reply at all.
    return result ? Json::parse(result->body)["resultStatus"].get<int>() : -1;
  };
  EXPECT_EQ(status(), 202);
  EXPECT_EQ(status(), 203);
  // With the sequence used up and no standing reply, the gateway answers with its default status
  // 9999.
  EXPECT_EQ(status(), 9999);  // unscripted
  gateway.script("update", Reply::result(100));
  // A sequence is consumed before the standing reply even when the sequence is scripted later, and
  // the standing reply then repeats on every call.
  gateway.scriptSequence("update", {Reply::result(204)});
  EXPECT_EQ(status(), 204);
  EXPECT_EQ(status(), 100);
  EXPECT_EQ(status(), 100);
}

TEST_F(GatewayTest, HandlersSeeTheDecodedRequestAndTheFallbackAnswersTheRest) {
  gateway.scriptHandler("queryTradeDetail", [](const RecordedRequest& request) {
    // The handler builds its reply from the decoded fields; success puts resultStatus 100 ahead of
    // the given fields.
    return Reply::success({{"tradeNO", request.field("tradeNO")}});
  });
  // The fallback answers every unscripted operation in place of the 9999 default.
  gateway.setFallback([](const RecordedRequest& request) { return Reply::result(300, request.operation); });
  auto c = client();
  auto detail = postOperation(c, R"({"operationType":"queryTradeDetail","tradeNO":"T1"})");
  auto other = postOperation(c, R"({"operationType":"getMsgCount"})");
  ASSERT_TRUE(detail && other);
  EXPECT_EQ(detail->body, R"({"resultStatus":100,"tradeNO":"T1"})");
  EXPECT_EQ(other->body, R"({"resultStatus":300,"memo":"getMsgCount"})");
}

TEST_F(GatewayTest, RecordsInArrivalOrderAndCountsConnections) {
  auto first = client();
  // With keep-alive, all three requests share one connection, so only one accept is counted.
  first.set_keep_alive(true);
  for (const char* op : {"a", "b", "c"}) {
    ASSERT_TRUE(postOperation(first, std::string(R"({"operationType":")") + op + "\"}"));
  }
  EXPECT_EQ(gateway.connectionsAccepted(), 1u);
  auto second = client();
  ASSERT_TRUE(postOperation(second, R"({"operationType":"d"})"));
  EXPECT_EQ(gateway.connectionsAccepted(), 2u);

  auto recorded = gateway.requests();
  ASSERT_EQ(recorded.size(), 4u);
  std::string order;
  for (std::size_t i = 0; i < recorded.size(); ++i) {
    // index numbers the requests from 0 in arrival order, across all connections.
    EXPECT_EQ(recorded[i].index, i);
    order += recorded[i].operation;
  }
  EXPECT_EQ(order, "abcd");
  // connection ties each request to its socket: the first client's requests share one, and the
  // second client's request differs.
  EXPECT_EQ(recorded[0].connection, recorded[2].connection);
  EXPECT_NE(recorded[2].connection, recorded[3].connection);
}

TEST_F(GatewayTest, ClosesTheConnectionWithoutAReply) {
  gateway.script("login", Reply::close());
  auto c = client();
  auto result = postOperation(c, R"({"operationType":"login"})");
  EXPECT_FALSE(result);
  EXPECT_TRUE(gateway.waitForRequest("login"));
}

TEST_F(GatewayTest, AStalledRequestAnswersWhenReleased) {
  gateway.script("queryBalance", Reply::stall(Reply::result(100, "late")));
  // The request runs on another thread because it blocks until the stall is released.
  auto answer = std::async(std::launch::async, [this] {
    auto c = client();
    auto result = postOperation(c, R"({"operationType":"queryBalance"})");
    return result ? result->body : std::string("no reply");
  });
  // Waiting first ensures the request has arrived and is held before it is released.
  ASSERT_TRUE(gateway.waitForRequest("queryBalance"));
  gateway.releaseStalled();
  EXPECT_EQ(answer.get(), R"({"resultStatus":100,"memo":"late"})");
  // The client waited for its answer, so nothing counts as abandoned.
  EXPECT_EQ(gateway.abandonedCount(), 0u);
}

// A client that gives up while its request is held or delayed is noticed at once.
TEST_F(GatewayTest, NoticesAClientThatGivesUp) {
  gateway.script("stalled", Reply::stall());
  gateway.script("delayed", Reply::success().withDelay(std::chrono::minutes(5)));
  for (const char* op : {"stalled", "delayed"}) {
    auto c = client();
    // A read timeout of 0 s and 50,000 µs makes the client give up after 50 ms, well before the
    // five-minute delay.
    c.set_read_timeout(0, 50'000);
    EXPECT_FALSE(postOperation(c, std::string(R"({"operationType":")") + op + "\"}"));
  }
  // Both the stalled and the delayed request must be counted as abandoned, and the abandoned stall
  // no longer counts as held.
  EXPECT_TRUE(gateway.waitForAbandoned(2));
  EXPECT_EQ(gateway.stalledCount(), 0u);
}

TEST_F(GatewayTest, StopEndsHeldRequestsAndIdleConnections) {
  gateway.script("stalled", Reply::stall());
  auto idle = client();
  idle.set_keep_alive(true);
  // The keep-alive client leaves an idle open connection behind this request.
  ASSERT_TRUE(postOperation(idle, R"({"operationType":"x"})"));
  auto held = std::async(std::launch::async, [this] {
    auto c = client();
    return static_cast<bool>(postOperation(c, R"({"operationType":"stalled"})"));
  });
  ASSERT_TRUE(gateway.waitForRequest("stalled"));
  // stop must return despite the idle connection, and it ends the held request without a reply.
  gateway.stop();
  EXPECT_FALSE(held.get());
}

TEST_F(GatewayTest, ServesPagesAndFiles) {
  testing::ScratchDir dir;
  const std::string image("\x89PNG\r\n\x1a\n\0\x01", 10);
  std::ofstream(dir.path() / "code.png", std::ios::binary) << image;
  gateway.servePage("/puc/webMC.htm", Reply::http(200, "<html>手机</html>", "text/html;charset=UTF-8")
                                          .withCookie("JSESSIONID=page"));
  gateway.serveFile("/checkcode.png", dir.path() / "code.png", "image/png");

  auto c = client();
  // The page is matched by its path alone, the query string is recorded apart, and the body is
  // decoded into form pairs.
  auto page = c.Post("/puc/webMC.htm?from=menu", "clientID=1", testing::kFormType);
  auto file = c.Get("/checkcode.png");
  auto missing = c.Get("/nothing.htm");
  ASSERT_TRUE(page && file && missing);
  EXPECT_EQ(page->body, "<html>手机</html>");
  EXPECT_EQ(page->get_header_value("Set-Cookie"), "JSESSIONID=page");
  EXPECT_EQ(file->body, image);
  EXPECT_EQ(file->get_header_value("Content-Type"), "image/png");
  // A path with no page, file or operation gets 404.
  EXPECT_EQ(missing->status, 404);

  auto sent = gateway.waitForPath("/puc/webMC.htm");
  ASSERT_TRUE(sent);
  EXPECT_EQ(sent->query, "from=menu");
  EXPECT_EQ(sent->form, (std::vector<std::pair<std::string, std::string>>{{"clientID", "1"}}));
}

TEST_F(GatewayTest, HandsOutTheRsaKeyUnlessScriptedOtherwise) {
  auto c = client();
  auto result = postOperation(c, R"({"operationType":"getRSAPKey","clientID":"x"})");
  ASSERT_TRUE(result);
  auto reply = Json::parse(result->body);
  EXPECT_EQ(reply["resultStatus"], 100);
  // Unless scripted, getRSAPKey is answered with the gateway key's public text and a freshly
  // issued, non-empty stamp.
  EXPECT_EQ(reply["rsaPK"], gateway.key().publicKeyText());
  EXPECT_FALSE(reply["rsaTS"].get<std::string>().empty());

  // A script for getRSAPKey takes precedence over the built-in answer.
  gateway.script("getRSAPKey", Reply::result(200, "refused"));
  result = postOperation(c, R"({"operationType":"getRSAPKey","clientID":"x"})");
  ASSERT_TRUE(result);
  EXPECT_EQ(Json::parse(result->body)["resultStatus"], 200);
}

TEST_F(GatewayTest, WaitingForARequestThatNeverComesTimesOut) {
  // The arguments are the operation, the count of requests to wait for and the timeout; when
  // nothing arrives in time, the result is empty.
  EXPECT_FALSE(gateway.waitForRequest("never", 1, std::chrono::milliseconds(1)));
}

TEST(GatewayScriptFile, AppliesOperationsSequencesAndPages) {
  testing::ScratchDir dir;
  std::ofstream(dir.path() / "page.html") << "<p>页面</p>";
  std::ofstream(dir.path() / "script.json") << R"({
    "operations": {
      "queryBalance": {"body": {"resultStatus": 100, "currentBalance": "8.00"}, "setCookie": ["a=1"]},
      "login": [{"action": "close"}, {"status": 500, "body": "oops", "contentType": "text/plain"}],
      "getMsgCount": {"body": {"resultStatus": 100, "msgCount": 2, "memo": "新"}, "encoding": "gbk",
                      "contentType": "text/html;charset=GBK"}
    },
    "pages": {"/puc/webMC.htm": {"file": "page.html", "contentType": "text/html;charset=UTF-8"}}
  })";
  TestGateway gateway;
  // An operation mapped to an object becomes its standing reply, and one mapped to an array
  // becomes a sequence; a page's file name is read relative to the script's directory.
  loadScriptFile(gateway, dir.path() / "script.json");
  gateway.start();
  httplib::Client c(gateway.httpUrl());

  auto balance = postOperation(c, R"({"operationType":"queryBalance"})");
  ASSERT_TRUE(balance);
  // A body given as a JSON object is written out with its keys in file order.
  EXPECT_EQ(balance->body, R"({"resultStatus":100,"currentBalance":"8.00"})");
  EXPECT_EQ(balance->get_header_value("Set-Cookie"), "a=1");
  // The first entry of the login sequence closes the connection, and the second answers with
  // status 500.
  EXPECT_FALSE(postOperation(c, R"({"operationType":"login"})"));
  auto second = postOperation(c, R"({"operationType":"login"})");
  ASSERT_TRUE(second);
  EXPECT_EQ(second->status, 500);
  auto count = postOperation(c, R"({"operationType":"getMsgCount"})");
  ASSERT_TRUE(count);
  EXPECT_EQ(count->body, "{\"resultStatus\":100,\"msgCount\":2,\"memo\":\"\xD0\xC2\"}");
  auto page = c.Get("/puc/webMC.htm");
  ASSERT_TRUE(page);
  EXPECT_EQ(page->body, "<p>页面</p>");
}

TEST(GatewayScriptFile, RefusesMalformedScripts) {
  testing::ScratchDir dir;
  TestGateway gateway;
  // The five inputs are a top-level array, an unknown action, a file that does not exist, a pages
  // value that is not an object, and truncated JSON.
  for (const char* text : {"[1]", R"({"operations": {"x": {"action": "explode"}}})",
                           R"({"operations": {"x": {"file": "missing.json"}}})", R"({"pages": []})", "{"}) {
    SCOPED_TRACE(text);
    // Each ofstream truncates bad.json, so every load sees only the current text.
    std::ofstream(dir.path() / "bad.json") << text;
    EXPECT_THROW(loadScriptFile(gateway, dir.path() / "bad.json"), std::runtime_error);
  }
}

}  // namespace
}  // namespace testgateway

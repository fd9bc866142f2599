// The service client end to end, with no screen: every facade operation through the real
// HTTP stack to the test gateway over HTTPS, and the ways a request can end without a reply.
#include <gtest/gtest.h>

#include <functional>

#include "http_result.h"
#include "inet/url_download.h"
#include "list_results.h"
#include "net/connmgr.h"
#include "notified_records.h"
#include "payment_service.h"
#include "service_errors.h"
#include "service_results.h"
#include "service_test_support.h"
#include "testing/connections.h"

namespace {

using svcb_test::Notification;
using svcb_test::Utf16;
using svcb_test::Utf8;
using testgateway::RecordedRequest;
using testgateway::Reply;
using json = nlohmann::ordered_json;

// Test fixture over the facade. It counts the notifications already consumed so that successive
// Next() calls hand them out in arrival order, one per call.
class ServiceClient : public svcb_test::FacadeTest {
 protected:
  // After the facade is let go of, frees the records it was notified with.
  void TearDown() override
  {
    FacadeTest::TearDown();
    // Only a started service has notifications to free. Each value is passed with its code and
    // result, because failures carry plain numbers rather than records; the refused balance query
    // below, for instance, carries the status 200.
    if (m_service) {
      for (const Notification& n : m_listener.Notifications()) {
        svcc_test::DeleteNotifiedRecord(n.code, n.hr, n.value);
      }
    }
  }
  // The next notification, waited for with a generous bound.
  Notification Next()
  {
    // The index is taken and m_seen advanced before waiting, so a notification that never comes
    // fails this call without shifting later calls onto the wrong entries. After a failed wait,
    // the bounds check returns an empty Notification instead of reading past the list.
    size_t index = m_seen++;
    EXPECT_TRUE(m_listener.WaitFor(index + 1));
    std::vector<Notification> all = m_listener.Notifications();
    return index < all.size() ? all[index] : Notification{};
  }

  // The gateway's key as a reply before would have left it, for the passwords the facade
  // encrypts.
  void StoreGatewayKey()
  {
    // Needs m_service, so it is called only after Start(). The key and its stamp go in together,
    // because the facade encrypts passwords with the key tied to that stamp.
    std::string stamp = Gateway().key().issueTimeStamp();
    m_service->SetSession(Utf16(Gateway().key().publicKeyText()).c_str(), Utf16(stamp).c_str());
  }

  void QueryBalanceAfterAPlainPage(Reply plainPage, std::optional<RecordedRequest>& balance);

  // How many notifications Next() has returned so far; it is the index of the next one to hand
  // out.
  size_t m_seen = 0;
};

// One row of the table test below: how to call the operation, what the gateway answers, and what
// the listener must receive.
struct Operation {
  const char* name;
  std::function<CServiceCommand*(CPaymentService&)> call;
  const char* operationType;  // what the gateway answers; null: scripted apart
  json reply;                 // the members besides "resultStatus" 100
  // The notification code expected on success. Failures in the other tests arrive one higher:
  // QueryBalance gives 12 on success and 13 on failure, and GetMsgCount gives 32 and 33.
  int code;
  // Looks at the value during the test (records only; the fixture frees them).
  std::function<void(LPARAM)> check = nullptr;
};

template <class Record>
std::function<void(LPARAM)> Expect(std::function<void(const Record&)> check)
{
  // ASSERT_NE returns from this lambda at once when the value is 0, so a missing record is never
  // dereferenced; the cast assumes the row names the record type that its code carries.
  return [check](LPARAM value) {
    ASSERT_NE(value, 0);
    check(*reinterpret_cast<const Record*>(value));
  };
}

// Scripts every operation, starts the facade, then calls each operation and waits for its
// notification before the next call. The order therefore matters: P2PPay relies on the key from
// the P2PPrePay reply, and Deposit4Mobile relies on the amount from the PreDeposit4Mobile reply.
TEST_F(ServiceClient, EveryOperationReachesTheGatewayAndReportsItsSuccess)
{
  using S = CPaymentService;
  // Codes are not unique across rows: Update and TradePay both expect 58, and PucPay and
  // GetPucBillPayUrl both expect 71. Each check therefore ties the code to the row by its position
  // in the table.
  const Operation operations[] = {
      {"PreRegister", [](S& s) { return s.PreRegister(); }, "preRegister", {{"checkCode", "5678"}}, 81,
       Expect<PreRegisterResult>([](const auto& r) { EXPECT_EQ(Utf8(r.checkCode), "5678"); })},
      {"Register", [](S& s) { return s.Register(u"13800138000", u"张三", u"5678", u"pw1", u"pw2"); }, "register",
       {{"smsCode", "S1"}}, 83, Expect<RegisterResult>([](const auto& r) { EXPECT_EQ(Utf8(r.smsCode), "S1"); })},
      {"Login", [](S& s) { return s.Login(u"demo@korvex.cn", u"demo1234", nullptr, {5, 1, u""}); }, "login",
       {{"userName", "演示"}}, 2, Expect<LoginResult>([](const auto& r) { EXPECT_EQ(Utf8(r.userName), "演示"); })},
      {"P2PPrePay", [](S& s) { return s.P2PPrePay(u"a@b.cn", u"rent", u"12.00", u""); }, nullptr, {}, 9,
       Expect<PrePayResult>([](const auto& r) { EXPECT_EQ(Utf8(r.toPayUserName), "李四"); })},
      {"P2PPay", [](S& s) { return s.P2PPay(u"pay123456"); }, "p2pPay", {{"isContact", 1}}, 6},
      {"ConfirmMobilePay", [](S& s) { return s.ConfirmMobilePay(); }, "confirmMobilePay", {}, 10},
      {"QueryBalance", [](S& s) { return s.QueryBalance(); }, "queryBalance", {{"currentBalance", "12.00"}}, 12,
       Expect<BalanceResult>([](const auto& r) { EXPECT_EQ(Utf8(r.currentBalance), "12.00"); })},
      {"QueryTransList", [](S& s) { return s.QueryTransList(u"1m", 1, 5); }, "queryTransList",
       {{"transList", json::array({{{"transLogId", "L1"}}})}}, 16,
       Expect<CTransListResult>([](const auto& r) { ASSERT_EQ(r.transCount, 1); })},
      {"QueryTradeLists", [](S& s) { return s.QueryTradeLists(u"waitPay", u"1m", 1, 5); }, "queryTradeLists",
       {{"tradeTableList", json::array({{{"tradeNO", "T1"}}, {{"tradeNO", "T2"}}})}}, 14,
       Expect<UnpaidTradeListResult>([](const auto& r) {
         // Asserting the count first ends the check before trades[1] is read from a shorter list.
         ASSERT_EQ(r.tradeCount, 2);
         EXPECT_EQ(Utf8(r.trades[1].tradeNO), "T2");
       })},
      {"QueryTradeDetail", [](S& s) { return s.QueryTradeDetail(u"T1"); }, "queryTradeDetail",
       {{"paid", 0}, {"tradeNO", "T1"}}, 18,
       Expect<CTradeDetailResult>([](const auto& r) { ASSERT_NE(r.payInfo, nullptr); })},
      {"PreRequestMC2", [](S& s) { return s.PreRequestMC2(); }, "preRequestMC2",
       {{"hasAuthed", 1}, {"list", json::array()}}, 26},
      {"RequestMC", [](S& s) { return s.RequestMC(u"ICBC", u"张三", u"110101"); }, "requestMC", {}, 28},
      {"BindingMC", [](S& s) { return s.BindingMC(u"6222", u"pay123456"); }, "bindingMC", {}, 30},
      {"PremcDeposit", [](S& s) { return s.PremcDeposit(); }, "premcDeposit", {{"currentBalance", "80.00"}}, 20},
      {"McDeposit", [](S& s) { return s.McDeposit(u"ICBC", u"8", u"50.00", u"pay123456"); }, "mcDeposit", {}, 22},
      {"GetMsgCount", [](S& s) { return s.GetMsgCount(); }, "getMsgCount", {{"msgCount", 3}}, 32},
      {"GetSupportedChargeCard", [](S& s) { return s.GetSupportedChargeCard(); }, "getSupportedChargeCard",
       {{"supportedAmount", json::array({{{"amount", "50"}}})}}, 79},
      {"EasyownDeposit", [](S& s) { return s.EasyownDeposit(u"C1", u"P1", u"50"); }, "easyownDeposit",
       {{"depositId", "D1"}}, 38},
      {"GetEasyownResult", [](S& s) { return s.GetEasyownResult(u"D1"); }, "getEasyownResult", {}, 36},
      {"GetSupportedBank", [](S& s) { return s.GetSupportedBank(); }, "getSupportedBank",
       {{"supportedBankList", json::array({{{"bankId", "CMB"}}})}}, 40},
      {"EbankDeposit", [](S& s) { return s.EbankDeposit(u"CMB", u"20.00", u"1"); }, "ebankDeposit",
       {{"bankUrl", "https://bank/pay"}}, 46},
      {"PreDrawMoney", [](S& s) { return s.PreDrawMoney(); }, "preDrawMoney", {{"bankName", "工商银行"}}, 42},
      {"DrawMoney", [](S& s) { return s.DrawMoney(u"30.00", u"pay123456"); }, "drawMoney", {}, 44},
      {"DraftDeposit", [](S& s) { return s.DraftDeposit(u"DR1", u"pay123456"); }, "draftDeposit", {}, 48},
      {"PreDeposit4Mobile", [](S& s) { return s.PreDeposit4Mobile(u"13800138000", u"50"); }, "preDeposit4Mobile",
       {{"toMobileAmount", "50"}, {"toPayAmount", "49.50"}, {"toMobileNO", "13800138000"}}, 50},
      {"Deposit4Mobile", [](S& s) { return s.Deposit4Mobile(u"pay123456"); }, "deposit4Mobile", {}, 52},
      {"PreOrderPay", [](S& s) { return s.PreOrderPay(u"out_trade_no=1"); }, "preOrderPay",
       {{"orderValidate", 1}, {"outTradeNo", "O1"}}, 54,
       Expect<PreOrderPayResult>([](const auto& r) { ASSERT_NE(r.order, nullptr); })},
      {"QueryTradeNum", [](S& s) { return s.QueryTradeNum(u"1m", u"waitPay"); }, "queryTradeNum", {{"totalCount", 4}},
       56},
      {"TradePay", [](S& s) { return s.TradePay(u"T1", u"pay123456", u"false", u""); }, "tradePay", {}, 58},
      {"AddContact", [](S& s) { return s.AddContact(u"朋友", {u"a@b.cn", u"李四"}); }, "addContact", {}, 60},
      {"QueryContactLists", [](S& s) { return s.QueryContactLists(); }, "queryContactLists",
       {{"contactLists", json::array({{{"groupName", "朋友"}}})}}, 62},
      {"Update", [](S& s) { return s.Update(u"KorvexPortal_WM6", u"2.1.6.0712"); }, "update", {{"downloadURL", ""}}, 58,
       Expect<UpdateResult>([](const auto& r) { EXPECT_EQ(r.resultStatus, 100); })},
      {"ConfirmBinding", [](S& s) { return s.ConfirmBinding(u"13800138000"); }, "confirmBinding", {}, 66},
      {"ConfirmGoods", [](S& s) { return s.ConfirmGoods(u"T1", u"pay123456"); }, "confirmGoods", {}, 68},
      {"PucPay", [](S& s) { return s.PucPay(u"B1", u"pay123456"); }, "pucPay", {{"url", "https://x/puc"}}, 71},
      {"GetPucBillPayUrl", [](S& s) { return s.GetPucBillPayUrl(); }, "getPucBillPayUrl", {{"url", "https://x/b"}},
       71, Expect<PucPayResult>([](const auto& r) { EXPECT_EQ(Utf8(r.url), "https://x/b"); })},
      {"GetSID", [](S& s) { return s.GetSID(); }, "getSID", {{"sid", "S9"}}, 73},
      {"ViewMsgDetail", [](S& s) { return s.ViewMsgDetail(); }, "viewMsgDetail", {{"msgId", 7}}, 75},
      {"GetLoginCheckCode", [](S& s) { return s.GetLoginCheckCode(); }, "getLoginCheckCode",
       {{"loginCheckCodeImg", "iVBOR"}}, 87},
      {"QUserInfoSupplement", [](S& s) { return s.QUserInfoSupplement(u"a@b.cn", u"张三", u"pay123456"); },
       "qUserInfoSupplement", {}, 77},
      {"SendHttpRequest", nullptr, nullptr, {}, 85,
       Expect<BillResult>([](const auto& r) { EXPECT_EQ(Utf8(r.billNO), "B1"); })},
      {"GetEasyownRate", [](S& s) { return s.GetEasyownRate(); }, "getEasyownRate", {{"rate", "0.96"}}, 34},
  };
  // Rows without an operation type are answered apart: P2PPrePay by the handler below and
  // SendHttpRequest by the served page.
  for (const Operation& o : operations) {
    if (o.operationType != nullptr) {
      json reply = {{"resultStatus", 100}};
      // A row written as {} leaves its json null rather than an empty object; skipping the merge
      // leaves such rows answering with resultStatus 100 alone.
      if (o.reply.is_object()) {
        reply.update(o.reply);
      }
      Gateway().script(o.operationType, Reply::json(reply));
    }
  }
  // The payee's reply hands out a fresh key, which the next payment encrypts with.
  std::string payeeStamp;
  // Each p2pPrePay reply carries a freshly issued session key, and its rsaTS is kept so that the
  // p2pPay password can later be decrypted with that same stamp. payeeStamp is captured by
  // reference and lives until the end of the test.
  Gateway().scriptHandler("p2pPrePay", [this, &payeeStamp](const RecordedRequest&) {
    json reply = Gateway().key().sessionKey();
    payeeStamp = reply["rsaTS"].get<std::string>();
    reply["toPayUserName"] = "李四";
    return Reply::success(reply);
  });
  // The page for the raw-request row. Its members reach the listener as a BillResult with billNO
  // B1 under code 85.
  Gateway().servePage("/puc/bill.htm", Reply::success({{"billNO", "B1"}, {"totalFee", "30.00"}}));
  // The scripts are in place before the facade starts, and the key is stored once m_service
  // exists.
  Start();
  StoreGatewayKey();
  // Built from the HTTPS address, so the later check that the bill request went over TLS can hold.
  const std::u16string billUrl = Utf16(Gateway().httpsUrl() + "/puc/bill.htm");

  for (const Operation& o : operations) {
    SCOPED_TRACE(o.name);
    // A row without a call is the raw request, posting billNO=B1 to the served page.
    CServiceCommand* command = o.call ? o.call(*m_service) : m_service->SendHttpRequest(billUrl.c_str(), u"POST",
                                                                                          u"billNO=B1", 9);
    // Asserting here stops the loop at the first operation that yields no command; otherwise
    // Next() would wait out its bound for a notification that never comes.
    ASSERT_NE(command, nullptr);
    Notification n = Next();
    EXPECT_EQ(n.code, o.code);
    // Every success is reported with S_OK; the value is checked only for rows that carry a check.
    EXPECT_EQ(n.hr, S_OK);
    if (o.check) {
      o.check(n.value);
    }
  }

  // What the replies left for later requests went out with them.
  std::optional<RecordedRequest> pay = Gateway().waitForRequest("p2pPay");
  ASSERT_TRUE(pay.has_value());
  auto password = Gateway().key().decryptPassword(pay->field("payPassword"), payeeStamp);
  ASSERT_TRUE(password.has_value());
  EXPECT_EQ(password->password, "pay123456");
  std::optional<RecordedRequest> topUp = Gateway().waitForRequest("deposit4Mobile");
  ASSERT_TRUE(topUp.has_value());
  EXPECT_EQ(topUp->field("toPayAmount"), "49.50");
  std::optional<RecordedRequest> bill = Gateway().waitForPath("/puc/bill.htm");
  ASSERT_TRUE(bill.has_value());
  EXPECT_TRUE(bill->tls);
  EXPECT_EQ(bill->body, "billNO=B1");
}

// The facade's requests take their cookies from the process's jar, which pages of the browser
// and downloads fill too. After a login over TLS, whose reply sets the session, a plain page of
// the gateway's host (what anyone on the path could answer) is downloaded; the balance query that
// follows, as the gateway received it, in `balance`.
void ServiceClient::QueryBalanceAfterAPlainPage(Reply plainPage, std::optional<RecordedRequest>& balance)
{
  // The login reply sets the session cookie as Secure, so it belongs to the TLS exchange with the
  // gateway.
  Gateway().script("login", Reply::json({{"resultStatus", 100}, {"userName", "演示"}})
                                .withCookie("JSESSIONID=user0001; Path=/; Secure; HttpOnly"));
  Gateway().script("queryBalance", Reply::success({{"currentBalance", "1.00"}}));
  // Served on the gateway's plain HTTP address, so cookies it sets land in the same process jar
  // for the same host.
  Gateway().servePage("/promo.htm", std::move(plainPage));
  Start();
  StoreGatewayKey();
  ASSERT_NE(m_service->Login(u"demo@korvex.cn", u"demo1234", nullptr, {5, 1, u""}), nullptr);
  EXPECT_EQ(Next().code, 2);
  // The download goes through the process's own URL download, which fills the cookie jar that the
  // facade's requests also read.
  ASSERT_EQ(S_OK, URLDownloadToFileW(nullptr, Utf16(Gateway().httpUrl() + "/promo.htm").c_str(), u"\\promo.htm",
                                     0, nullptr));
  // Waiting until the gateway has seen the page ensures its cookies are in the jar before the
  // balance query goes out.
  ASSERT_TRUE(Gateway().waitForPath("/promo.htm").has_value());

  ASSERT_NE(m_service->QueryBalance(), nullptr);
  EXPECT_EQ(Next().code, 12);
  // Callers assert has_value, so a request that never arrives fails there.
  balance = Gateway().waitForRequest("queryBalance");
}

TEST_F(ServiceClient, APlainReplyOfTheGatewaysHostLeavesTheSessionGivenOverTls)
{
  std::optional<RecordedRequest> balance;
  // The plain page sets its own JSESSIONID on Path=/. The query must still carry user0001, and
  // that page's value must appear nowhere in the Cookie header.
  QueryBalanceAfterAPlainPage(Reply::http(200, "<p>促销</p>").withCookie("JSESSIONID=attacker0000; Path=/"), balance);
  ASSERT_TRUE(balance.has_value());
  EXPECT_EQ(balance->cookies["JSESSIONID"], "user0001");
  EXPECT_EQ(balance->header("Cookie").find("attacker0000"), std::string::npos) << balance->header("Cookie");
}

// A plain reply may fill the jar with as many big cookies as it keeps for the host (196 KB): a
// request's head still fits in the 8 KB that common servers take, its Cookie header leading with
// the secure session.
TEST_F(ServiceClient, ARequestFitsAndLeadsWithTheSecureSessionWhateverPlainCookiesTheJarHolds)
{
  // 49 cookies of 4000 bytes each make about 49 × 4000 = 196,000 bytes of cookie values, far
  // beyond an 8 KB head.
  Reply promo = Reply::http(200, "<p>促销</p>");
  for (int i = 0; i < 49; ++i) {
    // withCookie is called on an rvalue and its result assigned back, adding one cookie per pass.
    promo = std::move(promo).withCookie("KB" + std::to_string(i) + "=" + std::string(4000, 'x') + "; Path=/");
  }
  std::optional<RecordedRequest> balance;
  QueryBalanceAfterAPlainPage(std::move(promo), balance);
  ASSERT_TRUE(balance.has_value());
  // rfind with position 0 tests that the header starts with the session, followed by the first
  // plain cookie.
  EXPECT_EQ(balance->header("Cookie").rfind("JSESSIONID=user0001; KB0=", 0), 0u);
  // Sizes the head as sent: the request line is method, space, target, space, version and CRLF,
  // plus the blank line's CRLF. For "GET / HTTP/1.1" that is 3+1+1+1+8+2+2 = 18 bytes.
  size_t head = balance->method.size() + 1 + balance->target.size() + 1 + balance->version.size() + 2 + 2;
  for (const auto& [name, value] : balance->headers) {
    // Each header line is "name: value" plus CRLF, hence 2 bytes for ": " and 2 for the line end.
    head += name.size() + 2 + value.size() + 2;
  }
  EXPECT_LE(head, 8192u);
}

TEST_F(ServiceClient, RefusalsAndBadRepliesReachTheListenerWithTheFailureCode)
{
  // A refusal with status 200: the value carries that status and the memo carries the gateway's
  // message.
  Gateway().script("queryBalance", Reply::result(200, "会话超时"));
  // msgCount arrives as text where a number is read, which is reported as a bad reply with value
  // 0.
  Gateway().script("getMsgCount", Reply::success({{"msgCount", "three"}}));
  // A JSON content type with an empty body.
  Gateway().script("tradePay", Reply::http(200, "", "application/json;charset=UTF-8"));
  // The message is sent in GBK, and the memo must still read as the same text once it is
  // converted.
  Gateway().script("queryTradeDetail", Reply::result(301, "交易不存在").inGbk());
  Start();
  StoreGatewayKey();

  ASSERT_NE(m_service->QueryBalance(), nullptr);
  Notification refused = Next();
  EXPECT_EQ(refused.code, 13);
  EXPECT_EQ(refused.hr, E_SERVICE_BUSINESS);
  EXPECT_EQ(refused.value, 200);
  EXPECT_EQ(Utf8(refused.memo), "会话超时");

  ASSERT_NE(m_service->GetMsgCount(), nullptr);
  Notification bad = Next();
  EXPECT_EQ(bad.code, 33);
  EXPECT_EQ(bad.hr, E_SERVICE_BAD_REPLY);
  EXPECT_EQ(bad.value, 0);

  // An empty reply is one network failure, not also an empty-reply failure.
  ASSERT_NE(m_service->TradePay(u"T1", u"pay123456", u"false", u""), nullptr);
  Notification empty = Next();
  EXPECT_EQ(empty.code, 59);
  EXPECT_EQ(empty.hr, E_SERVICE_NETWORK);
  EXPECT_EQ(Utf8(empty.memo), "连接服务器出错");

  ASSERT_NE(m_service->QueryTradeDetail(u"T9"), nullptr);
  Notification gbk = Next();
  EXPECT_EQ(gbk.code, 19);
  EXPECT_EQ(gbk.hr, E_SERVICE_BUSINESS);
  EXPECT_EQ(Utf8(gbk.memo), "交易不存在");

  // After the worker has drained, exactly four notifications show that no failure was reported
  // twice.
  ASSERT_TRUE(svcb_test::DrainNetWorker());
  EXPECT_EQ(m_listener.Notifications().size(), 4u);
}

TEST_F(ServiceClient, WithTheNetworkDownEveryCallReportsTheConnectionError)
{
  Start();
  // Scripted after Start, so that only the calls that follow see no path to the internet.
  device::testing::ScriptConnectionStatuses(IID_DestNetInternet, {CONNMGR_STATUS_NOPATHTODESTINATION});
  ASSERT_NE(m_service->QueryBalance(), nullptr);
  Notification n = Next();
  EXPECT_EQ(n.code, 13);
  EXPECT_EQ(n.hr, E_SERVICE_NETWORK);
  EXPECT_EQ(n.value, 0);
  EXPECT_EQ(Utf8(n.memo), "连接服务器出错");
  // The check-code image reports its network failure with the update's code.
  device::testing::ScriptConnectionStatuses(IID_DestNetInternet, {CONNMGR_STATUS_NOPATHTODESTINATION});
  ASSERT_NE(m_service->GetLoginCheckCode(), nullptr);
  Notification checkCode = Next();
  EXPECT_EQ(checkCode.code, 65);
  EXPECT_EQ(checkCode.hr, E_SERVICE_NETWORK);
  // Both failures were decided before any request reached the gateway.
  EXPECT_TRUE(Gateway().requests().empty());
}

TEST_F(ServiceClient, ACancelledCallIsNeverReportedAndTheNextOneIs)
{
  // The gateway holds the trade-list reply back until releaseStalled().
  Gateway().script("queryTradeLists", Reply::stall());
  Gateway().script("queryBalance", Reply::success({{"currentBalance", "1.00"}}));
  Start();
  CServiceCommand* held = m_service->QueryTradeLists(u"waitPay", u"1m", 1, 5);
  ASSERT_NE(held, nullptr);
  // Waiting until the request reaches the gateway makes the cancel hit a call that is already in
  // flight.
  ASSERT_TRUE(Gateway().waitForRequest("queryTradeLists").has_value());
  m_service->Cancel(held);

  ASSERT_NE(m_service->QueryBalance(), nullptr);
  Notification n = Next();
  EXPECT_EQ(n.code, 12);
  // The held reply is released only after the next call has reported, so it arrives late. Draining
  // the worker then shows that it produced no notification: the count stays at 1.
  Gateway().releaseStalled();
  ASSERT_TRUE(svcb_test::DrainNetWorker());
  EXPECT_EQ(m_listener.Notifications().size(), 1u);
}

TEST_F(ServiceClient, AGatewayThatStallsPastTheTimeOutIsANetworkFailure)
{
  Gateway().script("queryBalance", Reply::stall());
  // The configuration sets the stall time-out so that the held reply outlasts it.
  Start("stall_timeout = 1\n");
  ASSERT_NE(m_service->QueryBalance(), nullptr);
  Notification n = Next();
  EXPECT_EQ(n.code, 13);
  EXPECT_EQ(n.hr, E_SERVICE_NETWORK);
  EXPECT_TRUE(n.hasMemo);
  EXPECT_FALSE(n.memo.empty());
  // Releases the held reply before the fixture tears down.
  Gateway().releaseStalled();
}

}  // namespace

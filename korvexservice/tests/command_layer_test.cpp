// The command layer without a network: the registry, the reply check, the error texts, the
// session records and the facade's listener fan-out.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "base/lasterror.h"
#include "command_registry.h"
#include "cookie_text.h"
#include "inet/cookie.h"
#include "payment_service.h"
#include "service_command.h"
#include "service_errors.h"
#include "service_response.h"
#include "service_test_support.h"
#include "session_cookie_cases.h"
#include "session_records.h"
#include "testgateway/gateway_key.h"

namespace {

using svcb_test::Notification;
using svcb_test::RecordingListener;
using svcb_test::Utf16;
using svcb_test::Utf8;

// Copies the parameters and tags them, so that it is a factory distinct from MakeServiceCommand;
// the test registers it for "queryBalance" only to overwrite it.
CServiceCommand* MakeFirst(const Json::Value& params, IServiceListener* listener)
{
  Json::Value tagged = params;
  tagged[u"made"] = u"first";
  return new CServiceCommand(tagged, listener);
}

// A factory that yields no command; the test expects CreateServiceCommand to report that as
// E_OUTOFMEMORY.
CServiceCommand* MakeNothing(const Json::Value&, IServiceListener*)
{
  return nullptr;
}

TEST(CommandRegistry, UnknownNamesFailAndALaterRegistrationReplacesAnEarlierOne)
{
  CommandFactoryMap map;
  RecordingListener listener;
  Json::Value params(Json::objectValue);

  // Cleared first, so the E_NOTIMPL checked next can only come from looking up a name that has no
  // factory.
  SetLastError(0);
  EXPECT_EQ(CreateServiceCommand(map, "queryBalance", params, &listener), nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(E_NOTIMPL));

  // RegisterCommandFactory hands back the slot for the name; assigning it again on the next line
  // replaces MakeFirst, and the command then made must be non-null.
  RegisterCommandFactory(map, "queryBalance") = MakeFirst;
  RegisterCommandFactory(map, "queryBalance") = MakeServiceCommand<CServiceCommand>;
  CServiceCommand* command = CreateServiceCommand(map, "queryBalance", params, &listener);
  ASSERT_NE(command, nullptr);
  delete command;
  // Names compare bytewise.
  EXPECT_EQ(CreateServiceCommand(map, "QueryBalance", params, &listener), nullptr);

  // A registered factory that returns null makes creation fail with a distinct code from an
  // unknown name.
  RegisterCommandFactory(map, "full") = MakeNothing;
  EXPECT_EQ(CreateServiceCommand(map, "full", params, &listener), nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(E_OUTOFMEMORY));
}

TEST(CommandRegistry, ExecuteRefusesMissingParametersOrListener)
{
  RecordingListener listener;
  // A null Json::Value counts as missing parameters: Execute must fail with E_INVALIDARG.
  CServiceCommand noParams(Json::Value(), &listener);
  SetLastError(0);
  EXPECT_FALSE(noParams.Execute());
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(E_INVALIDARG));

  // Parameters present but no listener: refused the same way.
  CServiceCommand noListener(Json::Value(Json::objectValue), nullptr);
  EXPECT_FALSE(noListener.Execute());
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(E_INVALIDARG));
  // Neither refusal may reach a listener, since no command was started.
  EXPECT_TRUE(listener.Notifications().empty());
}

// One reply text fed to CheckServiceResponse, with whether it should pass and, if not, the last
// error it should leave.
struct CheckCase {
  const char16_t* reply;  // null: no reply at all
  BOOL passes;
  HRESULT error;          // the last error when it does not pass
};

TEST(CheckServiceResponse, TellsSuccessRefusalEmptyAndUnparsableReplies)
{
  // Only a numeric status of 100 passes, integer or real; 200 is a refusal; a missing, null,
  // non-numeric or object status, a non-object or truncated reply are bad replies; empty text and
  // null are empty replies.
  const CheckCase cases[] = {
      {u"{\"resultStatus\":100}", TRUE, 0},
      {u"{\"resultStatus\":100.0,\"memo\":\"ok\"}", TRUE, 0},
      {u"{\"resultStatus\":200,\"memo\":\"会话结束\"}", FALSE, E_SERVICE_BUSINESS},
      {u"{\"memo\":\"no status\"}", FALSE, E_SERVICE_BAD_REPLY},
      {u"{\"resultStatus\":null}", FALSE, E_SERVICE_BAD_REPLY},
      {u"<html>502</html>", FALSE, E_SERVICE_BAD_REPLY},
      {u"{\"resultStatus\":", FALSE, E_SERVICE_BAD_REPLY},
      {u"[100]", FALSE, E_SERVICE_BAD_REPLY},
      // A status that is no number is an unparsable reply, not an exception on the worker.
      {u"{\"resultStatus\":\"100\"}", FALSE, E_SERVICE_BAD_REPLY},
      {u"{\"resultStatus\":true}", FALSE, E_SERVICE_BAD_REPLY},
      {u"{\"resultStatus\":1e20}", FALSE, E_SERVICE_BAD_REPLY},
      {u"{\"resultStatus\":{\"code\":100}}", FALSE, E_SERVICE_BAD_REPLY},
      {u"", FALSE, E_SERVICE_EMPTY_REPLY},
      {nullptr, FALSE, E_SERVICE_EMPTY_REPLY},
  };
  for (const CheckCase& c : cases) {
    SCOPED_TRACE(c.reply != nullptr ? Utf8(c.reply) : "(null)");
    Json::Value reply;
    // Reset for each case so a code left by the previous one cannot satisfy the check.
    SetLastError(0);
    EXPECT_EQ(CheckServiceResponse(c.reply, reply), c.passes);
    // The last error is only defined for failing replies, so passing ones are not checked for it.
    if (!c.passes) {
      EXPECT_EQ(GetLastError(), static_cast<DWORD>(c.error));
    }
  }
  // A refused reply is still parsed into the output, so its memo can be shown.
  Json::Value refused;
  CheckServiceResponse(u"{\"resultStatus\":200,\"memo\":\"会话结束\"}", refused);
  EXPECT_EQ(refused[u"memo"].asString(), u"会话结束");
}

TEST(LookupErrorText, KnowsOnlyTheCodesWithAFixedText)
{
  // Only three codes have fixed texts; business, network, E_FAIL and zero must give null.
  const struct {
    HRESULT hr;
    const char16_t* text;
  } cases[] = {
      {E_OUTOFMEMORY, u"内存不足"},
      {E_SERVICE_EMPTY_REPLY, u"服务器返回的数据不正确！"},
      {E_SERVICE_BAD_REPLY, u"解析服务器返回的数据时出错！"},
      {E_SERVICE_BUSINESS, nullptr},
      {E_SERVICE_NETWORK, nullptr},
      {E_FAIL, nullptr},
      {0, nullptr},
  };
  for (const auto& c : cases) {
    const WCHAR* text = LookupErrorText(c.hr);
    if (c.text == nullptr) {
      // std::hex prints the failing HRESULT in hex in the failure message.
      EXPECT_EQ(text, nullptr) << std::hex << c.hr;
    } else {
      ASSERT_NE(text, nullptr) << std::hex << c.hr;
      EXPECT_EQ(std::u16string(text), c.text);
    }
  }
}

TEST(SessionRecords, EncryptionNeedsARecordAndDecryptsToThePasswordAndStamp)
{
  device::testing::ScopedDeviceRoot root;
  // Seeded with text so the check below proves the output is emptied, not left as it was, when no
  // session record exists.
  CStringW out(u"left over");
  EncryptWithSessionKey(GetSessionRecord().get(), out, u"pw");
  EXPECT_TRUE(out.IsEmpty());

  // The test gateway's key issues a stamp; its public key and that stamp become the session
  // record, and decrypting the output with the same stamp must give back the non-ASCII password.
  testgateway::GatewayKey key;
  std::string stamp = key.issueTimeStamp();
  SetSessionRecord(Utf16(key.publicKeyText()).c_str(), Utf16(stamp).c_str());
  EncryptWithSessionKey(GetSessionRecord().get(), out, u"密码123");
  auto plain = key.decryptPassword(Utf8(out.GetString()), stamp);
  ASSERT_TRUE(plain.has_value());
  EXPECT_EQ(plain->password, "密码123");
}

TEST(SessionRecords, ReadersKeepTheirSnapshotWhileTheWorkerReplacesTheRecords)
{
  std::atomic<bool> stop{false};
  // The writer replaces both records 20000 times, alternating between two whole sets of values.
  std::thread writer([&] {
    for (int i = 0; i < 20000; ++i) {
      SetSessionRecord(u"key", i % 2 ? u"odd" : u"even");
      SetUserRecord(u"10.00", u"9.80", i % 2 ? u"13800138000" : u"13900139000");
    }
    stop = true;
  });
  // Reads until the writer is done; each snapshot must be one whole record, a stamp of "odd" or
  // "even" and an 11-digit number.
  while (!stop) {
    std::shared_ptr<const SessionRecord> session = GetSessionRecord();
    // May be null before the writer's first SetSessionRecord.
    if (session) {
      EXPECT_TRUE(session->timeStamp == u"odd" || session->timeStamp == u"even");
    }
    std::shared_ptr<const TopUpRecord> topUp = GetUserRecord();
    if (topUp) {
      EXPECT_EQ(topUp->toMobileNO.GetLength(), 11);
    }
  }
  writer.join();
}

TEST(SessionCookie, IsTheFirstCookieNamedExactlyJsessionidOfTheGatewayPage)
{
  device::testing::ScopedDeviceRoot root;
  std::ofstream(std::filesystem::path(root.path()) / "device.ini") << "[network]\ngateway = https://127.0.0.1:8443\n";
  // Starts from a jar with no cookies for that host, which must give an empty result.
  sessiontest::ForgetCaseCookies("127.0.0.1:8443");
  // Pre-filled so the result proves GetGatewaySessionCookie empties its output.
  CStringW cookie(u"stale");
  EXPECT_TRUE(GetGatewaySessionCookie(cookie).IsEmpty()) << "no cookies";
  for (const sessiontest::SessionCase& c : sessiontest::SessionCases()) {
    SCOPED_TRACE(c.name);
    sessiontest::SetCaseCookies("127.0.0.1:8443", c);
    // Each case carries its expected "JSESSIONID=<id>" text, or empty, as UTF-8.
    EXPECT_EQ(Utf8(GetGatewaySessionCookie(cookie).GetString()), c.session);
  }
  // Other cookies before and after it are cut away.
  sessiontest::ForgetCaseCookies("127.0.0.1:8443");
  // Three cookies on paths covering the page; only the JSESSIONID one may appear in the result.
  InternetSetCookieW(u"https://127.0.0.1:8443/puc/webMC.htm", nullptr, u"lang=zh; path=/puc");
  InternetSetCookieW(u"https://127.0.0.1:8443/puc/webMC.htm", nullptr, u"JSESSIONID=abc123; path=/");
  InternetSetCookieW(u"https://127.0.0.1:8443/puc/webMC.htm", nullptr, u"theme=blue; path=/");
  EXPECT_EQ(GetGatewaySessionCookie(cookie), u"JSESSIONID=abc123");
}

// The session is set back for the gateway's pages, which are https, as a secure cookie, and
// only one the jar holds as secure: a plain one, which anyone on the path may have set, is never
// made the secure session, whatever sets it back.
TEST(SessionCookie, IsSetBackAsASecureCookieOnlyWhenTheJarHoldsItAsOne)
{
  device::testing::ScopedDeviceRoot root;
  std::ofstream(std::filesystem::path(root.path()) / "device.ini") << "[network]\ngateway = https://127.0.0.1:8443\n";
  struct Case {
    const char* name;
    std::vector<sessiontest::SetCookie> cookies;
    // What a later https request to the host must carry after setting back; empty when nothing may
    // be set back.
    const char* overTls;  // the session the gateway's root page is then sent
  };
  // Only a secure session on a covering path is set back; a plain one, a non-secure one set over
  // TLS, a secure one on a path not covering /puc, and none all leave nothing.
  const Case cases[] = {
      {"a secure session", {{true, "JSESSIONID=s3ss10n; Path=/puc; Secure"}}, "s3ss10n"},
      {"a plain session and no secure one", {{false, "JSESSIONID=attacker0000; Path=/puc"}}, ""},
      {"a plain session set over TLS", {{true, "JSESSIONID=plain0001; Path=/puc"}}, ""},
      {"a secure session on another path and a plain one", {{true, "JSESSIONID=s3ss10n; Path=/home; Secure"},
       {false, "JSESSIONID=attacker0000; Path=/puc"}}, ""},
      {"no session", {}, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    sessiontest::SetCaseCookies("127.0.0.1:8443", {c.name, c.cookies, ""});
    CStringW session;
    GetGatewaySessionCookie(session);
    // When no session is found, an id the jar never held is passed instead, which
    // SetGatewaySessionCookie must refuse.
    SetGatewaySessionCookie(session.IsEmpty() ? CStringW(u"JSESSIONID=gone0001") : session);
    WCHAR cookies[1024] = {};
    DWORD size = 1024;
    // A page outside /puc, so the only JSESSIONID it can carry is one set back for the whole host.
    InternetGetCookieW(u"https://127.0.0.1:8443/amusement.htm", nullptr, cookies, &size);
    EXPECT_EQ(Utf8(FindCookie(cookies, kSessionCookieName).value_or(u"").GetString()), c.overTls) << Utf8(cookies);
    // Cookies do not tell ports apart: a plain page of the same host would have it otherwise.
    // (Other cookies of the process's jar may go there.)
    WCHAR plain[1024] = {};
    size = 1024;
    // A plain http request to another port of the same host must never receive the session, as it
    // was set back secure.
    InternetGetCookieW(u"http://127.0.0.1:8080/", nullptr, plain, &size);
    EXPECT_FALSE(FindCookie(plain, kSessionCookieName)) << Utf8(plain);
  }
}

class FanOut : public ::testing::Test {
 protected:
  // The clock starts at tick 1000, so a notification delivered after 500 ms records 1000 + 500 =
  // 1500.
  FanOut() { device::testing::UseVirtualClock(SYSTEMTIME{2010, 7, 4, 1, 12, 0, 0, 0}, 1000); }

  // Runs one fan-out on a thread of its own, as the network worker does.
  std::thread Deliver(int code)
  {
    // Calls the service's listener part directly on a new thread, as the network worker would,
    // with fixed hr, value and memo.
    return std::thread([this, code] { m_service.ListenerPart()->OnServiceNotify(code, E_SERVICE_BUSINESS, 7, u"memo"); });
  }

  CPaymentService m_service;
};

TEST_F(FanOut, EveryListenerHearsTheResult500MsLaterInOrderOfRegistration)
{
  // first is added twice, removed once (one entry stays), added again: two entries, so two calls;
  // second gets one; the null entry must be ignored.
  RecordingListener first;
  RecordingListener second;
  m_service.AddListener(&first);
  m_service.AddListener(&second);
  m_service.AddListener(&first);  // twice: called twice
  m_service.RemoveListener(&first);  // once: one entry stays
  m_service.AddListener(&first);
  m_service.AddListener(nullptr);

  std::thread worker = Deliver(42);
  // Waits until the delivering thread is sleeping on the virtual clock.
  ASSERT_TRUE(device::testing::WaitForClockWaiters(1));
  // One millisecond short of the 500 ms delay: the thread must still be waiting and no one
  // notified.
  device::testing::AdvanceClock(499);
  ASSERT_TRUE(device::testing::WaitForClockWaiters(1));
  EXPECT_TRUE(first.Notifications().empty());
  // The last millisecond releases the fan-out.
  device::testing::AdvanceClock(1);
  worker.join();

  ASSERT_EQ(second.Notifications().size(), 1u);
  ASSERT_EQ(first.Notifications().size(), 2u);
  for (const Notification& n : {second.Notifications()[0], first.Notifications()[0], first.Notifications()[1]}) {
    EXPECT_EQ(n.code, 42);
    EXPECT_EQ(n.hr, E_SERVICE_BUSINESS);
    EXPECT_EQ(n.value, 7);
    EXPECT_EQ(n.memo, u"memo");
    EXPECT_EQ(n.tick, 1500u);
    // Each call happens on the delivering thread, not the test's.
    EXPECT_NE(n.thread, GetCurrentThreadId());
  }
}

// Removes another listener from inside its own call, as a dialog closing on the user-interface
// thread does while the fan-out walks its copy of the list.
class RemovingListener : public RecordingListener {
 public:
  RemovingListener(CPaymentService& service, IServiceListener* other) : m_service(service), m_other(other) {}
  int OnServiceNotify(int code, HRESULT hr, LPARAM value, const WCHAR* memo) override
  {
    // Removes the other listener before the walk reaches it, then itself from inside its own call.
    m_service.RemoveListener(m_other);
    m_service.RemoveListener(this);  // its own removal from inside its call must not wait for itself
    return RecordingListener::OnServiceNotify(code, hr, value, memo);
  }

 private:
  CPaymentService& m_service;
  IServiceListener* m_other;
};

TEST_F(FanOut, AListenerRemovedDuringTheWalkIsNotCalled)
{
  RecordingListener gone;
  RemovingListener remover(m_service, &gone);
  m_service.AddListener(&remover);
  // gone is in the list when the walk starts, yet must not be called once remover has taken it
  // out.
  m_service.AddListener(&gone);
  std::thread worker = Deliver(5);
  ASSERT_TRUE(device::testing::WaitForClockWaiters(1));
  device::testing::AdvanceClock(500);
  worker.join();
  EXPECT_EQ(remover.Notifications().size(), 1u);
  EXPECT_TRUE(gone.Notifications().empty());
}

// Blocks in its call until released, noting whether it is inside.
class BlockingListener : public IServiceListener {
 public:
  // Signals entry, then blocks until the test signals release, with m_inside true for the whole
  // wait.
  int OnServiceNotify(int, HRESULT, LPARAM, const WCHAR*) override
  {
    m_inside = true;
    SetEvent(m_entered);
    WaitForSingleObject(m_release, INFINITE);
    m_inside = false;
    return 0;
  }
  // Manual-reset and initially unsignaled, so each stays signaled once set and a late waiter still
  // sees it.
  HANDLE m_entered = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  HANDLE m_release = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  std::atomic<bool> m_inside{false};
  ~BlockingListener() override
  {
    CloseHandle(m_entered);
    CloseHandle(m_release);
  }
};

TEST_F(FanOut, RemoveListenerReturnsOnlyOnceTheListenersCallHasEnded)
{
  BlockingListener listener;
  m_service.AddListener(&listener);
  std::thread worker = Deliver(1);
  ASSERT_TRUE(device::testing::WaitForClockWaiters(1));
  device::testing::AdvanceClock(500);
  // The fan-out must be inside the listener's call, within 30 s, before removal starts.
  ASSERT_EQ(WaitForSingleObject(listener.m_entered, 30000), WAIT_OBJECT_0);

  std::atomic<bool> removing{false};
  // Starts true so a remover that never records a value fails the check.
  std::atomic<bool> insideWhenRemoved{true};
  std::thread remover([&] {
    removing = true;
    m_service.RemoveListener(&listener);
    insideWhenRemoved = listener.m_inside.load();
  });
  // Ensures the remover thread is running before the listener is released, so removal overlaps the
  // blocked call.
  while (!removing) {
    std::this_thread::yield();
  }
  SetEvent(listener.m_release);
  remover.join();
  worker.join();
  // False shows RemoveListener returned only after OnServiceNotify had left.
  EXPECT_FALSE(insideWhenRemoved);
}

}  // namespace

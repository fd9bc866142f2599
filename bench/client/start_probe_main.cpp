// The measured side of the client's start benchmark: run from the device's install folder, it
// starts the client's application in this process and prints, in milliseconds since the moment
// the benchmark started it (its command line: that moment on the monotonic clock, in
// nanoseconds), when the login dialog showed and when the desktop showed after the demo login,
// then the process's resident memory at the desktop in kB; with the login, the CPU time the
// process had used by then. With "login" after the moment, it ends at the login (for profiling
// the start alone).
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include "client_driver.h"
#include "kernel/entry.h"
#include "probe_clock.h"
#include "testing/ui_harness.h"
#include "unpaid_ids.h"

namespace {

using clientbench::MonotonicNanoseconds;

long ResidentKilobytes()
{
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line))
    if (line.rfind("VmRSS:", 0) == 0)
      return std::strtol(line.c_str() + 6, nullptr, 10);
  return -1;
}

}  // namespace

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPWSTR commandLine, int)
{
  std::string arguments = kvtest::Narrow(commandLine ? commandLine : u"");
  long long started = std::strtoll(arguments.c_str(), nullptr, 10);
  bool loginOnly = arguments.find(" login") != std::string::npos;
  if (started <= 0)
    started = MonotonicNanoseconds();
  auto since = [started] { return (MonotonicNanoseconds() - started) / 1e6; };

  korvexdrive::ClientDriver driver;
  if (!driver.Start(instance))
    return 1;
  // Waits on the client's threads coming to rest rather than polling on a period, so that the
  // moment taken is the login's own and not the next poll's.
  if (!kvtest::RunUntil([&] {
        HWND login = driver.WindowOf([](CKorvexPortalShellApp& app) { return app.GetLoginDialog(); });
        return login && IsWindowVisible(login) && !driver.BoxShown();
      }))
    return 1;
  double loginShown = since();
  std::printf("login %.1f\n", loginShown);
  std::printf("login-cpu %.1f\n", clientbench::ProcessCpuMilliseconds());
  if (loginOnly) {
    std::fflush(stdout);
    return driver.Stop() ? 0 : 1;
  }
  if (!driver.SubmitLogin(u"demo@korvex.cn", u"demo1234"))
    return 1;
  // With unpaid trades the login opens their list first; its skip leads to the desktop.
  HWND next = driver.WaitForScreenAfterLogin();
  if (next && next == driver.WindowOf([](CKorvexPortalShellApp& app) { return app.GetUnpaidTradeListDialog(); }))
    korvexdrive::ClientDriver::PostCommand(next, IDC_UNPAID_SKIP);
  if (!next || !driver.WaitForShown([](CKorvexPortalShellApp& app) { return app.GetDesktopDialog(); }))
    return 1;
  double desktopShown = since();
  std::printf("desktop %.1f\n", desktopShown);
  std::printf("login-to-desktop %.1f\n", desktopShown - loginShown);
  std::printf("rss %ld\n", ResidentKilobytes());
  std::fflush(stdout);
  return driver.Stop() ? 0 : 1;
}

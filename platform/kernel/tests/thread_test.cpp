#include "base/errors.h"
#include "base/lasterror.h"
#include "kernel/kernel.h"
#include "testing/device_root.h"

#include <gtest/gtest.h>

#include <linux/filter.h>
#include <linux/seccomp.h>
#include <poll.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <csignal>
#include <cstddef>
#include <iterator>
#include <mutex>
#include <set>

namespace {

using namespace std::chrono_literals;

// Runs a child's check; an exception aborts the child rather than unwind into the test runner
// it was forked from.
int CheckInChild(int (*check)()) noexcept
{
  return check();
}

// Runs check in a child made by fork, which exits with what it answers; the child's wait status,
// or -1 when it did not end within a minute (it is killed).
int InForkedChild(int (*check)())
{
  pid_t child = fork();
  if (child == 0) {
    _exit(CheckInChild(check));
  }
  if (child < 0) {
    return -1;
  }
  int pidfd = static_cast<int>(syscall(SYS_pidfd_open, child, 0));
  pollfd ended{pidfd, POLLIN, 0};
  int ready;
  do {
    ready = poll(&ended, 1, 60000);
  } while (ready < 0 && errno == EINTR);
  if (ready != 1) {
    kill(child, SIGKILL);
  }
  int status = 0;
  waitpid(child, &status, 0);
  close(pidfd);
  return ready == 1 ? status : -1;
}

TEST(Threads, HandleSignalsOnEndWithTheExitCode)
{
  HANDLE go = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  DWORD id = 0;
  HANDLE thread = CreateThread(
      nullptr, 0,
      [](LPVOID parameter) -> DWORD {
        WaitForSingleObject(static_cast<HANDLE>(parameter), INFINITE);
        return 42;
      },
      go, 0, &id);
  ASSERT_NE(thread, nullptr);
  EXPECT_NE(id, 0u);
  EXPECT_NE(id, GetCurrentThreadId());
  DWORD code = 0;
  ASSERT_TRUE(GetExitCodeThread(thread, &code));
  EXPECT_EQ(code, static_cast<DWORD>(STILL_ACTIVE));
  EXPECT_EQ(WaitForSingleObject(thread, 0), WAIT_TIMEOUT);

  SetEvent(go);
  ASSERT_EQ(WaitForSingleObject(thread, 30000), WAIT_OBJECT_0);
  ASSERT_TRUE(GetExitCodeThread(thread, &code));
  EXPECT_EQ(code, 42u);
  EXPECT_EQ(WaitForSingleObject(thread, 0), WAIT_OBJECT_0);  // stays signalled
  CloseHandle(thread);
  CloseHandle(go);
}

TEST(Threads, ExitThreadEndsWithItsCodeAndUnwinds)
{
  static bool unwound = false;
  HANDLE thread = CreateThread(
      nullptr, 0,
      [](LPVOID) -> DWORD {
        struct Guard {
          ~Guard() { unwound = true; }
        } guard;
        ExitThread(7);
      },
      nullptr, 0, nullptr);
  ASSERT_EQ(WaitForSingleObject(thread, 30000), WAIT_OBJECT_0);
  DWORD code = 0;
  ASSERT_TRUE(GetExitCodeThread(thread, &code));
  EXPECT_EQ(code, 7u);
  EXPECT_TRUE(unwound);
  CloseHandle(thread);
}

TEST(Threads, TheHandleSignalsOnceTheThreadsExitHandlersHaveRun)
{
  // A thread-exit handler (a library freeing its per-thread state) holds back until the waiter
  // has looked, or a quarter second at most: a handle signalled before the handlers ran lets
  // the waiter look while the handler still waits.
  struct Shared {
    std::mutex lock;
    std::condition_variable changed;
    bool looked = false;
    bool handled = false;
  };
  static Shared shared;
  HANDLE thread = CreateThread(
      nullptr, 0,
      [](LPVOID) -> DWORD {
        struct ExitHandler {
          ~ExitHandler()
          {
            std::unique_lock<std::mutex> held(shared.lock);
            shared.changed.wait_for(held, std::chrono::milliseconds(250), [] { return shared.looked; });
            shared.handled = true;
          }
        };
        thread_local ExitHandler handler;
        (void)handler;
        return 0;
      },
      nullptr, 0, nullptr);
  ASSERT_EQ(WaitForSingleObject(thread, 30000), WAIT_OBJECT_0);
  DWORD code = STILL_ACTIVE;
  ASSERT_TRUE(GetExitCodeThread(thread, &code));
  EXPECT_EQ(code, 0u);
  std::lock_guard<std::mutex> held(shared.lock);
  EXPECT_TRUE(shared.handled);
  shared.looked = true;
  shared.changed.notify_all();
  CloseHandle(thread);
}

TEST(Threads, AnExitHandlerMayWaitForAThreadThatEndsAfterIt)
{
  // The owner's thread-exit handler (a per-thread object that stops its worker) lets the worker
  // end and waits for the worker's handle: the worker ends after the owner has, and its handle
  // is signalled while the owner's handler still waits.
  static HANDLE stop;
  static HANDLE worker;
  static std::atomic<DWORD> seen;
  stop = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  seen = WAIT_FAILED;
  worker = CreateThread(
      nullptr, 0,
      [](LPVOID) -> DWORD {
        WaitForSingleObject(stop, INFINITE);
        return 2;
      },
      nullptr, 0, nullptr);
  HANDLE owner = CreateThread(
      nullptr, 0,
      [](LPVOID) -> DWORD {
        struct StopsTheWorker {
          ~StopsTheWorker()
          {
            SetEvent(stop);
            seen = WaitForSingleObject(worker, 30000);
          }
        };
        thread_local StopsTheWorker stops;
        (void)stops;
        return 1;
      },
      nullptr, 0, nullptr);
  HANDLE both[] = {owner, worker};
  ASSERT_EQ(WaitForMultipleObjects(2, both, TRUE, 60000), WAIT_OBJECT_0);
  EXPECT_EQ(seen, WAIT_OBJECT_0);
  DWORD codes[2] = {};
  GetExitCodeThread(owner, &codes[0]);
  GetExitCodeThread(worker, &codes[1]);
  EXPECT_EQ(codes[0], 1u);
  EXPECT_EQ(codes[1], 2u);
  CloseHandle(owner);
  CloseHandle(worker);
  CloseHandle(stop);
}

TEST(Threads, ATerminationAskedAfterExitThreadKeepsTheCodeItLeftWith)
{
  // A destructor of the thread's stack, run as ExitThread unwinds it, holds the thread until the
  // termination has been asked. The state outlives a test that stops early (the thread may still
  // wait on it) and starts afresh on each run.
  struct Shared {
    std::mutex lock;
    std::condition_variable changed;
    bool unwinding = false;
    bool asked = false;
  };
  static Shared shared;
  {
    std::lock_guard<std::mutex> held(shared.lock);
    shared.unwinding = false;
    shared.asked = false;
  }
  HANDLE thread = CreateThread(
      nullptr, 0,
      [](LPVOID) -> DWORD {
        struct HeldOnItsWayOut {
          ~HeldOnItsWayOut()
          {
            std::unique_lock<std::mutex> held(shared.lock);
            shared.unwinding = true;
            shared.changed.notify_all();
            shared.changed.wait_for(held, 30s, [] { return shared.asked; });
          }
        } heldOnItsWayOut;
        ExitThread(7);
      },
      nullptr, 0, nullptr);
  {
    std::unique_lock<std::mutex> held(shared.lock);
    ASSERT_TRUE(shared.changed.wait_for(held, 30s, [] { return shared.unwinding; }));
  }
  EXPECT_TRUE(TerminateThread(thread, 99));
  {
    std::lock_guard<std::mutex> held(shared.lock);
    shared.asked = true;
    shared.changed.notify_all();
  }
  ASSERT_EQ(WaitForSingleObject(thread, 30000), WAIT_OBJECT_0);
  DWORD code = 0;
  ASSERT_TRUE(GetExitCodeThread(thread, &code));
  EXPECT_EQ(code, 7u);
  CloseHandle(thread);
}

TEST(Threads, ATerminatedThreadThatGoesOnToLeaveKeepsTheTerminationsCode)
{
  // The thread spins, never waiting where a termination would end it, then leaves with 5 on its
  // own after the termination was asked: its code is the termination's.
  struct Row {
    const char* how;
    LPTHREAD_START_ROUTINE routine;
  };
  static std::atomic<bool> go;
  const Row rows[] = {
      {"returns", [](LPVOID) -> DWORD {
         while (!go.load()) {
         }
         return 5;
       }},
      {"calls ExitThread", [](LPVOID) -> DWORD {
         while (!go.load()) {
         }
         ExitThread(5);
       }},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.how);
    go = false;
    HANDLE thread = CreateThread(nullptr, 0, row.routine, nullptr, 0, nullptr);
    ASSERT_NE(thread, nullptr);
    EXPECT_TRUE(TerminateThread(thread, 99));
    go = true;
    ASSERT_EQ(WaitForSingleObject(thread, 30000), WAIT_OBJECT_0);
    DWORD code = 0;
    ASSERT_TRUE(GetExitCodeThread(thread, &code));
    EXPECT_EQ(code, 99u);
    CloseHandle(thread);
  }
}

TEST(Threads, AChildMadeByForkSeesItsThreadsHandlesSignalled)
{
  // The parent forks with its threads joined by a joiner. Its thread's handle stays open past
  // the fork, so that the joiner frees nothing while the process is copied (the sanitizers' heap
  // keeps a lock held then held in the child).
  HANDLE parents = CreateThread(
      nullptr, 0, [](LPVOID) -> DWORD { return 0; }, nullptr, 0, nullptr);
  ASSERT_EQ(WaitForSingleObject(parents, 30000), WAIT_OBJECT_0);
  int status = InForkedChild([] {
    HANDLE thread = CreateThread(
        nullptr, 0, [](LPVOID) -> DWORD { return 5; }, nullptr, 0, nullptr);
    DWORD code = 0;
    bool signalled = thread && WaitForSingleObject(thread, 30000) == WAIT_OBJECT_0;
    return signalled && GetExitCodeThread(thread, &code) && code == 5 ? 0 : 1;
  });
  EXPECT_EQ(status, 0);
  CloseHandle(parents);
}

// Makes every clone of the calling process fail with EAGAIN, as when the system has no room
// for another thread; false when the system filters no calls.
bool RefuseNewThreads()
{
  sock_filter filter[] = {
      BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, nr)),
      BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, __NR_clone, 2, 0),
      BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, __NR_clone3, 1, 0),
      BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
      BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ERRNO | EAGAIN),
  };
  sock_fprog program{static_cast<unsigned short>(std::size(filter)), filter};
  return prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) == 0 && prctl(PR_SET_SECCOMP, SECCOMP_MODE_FILTER, &program) == 0;
}

TEST(Threads, CreateThreadFailsForWantOfMemoryWhenNoThreadCanStart)
{
  // In a child made by fork, whose first CreateThread starts a joiner: both are refused there.
  constexpr int kNoFilter = 2;
  int status = InForkedChild([] {
    if (!RefuseNewThreads()) {
      return kNoFilter;
    }
    HANDLE thread = CreateThread(
        nullptr, 0, [](LPVOID) -> DWORD { return 0; }, nullptr, 0, nullptr);
    return !thread && GetLastError() == ERROR_NOT_ENOUGH_MEMORY ? 0 : 1;
  });
  if (WIFEXITED(status) && WEXITSTATUS(status) == kNoFilter) {
    GTEST_SKIP() << "system calls cannot be filtered here";
  }
  EXPECT_EQ(status, 0);
}

TEST(Threads, TerminateEndsWaitingThreadsWithTheirCode)
{
  device::testing::ScopedDeviceRoot root;
  static std::atomic<int> unwound;
  unwound = 0;
  auto waitForever = [](LPVOID event) -> DWORD {
    struct Guard {
      ~Guard() { ++unwound; }
    } guard;
    WaitForSingleObject(static_cast<HANDLE>(event), INFINITE);
    return 1;
  };
  HANDLE local = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  HANDLE named = CreateEventW(nullptr, TRUE, FALSE, u"NeverSet");
  HANDLE threads[] = {CreateThread(nullptr, 0, waitForever, local, 0, nullptr),
                      CreateThread(nullptr, 0, waitForever, named, 0, nullptr)};
  EXPECT_EQ(WaitForMultipleObjects(2, threads, FALSE, 0), WAIT_TIMEOUT);
  for (HANDLE thread : threads) {
    ASSERT_TRUE(TerminateThread(thread, static_cast<DWORD>(-1)));
  }
  ASSERT_EQ(WaitForMultipleObjects(2, threads, TRUE, 30000), WAIT_OBJECT_0);
  for (HANDLE thread : threads) {
    DWORD code = 0;
    GetExitCodeThread(thread, &code);
    EXPECT_EQ(code, static_cast<DWORD>(-1));
    CloseHandle(thread);
  }
  EXPECT_EQ(unwound, 2);
  CloseHandle(local);
  CloseHandle(named);
}

TEST(Threads, IdsAreDistinctAndStable)
{
  DWORD ids[4] = {};
  HANDLE threads[4];
  for (DWORD& id : ids) {
    threads[&id - ids] = CreateThread(
        nullptr, 0,
        [](LPVOID parameter) -> DWORD {
          *static_cast<DWORD*>(parameter) = GetCurrentThreadId();
          return 0;
        },
        &id, 0, nullptr);
  }
  ASSERT_EQ(WaitForMultipleObjects(4, threads, TRUE, 30000), WAIT_OBJECT_0);
  std::set<DWORD> distinct(std::begin(ids), std::end(ids));
  distinct.insert(GetCurrentThreadId());
  EXPECT_EQ(distinct.size(), 5u);
  EXPECT_EQ(GetCurrentThreadId(), GetCurrentThreadId());
  for (HANDLE thread : threads) {
    CloseHandle(thread);
  }
}

TEST(Threads, LastErrorIsPerThread)
{
  SetLastError(ERROR_ACCESS_DENIED);
  HANDLE thread = CreateThread(
      nullptr, 0,
      [](LPVOID) -> DWORD {
        DWORD inherited = GetLastError();
        SetLastError(ERROR_FILE_NOT_FOUND);
        return inherited == ERROR_SUCCESS && GetLastError() == ERROR_FILE_NOT_FOUND ? 1 : 0;
      },
      nullptr, 0, nullptr);
  ASSERT_EQ(WaitForSingleObject(thread, 30000), WAIT_OBJECT_0);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED));
  DWORD code = 0;
  GetExitCodeThread(thread, &code);
  EXPECT_EQ(code, 1u);
  CloseHandle(thread);
}

TEST(CriticalSections, AreRecursiveAndExcludeOtherThreads)
{
  static CRITICAL_SECTION section;
  InitializeCriticalSection(&section);
  EnterCriticalSection(&section);
  EnterCriticalSection(&section);
  auto tryFromOtherThread = [] {
    HANDLE thread = CreateThread(
        nullptr, 0,
        [](LPVOID) -> DWORD {
          if (!TryEnterCriticalSection(&section)) {
            return 0;
          }
          LeaveCriticalSection(&section);
          return 1;
        },
        nullptr, 0, nullptr);
    WaitForSingleObject(thread, 30000);
    DWORD entered = 0;
    GetExitCodeThread(thread, &entered);
    CloseHandle(thread);
    return entered;
  };
  EXPECT_EQ(tryFromOtherThread(), 0u);
  LeaveCriticalSection(&section);
  EXPECT_EQ(tryFromOtherThread(), 0u);  // still held once
  LeaveCriticalSection(&section);
  EXPECT_EQ(tryFromOtherThread(), 1u);
  DeleteCriticalSection(&section);
}

TEST(Interlocked, ReturnValuesAndAtomicity)
{
  LONG value = 5;
  EXPECT_EQ(InterlockedIncrement(&value), 6);
  EXPECT_EQ(InterlockedDecrement(&value), 5);
  EXPECT_EQ(InterlockedExchangeAdd(&value, 10), 5);
  EXPECT_EQ(InterlockedExchange(&value, 1), 15);
  EXPECT_EQ(InterlockedCompareExchange(&value, 9, 0), 1);  // no match: unchanged
  EXPECT_EQ(InterlockedCompareExchange(&value, 9, 1), 1);
  EXPECT_EQ(value, 9);
  PVOID slot = nullptr;
  int a = 0;
  EXPECT_EQ(InterlockedCompareExchangePointer(&slot, &a, nullptr), nullptr);
  EXPECT_EQ(InterlockedExchangePointer(&slot, nullptr), &a);

  static LONG counter = 0;
  HANDLE threads[4];
  for (HANDLE& thread : threads) {
    thread = CreateThread(
        nullptr, 0,
        [](LPVOID) -> DWORD {
          for (int i = 0; i < 10000; ++i) {
            InterlockedIncrement(&counter);
          }
          return 0;
        },
        nullptr, 0, nullptr);
  }
  ASSERT_EQ(WaitForMultipleObjects(4, threads, TRUE, 30000), WAIT_OBJECT_0);
  EXPECT_EQ(counter, 40000);
  for (HANDLE thread : threads) {
    CloseHandle(thread);
  }
}

}  // namespace

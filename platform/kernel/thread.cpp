#include "futex.h"
#include "shared_object.h"
#include "thread_object.h"

#include "base/errors.h"
#include "base/lasterror.h"
#include "kernel/handle_table.h"
#include "kernel/thread.h"

#include <cerrno>
#include <pthread.h>
#include <sys/syscall.h>
#include <time.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <deque>
#include <memory>
#include <mutex>
#include <utility>

namespace kernel {

DWORD Thread::ExitCode() const
{
  return ended_.load() ? exitCode_.load() : STILL_ACTIVE;
}

void Thread::Started(DWORD id, WakeWord* wakeWord)
{
  {
    std::lock_guard<std::mutex> held(wakeLock_);
    wakeWord_ = wakeWord;
  }
  id_.store(id);
  id_.notify_all();
}

void Thread::Leaving(std::optional<DWORD> code)
{
  std::lock_guard<std::mutex> held(wakeLock_);
  leaving_ = true;
  if (code && !terminating_.load()) {
    SetExitCode(*code);
  }
}

bool Thread::RequestTermination(DWORD code)
{
  std::lock_guard<std::mutex> held(wakeLock_);
  if (!wakeWord_) {
    return false;
  }
  if (leaving_) {
    return true;  // it ends anyway, with the code it ended with
  }
  if (!terminating_.exchange(true)) {
    SetExitCode(code);
  }
  // Wake it wherever it sleeps: on its own word, or on the device's.
  WakeAll(*wakeWord_, false);
  WakeDeviceWaiters();
  return true;
}

DWORD Thread::Resume()
{
  int gate = gate_.exchange(-1);
  if (gate < 0) {
    return 0;
  }
  char go = 1;
  ssize_t written;
  do {
    written = write(gate, &go, 1);
  } while (written < 0 && errno == EINTR);
  close(gate);
  return 1;
}

// A process never resumed stays held until this object goes (with its creator, which watches
// the process until it ends); the closed gate then ends it before its program ran.
Thread::~Thread()
{
  if (int gate = gate_.exchange(-1); gate >= 0) {
    close(gate);
  }
}

void Thread::Ended()
{
  ended_.store(true);
  NotifyWaiters();
}

namespace {

// The thread object of the calling thread when CreateThread started it.
thread_local Thread* currentThread = nullptr;

struct StartInfo {
  std::shared_ptr<Thread> thread;
  LPTHREAD_START_ROUTINE routine;
  LPVOID parameter;
};

// Threads whose routine has ended are joined here and their objects signalled once they have
// gone: after their thread-exit handlers, which free the per-thread state of the libraries they
// used. A waiter that goes on when a thread's handle is signalled (and the process that then
// ends) finds nothing of the thread still running.
//
// Each ended thread has a joiner to itself: an idle joiner takes it, or one more joiner starts
// when all are joining. A thread whose exit handlers wait for another thread's handle (a
// per-thread object that stops its worker) so holds back no handle but its own. A joiner idle
// for a while ends while another is idle; one stays.
//
// A child made by fork has none of the joiners: it forgets its parent's reaper and makes its
// own on its first CreateThread.
class Reaper {
 public:
  // The reaper of this process, made on first use.
  static Reaper& Instance();

  // Makes sure a joiner runs; false when none can start.
  bool Start();

  // Called by a thread as it leaves: it is joined once its exit handlers have run.
  void Add(pthread_t id, std::shared_ptr<Thread> thread);

 private:
  // How long the exit handler waits in all for ended threads to be gone.
  static constexpr auto kExitBound = std::chrono::seconds(5);
  // How long a joiner waits idle before it ends, another joiner being idle too.
  static constexpr auto kIdleLife = std::chrono::seconds(10);

  static void WaitAtExit();
  static void ForgetInChild();

  bool StartJoiner();
  void Join();
  void WaitUntilJoined();

  std::mutex lock_;
  std::condition_variable added_;  // a thread was added to be joined
  std::condition_variable joined_;  // every thread added is joined
  std::deque<std::pair<pthread_t, std::shared_ptr<Thread>>> ended_;
  size_t joiners_ = 0;
  size_t idle_ = 0;  // joiners not joining a thread
  Reaper* before_ = nullptr;  // the one forgotten before this one, in a child made by fork
};

// The reaper of this process, and those a child made by fork forgot, kept for the leak check.
std::atomic<Reaper*> g_reaper{nullptr};
Reaper* g_forgotten = nullptr;

Reaper& Reaper::Instance()
{
  if (Reaper* reaper = g_reaper.load()) {
    return *reaper;
  }
  // Once per program: a child made by fork keeps its parent's exit and fork handlers.
  static const bool registered = [] {
    std::atexit(WaitAtExit);
    pthread_atfork(nullptr, nullptr, ForgetInChild);
    return true;
  }();
  (void)registered;
  auto* made = new Reaper;  // lives through exit, for the exit handler
  Reaper* found = nullptr;
  if (g_reaper.compare_exchange_strong(found, made)) {
    return *made;
  }
  delete made;
  return *found;
}

void Reaper::WaitAtExit()
{
  if (Reaper* reaper = g_reaper.load()) {
    reaper->WaitUntilJoined();
  }
}

// In the child after fork, which may go on to exec: nothing but stores, safe there. The parent's
// reaper may be locked by a thread the child does not have, and lists threads it cannot join.
void Reaper::ForgetInChild()
{
  if (Reaper* parents = g_reaper.exchange(nullptr)) {
    parents->before_ = g_forgotten;
    g_forgotten = parents;
  }
}

bool Reaper::Start()
{
  std::lock_guard<std::mutex> held(lock_);
  return joiners_ > 0 || StartJoiner();
}

void Reaper::Add(pthread_t id, std::shared_ptr<Thread> thread)
{
  std::lock_guard<std::mutex> held(lock_);
  ended_.emplace_back(id, std::move(thread));
  if (ended_.size() > idle_) {
    StartJoiner();  // when none starts, the thread waits for a joiner to be done with another
  }
  added_.notify_one();
}

// Starts one more joiner, counted idle until it takes a thread; false when it cannot start.
// Called with lock_ held.
bool Reaper::StartJoiner()
{
  auto join = [](void* reaper) -> void* {
    static_cast<Reaper*>(reaper)->Join();
    return nullptr;
  };
  pthread_t id;
  if (pthread_create(&id, nullptr, join, this) != 0) {
    return false;
  }
  pthread_detach(id);
  ++joiners_;
  ++idle_;
  return true;
}

void Reaper::Join()
{
  std::unique_lock<std::mutex> held(lock_);
  for (;;) {
    if (!added_.wait_for(held, kIdleLife, [this] { return !ended_.empty(); })) {
      if (idle_ > 1) {
        --idle_;
        --joiners_;
        return;
      }
      continue;
    }
    auto [id, thread] = std::move(ended_.front());
    ended_.pop_front();
    --idle_;
    held.unlock();
    pthread_join(id, nullptr);
    thread->Ended();
    thread.reset();
    held.lock();
    ++idle_;
    if (ended_.empty() && idle_ == joiners_) {
      joined_.notify_all();
    }
  }
}

void Reaper::WaitUntilJoined()
{
  std::unique_lock<std::mutex> held(lock_);
  joined_.wait_for(held, kExitBound, [this] { return ended_.empty() && idle_ == joiners_; });
}

// Hands the thread to the reaper when its routine returns and when ExitThread unwinds its
// stack. What runs after (its thread-exit handlers) runs as a thread of no object.
struct EndOnExit {
  std::shared_ptr<Thread> thread;
  ~EndOnExit()
  {
    currentThread = nullptr;
    thread->Leaving();
    Reaper::Instance().Add(pthread_self(), std::move(thread));
  }
};

void* RunThread(void* argument)
{
  std::unique_ptr<StartInfo> start(static_cast<StartInfo*>(argument));
  EndOnExit endOnExit{std::move(start->thread)};
  Thread& thread = *endOnExit.thread;
  currentThread = &thread;
  thread.Started(GetCurrentThreadId(), &ThreadWakeWord());
  thread.Leaving(start->routine(start->parameter));
  return nullptr;
}

}  // namespace

void EndThreadIfTerminated()
{
  if (currentThread && currentThread->TerminationRequested()) {
    pthread_exit(nullptr);
  }
}

}  // namespace kernel

// The stack size is left to the system: the device's small stacks do not fit code built with
// the sanitizers, and no caller depends on the limit.
HANDLE CreateThread(LPSECURITY_ATTRIBUTES, SIZE_T, LPTHREAD_START_ROUTINE lpStartAddress, LPVOID lpParameter,
                    DWORD dwCreationFlags, LPDWORD lpThreadId)
{
  if (!lpStartAddress || dwCreationFlags != 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  if (!kernel::Reaper::Instance().Start()) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
  }
  auto thread = std::make_shared<kernel::Thread>();
  HANDLE handle = kernel::InsertHandle(thread);
  if (!handle) {
    return nullptr;
  }
  auto* start = new kernel::StartInfo{thread, lpStartAddress, lpParameter};
  pthread_t id;
  int error = pthread_create(&id, nullptr, kernel::RunThread, start);
  if (error != 0) {
    delete start;
    kernel::RemoveHandle(handle);
    SetLastError(error == EAGAIN ? ERROR_NOT_ENOUGH_MEMORY : ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  thread->WaitUntilStarted();
  if (lpThreadId) {
    *lpThreadId = thread->Id();
  }
  return handle;
}

void ExitThread(DWORD dwExitCode)
{
  if (kernel::currentThread) {
    kernel::currentThread->Leaving(dwExitCode);
  }
  pthread_exit(nullptr);
}

BOOL TerminateThread(HANDLE hThread, DWORD dwExitCode)
{
  auto thread = kernel::LookupHandleAs<kernel::Thread>(hThread);
  if (!thread) {
    return FALSE;
  }
  if (thread.get() == kernel::currentThread) {
    ExitThread(dwExitCode);
  }
  if (!thread->IsSignalled() && !thread->RequestTermination(dwExitCode)) {
    SetLastError(ERROR_ACCESS_DENIED);
    return FALSE;
  }
  return TRUE;
}

DWORD ResumeThread(HANDLE hThread)
{
  auto thread = kernel::LookupHandleAs<kernel::Thread>(hThread);
  if (!thread) {
    return 0xFFFFFFFFu;
  }
  return thread->Resume();
}

BOOL GetExitCodeThread(HANDLE hThread, LPDWORD lpExitCode)
{
  auto thread = kernel::LookupHandleAs<kernel::Thread>(hThread);
  if (!thread || !lpExitCode) {
    SetLastError(thread ? ERROR_INVALID_PARAMETER : ERROR_INVALID_HANDLE);
    return FALSE;
  }
  *lpExitCode = thread->ExitCode();
  return TRUE;
}

// The Linux thread id: unique among the running threads of the device.
DWORD GetCurrentThreadId()
{
  thread_local DWORD id = static_cast<DWORD>(syscall(SYS_gettid));
  return id;
}

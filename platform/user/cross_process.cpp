// Windows of other processes of the device: find, post, send (WM_COPYDATA with its data
// copied into the receiver), thread of a window, foreground.
#include <atomic>
#include <optional>
#include <thread>

#include "class_table.h"
#include "internal/user/test_hooks.h"
#include "process_link.h"
#include "window_internal.h"

namespace user_detail {
namespace {

// Handles travel between processes as 64-bit numbers: Value widens a handle through uintptr_t and
// Handle narrows the number back, so a handle passes through unchanged.
uint64_t Value(HWND hwnd)
{
  return reinterpret_cast<uintptr_t>(hwnd);
}

HWND Handle(uint64_t value)
{
  return reinterpret_cast<HWND>(static_cast<uintptr_t>(value));
}

// Set by SetScreenshotWriter and null until then, and a screenshot request answers 0 while it is
// null. It is atomic so the listening side can load it while another thread stores a new writer.
std::atomic<bool (*)(const std::string&)> screenshotWriter{nullptr};

// A window of this process that another process may address: only windows that exist.
bool IsLocalWindow(HWND hwnd)
{
  // The lock is held only for the lookup and is released before the PostMessageW or SendMessageW
  // that follows, which take it again themselves.
  Lock held(state().lock);
  return Find(held, hwnd) != nullptr;
}

// Answers one request from another process; EnsureProcessListener hands it to StartListening.
// Fields are read from the payload in the order the calling side wrote them. A field that fails to
// read gives a failure answer (0, or the null handle) rather than a partial one.
std::vector<uint8_t> AnswerRequest(LinkRequest request, const std::vector<uint8_t>& payload)
{
  LinkReader in(payload);
  LinkWriter out;
  uint64_t target = 0;
  switch (request) {
  case LinkRequest::find: {
    bool hasClass, hasName;
    std::u16string className, windowName;
    HWND found = nullptr;
    // Each name comes with a presence flag, so a name left out (match any) is told apart from an
    // empty name.
    if (in.Text(&hasClass, &className) && in.Text(&hasName, &windowName)) {
      Lock held(state().lock);
      // A class name that names no registered class matches nothing: the loop is skipped and the
      // answer is the null handle. Otherwise the first top-level window in topLevel order that is
      // past creation and matches wins, with window text compared ignoring case.
      auto cls = hasClass ? FindClass(held, className.c_str()) : nullptr;
      if (!hasClass || cls) {
        for (HWND top : state().topLevel) {
          auto window = Find(held, top);
          if (window && window->state != WindowState::creating && (!cls || window->cls == cls) &&
              (!hasName || EqualNoCase(window->text, windowName))) {
            found = top;
            break;
          }
        }
      }
    }
    out.U64(Value(found));
    break;
  }
  case LinkRequest::post: {
    uint32_t message;
    uint64_t wParam, lParam;
    // The chain stops at the first failure, so PostMessageW runs only for a well-formed request
    // aimed at a window of this process.
    bool ok = in.U64(&target) && in.U32(&message) && in.U64(&wParam) && in.U64(&lParam) &&
              IsLocalWindow(Handle(target)) &&
              PostMessageW(Handle(target), message, static_cast<WPARAM>(wParam), static_cast<LPARAM>(lParam));
    out.U32(ok ? 1 : 0);
    break;
  }
  case LinkRequest::send: {
    uint32_t message, hasData;
    uint64_t wParam, lParam, dataTag;
    std::vector<uint8_t> data;
    // The copy-data fields (flag, tag, bytes) are always present, even for messages other than
    // WM_COPYDATA, and every one must read.
    bool ok = in.U64(&target) && in.U32(&message) && in.U64(&wParam) && in.U64(&lParam) && in.U32(&hasData) &&
              in.U64(&dataTag) && in.Bytes(&data) && IsLocalWindow(Handle(target));
    LRESULT result = 0;
    if (ok) {
      // The sender's COPYDATASTRUCT pointer means nothing in this process, so its bytes are
      // rebuilt here and, for WM_COPYDATA, lParam becomes this local's address, or 0 when the
      // sender had none. The copy lives only until SendMessageW returns. Example: a 12-byte
      // payload with tag 7 reaches the window as cbData 12, dwData 7.
      COPYDATASTRUCT copy{static_cast<ULONG_PTR>(dataTag), static_cast<DWORD>(data.size()),
                          data.empty() ? nullptr : data.data()};
      if (message == WM_COPYDATA)
        lParam = hasData ? reinterpret_cast<uintptr_t>(&copy) : 0;
      result = SendMessageW(Handle(target), message, static_cast<WPARAM>(wParam), static_cast<LPARAM>(lParam));
    }
    // The reply is two fields: whether the message was delivered, then the window's result, which
    // is 0 when it was not.
    out.U32(ok ? 1 : 0);
    out.U64(static_cast<uint64_t>(result));
    break;
  }
  case LinkRequest::thread: {
    // The answer is 0 when the handle is not a window of this process.
    DWORD thread = in.U64(&target) && IsLocalWindow(Handle(target)) ? GetWindowThreadProcessId(Handle(target), nullptr)
                                                                     : 0;
    out.U32(thread);
    break;
  }
  case LinkRequest::list: {
    Lock held(state().lock);
    std::vector<HWND> windows;
    for (HWND top : state().topLevel) {
      auto window = Find(held, top);
      if (window && window->state != WindowState::creating)
        windows.push_back(top);
    }
    // The count goes first, then that many handles; the reader in TopLevelWindowsOfOtherProcesses
    // stops at the count or at the first handle it cannot read.
    out.U32(static_cast<uint32_t>(windows.size()));
    for (HWND window : windows)
      out.U64(Value(window));
    break;
  }
  case LinkRequest::input: {
    uint32_t kind = 0, value = 0;
    // Kinds above character are refused with 0. The character kind injects one UTF-16 unit; any
    // other kind injects a key, pressed only for keyDown.
    bool ok = in.U32(&kind) && in.U32(&value) && kind <= static_cast<uint32_t>(user_test::RemoteInput::character);
    if (ok && kind == static_cast<uint32_t>(user_test::RemoteInput::character))
      user_test::InjectCharacter(static_cast<char16_t>(value));
    else if (ok)
      user_test::InjectKey(value, kind == static_cast<uint32_t>(user_test::RemoteInput::keyDown));
    out.U32(ok ? 1 : 0);
    break;
  }
  case LinkRequest::text: {
    bool present = false;
    std::u16string text;
    bool ok = in.Text(&present, &text);
    // A text that fails to read injects nothing and answers 0; otherwise every UTF-16 unit is
    // injected in order.
    for (char16_t character : ok ? text : std::u16string())
      user_test::InjectCharacter(character);
    out.U32(ok ? 1 : 0);
    break;
  }
  case LinkRequest::idle: {
    uint32_t bound = 0;
    // The bound is in milliseconds. The answer 1 means every other thread of this process became
    // idle within it.
    bool idle = in.U32(&bound) && user_test::WaitUntilOtherThreadsIdle(bound);
    out.U32(idle ? 1 : 0);
    break;
  }
  case LinkRequest::keyboard: {
    HWND target = user_test::KeyboardTarget();
    // Only a shown window counts: a screen still being made (hidden) is not ready for the user.
    out.U32(static_cast<uint32_t>(target && IsWindowVisible(target) ? GetDlgCtrlID(target) : -1));
    break;
  }
  case LinkRequest::keyboardAt: {
    uint32_t id = 0, bound = 0;
    // The id travels as uint32_t and is cast back to int, so a negative id survives the trip.
    bool reached = in.U32(&id) && in.U32(&bound) && user_test::WaitForKeyboardTargetId(static_cast<int>(id), bound);
    out.U32(reached ? 1 : 0);
    break;
  }
  case LinkRequest::screenshot: {
    std::vector<uint8_t> path;
    auto writer = screenshotWriter.load();
    // The path arrives as raw bytes and becomes the writer's string byte for byte; an empty path
    // or a missing writer answers 0 without calling anything.
    bool ok = in.Bytes(&path) && !path.empty() && writer && writer(std::string(path.begin(), path.end()));
    out.U32(ok ? 1 : 0);
    break;
  }
  case LinkRequest::foreground: {
    bool ok = in.U64(&target) && IsLocalWindow(Handle(target)) && SetForegroundWindow(Handle(target));
    out.U32(ok ? 1 : 0);
    break;
  }
  }
  return out.Data();
}

// Calls another process on a helper thread while the calling thread waits as a sender does,
// answering sends made to it meanwhile (unless answerSends is false), until the device clock
// reaches the deadline. On a time-out the call goes on without a waiter; *timedOut tells.
bool CallAndWait(DWORD process, LinkRequest request, const std::vector<uint8_t>& payload,
                 std::vector<uint8_t>* answer, uint64_t deadline = UINT64_MAX, bool answerSends = true,
                 bool* timedOut = nullptr)
{
  // The detached helper thread may outlive this function after a time-out, so the reply and the
  // item are shared pointers kept alive by whichever side finishes last.
  struct Call {
    std::vector<uint8_t> answer;
    bool ok = false;
  };
  auto call = std::make_shared<Call>();
  auto item = std::make_shared<SentItem>();
  Lock held(state().lock);
  // The sender is set under the lock before the helper thread exists, so Answer always finds the
  // queue to wake.
  item->sender = CurrentQueue(held);
  std::thread([call, item, process, request, payload] {
    std::vector<uint8_t> received;
    // CallProcess runs without the lock. The lock is taken only to store the reply and answer the
    // item with 0, since the real reply travels in call.
    bool answered = CallProcess(process, request, payload, &received);
    Lock inner(state().lock);
    call->answer = std::move(received);
    call->ok = answered;
    Answer(inner, *item, 0);
  }).detach();
  // After a time-out, call is never read here; the helper still fills it later and answers an item
  // nobody waits on.
  bool inTime = WaitForAnswerUntil(held, item, deadline, answerSends);
  if (timedOut)
    *timedOut = !inTime;
  if (!inTime)
    return false;
  *answer = std::move(call->answer);
  return call->ok;
}

}  // namespace

void EnsureProcessListener()
{
  StartListening(AnswerRequest);
}

// Processes are asked one at a time in LinkedProcesses order, and the first nonzero handle is
// returned; a process that does not answer is skipped. Example: if the second of three processes
// has the window, the third is never asked.
HWND FindInOtherProcesses(LPCWSTR className, LPCWSTR windowName)
{
  LinkWriter request;
  request.Text(className);
  request.Text(windowName);
  for (DWORD process : LinkedProcesses()) {
    std::vector<uint8_t> answer;
    uint64_t found = 0;
    if (CallProcess(process, LinkRequest::find, request.Data(), &answer) && LinkReader(answer).U64(&found) && found)
      return Handle(found);
  }
  return nullptr;
}

// The lists of all linked processes are joined in order. A process that does not answer adds
// nothing, and a short list adds only the handles that could be read.
std::vector<HWND> TopLevelWindowsOfOtherProcesses()
{
  std::vector<HWND> windows;
  for (DWORD process : LinkedProcesses()) {
    std::vector<uint8_t> answer;
    if (!CallProcess(process, LinkRequest::list, {}, &answer))
      continue;
    LinkReader reader(answer);
    uint32_t count = 0;
    uint64_t window = 0;
    for (reader.U32(&count); count > 0 && reader.U64(&window); --count)
      windows.push_back(Handle(window));
  }
  return windows;
}

// Every failure (no answer, an unreadable reply, or 0) reports ERROR_INVALID_WINDOW_HANDLE, so the
// caller cannot tell a process that has gone from a window that has gone.
BOOL PostToProcess(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
  LinkWriter request;
  request.U64(Value(hwnd));
  request.U32(message);
  request.U64(wParam);
  request.U64(static_cast<uint64_t>(lParam));
  std::vector<uint8_t> answer;
  uint32_t ok = 0;
  if (!CallProcess(ProcessOfHandle(hwnd), LinkRequest::post, request.Data(), &answer) ||
      !LinkReader(answer).U32(&ok) || !ok) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return FALSE;
  }
  return TRUE;
}

// Waits without a deadline, answering sends meanwhile; the result is 0 on failure.
LRESULT SendToProcess(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
  LRESULT result = 0;
  SendToProcessUntil(hwnd, message, wParam, lParam, UINT64_MAX, true, &result);
  return result;
}

// The fields are written in the order the send case of AnswerRequest reads them. On a time-out the
// error is ERROR_TIMEOUT, on any other failure ERROR_INVALID_WINDOW_HANDLE, and *result stays 0 in
// both cases.
bool SendToProcessUntil(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, uint64_t deadline, bool answerSends,
                        LRESULT* result)
{
  *result = 0;
  LinkWriter request;
  request.U64(Value(hwnd));
  request.U32(message);
  request.U64(wParam);
  request.U64(static_cast<uint64_t>(lParam));
  // lParam is read as a COPYDATASTRUCT only for WM_COPYDATA. A null lParam sends flag 0, and a
  // null lpData sends no bytes whatever cbData says.
  auto* copy = message == WM_COPYDATA ? reinterpret_cast<const COPYDATASTRUCT*>(lParam) : nullptr;
  request.U32(copy ? 1 : 0);
  request.U64(copy ? copy->dwData : 0);
  request.Bytes(copy && copy->lpData ? copy->lpData : nullptr, copy && copy->lpData ? copy->cbData : 0);
  std::vector<uint8_t> answer;
  uint32_t delivered = 0;
  uint64_t answered = 0;
  LinkReader reader(answer);
  bool timedOut = false;
  if (!CallAndWait(ProcessOfHandle(hwnd), LinkRequest::send, request.Data(), &answer, deadline, answerSends,
                   &timedOut) ||
      !reader.U32(&delivered) || !reader.U64(&answered) || !delivered) {
    SetLastError(timedOut ? ERROR_TIMEOUT : ERROR_INVALID_WINDOW_HANDLE);
    return false;
  }
  *result = static_cast<LRESULT>(answered);
  return true;
}

// The answer is 0 when there is no reply or the window is unknown in that process.
DWORD RemoteWindowThread(HWND hwnd)
{
  LinkWriter request;
  request.U64(Value(hwnd));
  std::vector<uint8_t> answer;
  uint32_t thread = 0;
  if (!CallProcess(ProcessOfHandle(hwnd), LinkRequest::thread, request.Data(), &answer) ||
      !LinkReader(answer).U32(&thread))
    return 0;
  return thread;
}

// Failures are handled as in PostToProcess; only on success does this process give up its own
// foreground.
BOOL RemoteSetForeground(HWND hwnd)
{
  LinkWriter request;
  request.U64(Value(hwnd));
  std::vector<uint8_t> answer;
  uint32_t ok = 0;
  if (!CallProcess(ProcessOfHandle(hwnd), LinkRequest::foreground, request.Data(), &answer) ||
      !LinkReader(answer).U32(&ok) || !ok) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return FALSE;
  }
  LoseForeground();  // the keyboard went to the other process
  return TRUE;
}

}  // namespace user_detail

namespace {

// One request to the process that owns the window; its 32-bit answer is 1.
// The number another process answered to a request; nothing when it gave no answer it knows how
// to give (it has gone, or it is a program of an earlier build that does not know the request).
std::optional<uint32_t> AnswerOf(HWND window, user_detail::LinkRequest request, const user_detail::LinkWriter& payload)
{
  std::vector<uint8_t> answer;
  uint32_t value = 0;
  // A handle for which ProcessOfHandle gives 0 is never asked and yields nothing.
  DWORD process = user_detail::ProcessOfHandle(window);
  if (process == 0 || !user_detail::CallProcess(process, request, payload.Data(), &answer) ||
      !user_detail::LinkReader(answer).U32(&value))
    return std::nullopt;
  return value;
}

bool AskProcessOf(HWND window, user_detail::LinkRequest request, const user_detail::LinkWriter& payload)
{
  // Only the answer 1 counts: 0, any other number, and no answer all give false.
  return AnswerOf(window, request, payload) == 1u;
}

user_test::RemoteAnswer Told(std::optional<uint32_t> answer)
{
  // No answer gives unknown, 1 gives yes, and any other number gives no.
  return !answer ? user_test::RemoteAnswer::unknown
                 : *answer == 1 ? user_test::RemoteAnswer::yes : user_test::RemoteAnswer::no;
}

}  // namespace

bool user_test::InjectInProcessOf(HWND window, RemoteInput kind, uint32_t value)
{
  user_detail::LinkWriter request;
  request.U32(static_cast<uint32_t>(kind));
  request.U32(value);
  return AskProcessOf(window, user_detail::LinkRequest::input, request);
}

user_test::RemoteAnswer user_test::TypeTextInProcessOf(HWND window, const std::u16string& text)
{
  user_detail::LinkWriter request;
  request.Text(text.c_str());
  return Told(AnswerOf(window, user_detail::LinkRequest::text, request));
}

bool user_test::WaitUntilProcessIdle(HWND window, uint32_t boundMs)
{
  user_detail::LinkWriter request;
  request.U32(boundMs);
  return AskProcessOf(window, user_detail::LinkRequest::idle, request);
}

bool user_test::SaveScreenshotInProcessOf(HWND window, const std::string& hostPath)
{
  user_detail::LinkWriter request;
  // The path goes without a terminator, and its length is cast to 32 bits.
  request.Bytes(hostPath.data(), static_cast<uint32_t>(hostPath.size()));
  return AskProcessOf(window, user_detail::LinkRequest::screenshot, request);
}

// A null writer makes later screenshot requests from other processes answer 0.
void user_test::SetScreenshotWriter(bool (*writer)(const std::string& hostPath))
{
  user_detail::screenshotWriter.store(writer);
}

int user_test::KeyboardTargetIdInProcessOf(HWND window)
{
  std::vector<uint8_t> answer;
  uint32_t id = 0;
  // The result is -1 when there is no reply; otherwise it is the id the other process sent, cast
  // back from its 32-bit form.
  DWORD process = user_detail::ProcessOfHandle(window);
  if (process == 0 || !user_detail::CallProcess(process, user_detail::LinkRequest::keyboard, {}, &answer) ||
      !user_detail::LinkReader(answer).U32(&id))
    return -1;
  return static_cast<int>(id);
}

user_test::RemoteAnswer user_test::WaitForKeyboardTargetInProcessOf(HWND window, int controlId, uint32_t boundMs)
{
  user_detail::LinkWriter request;
  request.U32(static_cast<uint32_t>(controlId));
  request.U32(boundMs);
  return Told(AnswerOf(window, user_detail::LinkRequest::keyboardAt, request));
}

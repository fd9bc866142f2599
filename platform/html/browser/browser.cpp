/*
 * Implements a web browser control behind the IWebBrowser2 interface, built on two child windows.
 * The control window receives fetch progress, queued navigations and the linked-file timer; the
 * view window is painted by the PageView and passes input to it. A navigation goes Navigate, then
 * fetch_, then FetchProgress, then Loaded or Failed, then Show. After Show, a Completion fetches
 * linked sheets and scripts one at a time, runs the scripts, fetches images one at a time, and
 * finally Complete fires the load event, records history and raises DocumentComplete. Navigations
 * started by scripts or input are queued and run by a posted kRunQueued message, and only while no
 * page is loading. Sinks and scripts may release the control, so many methods hold a reference to
 * themselves and check Alive() after each callback.
 */
#include "browser.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "atl/com_ptr.h"
#include "browser_windows.h"
#include "document_object.h"
#include "html/dom/forms.h"
#include "html/page/plain_text.h"
#include "html/page/utf8_text.h"
#include "inet/errors.h"
#include "msgbox/message_box.h"
#include "url_text.h"

namespace kv::html {
namespace {

// Ends in CRLF so it can be appended to a header block; used for form POSTs and for Navigate2 POST
// data whose headers name no content type.
constexpr char kFormHeader[] = "Content-Type: application/x-www-form-urlencoded\r\n";

// A variant, or the variant it refers to.
const VARIANT* Value(const VARIANT* variant)
{
  // Only one level of by-reference indirection is followed; a null argument stays null.
  if (variant && variant->vt == (VT_BYREF | VT_VARIANT))
    return variant->pvarVal;
  return variant;
}

// The text of a BSTR or by-reference BSTR argument; nothing for a null argument or any other type.
std::optional<std::u16string> TextOf(const VARIANT* argument)
{
  const VARIANT* value = Value(argument);
  if (!value)
    return std::nullopt;
  const BSTR* text = value->vt == VT_BSTR                 ? &value->bstrVal
                     : value->vt == (VT_BYREF | VT_BSTR) ? value->pbstrVal
                                                         : nullptr;
  if (!text)
    return std::nullopt;
  // A null BSTR gives an empty string, since SysStringLen of null is 0.
  return std::u16string(*text ? *text : u"", SysStringLen(*text));
}

// The bytes of a one-dimensional byte array; nothing for another value.
std::optional<std::string> BytesOf(const VARIANT* argument)
{
  const VARIANT* value = Value(argument);
  if (!value)
    return std::nullopt;
  SAFEARRAY* array = value->vt == (VT_ARRAY | VT_UI1)              ? value->parray
                     : value->vt == (VT_BYREF | VT_ARRAY | VT_UI1) && value->pparray ? *value->pparray
                                                                                     : nullptr;
  // Only one-dimensional arrays are read; a by-reference array with a null pointer counts as no
  // array.
  if (!array || SafeArrayGetDim(array) != 1)
    return std::nullopt;
  // Starting upper below lower makes the length 0 if the bound calls fail: 0 - 0 + 1 with upper -1
  // gives 0. Bounds 0..9 give 10 bytes.
  LONG lower = 0, upper = -1;
  SafeArrayGetLBound(array, 1, &lower);
  SafeArrayGetUBound(array, 1, &upper);
  void* data = nullptr;
  if (FAILED(SafeArrayAccessData(array, &data)))
    return std::nullopt;
  // Negative lengths are clamped to 0 before the copy, and the data is unaccessed only after it
  // has been copied.
  std::string bytes(static_cast<const char*>(data), static_cast<size_t>(std::max<LONG>(upper - lower + 1, 0)));
  SafeArrayUnaccessData(array);
  return bytes;
}

// True when some line of the header block starts with `name` directly followed by a colon,
// compared case-insensitively. `name` must be lowercase, because only the headers are lowered.
// "Content-Type: x" matches "content-type"; "X-Content-Type:" does not, because matching happens
// only at line starts.
bool HasHeader(const std::string& headers, std::string_view name)
{
  const std::string lower = LowerAscii(headers);
  for (size_t at = 0; at < lower.size();) {
    if (lower.compare(at, name.size(), name) == 0 && lower.compare(at + name.size(), 1, ":") == 0)
      return true;
    const size_t end = lower.find('\n', at);
    // Moves to the start of the next line, or ends the loop on a last line without a newline.
    at = end == std::string::npos ? lower.size() : end + 1;
  }
  return false;
}

bool IsHtml(const std::string& contentType)
{
  // A missing content type counts as HTML, so Loaded parses such a reply as markup rather than
  // plain text.
  return contentType.empty() || LowerAscii(contentType).find("html") != std::string::npos;
}

// The short page shown for a failed fetch: what failed, without the query (a form sent with GET
// carries its fields there), and why; no title.
std::string ErrorMarkup(const std::u16string& url, LONG status)
{
  std::u16string reason;
  // Statuses from 100 to 999 are shown as HTTP statuses; two INET_E results get their own reason,
  // and anything else gets the connection reason.
  if (status >= 100 && status < 1000)
    reason = u"服务器回答 " + Wide(std::to_string(status));
  else if (status == INET_E_SECURITY_PROBLEM)
    reason = u"服务器的安全证书无效";
  else if (status == INET_E_REDIRECT_FAILED)
    reason = u"网页转向了不安全的地址，已拒绝";
  else
    reason = u"无法连接到服务器";
  // Both the reason and the address go through HtmlOfPlainText before being spliced into markup.
  // Failed shows this markup as UTF-8.
  return "<html><body><p><b>无法打开网页</b></p><p>" + Narrow(HtmlOfPlainText(reason)) + "</p><p>" +
         Narrow(HtmlOfPlainText(WithoutQuery(url))) + "</p></body></html>";
}

// A file the page links that it is shown without, and why. The address is logged without its
// query, which may carry a session.
void LogLeftOut(std::u16string_view url, const std::string& why)
{
  const std::string address = Narrow(WithoutQuery(url));
  std::fprintf(stderr, "browser: %s left out: %s\n", address.c_str(), why.c_str());
}

// Why a fetch failed: the HTTP status, or the INET_E_* result of the fetch.
std::string FailureOf(LONG status)
{
  // A positive status is an HTTP status; otherwise the status is an HRESULT.
  if (status > 0)
    return "HTTP status " + std::to_string(status);
  if (status == INET_E_REDIRECT_FAILED)
    return "not secure on a secure page";
  char text[32];
  // The HRESULT is printed as eight hex digits of its unsigned bits; a status of -1 prints as
  // ffffffff.
  std::snprintf(text, sizeof text, "fetch failed (%08lx)", static_cast<unsigned long>(static_cast<ULONG>(status)));
  return text;
}

// The link an element lies in (the element itself included); null for none.
const dom::Node* EnclosingLink(const dom::Node* node)
{
  // Walks up the parent chain; an "a" element without href is passed over.
  for (const dom::Node* at = node; at; at = at->parent)
    if (at->Is("a") && at->HasAttribute("href"))
      return at;
  return nullptr;
}

}  // namespace

// Sizes the control window to the host's client area and puts a view window of the same size
// inside it. If either window fails, any window already made is destroyed and null is returned.
Browser* Browser::Create(HWND host)
{
  RECT client{};
  GetClientRect(host, &client);
  HWND control = CreateWindowExW(0, kControlClass, u"", WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN, 0, 0, client.right,
                                 client.bottom, host, nullptr, nullptr, nullptr);
  HWND view = control ? CreateWindowExW(0, kViewClass, u"", WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN | WS_TABSTOP, 0, 0,
                                        client.right, client.bottom, control, nullptr, nullptr, nullptr)
                      : nullptr;
  if (!view) {
    if (control)
      DestroyWindow(control);
    return nullptr;
  }
  auto* browser = new Browser(host, control, view);
  // Both windows keep the Browser in extra slot 0; HostDestroyed sets these slots back to 0.
  SetWindowLongPtrW(control, 0, reinterpret_cast<LONG_PTR>(browser));
  SetWindowLongPtrW(view, 0, reinterpret_cast<LONG_PTR>(browser));
  return browser;
}

// The two fetchers post progress to the control window under different message ids, which
// ControlMessage sends to FetchProgress and LinkedProgress.
Browser::Browser(HWND host, HWND control, HWND view)
    : host_(host),
      control_(control),
      view_(view),
      eventsPoint_(static_cast<IWebBrowser2&>(*this), DIID_DWebBrowserEvents2),
      events_(eventsPoint_, static_cast<IWebBrowser2&>(*this)),
      fetch_(control, kFetchProgress),
      linkedFetch_(control, kLinkedProgress),
      pageView_(std::make_unique<PageView>(view, static_cast<ViewOwner&>(*this)))
{
}

// Releases the cached document object and detaches the shown page, as Show does when it replaces a
// page.
Browser::~Browser()
{
  if (document_)
    document_->Release();
  if (page_)
    page_->Detach();
}

HRESULT Browser::QueryInterface(REFIID riid, void** ppvObject)
{
  if (!ppvObject)
    return E_POINTER;
  // IUnknown, IDispatch and IWebBrowser2 all hand out the same IWebBrowser2 pointer, so the object
  // has one COM identity. AddRef runs only on success.
  if (IsEqualIID(riid, IID_IUnknown) || IsEqualIID(riid, IID_IDispatch) || IsEqualIID(riid, IID_IWebBrowser2)) {
    *ppvObject = static_cast<IWebBrowser2*>(this);
  } else if (IsEqualIID(riid, IID_IConnectionPointContainer)) {
    *ppvObject = static_cast<IConnectionPointContainer*>(this);
  } else {
    *ppvObject = nullptr;
    return E_NOINTERFACE;
  }
  AddRef();
  return S_OK;
}

ULONG Browser::Release()
{
  // The new count is copied before a possible delete, because the member cannot be read
  // afterwards.
  const ULONG left = --references_;
  if (left == 0)
    delete this;
  return left;
}

HRESULT Browser::GetTypeInfoCount(UINT* pctinfo)
{
  if (!pctinfo)
    return E_POINTER;
  *pctinfo = 0;
  return S_OK;
}

HRESULT Browser::FindConnectionPoint(REFIID riid, IConnectionPoint** ppCP)
{
  if (!ppCP)
    return E_POINTER;
  *ppCP = nullptr;
  // Only DWebBrowserEvents2 is offered; *ppCP was set to null first, so a failure leaves it null.
  if (!IsEqualIID(riid, DIID_DWebBrowserEvents2))
    return CONNECT_E_NOCONNECTION;
  return eventsPoint_.QueryInterface(IID_IConnectionPoint, reinterpret_cast<void**>(ppCP));
}

// The target frame and flags arguments are ignored. Only web URLs are accepted, and E_FAIL is
// returned once the control is no longer alive.
HRESULT Browser::Navigate2(VARIANT* URL, VARIANT*, VARIANT*, VARIANT* PostData, VARIANT* Headers)
{
  if (!Alive())
    return E_FAIL;
  const std::optional<std::u16string> url = TextOf(URL);
  if (!url || !IsWebUrl(*url))
    return E_INVALIDARG;
  Navigation navigation;
  navigation.url = *url;
  navigation.headers = Narrow(TextOf(Headers).value_or(u""));
  // A byte-array PostData turns the navigation into a POST. The caller's headers are kept, and the
  // form content type is added only when those headers do not name one.
  if (std::optional<std::string> body = BytesOf(PostData)) {
    navigation.method = "POST";
    navigation.body = std::move(*body);
    if (!HasHeader(navigation.headers, "content-type"))
      navigation.headers += kFormHeader;
  }
  Navigate(std::move(navigation));
  return S_OK;
}

// Aborts the page fetch, drops any linked-file completion, and forgets the pending and queued
// navigations; the page already shown stays.
HRESULT Browser::Stop()
{
  fetch_.Abort();
  DropCompletion();
  pending_.reset();
  queued_.reset();
  return Alive() ? S_OK : E_FAIL;
}

// Returns S_FALSE with a null pointer before any page is shown. One document object is made per
// page and cached; each call AddRefs it for the caller, and Show and the destructor release the
// cached pointer.
HRESULT Browser::get_Document(IDispatch** ppDisp)
{
  if (!ppDisp)
    return E_POINTER;
  *ppDisp = nullptr;
  if (!page_)
    return Alive() ? S_FALSE : E_FAIL;
  if (!document_)
    document_ = new DocumentObject(page_);
  document_->AddRef();
  *ppDisp = document_;
  return S_OK;
}

HRESULT Browser::get_LocationURL(BSTR* LocationURL)
{
  if (!LocationURL)
    return E_POINTER;
  // An empty address when no page is shown.
  const std::u16string url = page_ ? page_->Url() : std::u16string();
  *LocationURL = SysAllocStringLen(url.data(), static_cast<UINT>(url.size()));
  return *LocationURL ? S_OK : E_OUTOFMEMORY;
}

HRESULT Browser::get_StatusBar(VARIANT_BOOL* pBool)
{
  if (!pBool)
    return E_POINTER;
  *pBool = statusBar_;
  return S_OK;
}

HRESULT Browser::put_StatusBar(VARIANT_BOOL Value)
{
  // Any nonzero value is stored as VARIANT_TRUE.
  statusBar_ = Value ? VARIANT_TRUE : VARIANT_FALSE;
  return S_OK;
}

void Browser::Navigate(Navigation navigation)
{
  CComPtr<Browser> self(this);  // a sink may let go of the control
  // A BeforeNavigate2 sink returning true cancels the navigation; Alive() is checked again because
  // the sink may have let go of the control.
  if (!Alive() || events_.BeforeNavigate2(navigation.url, navigation.body, navigation.headers) || !Alive())
    return;
  // A navigation that is actually started replaces any queued one.
  queued_.reset();
  const std::optional<std::u16string> fragment = FragmentOf(navigation.url);
  // A GET to the shown page's address with only the fragment differing, such as from h/a#x to
  // h/a#y, scrolls within the page instead of fetching. Any fetch in flight is abandoned.
  if (page_ && fragment && navigation.method == "GET" && WithoutFragment(navigation.url) == WithoutFragment(page_->Url())) {
    fetch_.Abort();
    pending_.reset();
    pageView_->ScrollToFragment(*fragment);
    page_->SetUrl(navigation.url);
    events_.NavigateComplete2(navigation.url);
    if (Alive())
      events_.DocumentComplete(navigation.url);
    return;
  }
  // pending_ holds the navigation until FetchProgress gets its result; Stop, or a later fragment
  // jump, clears it, and the result is then dropped.
  pending_ = navigation;
  fetch_.Start(FetchRequest{.url = navigation.url,
                            .method = navigation.method,
                            .body = navigation.body,
                            .headers = navigation.headers,
                            .page = navigation.page});
}

void Browser::FetchProgress(WPARAM step)
{
  // Continue gives a result only once the fetch has ended.
  std::optional<FetchResult> result = fetch_.Continue(step);
  if (!result || !pending_)
    return;
  Navigation navigation = std::move(*pending_);
  pending_.reset();
  dom::WipeText(navigation.body);  // sent; the sinks have had it
  if (result->ok)
    Loaded(std::move(navigation), std::move(*result));
  else
    Failed(std::move(navigation), result->status);
}

// The navigation takes the address the result reports. If a NavigateComplete2 sink starts another
// fetch, pending_ is set and this page is never shown. Setting loading_ holds back queued
// navigations until Complete.
void Browser::Loaded(Navigation navigation, FetchResult result)
{
  CComPtr<Browser> self(this);
  navigation.url = result.url;
  events_.NavigateComplete2(result.url);
  if (!Alive() || pending_)
    return;  // a sink went elsewhere
  auto page = std::make_shared<BrowserPage>(static_cast<PageOwner&>(*this), result.url, DecodePage(result.body, result.contentType),
                                            !IsHtml(result.contentType), script::ScriptLimits{});
  Show(page);
  loading_ = true;
  completing_.emplace(Completion{std::move(navigation), LinkedFiles(*page)});
  NextFile();
}

// Sheets and scripts are fetched one at a time, in the order files.Next gives, each capped at
// kMaxFileBody; the scripts run once none are left.
void Browser::NextFile()
{
  Completion& completion = *completing_;
  completion.file = completion.files.Next();
  if (completion.file)
    StartLinkedFetch(completion.file->url, kMaxFileBody);
  else
    RunScripts();
}

void Browser::RunScripts()
{
  CComPtr<Browser> self(this);
  std::shared_ptr<BrowserPage> page = page_;
  // Sheets that arrived are laid out before the scripts run.
  if (completing_->sheetsCame)
    pageView_->Refresh();
  // The local shared_ptr keeps the page alive even if a script shows another page; script files
  // are served from the ones already fetched.
  page->Script().RunScripts([&page](std::string_view src) { return page->ScriptFile(src); });
  if (!Alive() || page_ != page || !completing_)
    return;  // the page is gone, or stopped, while a script waited on a message box
  pageView_->Update();
  completing_->images = page->ImagesToFetch();
  NextImage();
}

// completion.next indexes the image list; each entry is a pair whose first part goes to AddImage
// and whose second part is the address to fetch.
void Browser::NextImage()
{
  Completion& completion = *completing_;
  if (completion.next < completion.images.size())
    StartLinkedFetch(completion.images[completion.next].second, FetchRequest{}.maxBody);
  else
    Complete();
}

// Needs page_ to be set, because its address goes with the request. The kLinkedTimer is a timeout
// for this one fetch: LinkedFetched kills it, and if it fires first, LinkedTimedOut reports a
// failure.
void Browser::StartLinkedFetch(const std::u16string& url, size_t maxBody)
{
  FetchRequest request;
  request.url = url;
  request.maxBody = maxBody;
  request.page = page_->Url();
  linkedFetch_.Start(std::move(request));
  SetTimer(control_, kLinkedTimer, kLinkedTime, nullptr);
}

void Browser::LinkedProgress(WPARAM step)
{
  std::optional<FetchResult> result = linkedFetch_.Continue(step);
  // A result that arrives after Stop or Show dropped the completion, or with no page shown, is
  // ignored.
  if (!result || !completing_ || !page_)
    return;
  LinkedFetched(std::move(*result));
}

void Browser::LinkedTimedOut()
{
  // Acts only while a linked fetch is still running, so a timer that fires after the result
  // arrived does nothing.
  if (!completing_ || !page_ || !linkedFetch_.Busy())
    return;
  linkedFetch_.Abort();
  FetchResult result;
  result.status = INET_E_CONNECTION_TIMEOUT;
  LinkedFetched(std::move(result));
}

void Browser::LinkedFetched(FetchResult result)
{
  KillTimer(control_, kLinkedTimer);
  Completion& completion = *completing_;
  // A set completion.file means the result belongs to that sheet or script; otherwise it belongs
  // to the image at completion.next. The file is moved out and reset before NextFile picks the
  // next one.
  if (std::optional<LinkedFile> file = std::move(completion.file)) {
    completion.file.reset();
    FileFetched(*file, std::move(result));
    NextFile();
    return;
  }
  if (result.ok) {
    page_->AddImage(completion.images[completion.next].first, std::move(result.body));
    // Counts only images that arrived, so Complete refreshes the layout only when at least one
    // did.
    ++completion.fetched;
  } else {
    LogLeftOut(completion.images[completion.next].second, FailureOf(result.status));
  }
  ++completion.next;
  NextImage();
}

void Browser::FileFetched(const LinkedFile& file, FetchResult result)
{
  if (!result.ok)
    return LogLeftOut(file.url, FailureOf(result.status));
  // Only an explicit HTML content type is rejected here; a reply with no content type is still
  // used as a sheet or script.
  if (IsHtml(result.contentType) && !result.contentType.empty())
    return LogLeftOut(file.url, "the reply is a page");  // a login or error page is no sheet or script
  PageText text = DecodePage(result.body, result.contentType);
  if (file.kind == LinkedKind::Script) {
    page_->AddScriptFile(file.url, std::move(text.utf8));
    return;
  }
  // The sheet goes both to the file list and to the page; sheetsCame makes RunScripts refresh the
  // layout.
  completing_->files.SheetArrived(file.url, text.utf8);
  page_->AddSheet(file.url, std::move(text.utf8));
  completing_->sheetsCame = true;
}

void Browser::Complete()
{
  CComPtr<Browser> self(this);
  // The completion is taken out and cleared before load handlers run, so a handler that stops the
  // load or navigates finds no completion.
  Completion completion = std::move(*completing_);
  completing_.reset();
  std::shared_ptr<BrowserPage> page = page_;
  if (completion.fetched > 0)
    pageView_->Refresh();
  page->Script().FireLoad();
  loading_ = false;
  // History and DocumentComplete are skipped when the load handlers replaced the page or let go of
  // the control.
  if (!Alive() || page_ != page)
    return;
  pageView_->Update();
  RememberInHistory(completion.navigation);
  events_.DocumentComplete(page->Url());
  // Queue posts nothing while loading_ is set, so a navigation queued during the load is started
  // from here.
  if (Alive() && queued_)
    PostMessageW(control_, kRunQueued, 0, 0);
}

// control_ is null after HostDestroyed, so the timer is killed only while the window exists.
void Browser::DropCompletion()
{
  linkedFetch_.Abort();
  if (control_)
    KillTimer(control_, kLinkedTimer);
  completing_.reset();
  loading_ = false;
}

void Browser::Failed(Navigation navigation, LONG status)
{
  CComPtr<Browser> self(this);
  // A true return from NavigateError shows an empty page instead of the error page. A page is
  // shown and DocumentComplete raised in both cases, unless a sink started another fetch.
  const bool cancelled = events_.NavigateError(navigation.url, status);
  if (!Alive() || pending_)
    return;
  const std::string markup = cancelled ? std::string() : ErrorMarkup(navigation.url, status);
  Show(std::make_shared<BrowserPage>(static_cast<PageOwner&>(*this), navigation.url, PageText{markup, "utf-8"}, false, script::ScriptLimits{}));
  events_.DocumentComplete(navigation.url);
}

// Drops the old completion and the script timers, then detaches the old page. It also releases the
// document object so get_Document makes one for the new page.
void Browser::Show(std::shared_ptr<BrowserPage> page)
{
  DropCompletion();
  for (unsigned id : timers_)
    KillTimer(view_, id);
  timers_.clear();
  if (page_)
    page_->Detach();
  if (document_) {
    document_->Release();
    document_ = nullptr;
  }
  page_ = std::move(page);
  pageView_->Show(page_);
}

void Browser::RememberInHistory(const Navigation& navigation)
{
  // A page is gone back to by its address alone: what a form sent (a password, a payment) is
  // neither kept nor sent again.
  Navigation entry;
  entry.url = navigation.url;
  // A navigation that came from history overwrites its own entry and moves the index there. A
  // replacing navigation overwrites the current entry. Any other navigation drops the entries
  // after the current one and appends: with [A,B,C] at index 1, going to D gives [A,B,D] at index
  // 2.
  if (navigation.history && *navigation.history < history_.size()) {
    historyIndex_ = *navigation.history;
    history_[historyIndex_] = std::move(entry);
  } else if (navigation.replace && !history_.empty()) {
    history_[historyIndex_] = std::move(entry);
  } else {
    if (!history_.empty())
      history_.resize(historyIndex_ + 1);
    history_.push_back(std::move(entry));
    historyIndex_ = history_.size() - 1;
  }
}

// Holds at most one navigation; a later one replaces it. It is posted now unless a page is
// loading, in which case Complete posts it.
void Browser::Queue(Navigation navigation)
{
  if (page_)
    navigation.page = page_->Url();  // what a script starts is the page's own doing
  queued_ = std::move(navigation);
  if (Alive() && !loading_)
    PostMessageW(control_, kRunQueued, 0, 0);
}

void Browser::RunQueued()
{
  // loading_ is checked again because a load may have started between the post and this message.
  if (loading_ || !queued_)
    return;
  Navigation navigation = std::move(*queued_);
  queued_.reset();
  Navigate(std::move(navigation));
}

void Browser::QueueNavigation(const std::u16string& url, bool replace)
{
  if (!IsWebUrl(url))
    return;
  Navigation navigation;
  navigation.url = url;
  navigation.replace = replace;
  Queue(std::move(navigation));
}

void Browser::QueueBack()
{
  // No step back from the first entry, or from an index outside the list.
  if (historyIndex_ == 0 || historyIndex_ >= history_.size())
    return;
  Navigation navigation = history_[historyIndex_ - 1];
  // The entry holds only the address, so going back is a plain GET. The history index makes
  // RememberInHistory move to that entry instead of appending.
  navigation.history = historyIndex_ - 1;
  Queue(std::move(navigation));
}

void Browser::QueueSubmit(BrowserPage& page, dom::Node& form)
{
  if (std::optional<Navigation> navigation = Submission(page, form, nullptr))
    Queue(std::move(*navigation));
}

std::optional<Browser::Navigation> Browser::Submission(BrowserPage& page, dom::Node& form, const dom::Node* submitter)
{
  // The action is resolved against the page, and a target that is not a web address submits
  // nothing.
  const std::optional<std::u16string> action = page.Resolve(Wide(form.AttributeOr("action")));
  if (!action || !IsWebUrl(*action))
    return std::nullopt;
  const std::string data = dom::UrlEncodedForm(dom::FormData(page.Document(), form, submitter));
  Navigation navigation;
  navigation.page = page.Url();  // its fields go where the page sends them, whoever pressed submit
  // Only a method of "post", in any case, sends a body; any other method sends a GET with the
  // encoded fields added by WithQuery.
  if (LowerAscii(form.AttributeOr("method")) == "post") {
    navigation.url = *action;
    navigation.method = "POST";
    navigation.body = data;
    navigation.headers = kFormHeader;
  } else {
    navigation.url = WithQuery(*action, Wide(data));
  }
  return navigation;
}

void Browser::AfterScript()
{
  if (Alive())
    pageView_->Update();
}

void Browser::Activate(uint32_t id)
{
  // The local shared_ptr and self reference keep the page and control alive while click handlers
  // run.
  std::shared_ptr<BrowserPage> page = page_;
  if (!page)
    return;
  CComPtr<Browser> self(this);
  dom::Document& document = page->Document();
  dom::Node* node = document.Find(id);
  if (!node)
    return;
  // A check box or radio button changes before its handlers run, and back when one stops it.
  const std::string type = dom::ControlType(*node);
  const bool toggles = type == "checkbox" || type == "radio";
  const bool wasChecked = toggles && document.Control(*node).checked;
  if (toggles)
    dom::SetChecked(document, *node, type == "radio" || !wasChecked);
  const bool proceed = page->Script().Fire(*node, "click");
  // The node is looked up again by id, because a click handler may have removed it.
  node = document.Find(id);
  if (!proceed && toggles && node)
    dom::SetChecked(document, *node, wasChecked);
  AfterScript();
  if (!proceed || !node || !Alive() || page_ != page)
    return;
  // The default action comes only after the handlers and only if they did not stop it. A submit
  // button submits its form, a reset button resets the form's controls, and anything else follows
  // the link it lies in.
  if (dom::IsSubmitButton(*node)) {
    if (dom::Node* form = dom::FormOf(*node))
      Submit(page, *form, node);
    return;
  }
  if (type == "reset") {
    if (dom::Node* form = dom::FormOf(*node)) {
      for (dom::Node* control : dom::FormControls(document, *form))
        control->control.reset();  // back to what the attributes say
      document.ControlChanged();
      AfterScript();
    }
    return;
  }
  if (const dom::Node* link = EnclosingLink(node))
    FollowLink(page, *link);
}

// A javascript: address runs the code after its first colon in the page; any other address that is
// not a web address is ignored.
void Browser::FollowLink(const std::shared_ptr<BrowserPage>& page, const dom::Node& link)
{
  const std::u16string href = Wide(link.AttributeOr("href"));
  const std::optional<std::u16string> target = page->Resolve(href);
  if (!target)
    return;
  if (SchemeOf(*target) == u"javascript") {
    page->Script().RunCode(std::u16string_view(*target).substr(target->find(u':') + 1));
    AfterScript();
    return;
  }
  if (!IsWebUrl(*target))
    return;
  Navigation navigation;
  navigation.url = *target;
  // The person chose the address only as the page came; one its script set, whenever, or a
  // link it made, is the page's own choice.
  if (!page->Document().AddressAsParsed(link))
    navigation.page = page->Url();
  Navigate(std::move(navigation));
}

void Browser::Submit(const std::shared_ptr<BrowserPage>& page, dom::Node& form, const dom::Node* submitter)
{
  // The ids are kept because submit handlers may remove the nodes; both are looked up again
  // afterwards. The submitter id is 0 when there is none.
  const uint32_t formId = form.id;
  const uint32_t submitterId = submitter ? submitter->id : 0;
  const bool proceed = page->Script().Fire(form, "submit");
  AfterScript();
  dom::Node* still = page->Document().Find(formId);
  if (!proceed || !still || !Alive() || page_ != page)
    return;
  if (std::optional<Navigation> navigation = Submission(*page, *still, page->Document().Find(submitterId)))
    Navigate(std::move(*navigation));
}

// Submits the form a field belongs to. If the form has an enabled submit button, it is activated
// so its click handlers run; otherwise the form is submitted with no submitter.
void Browser::SubmitFrom(uint32_t field)
{
  std::shared_ptr<BrowserPage> page = page_;
  dom::Node* node = page ? page->Document().Find(field) : nullptr;
  dom::Node* form = node ? dom::FormOf(*node) : nullptr;
  if (!form)
    return;
  // As the form's first submit button would: its click handlers run too.
  for (dom::Node* control : dom::FormControls(page->Document(), *form))
    if (dom::IsSubmitButton(*control) && !control->HasAttribute("disabled")) {
      Activate(control->id);
      return;
    }
  CComPtr<Browser> self(this);
  Submit(page, *form, nullptr);
}

// Script timers live on the view window with ids from nextTimer_; 0 is returned once the control
// is not alive.
unsigned Browser::StartTimer(unsigned ms)
{
  if (!Alive())
    return 0;
  const unsigned id = nextTimer_++;
  SetTimer(view_, id, ms, nullptr);
  timers_.insert(id);
  return id;
}

void Browser::StopTimer(unsigned id)
{
  if (timers_.erase(id) && Alive())
    KillTimer(view_, id);
}

void Browser::TimerDue(unsigned id)
{
  // WM_TIMER repeats, so the timer is killed first to fire only once. Ids no longer in timers_
  // were stopped and are ignored.
  KillTimer(view_, id);
  if (!timers_.count(id) || !page_)
    return;
  if (page_->Script().Running()) {
    // The id stays in timers_, so a StopTimer call made meanwhile still cancels the retry.
    SetTimer(view_, id, 10, nullptr);  // after the script that is waiting returns
    return;
  }
  timers_.erase(id);
  CComPtr<Browser> self(this);
  std::shared_ptr<BrowserPage> page = page_;
  page->Script().FireTimer(id);
  AfterScript();
}

void Browser::Alert(const std::u16string& text)
{
  CComPtr<Browser> self(this);
  HWND owner = host_;
  // Climbs to the first window that is not a child, so the message box is owned by the top-level
  // window.
  while (owner && (GetWindowLongW(owner, GWL_STYLE) & WS_CHILD))
    owner = GetParent(owner);
  MessageBoxW(owner, text.c_str(), u"网页消息", MB_OK | MB_ICONEXCLAMATION);
}

BOOL Browser::TranslateKey(const MSG& message)
{
  // F1 and F2 are always left to the host.
  if (!Alive() || message.wParam == VK_F1 || message.wParam == VK_F2)
    return FALSE;
  if (message.hwnd != view_ && !IsChild(view_, message.hwnd))
    return FALSE;
  if (!pageView_->TakesKey(message))
    return FALSE;
  // A key the page view takes is sent straight to its window, and TRUE tells the caller not to
  // translate or dispatch it again.
  SendMessageW(message.hwnd, message.message, message.wParam, message.lParam);
  return TRUE;
}

void Browser::FocusPage()
{
  if (Alive())
    pageView_->TakeFocus();
}

// Stops every fetch, timer and queued navigation while the windows go away, detaches the page, and
// clears the window slots Create set.
void Browser::HostDestroyed()
{
  CComPtr<Browser> self(this);
  fetch_.Abort();
  DropCompletion();
  pending_.reset();
  queued_.reset();
  for (unsigned id : timers_)
    KillTimer(view_, id);
  timers_.clear();
  if (page_)
    page_->Detach();
  SetWindowLongPtrW(control_, 0, 0);
  SetWindowLongPtrW(view_, 0, 0);
  host_ = control_ = view_ = nullptr;
  pageView_.reset();
}

std::string Browser::ShownText() const
{
  return page_ ? dom::TextOf(page_->Document().Root()) : std::string();
}

LRESULT Browser::ControlMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
  switch (message) {
  case kFetchProgress:
    FetchProgress(wParam);
    return 0;
  case kRunQueued:
    RunQueued();
    return 0;
  case kLinkedProgress:
    LinkedProgress(wParam);
    return 0;
  case WM_TIMER:
    // Other timer ids go to DefWindowProc; the linked timer is killed so it fires only once.
    if (wParam != kLinkedTimer)
      break;
    KillTimer(hwnd, kLinkedTimer);
    LinkedTimedOut();
    return 0;
  case WM_SIZE:
    // Keeps the view window filling the control window.
    MoveWindow(view_, 0, 0, LOWORD(lParam), HIWORD(lParam), TRUE);
    return 0;
  case WM_SETFOCUS:
    FocusPage();
    return 0;
  default:
    break;
  }
  return DefWindowProcW(hwnd, message, wParam, lParam);
}

LRESULT Browser::ViewMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
  PageView& view = *pageView_;
  switch (message) {
  case WM_SIZE:
    view.Resize();
    return 0;
  case WM_ERASEBKGND:
    return 1;  // the paint fills the background
  case WM_PAINT: {
    PAINTSTRUCT paint;
    HDC dc = BeginPaint(hwnd, &paint);
    view.Paint(dc, paint.rcPaint);
    EndPaint(hwnd, &paint);
    return 0;
  }
  case WM_VSCROLL:
    view.ScrollBy(LOWORD(wParam));
    return 0;
  case WM_LBUTTONDOWN:
    view.PointerDown(POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
    return 0;
  case WM_MOUSEMOVE:
    view.PointerMove(POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
    return 0;
  case WM_LBUTTONUP:
    view.PointerUp(POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
    return 0;
  case WM_CAPTURECHANGED:
    view.CancelPress();
    return 0;
  case WM_KEYDOWN:
    if (view.ViewKey(wParam))
      return 0;
    break;
  // Asks the dialog manager to pass arrow keys, Tab and other key messages to the view rather than
  // use them for dialog navigation.
  case WM_GETDLGCODE:
    return DLGC_WANTARROWS | DLGC_WANTTAB | DLGC_WANTMESSAGE;
  case WM_SETFOCUS:
    view.FocusChanged();
    return 0;
  case WM_KILLFOCUS:
    // Repaints the whole view without erasing it when focus leaves.
    InvalidateRect(hwnd, nullptr, FALSE);
    return 0;
  case WM_COMMAND:
    // A command with a window handle in lParam comes from a child field window and is passed on
    // with its notification code.
    if (lParam)
      view.FieldCommand(reinterpret_cast<HWND>(lParam), HIWORD(wParam));
    return 0;
  case WM_TIMER:
    TimerDue(static_cast<unsigned>(wParam));
    return 0;
  default:
    break;
  }
  return DefWindowProcW(hwnd, message, wParam, lParam);
}

}  // namespace kv::html

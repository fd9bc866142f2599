/*
 * Gives the program COM access to a loaded page: DocumentObject answers IHTMLDocument2 for its
 * title, URL and charset, and ScriptObject answers IDispatchEx so the page's script functions can
 * be called by name. Both hold the page only weakly, so once the browser drops the page, each call
 * that needs it fails with E_FAIL. DocumentObject makes one ScriptObject on the first get_Script
 * and keeps a reference to it until it is destroyed. Names get dispatch ids through GetDispID or
 * GetIDsOfNames, and Invoke then runs the named function through the page.
 */
#include "document_object.h"

#include "atl/com_ptr.h"
#include "html/page/utf8_text.h"
#include "url_text.h"

namespace kv::html {
namespace {

// The length is passed, so the BSTR holds every character of the text, embedded nulls included. A
// failed allocation leaves a null BSTR and returns E_OUTOFMEMORY.
HRESULT Text(BSTR* out, const std::u16string& text)
{
  if (!out)
    return E_POINTER;
  *out = SysAllocStringLen(text.data(), static_cast<UINT>(text.size()));
  return *out ? S_OK : E_OUTOFMEMORY;
}

}  // namespace

HRESULT ScriptObject::QueryInterface(REFIID riid, void** ppvObject)
{
  if (!ppvObject)
    return E_POINTER;
  // IDispatchEx derives from IDispatch, so one pointer answers all three interfaces.
  if (IsEqualIID(riid, IID_IUnknown) || IsEqualIID(riid, IID_IDispatch) || IsEqualIID(riid, IID_IDispatchEx)) {
    *ppvObject = static_cast<IDispatchEx*>(this);
    AddRef();
    return S_OK;
  }
  *ppvObject = nullptr;
  return E_NOINTERFACE;
}

ULONG ScriptObject::Release()
{
  // The count is read into a local before the delete, so nothing of the freed object is touched
  // afterwards.
  const ULONG left = --references_;
  if (left == 0)
    delete this;
  return left;
}

HRESULT ScriptObject::GetTypeInfoCount(UINT* pctinfo)
{
  if (!pctinfo)
    return E_POINTER;
  *pctinfo = 0;
  return S_OK;
}

// Ids are 1-based positions in names_, given on a name's first lookup and reused after that:
// looking up "f", then "g", then "f" yields 1, 2, 1. names_ only grows, and the name is checked
// against the page's script on each lookup.
HRESULT ScriptObject::IdOf(std::u16string_view name, DISPID* id)
{
  if (!id)
    return E_POINTER;
  *id = DISPID_UNKNOWN;
  std::shared_ptr<BrowserPage> page = page_.lock();
  if (!page)
    return E_FAIL;
  if (!page->Script().Defines(name))
    return DISP_E_UNKNOWNNAME;
  for (size_t i = 0; i < names_.size(); ++i)
    if (names_[i] == name) {
      *id = static_cast<DISPID>(i + 1);
      return S_OK;
    }
  names_.emplace_back(name);
  *id = static_cast<DISPID>(names_.size());
  return S_OK;
}

HRESULT ScriptObject::GetDispID(BSTR bstrName, DWORD, DISPID* pid)
{
  // SysStringLen of a null BSTR is 0, so a null name is looked up as empty.
  return IdOf(std::u16string_view(bstrName ? bstrName : u"", SysStringLen(bstrName)), pid);
}

HRESULT ScriptObject::GetIDsOfNames(REFIID, LPOLESTR* rgszNames, UINT cNames, LCID, DISPID* rgDispId)
{
  if (!rgszNames || !rgDispId || cNames == 0)
    return E_INVALIDARG;
  // Only the first name is a member name. Any further names would be argument names, which get
  // DISPID_UNKNOWN and make the whole call fail.
  HRESULT result = IdOf(rgszNames[0] ? rgszNames[0] : u"", &rgDispId[0]);
  for (UINT i = 1; i < cNames; ++i) {
    rgDispId[i] = DISPID_UNKNOWN;
    result = DISP_E_UNKNOWNNAME;  // functions are called without named arguments
  }
  return result;
}

HRESULT ScriptObject::Invoke(DISPID dispIdMember, REFIID, LCID lcid, WORD wFlags, DISPPARAMS* pDispParams,
                             VARIANT* pVarResult, EXCEPINFO* pExcepInfo, UINT*)
{
  return InvokeEx(dispIdMember, lcid, wFlags, pDispParams, pVarResult, pExcepInfo, nullptr);
}

HRESULT ScriptObject::InvokeEx(DISPID id, LCID, WORD wFlags, DISPPARAMS*, VARIANT* pvarRes, EXCEPINFO* pei,
                               IServiceProvider*)
{
  if (pvarRes)
    VariantInit(pvarRes);
  // Only method calls are served, and only with an id that IdOf has handed out, from 1 to the size
  // of names_.
  if (!(wFlags & DISPATCH_METHOD) || id < 1 || static_cast<size_t>(id) > names_.size())
    return DISP_E_MEMBERNOTFOUND;
  std::shared_ptr<BrowserPage> page = page_.lock();
  if (!page)
    return E_FAIL;
  // The name is copied because a call made into this object while the script runs may grow names_
  // and move its strings.
  const std::u16string name = names_[static_cast<size_t>(id) - 1];
  CComPtr<ScriptObject> self(this);  // the call may end the caller's last reference
  const script::CallResult result = page->CallFunction(name);
  // The arguments in DISPPARAMS are not passed to the function. A thrown script error comes back
  // as DISP_E_EXCEPTION, with the script's message in EXCEPINFO when the caller gave one.
  switch (result.outcome) {
  case script::CallOutcome::Missing: return DISP_E_MEMBERNOTFOUND;
  case script::CallOutcome::Threw:
    if (pei) {
      *pei = EXCEPINFO{};
      pei->bstrSource = SysAllocString(u"page script");
      pei->bstrDescription = SysAllocStringLen(result.text.data(), static_cast<UINT>(result.text.size()));
      pei->scode = E_FAIL;
    }
    return DISP_E_EXCEPTION;
  case script::CallOutcome::Text:
    if (pvarRes) {
      pvarRes->vt = VT_BSTR;
      pvarRes->bstrVal = SysAllocStringLen(result.text.data(), static_cast<UINT>(result.text.size()));
    }
    return S_OK;
  }
  // Reached only for an outcome the switch does not list.
  return E_UNEXPECTED;
}

DocumentObject::~DocumentObject()
{
  if (script_)
    script_->Release();
}

HRESULT DocumentObject::QueryInterface(REFIID riid, void** ppvObject)
{
  if (!ppvObject)
    return E_POINTER;
  if (IsEqualIID(riid, IID_IUnknown) || IsEqualIID(riid, IID_IDispatch) || IsEqualIID(riid, IID_IHTMLDocument2)) {
    *ppvObject = static_cast<IHTMLDocument2*>(this);
    AddRef();
    return S_OK;
  }
  *ppvObject = nullptr;
  return E_NOINTERFACE;
}

ULONG DocumentObject::Release()
{
  const ULONG left = --references_;
  if (left == 0)
    delete this;
  return left;
}

HRESULT DocumentObject::GetTypeInfoCount(UINT* pctinfo)
{
  if (!pctinfo)
    return E_POINTER;
  *pctinfo = 0;
  return S_OK;
}

// The same ScriptObject is returned on every call, so ids handed out earlier stay valid. The
// document keeps one reference for itself and releases it in its destructor.
HRESULT DocumentObject::get_Script(IDispatch** p)
{
  if (!p)
    return E_POINTER;
  *p = nullptr;
  if (page_.expired())
    return E_FAIL;
  if (!script_)
    script_ = new ScriptObject(page_);
  script_->AddRef();
  *p = script_;
  return S_OK;
}

HRESULT DocumentObject::get_title(BSTR* p)
{
  std::shared_ptr<BrowserPage> page = page_.lock();
  return page ? Text(p, page->Title()) : E_FAIL;
}

HRESULT DocumentObject::get_URL(BSTR* p)
{
  std::shared_ptr<BrowserPage> page = page_.lock();
  return page ? Text(p, page->Url()) : E_FAIL;
}

// Only the page being shown may navigate. The reference is resolved against the page's base, and
// anything that is not a web address is refused. The navigation goes through the page's own
// Navigate, as a script's would.
HRESULT DocumentObject::put_URL(BSTR v)
{
  std::shared_ptr<BrowserPage> page = page_.lock();
  if (!page || !page->Shown())
    return E_FAIL;
  const std::optional<std::u16string> url = page->Resolve(std::u16string_view(v ? v : u"", SysStringLen(v)));
  if (!url || !IsWebUrl(*url))
    return E_INVALIDARG;
  page->Navigate(*url, false);
  return S_OK;
}

HRESULT DocumentObject::get_charset(BSTR* p)
{
  std::shared_ptr<BrowserPage> page = page_.lock();
  // The charset is kept narrow in the page and is widened for the BSTR.
  return page ? Text(p, Wide(page->Charset())) : E_FAIL;
}

}  // namespace kv::html

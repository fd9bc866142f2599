// The component objects of a page shown by the browser: the document (IHTMLDocument2) and its
// script object (IDispatchEx). They hold the page weakly: once the browser has replaced the
// page, they answer E_FAIL.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "browser_page.h"
#include "html/web_browser.h"

namespace kv::html {

// Hands out DISPIDs for script names through IdOf from both GetIDsOfNames and GetDispID. Under the
// rule of names_, the first name gets DISPID 1, so a DISPID of 0 names nothing.
class ScriptObject final : public IDispatchEx {
 public:
  // Takes the weak pointer by value and moves it in. Building this object neither extends the
  // page's life nor needs the page to be alive yet.
  explicit ScriptObject(std::weak_ptr<BrowserPage> page) : page_(std::move(page)) {}

  HRESULT QueryInterface(REFIID riid, void** ppvObject) override;
  // The count starts at the 1 set on references_, so a new object already holds its creator's
  // reference and needs no first AddRef.
  ULONG AddRef() override { return ++references_; }
  ULONG Release() override;
  HRESULT GetTypeInfoCount(UINT* pctinfo) override;
  // No type information is offered, so callers must bind by name through GetIDsOfNames or
  // GetDispID.
  HRESULT GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
  HRESULT GetIDsOfNames(REFIID riid, LPOLESTR* rgszNames, UINT cNames, LCID lcid, DISPID* rgDispId) override;
  HRESULT Invoke(DISPID dispIdMember, REFIID riid, LCID lcid, WORD wFlags, DISPPARAMS* pDispParams, VARIANT* pVarResult,
                 EXCEPINFO* pExcepInfo, UINT* puArgErr) override;
  HRESULT GetDispID(BSTR bstrName, DWORD grfdex, DISPID* pid) override;
  HRESULT InvokeEx(DISPID id, LCID lcid, WORD wFlags, DISPPARAMS* pdp, VARIANT* pvarRes, EXCEPINFO* pei,
                   IServiceProvider* pspCaller) override;

 private:
  // A private destructor stops anyone from deleting the object or building it on the stack, so its
  // end can only come from its own members.
  ~ScriptObject() = default;
  HRESULT IdOf(std::u16string_view name, DISPID* id);

  ULONG references_ = 1;
  std::weak_ptr<BrowserPage> page_;
  std::vector<std::u16string> names_;  // DISPID n names names_[n - 1]
};

class DocumentObject final : public IHTMLDocument2 {
 public:
  explicit DocumentObject(std::weak_ptr<BrowserPage> page) : page_(std::move(page)) {}

  HRESULT QueryInterface(REFIID riid, void** ppvObject) override;
  ULONG AddRef() override { return ++references_; }
  ULONG Release() override;
  HRESULT GetTypeInfoCount(UINT* pctinfo) override;
  HRESULT GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
  // Late binding is refused here, so only callers that go through the IHTMLDocument2 vtable
  // (get_title, get_URL and the others declared below) reach this object's properties.
  HRESULT GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override { return E_NOTIMPL; }
  HRESULT Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*, UINT*) override { return E_NOTIMPL; }
  HRESULT get_Script(IDispatch** p) override;
  HRESULT get_title(BSTR* p) override;
  HRESULT get_URL(BSTR* p) override;
  HRESULT put_URL(BSTR v) override;
  HRESULT get_charset(BSTR* p) override;

 private:
  // Private for the same reason as ScriptObject's destructor: only the object's own members can
  // end it.
  ~DocumentObject();

  ULONG references_ = 1;
  std::weak_ptr<BrowserPage> page_;
  // A raw pointer that starts null. Its lifetime follows the COM reference count of ScriptObject,
  // not a smart pointer.
  ScriptObject* script_ = nullptr;
};

}  // namespace kv::html

// The key calls pass to the RSA module (rsa_module.h), which lies beside this library and is
// loaded by the first of them. When it cannot be loaded, that is said once on standard error
// and every key call fails with NTE_FAIL.
#include <cstdio>

#include "base/lasterror.h"
#include "crypt/errors.h"
#include "kernel/layer_module.h"
#include "rsa_module.h"

namespace {

using crypt_rsa::Calls;

constinit device::LayerModuleOf<Calls> rsa(KV_RSA_MODULE, KV_RSA_ENTRY, [](const char* reason) {
  std::fprintf(stderr, "crypt: no RSA keys (%s)\n", reason);
});

// Makes the module's call that the table's member Call points to; FALSE when there is no module.
template <auto Call, class... Arguments>
BOOL Pass(Arguments... arguments)
{
  if (const Calls* calls = rsa.Load())
    return (calls->*Call)(arguments...);
  SetLastError(static_cast<DWORD>(NTE_FAIL));
  return FALSE;
}

}  // namespace

BOOL CryptImportPublicKeyInfoEx(HCRYPTPROV hCryptProv, DWORD dwCertEncodingType, PCERT_PUBLIC_KEY_INFO pInfo,
                                ALG_ID aiKeyAlg, DWORD dwFlags, void* pvAuxInfo, HCRYPTKEY* phKey)
{
  return Pass<&Calls::CryptImportPublicKeyInfoEx>(hCryptProv, dwCertEncodingType, pInfo, aiKeyAlg, dwFlags,
                                                   pvAuxInfo, phKey);
}

BOOL CryptEncrypt(HCRYPTKEY hKey, HCRYPTHASH hHash, BOOL Final, DWORD dwFlags, BYTE* pbData, DWORD* pdwDataLen,
                  DWORD dwBufLen)
{
  return Pass<&Calls::CryptEncrypt>(hKey, hHash, Final, dwFlags, pbData, pdwDataLen, dwBufLen);
}

BOOL CryptDestroyKey(HCRYPTKEY hKey)
{
  return Pass<&Calls::CryptDestroyKey>(hKey);
}

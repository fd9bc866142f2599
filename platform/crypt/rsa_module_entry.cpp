// The RSA module's entry point: its table of calls, for the cryptography library's door.
#include "rsa_module.h"

namespace crypt_rsa {
namespace {

constexpr Calls kCalls{
    .CryptImportPublicKeyInfoEx = CryptImportPublicKeyInfoEx,
    .CryptEncrypt = CryptEncrypt,
    .CryptDestroyKey = CryptDestroyKey,
};

}  // namespace
}  // namespace crypt_rsa

const void* kv_rsa_calls()
{
  return &crypt_rsa::kCalls;
}

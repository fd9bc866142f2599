// The RSA module: the key calls on OpenSSL (key.cpp), in a library of their own that the
// cryptography piece loads, from the layer's folder, on the first of those calls (rsa_door.cpp).
// A program that never imports a key never maps OpenSSL.
#pragma once

#include "crypt/key.h"

#define KV_RSA_ENTRY "kv_rsa_calls"

// The module's own makings of the calls of the same names.
namespace crypt_rsa {

decltype(::CryptImportPublicKeyInfoEx) CryptImportPublicKeyInfoEx;
decltype(::CryptEncrypt) CryptEncrypt;
decltype(::CryptDestroyKey) CryptDestroyKey;

// The module's table of calls.
struct Calls {
  decltype(&::CryptImportPublicKeyInfoEx) CryptImportPublicKeyInfoEx;
  decltype(&::CryptEncrypt) CryptEncrypt;
  decltype(&::CryptDestroyKey) CryptDestroyKey;
};

}  // namespace crypt_rsa

// The entry point: the module's Calls.
extern "C" const void* kv_rsa_calls();

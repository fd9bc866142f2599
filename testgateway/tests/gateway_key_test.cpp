// The gateway's RSA key: what it hands out imports as the device imports it, and a password
// encrypted the way the device encrypts it decrypts to the password and the time stamp.
#include <gtest/gtest.h>

#include <openssl/evp.h>
#include <openssl/x509.h>

#include <memory>

#include "device_encryption.h"
#include "testgateway/gateway_key.h"

namespace testgateway {
namespace {

using testing::encryptAsTheDevice;
using testing::unbase64;

TEST(GatewayKeyTest, ThePublicKeyIsBase64OfASubjectPublicKeyInfo) {
  GatewayKey key(1024);
  std::string text = key.publicKeyText();
  EXPECT_EQ(text.find_first_of("\r\n"), std::string::npos);
  std::string der = unbase64(text);
  const auto* p = reinterpret_cast<const unsigned char*>(der.data());
  std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)> imported(d2i_PUBKEY(nullptr, &p, static_cast<long>(der.size())),
                                                               EVP_PKEY_free);
  ASSERT_TRUE(imported);
  EXPECT_EQ(EVP_PKEY_get_base_id(imported.get()), EVP_PKEY_RSA);
  // The bit count passed to the constructor is the modulus size the device sees after import.
  EXPECT_EQ(EVP_PKEY_get_bits(imported.get()), 1024);
  // A second call must give the same text, so a device that fetched the key earlier can still
  // encrypt for this gateway.
  EXPECT_EQ(key.publicKeyText(), text);  // one key for the gateway's life
}

TEST(GatewayKeyTest, DecryptsWhatTheDeviceSendsIntoPasswordAndStamp) {
  GatewayKey key(1024);
  auto session = key.sessionKey();
  std::string stamp = session["rsaTS"];
  // The plaintext is the password with the session's stamp appended; the last argument true gives
  // the form the gateway accepts, and the false form is refused in RefusesWhatDoesNotDecrypt.
  std::string cipher = encryptAsTheDevice(session["rsaPK"], "pass1234" + stamp, true);

  auto decrypted = key.decryptPassword(cipher);
  ASSERT_TRUE(decrypted);
  EXPECT_EQ(decrypted->password, "pass1234");
  EXPECT_EQ(decrypted->timeStamp, stamp);
  // decrypt returns the whole plaintext unsplit, while decryptPassword separates the trailing
  // stamp from the password.
  EXPECT_EQ(key.decrypt(cipher), "pass1234" + stamp);
  // Passing the expected stamp adds a check that the text ends with exactly that stamp.
  EXPECT_TRUE(key.decryptPassword(cipher, stamp));
  // Another stamp of the same length: a fixed text such as "999" ends some stamps.
  std::string other = key.issueTimeStamp();
  // Equal length makes the refusal below depend on the stamp's content, not on where the split
  // falls.
  ASSERT_EQ(other.size(), stamp.size());
  EXPECT_FALSE(key.decryptPassword(cipher, other));
}

TEST(GatewayKeyTest, SplitsAtTheStampThatEndsTheText) {
  GatewayKey key(1024);
  // Two stamps are issued, and the text ends with the earlier one, so the split must find any
  // issued stamp rather than only the latest.
  std::string older = key.issueTimeStamp();
  std::string newer = key.issueTimeStamp();
  EXPECT_NE(older, newer);
  auto decrypted = key.decryptPassword(encryptAsTheDevice(key.publicKeyText(), "abc" + older, true));
  ASSERT_TRUE(decrypted);
  EXPECT_EQ(decrypted->password, "abc");
  EXPECT_EQ(decrypted->timeStamp, older);
  // "abc123" ends with no issued stamp, so there is nowhere to split and decryptPassword returns
  // nothing.
  EXPECT_FALSE(key.decryptPassword(encryptAsTheDevice(key.publicKeyText(), "abc123", true)));  // no stamp
}

TEST(GatewayKeyTest, ReadsTheTextInTheAnsiCodePage) {
  GatewayKey key(1024);
  std::string stamp = key.issueTimeStamp();
  std::string gbk = "\xC3\xDC\xC2\xEB";  // "密码"
  // The password bytes come from the ANSI code page, and the decrypted password is compared as
  // UTF-8 text.
  auto decrypted = key.decryptPassword(encryptAsTheDevice(key.publicKeyText(), gbk + stamp, true));
  ASSERT_TRUE(decrypted);
  EXPECT_EQ(decrypted->password, "密码");
}

TEST(GatewayKeyTest, RefusesWhatDoesNotDecrypt) {
  GatewayKey key(1024);
  std::string stamp = key.issueTimeStamp();
  std::string unreversed = encryptAsTheDevice(key.publicKeyText(), "pass" + stamp, false);
  GatewayKey other(1024);
  std::string foreign = encryptAsTheDevice(other.publicKeyText(), "pass" + stamp, true);
  // Four inputs must all yield an empty result: the unreversed form, a ciphertext for another key,
  // text that is not base64, and an empty string.
  for (const std::string& text : {unreversed, foreign, std::string("not base64!"), std::string()}) {
    EXPECT_FALSE(key.decrypt(text));
  }
}

TEST(GatewayKeyTest, TakesTheLongestKeyTheDeviceAccepts) {
  GatewayKey key(2048);
  std::string stamp = key.issueTimeStamp();
  std::string cipher = encryptAsTheDevice(key.publicKeyText(), "pw" + stamp, true);
  // A 2048-bit key gives a 256-byte ciphertext, and base64 of 256 bytes is ceil(256/3)*4 = 86*4 =
  // 344 characters.
  EXPECT_EQ(cipher.size(), 344u);
  EXPECT_TRUE(key.decryptPassword(cipher));
}

}  // namespace
}  // namespace testgateway

// The pieces whose calls live in modules of their own (HTTP, RSA keys, the HTML controls): a
// program maps a module's system libraries only once a call needs them, and that call then
// works. Each case runs in a process of its own, which has made none of these calls before.
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "crypt/crypt.h"
#include "html/html_viewer.h"
#include "html/web_browser.h"
#include "inet/cookie.h"
#include "inet/gateway_address.h"
#include "testing/device_root.h"
#include "windows.h"

namespace {

bool Mapped(const std::string& library)
{
  std::ifstream maps("/proc/self/maps");
  for (std::string line; std::getline(maps, line);)
    if (line.find(library) != std::string::npos)
      return true;
  return false;
}

struct LazyModule {
  const char* name;
  std::vector<std::string> libraries;  // as /proc/self/maps names them
  // Calls of the piece that need no module.
  std::function<void()> before;
  // The first call that needs the module; true when it did its work.
  std::function<bool()> firstCall;
};

void PrintTo(const LazyModule& module, std::ostream* out)
{
  *out << module.name;
}

// SEQUENCE { INTEGER n (1024 bits), INTEGER 65537 }: an RSA public key whose block is 128 bytes.
std::vector<BYTE> RsaPublicKey()
{
  std::vector<BYTE> der = {0x30, 0x81, 0x89, 0x02, 0x81, 0x81, 0x00};
  der.insert(der.end(), 128, 0xA5);
  der.insert(der.end(), {0x02, 0x03, 0x01, 0x00, 0x01});
  return der;
}

HCRYPTPROV provider = 0;

const LazyModule kModules[] = {
    {"RsaKeys",
     {"libcrypto.so"},
     [] { ASSERT_TRUE(CryptAcquireContextW(&provider, nullptr, MS_ENHANCED_PROV, PROV_RSA_FULL, 0)); },
     [] {
       std::vector<BYTE> bits = RsaPublicKey();
       CERT_PUBLIC_KEY_INFO info{};
       info.Algorithm.pszObjId = const_cast<LPSTR>(szOID_RSA_RSA);
       info.PublicKey.cbData = static_cast<DWORD>(bits.size());
       info.PublicKey.pbData = bits.data();
       HCRYPTKEY key = 0;
       DWORD length = 16;
       bool encrypts = CryptImportPublicKeyInfoEx(provider, X509_ASN_ENCODING, &info, 0, 0, nullptr, &key) &&
                       CryptEncrypt(key, 0, TRUE, 0, nullptr, &length, 0) && length == 128;
       return encrypts && CryptDestroyKey(key) && CryptReleaseContext(provider, 0);
     }},
    {"Http",
     {"libcurl.so"},
     [] { GetDeviceGatewayUrl(); },
     [] {
       WCHAR cookie[32] = {};
       DWORD size = 32;
       return InternetSetCookieW(u"http://pay.example.com/", u"k", u"v") &&
              InternetGetCookieW(u"http://pay.example.com/", nullptr, cookie, &size) && std::u16string(cookie) == u"k=v";
     }},
    {"HtmlControls",
     {"liblitehtml.so", "libgumbo.so"},
     [] {
       ASSERT_TRUE(InitHTMLControl(nullptr));
       ASSERT_TRUE(AtlAxWinInit());
     },
     [] {
       HWND viewer = CreateWindowExW(0, DISPLAYCLASS, u"", WS_POPUP, 0, 0, 240, 320, nullptr, nullptr, nullptr, nullptr);
       bool shows = viewer && SendMessageW(viewer, DTM_ADDTEXTW, 0, reinterpret_cast<LPARAM>(u"<p>页面</p>")) &&
                    SendMessageW(viewer, DTM_ENDOFSOURCE, 0, 0);
       return shows && DestroyWindow(viewer);
     }},
};

class LayerModule : public ::testing::TestWithParam<LazyModule> {
 protected:
  device::testing::ScopedDeviceRoot root;
};

TEST_P(LayerModule, MapsItsLibrariesOnlyOnceACallNeedsThem)
{
  const LazyModule& module = GetParam();
  module.before();
  for (const std::string& library : module.libraries)
    EXPECT_FALSE(Mapped(library)) << library << " before the first call that needs it";

  EXPECT_TRUE(module.firstCall());
  for (const std::string& library : module.libraries)
    EXPECT_TRUE(Mapped(library)) << library << " after that call";
}

INSTANTIATE_TEST_SUITE_P(Pieces, LayerModule, ::testing::ValuesIn(kModules),
                         [](const ::testing::TestParamInfo<LazyModule>& info) { return std::string(info.param.name); });

}  // namespace

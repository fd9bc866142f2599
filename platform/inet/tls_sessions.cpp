#include "tls_sessions.h"

#include <mutex>

namespace inet {
namespace {

// libcurl locks each kind of shared data, and the share itself, from the engine threads.
std::mutex& LockOf(curl_lock_data data)
{
  static std::mutex locks[CURL_LOCK_DATA_LAST];
  return locks[data < CURL_LOCK_DATA_LAST ? data : CURL_LOCK_DATA_SHARE];
}

void Lock(CURL*, curl_lock_data data, curl_lock_access, void*)
{
  LockOf(data).lock();
}

void Unlock(CURL*, curl_lock_data data, void*)
{
  LockOf(data).unlock();
}

}  // namespace

CURLSH* TlsSessionShare()
{
  static CURLSH* share = [] {
    CURLSH* made = curl_share_init();
    if (made && (curl_share_setopt(made, CURLSHOPT_LOCKFUNC, &Lock) != CURLSHE_OK ||
                 curl_share_setopt(made, CURLSHOPT_UNLOCKFUNC, &Unlock) != CURLSHE_OK ||
                 curl_share_setopt(made, CURLSHOPT_SHARE, CURL_LOCK_DATA_SSL_SESSION) != CURLSHE_OK)) {
      curl_share_cleanup(made);
      made = nullptr;
    }
    return made;
  }();
  return share;
}

}  // namespace inet

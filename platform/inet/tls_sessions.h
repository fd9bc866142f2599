// The process's TLS sessions, kept as the device's TLS keeps them: one cache for every internet
// handle. A new connection to a server resumes a session that a connection of any handle made
// with it under the same TLS settings, which spares the certificate exchange and its signature.
// Connections themselves stay each root handle's own.
#pragma once

#include <curl/curl.h>

namespace inet {

// The share that every transfer names (CURLOPT_SHARE); null when libcurl cannot make one.
CURLSH* TlsSessionShare();

}  // namespace inet

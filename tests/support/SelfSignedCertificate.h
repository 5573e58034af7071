#pragma once

#include <string>

namespace vellory::testing {

// A throwaway certificate for a TLS server on 127.0.0.1: an EC P-256 key and a self-signed
// certificate for the address (subjectAltName IP:127.0.0.1), valid for a day. A client that takes
// the certificate as a trusted authority accepts the server, and no other client does.
struct SelfSignedCertificate {
    std::string certificatePEM;
    std::string privateKeyPEM;

    static SelfSignedCertificate make();
};

} // namespace vellory::testing

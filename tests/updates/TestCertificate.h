#pragma once

namespace lettergate {

// A self-signed certificate for 127.0.0.1 (EC P-256, valid 2000-2100) and its key, so
// the tests can serve https on loopback. Test material only: it guards nothing.
namespace TestCertificate {

inline constexpr char certificatePem[] = R"(
-----BEGIN CERTIFICATE-----
MIIBWzCCAQKgAwIBAgIBATAKBggqhkjOPQQDAjAUMRIwEAYDVQQDDAkxMjcuMC4w
LjEwIBcNMDAwMTAxMDAwMDAwWhgPMjEwMDAxMDEwMDAwMDBaMBQxEjAQBgNVBAMM
CTEyNy4wLjAuMTBZMBMGByqGSM49AgEGCCqGSM49AwEHA0IABBLsf2mE2SJSGw1V
+kBHjE/Bk6oxjLCwuBcUnfwYGtcjCBFMZ+gdKOWRCCyWvprHMOFbMZYJVbJs53WR
QqcGgHijQzBBMA8GA1UdEQQIMAaHBH8AAAEwDwYDVR0TAQH/BAUwAwEB/zAdBgNV
HQ4EFgQUw/MamnNdg2cgLqWPmtm5aX0dn6MwCgYIKoZIzj0EAwIDRwAwRAIgGopM
qM4Fs7P1Z40TImHCRDS8/ua9f7hRUOBf/CFeAAoCID+pz5VqR6xHjMHA7CprSznp
sSQcSzNwfYWQXZw/Efpy
-----END CERTIFICATE-----
)";

inline constexpr char privateKeyPem[] = R"(
-----BEGIN PRIVATE KEY-----
MIGHAgEAMBMGByqGSM49AgEGCCqGSM49AwEHBG0wawIBAQQgtj41XOQYxK6N1B7E
7eGFhAd5BpZ2BKQZBmvwGg+mpXihRANCAAQS7H9phNkiUhsNVfpAR4xPwZOqMYyw
sLgXFJ38GBrXIwgRTGfoHSjlkQgslr6axzDhWzGWCVWybOd1kUKnBoB4
-----END PRIVATE KEY-----
)";

} // namespace TestCertificate

} // namespace lettergate

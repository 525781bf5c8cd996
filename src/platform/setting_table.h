/*
 * Holds one compile-time Setting per deployment option, plus a list of pointers to them. Each
 * getter in Settings hands its own entry to the reader for that kind, which tries the environment
 * variable, the user's file and the machine's file before falling back on defaultValue.
 * Settings::checkAll walks the list and picks the reader from the entry's kind, so the kind
 * decides both whether a value is required and how it is checked. The entries are constants, so
 * they can be read in any order.
 */
#pragma once

#include "platform/setting.h"

#include <array>

// Every setting of the deployment, each written once: Settings reads them
// from here, veltra --check lists them in this order, and the README and the
// man page are tested against it. A new setting is a line here, its getter in
// Settings, and its entries in the README, the man page and the example file.
class SettingTable final {
public:
    using Kind = Setting::Kind;

    static constexpr Setting ServerBaseUrl{"serverBaseUrl", "VELTRA_SERVER_BASE_URL", Kind::ServerAddress, 0,
                                           "the school's server, scheme and host only"};
    // Kind::Text matters here beyond being required: readText leaves the value out of its error
    // messages, while the address, number and switch readers quote what they reject.
    static constexpr Setting ApiKey{"apiKey", "VELTRA_API_KEY", Kind::Text, 0,
                                    "the key every request to the school's server carries; never print it"};
    static constexpr Setting ConnectivityProbeUrl{"connectivityProbeUrl", "VELTRA_CONNECTIVITY_PROBE_URL", Kind::Text,
                                                  0, "a public web site the start-up sync probes first"};
    // Optional: unset yields an empty path and no error. Once set, the file must open and hold at
    // least one complete certificate block within its first 16 MiB.
    static constexpr Setting ServerCaFile{"serverCaFile", "VELTRA_SERVER_CA_FILE", Kind::CertificateFile, 0,
                                          "a PEM file of certificates trusted for the school's server besides the "
                                          "system's store"};
    // Unset gives an empty text and "direct" comes back as written, so a caller can tell the two
    // apart.
    static constexpr Setting ProxyUrl{"proxyUrl", "VELTRA_PROXY_URL", Kind::ProxyAddress, 0,
                                      "the proxy every request goes through, or \"direct\" for none (see ProxyRoute)"};
    // The number before the purpose is the default, used only when nothing is written. A written 0
    // or 1000001 raises an AppException; it is not clamped or replaced by 10.
    static constexpr Setting ProbeTimeoutSeconds{"probeTimeoutSeconds", "VELTRA_PROBE_TIMEOUT_SECONDS",
                                                 Kind::WholeNumber, 10,
                                                 "a probe without an answer by then counts as offline"};
    static constexpr Setting FetchStallSeconds{"fetchStallSeconds", "VELTRA_FETCH_STALL_SECONDS", Kind::WholeNumber, 30,
                                               "a table's fetch that moved slower than 1 KB/s this long fails"};
    static constexpr Setting SubmissionTimeoutSeconds{"submissionTimeoutSeconds", "VELTRA_SUBMISSION_TIMEOUT_SECONDS",
                                                      Kind::WholeNumber, 30,
                                                      "a submission not through by then stays pending"};
    // Settings::maxResponseBodyBytes() shifts this left by 20 bits, so 512 becomes 536,870,912
    // bytes.
    static constexpr Setting MaxResponseBodyMiB{"maxResponseBodyMiB", "VELTRA_MAX_RESPONSE_BODY_MIB", Kind::WholeNumber,
                                                512, "the largest response body taken, in MiB as decoded"};
    // The 1 is a flag meaning on, not a count; readSwitch returns defaultValue != 0 when the
    // setting is unset.
    static constexpr Setting RememberSignIn{"rememberSignIn", "VELTRA_REMEMBER_SIGN_IN", Kind::Switch, 1,
                                            "whether \"Remember me\" is offered; off on lab machines that many "
                                            "students share under one account, where what was remembered is "
                                            "forgotten"};
    static constexpr Setting SecureStoreTimeoutSeconds{"secureStoreTimeoutSeconds",
                                                       "VELTRA_SECURE_STORE_TIMEOUT_SECONDS", Kind::WholeNumber, 5,
                                                       "a secure-store call without an answer by then is given up"};
    static constexpr Setting DeliveryRetrySeconds{"deliveryRetrySeconds", "VELTRA_DELIVERY_RETRY_SECONDS",
                                                  Kind::WholeNumber, 30,
                                                  "waiting answers go again after a random wait of up to this "
                                                  "long, the limit doubling with each failed round"};
    // With both defaults the limit of the wait runs 30, 60, 120, 240 and then stays at 300
    // seconds.
    static constexpr Setting DeliveryRetryMaxSeconds{"deliveryRetryMaxSeconds", "VELTRA_DELIVERY_RETRY_MAX_SECONDS",
                                                     Kind::WholeNumber, 300, "the largest limit of that wait"};

    // Every setting, in the order veltra --check names them.
    static constexpr std::array<const Setting *, 13> all()
    {
        // The array size must match this list. One entry too many does not compile, but one too
        // few leaves a null pointer at the end, which Settings::checkAll would dereference.
        return {&ServerBaseUrl,
                &ApiKey,
                &ConnectivityProbeUrl,
                &ServerCaFile,
                &ProxyUrl,
                &ProbeTimeoutSeconds,
                &FetchStallSeconds,
                &SubmissionTimeoutSeconds,
                &MaxResponseBodyMiB,
                &RememberSignIn,
                &SecureStoreTimeoutSeconds,
                &DeliveryRetrySeconds,
                &DeliveryRetryMaxSeconds};
    }
};

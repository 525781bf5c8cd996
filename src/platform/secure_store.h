#pragma once

#include <QCoro/QCoroTask>

#include <optional>
#include <string>

// The platform's secure credential store (the Keychain on macOS, the Secret
// Service on Linux), holding one secret per account under our service name.
// A store that does not answer can keep a call waiting for half a minute, so
// every call gives up after Settings::secureStoreTimeoutSeconds() and counts
// the store as unavailable. Nothing here prints or keeps a secret.
//
// A store that would put a window of its own over the exam (gnome-keyring
// asking for a password to make or unlock a keyring) is not asked at all:
// before each call the Secret Service is asked, without prompting, whether an
// unlocked default collection exists; when none does the call counts as
// unavailable and the console says why.
class SecureStore final {
public:
    // What a read found. available is false when the store gave no answer
    // or failed; secret is empty when the account has none.
    struct ReadResult {
        bool available = false;
        std::optional<std::string> secret;
    };

    static constexpr const char *ServiceName = "veltra";

    static QCoro::Task<ReadResult> readSecret(std::string account);
    // Yields true once the store holds the secret, replacing any it had.
    static QCoro::Task<bool> writeSecret(std::string account, std::string secret);
    // Yields true once the account has no secret (also when it had none).
    static QCoro::Task<bool> deleteSecret(std::string account);
};

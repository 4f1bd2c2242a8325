#pragma once
// Fixed values the key derivations depend on, the same on every installation.
// Changing one makes every file written under the old value unreadable.
#include <string_view>

namespace caravell::security {

// HKDF-SHA-256 salt and info for the document file key.
inline constexpr std::string_view kFileKeySalt = "caravell-files-salt01";
inline constexpr std::string_view kFileKeyInfo = "caravell file encryption v1";
static_assert(kFileKeySalt.size() == 21);
static_assert(kFileKeyInfo.size() == 27);

// Argon2id salt for stretching the vault passphrase.
inline constexpr std::string_view kVaultKeySalt = "caravell-vault-salt-0001";
static_assert(kVaultKeySalt.size() == 24);

}  // namespace caravell::security

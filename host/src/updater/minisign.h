// minisign public keys and signatures: parsing and verification with libsodium.
//
// A signature holds an Ed25519 signature of the file (algorithm "ED": of the file's
// BLAKE2b-512 hash; legacy "Ed": of the file itself) and a global Ed25519 signature of that
// signature followed by the trusted comment, so the trusted comment cannot be altered either.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include <sodium.h>

namespace veltrane::updater {

using KeyId = std::array<unsigned char, 8>;

struct PublicKey {
  KeyId key_id{};
  std::array<unsigned char, crypto_sign_PUBLICKEYBYTES> key{};
};

enum class SignatureAlgorithm {
  Prehashed,  // "ED"
  Legacy,     // "Ed"
};

struct Signature {
  SignatureAlgorithm algorithm = SignatureAlgorithm::Prehashed;
  KeyId key_id{};
  std::array<unsigned char, crypto_sign_BYTES> signature{};
  std::string untrusted_comment;  // without the "untrusted comment: " prefix
  std::string trusted_comment;    // without the "trusted comment: " prefix
  std::array<unsigned char, crypto_sign_BYTES> global_signature{};
};

// Accepts the Base64 text of a whole public-key file, the key line alone, or the file's text.
// Throws UpdateError on anything else.
PublicKey parse_public_key(std::string_view text);

// Accepts the Base64 text of a whole .minisig file, or the file's text. Throws UpdateError.
// Only the form is checked here; nothing is verified.
Signature parse_signature(std::string_view text);

// Largest file a legacy signature is checked against: that algorithm needs the whole file in memory.
inline constexpr std::size_t kMaxLegacyMessageBytes = std::size_t{512} << 20;

// Verifies a signature over a message fed in pieces. The constructor checks the key id and
// the global signature (so the trusted comment is authentic from then on); `finish` checks
// the message. Every refusal throws UpdateError.
class SignatureCheck {
 public:
  SignatureCheck(const PublicKey& key, const Signature& signature);
  SignatureCheck(const SignatureCheck&) = delete;
  SignatureCheck& operator=(const SignatureCheck&) = delete;
  ~SignatureCheck();

  void update(std::span<const unsigned char> chunk);
  void finish();

 private:
  PublicKey key_;
  Signature signature_;
  crypto_generichash_state hash_{};
  std::vector<unsigned char> legacy_message_;
  bool finished_ = false;
};

// Whole-message and whole-file conveniences over SignatureCheck.
void verify_message(const PublicKey& key, const Signature& signature, std::span<const unsigned char> message);
void verify_file(const PublicKey& key, const Signature& signature, const std::filesystem::path& file);

}  // namespace veltrane::updater

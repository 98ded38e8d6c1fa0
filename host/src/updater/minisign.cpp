/*
 * Parses minisign public keys and signatures and verifies signatures with libsodium. Each input
 * may be the file text or Base64 of the whole file; it is trimmed, size-capped, split into lines,
 * and each Base64 line is decoded to an exact length. SignatureCheck must be used in a fixed
 * order: its constructor checks the key id and global signature, update feeds message chunks into
 * a BLAKE2b state or a buffer, and finish runs the final Ed25519 check once. verify_message and
 * verify_file wrap that sequence.
 */
#include "minisign.h"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <optional>

#include "update_error.h"

namespace veltrane::updater {
namespace {

constexpr std::string_view kUntrustedPrefix = "untrusted comment: ";
constexpr std::string_view kTrustedPrefix = "trusted comment: ";
// These caps bound the input before any decoding or copying is done.
constexpr std::size_t kMaxUntrustedCommentBytes = 1024;
constexpr std::size_t kMaxTrustedCommentBytes = 8192;
constexpr std::size_t kMaxKeyTextBytes = 4096;
constexpr std::size_t kMaxSignatureTextBytes = 32768;

constexpr std::size_t kAlgorithmBytes = 2;
// Key line: 2 algorithm bytes, 8 key-id bytes and a 32-byte Ed25519 key, 42 bytes in all. The
// signature line has the same header and a 64-byte signature, 74 bytes in all.
constexpr std::size_t kKeyLineBytes = kAlgorithmBytes + sizeof(KeyId) + crypto_sign_PUBLICKEYBYTES;
constexpr std::size_t kSignatureLineBytes = kAlgorithmBytes + sizeof(KeyId) + crypto_sign_BYTES;

void ensure_sodium() {
  // sodium_init returns 1 when already initialised, so only a negative value is an error.
  if (sodium_init() < 0) throw UpdateError("the signature library cannot start");
}

std::string_view trim(std::string_view text) {
  const auto first = text.find_first_not_of(" \t\r\n");
  if (first == std::string_view::npos) return {};
  const auto last = text.find_last_not_of(" \t\r\n");
  return text.substr(first, last - first + 1);
}

// Strict Base64 (standard alphabet, padding required, no stray characters or bits).
std::optional<std::vector<unsigned char>> decode_base64(std::string_view text) {
  // Allows 3 bytes per 4 characters plus slack; 56 characters give 45 bytes of room for at most 42
  // decoded bytes. `end` must reach the end of the text, so any character libsodium stops at makes
  // decoding fail.
  std::vector<unsigned char> out(text.size() / 4 * 3 + 3);
  std::size_t length = 0;
  const char* end = nullptr;
  if (sodium_base642bin(out.data(), out.size(), text.data(), text.size(), nullptr, &length, &end,
                        sodium_base64_VARIANT_ORIGINAL) != 0 ||
      end != text.data() + text.size()) {
    return std::nullopt;
  }
  out.resize(length);
  return out;
}

// Lines without their line ends; empty lines at the end are dropped.
std::vector<std::string_view> split_lines(std::string_view text) {
  // Handles "\r\n" and keeps empty lines in the middle: "a\n\nb\n\n" gives "a", "" and "b".
  std::vector<std::string_view> lines;
  while (!text.empty()) {
    const auto newline = text.find('\n');
    auto line = text.substr(0, newline);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    lines.push_back(line);
    text = newline == std::string_view::npos ? std::string_view{} : text.substr(newline + 1);
  }
  while (!lines.empty() && lines.back().empty()) lines.pop_back();
  return lines;
}

bool starts_with_untrusted_comment(std::string_view text) { return text.starts_with(kUntrustedPrefix); }

// The text of a minisign file, whether given as is or as Base64 of the whole file.
std::optional<std::string> file_text(std::string_view text) {
  // The decoded text must also start with the prefix. That tells a Base64 file apart from a bare
  // key line, whose decoded bytes start with the algorithm.
  if (starts_with_untrusted_comment(text)) return std::string(text);
  if (auto decoded = decode_base64(text)) {
    std::string decoded_text(decoded->begin(), decoded->end());
    if (starts_with_untrusted_comment(decoded_text)) return decoded_text;
  }
  return std::nullopt;
}

std::string comment_after(std::string_view line, std::string_view prefix, std::size_t limit, const char* what) {
  if (!line.starts_with(prefix)) {
    throw UpdateError(std::string(what) + " does not start with \"" + std::string(prefix) + "\"");
  }
  line.remove_prefix(prefix.size());
  // The limit applies to the comment without its prefix.
  if (line.size() > limit) throw UpdateError(std::string(what) + " is too long");
  return std::string(line);
}

// The length must match exactly, so a truncated or padded line is refused before any field is
// copied out of it.
std::vector<unsigned char> decode_line(std::string_view line, std::size_t expected_bytes, const char* what) {
  auto bytes = decode_base64(line);
  if (!bytes) throw UpdateError(std::string(what) + " is not valid Base64");
  if (bytes->size() != expected_bytes) {
    throw UpdateError(std::string(what) + " has " + std::to_string(bytes->size()) + " bytes instead of " +
                      std::to_string(expected_bytes));
  }
  return *bytes;
}

// Callers pass only lines of checked length, so the first two bytes exist.
std::string_view algorithm_of(const std::vector<unsigned char>& line) {
  return {reinterpret_cast<const char*>(line.data()), kAlgorithmBytes};
}

PublicKey key_from_line(const std::vector<unsigned char>& line) {
  // A public key line must carry "Ed"; the prehashed "ED" mark appears only in signatures.
  if (algorithm_of(line) != "Ed") throw UpdateError("the public key uses an unsupported algorithm");
  PublicKey key;
  auto at = line.begin() + kAlgorithmBytes;
  std::copy_n(at, key.key_id.size(), key.key_id.begin());
  std::copy_n(at + key.key_id.size(), key.key.size(), key.key.begin());
  return key;
}

// minisign shows a key id as the hexadecimal number of its little-endian bytes.
std::string key_id_text(const KeyId& id) {
  std::string text;
  char digits[3];
  for (auto it = id.rbegin(); it != id.rend(); ++it) {
    std::snprintf(digits, sizeof digits, "%02X", *it);
    text += digits;
  }
  return text;
}

}  // namespace

// Tries file text first and falls back to the bare key line. In file form there must be exactly
// two lines; the untrusted comment is only checked for its form and then discarded.
PublicKey parse_public_key(std::string_view text) {
  text = trim(text);
  if (text.empty()) throw UpdateError("the public key is empty");
  if (text.size() > kMaxKeyTextBytes) throw UpdateError("the public key is too long");

  if (auto file = file_text(text)) {
    const auto lines = split_lines(*file);
    if (lines.size() < 2) throw UpdateError("the public-key file has no key line");
    if (lines.size() > 2) throw UpdateError("the public-key file has more than two lines");
    comment_after(lines[0], kUntrustedPrefix, kMaxUntrustedCommentBytes, "the public key's comment line");
    return key_from_line(decode_line(lines[1], kKeyLineBytes, "the public-key line"));
  }
  // Reached when the text is neither the file nor Base64 of the file, i.e. the 42-byte key line
  // alone.
  auto bytes = decode_base64(text);
  if (!bytes) throw UpdateError("the public key is not valid Base64");
  if (bytes->size() != kKeyLineBytes) {
    throw UpdateError("the public key has " + std::to_string(bytes->size()) + " bytes instead of " +
                      std::to_string(kKeyLineBytes));
  }
  return key_from_line(*bytes);
}

Signature parse_signature(std::string_view text) {
  text = trim(text);
  if (text.empty()) throw UpdateError("the signature is empty");
  if (text.size() > kMaxSignatureTextBytes) throw UpdateError("the signature is too long");
  // Unlike a key, a signature has no bare-line form; the whole file is needed for the trusted
  // comment and global signature.
  auto file = file_text(text);
  if (!file) throw UpdateError("the signature is not the Base64 text of a minisign signature file");

  const auto lines = split_lines(*file);
  // Exactly four lines: untrusted comment, signature line, trusted comment, global signature.
  if (lines.size() < 4) throw UpdateError("the signature file has " + std::to_string(lines.size()) + " of 4 lines");
  if (lines.size() > 4) throw UpdateError("the signature file has more than 4 lines");

  Signature signature;
  signature.untrusted_comment =
      comment_after(lines[0], kUntrustedPrefix, kMaxUntrustedCommentBytes, "the signature's first line");
  const auto line = decode_line(lines[1], kSignatureLineBytes, "the signature line");
  const auto algorithm = algorithm_of(line);
  // The two-byte mark selects how finish verifies: "ED" signs a BLAKE2b-512 digest, "Ed" signs the
  // raw file.
  if (algorithm == "ED") {
    signature.algorithm = SignatureAlgorithm::Prehashed;
  } else if (algorithm == "Ed") {
    signature.algorithm = SignatureAlgorithm::Legacy;
  } else {
    throw UpdateError("the signature uses an unsupported algorithm");
  }
  // After the mark come the 8-byte key id and the 64-byte signature.
  auto at = line.begin() + kAlgorithmBytes;
  std::copy_n(at, signature.key_id.size(), signature.key_id.begin());
  std::copy_n(at + signature.key_id.size(), signature.signature.size(), signature.signature.begin());

  signature.trusted_comment =
      comment_after(lines[2], kTrustedPrefix, kMaxTrustedCommentBytes, "the signature's trusted-comment line");
  // The global signature line is a bare 64-byte signature, with no mark or key id.
  const auto global = decode_line(lines[3], crypto_sign_BYTES, "the global signature");
  std::copy(global.begin(), global.end(), signature.global_signature.begin());
  return signature;
}

// key_ and signature_ hold their own copies, so the arguments need not outlive this object.
SignatureCheck::SignatureCheck(const PublicKey& key, const Signature& signature) : key_(key), signature_(signature) {
  ensure_sodium();
  // The key id is compared first to give a clear error before any cryptography runs.
  if (signature.key_id != key.key_id) {
    throw UpdateError("the package was signed with another key (key id " + key_id_text(signature.key_id) +
                      ", expected " + key_id_text(key.key_id) + ")");
  }
  // The global signature covers the file signature bytes followed by the trusted comment bytes, so
  // neither can be swapped on its own.
  std::vector<unsigned char> signed_comment(signature.signature.begin(), signature.signature.end());
  signed_comment.insert(signed_comment.end(), signature.trusted_comment.begin(), signature.trusted_comment.end());
  // crypto_sign_verify_detached also refuses non-canonical encodings (S not below the group order).
  if (crypto_sign_verify_detached(signature.global_signature.data(), signed_comment.data(), signed_comment.size(),
                                  key.key.data()) != 0) {
    throw UpdateError("the signature's trusted comment does not verify");
  }
  if (signature.algorithm == SignatureAlgorithm::Prehashed) {
    // An unkeyed BLAKE2b with 64-byte output; the legacy path never touches `hash_`.
    crypto_generichash_init(&hash_, nullptr, 0, crypto_generichash_BYTES_MAX);
  }
}

SignatureCheck::~SignatureCheck() = default;

void SignatureCheck::update(std::span<const unsigned char> chunk) {
  if (finished_) throw UpdateError("the signature check is already finished");
  // The prehashed path keeps constant memory however large the package is.
  if (signature_.algorithm == SignatureAlgorithm::Prehashed) {
    crypto_generichash_update(&hash_, chunk.data(), chunk.size());
    return;
  }
  // Legacy buffering is capped: with 500 MiB buffered, a 20 MiB chunk exceeds the 512 MiB limit
  // and throws.
  if (legacy_message_.size() + chunk.size() > kMaxLegacyMessageBytes) {
    throw UpdateError("the package is too large for a legacy signature");
  }
  legacy_message_.insert(legacy_message_.end(), chunk.begin(), chunk.end());
}

void SignatureCheck::finish() {
  if (finished_) throw UpdateError("the signature check is already finished");
  // The flag is set before verifying, so a failed check cannot be finished a second time.
  finished_ = true;
  int result = -1;
  if (signature_.algorithm == SignatureAlgorithm::Prehashed) {
    std::array<unsigned char, crypto_generichash_BYTES_MAX> digest{};
    crypto_generichash_final(&hash_, digest.data(), digest.size());
    result = crypto_sign_verify_detached(signature_.signature.data(), digest.data(), digest.size(), key_.key.data());
  } else {
    result = crypto_sign_verify_detached(signature_.signature.data(), legacy_message_.data(), legacy_message_.size(),
                                         key_.key.data());
    // The buffered legacy message can be hundreds of megabytes, so it is released as soon as it
    // has been checked.
    legacy_message_ = {};
  }
  if (result != 0) throw UpdateError("the package signature does not match");
}

void verify_message(const PublicKey& key, const Signature& signature, std::span<const unsigned char> message) {
  SignatureCheck check(key, signature);
  check.update(message);
  check.finish();
}

void verify_file(const PublicKey& key, const Signature& signature, const std::filesystem::path& file) {
  SignatureCheck check(key, signature);
  std::ifstream in(file, std::ios::binary);
  if (!in) throw UpdateError("cannot open " + file.string());
  std::vector<char> buffer(std::size_t{1} << 16);
  // The last read usually returns fewer bytes and sets eof; gcount gives the real count, which may
  // be zero.
  while (in) {
    in.read(buffer.data(), static_cast<std::streamsize>(buffer.size()));
    const auto count = static_cast<std::size_t>(in.gcount());
    check.update({reinterpret_cast<const unsigned char*>(buffer.data()), count});
  }
  // eof and fail are normal at the end of the file; only bad marks a read error.
  if (in.bad()) throw UpdateError("cannot read " + file.string());
  check.finish();
}

}  // namespace veltrane::updater

// Any text offered as a package signature is parsed or refused, and a parsed one goes through
// the checks of a real verification (key id, global signature, version, message) without fault.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "minisign.h"
#include "signed_version.h"
#include "update_error.h"

namespace {

using veltrane::updater::PublicKey;
using veltrane::updater::Signature;
using veltrane::updater::SignatureCheck;
using veltrane::updater::UpdateError;

PublicKey fixed_key_with_id(const Signature& signature) {
  static const PublicKey fixed = [] {
    PublicKey key;
    unsigned char seed[crypto_sign_SEEDBYTES] = {7};
    unsigned char secret[crypto_sign_SECRETKEYBYTES];
    if (sodium_init() < 0) __builtin_trap();
    crypto_sign_seed_keypair(key.key.data(), secret, seed);
    return key;
  }();
  PublicKey key = fixed;
  key.key_id = signature.key_id;  // so the fuzzer reaches the signature checks behind the id check
  return key;
}

void try_verify(const Signature& signature, std::string_view message) {
  try {
    SignatureCheck check(fixed_key_with_id(signature), signature);
    check.update({reinterpret_cast<const unsigned char*>(message.data()), message.size()});
    check.finish();
  } catch (const UpdateError&) {
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  try {
    const auto signature = veltrane::updater::parse_signature(text);
    try {
      veltrane::updater::signed_version(signature.trusted_comment);
    } catch (const UpdateError&) {
    }
    try_verify(signature, text);
  } catch (const UpdateError&) {
  }
  return 0;
}

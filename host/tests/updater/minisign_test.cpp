/*
 * Tests the minisign handling used by the updater: parsing of public keys and signatures, one-shot
 * verification of a message or file, and streaming verification through SignatureCheck.
 * Well-formed keys and signatures come from the minisign tool through MinisignKeys. Hostile and
 * malformed ones are built byte by byte by CraftedSigner with libsodium, so a case can alter a
 * single part and re-encode the file. Most refusals are compared with the exact UpdateError text
 * through error_of, and the parameterised suites read tables built from file-level objects created
 * during static initialisation.
 */
#include "minisign.h"

#include <gtest/gtest.h>

#include <functional>

#include "signing_support.h"
#include "update_error.h"

namespace veltrane::updater {
namespace {

using testing::base64;
using testing::MinisignKeys;
using testing::TempDir;
using testing::write_file;

// Views the text's bytes as unsigned char without copying, so the span is valid only while the
// viewed string lives.
std::span<const unsigned char> bytes_of(std::string_view text) {
  return {reinterpret_cast<const unsigned char*>(text.data()), text.size()};
}

// Signatures made directly with libsodium, for the malformed and hostile cases the minisign
// tool never produces (a high S, a reused key id).
class CraftedSigner {
 public:
  // sodium_init must succeed before any other libsodium call; each signer then gets a fresh
  // Ed25519 key pair and a random key id.
  CraftedSigner() {
    if (sodium_init() < 0) throw std::runtime_error("libsodium cannot start");
    crypto_sign_keypair(public_key_.data(), secret_key_.data());
    randombytes_buf(key_id_.data(), key_id_.size());
  }
  // Delegates to the default constructor for a fresh key pair, then overwrites the random id,
  // giving a different key that claims the same id.
  explicit CraftedSigner(const KeyId& key_id) : CraftedSigner() { key_id_ = key_id; }

  const KeyId& key_id() const { return key_id_; }

  // A key line is the Base64 of a 2-byte algorithm tag, the key id and the raw public key; tests
  // pass another tag to build a key with an unsupported algorithm.
  std::string key_line(std::string_view algorithm = "Ed") const {
    return base64(std::string(algorithm) + raw(key_id_) + raw(public_key_));
  }
  std::string public_file() const { return "untrusted comment: crafted key\n" + key_line() + "\n"; }

  // Holds the decoded pieces of a signature file as raw bytes, so a case can alter any of them
  // before file() encodes them.
  struct Parts {
    // "ED" marks a prehashed signature and "Ed" a legacy one, as set in sign().
    std::string algorithm;
    std::string key_id;
    std::string signature;  // 64 bytes
    std::string trusted_comment;
    std::string global_signature;  // 64 bytes
  };

  // By default the message is first hashed with libsodium's generic hash (BLAKE2b) to
  // crypto_generichash_BYTES_MAX bytes and that digest is signed under tag ED. The legacy form
  // signs the message itself under tag Ed. Either way the global signature is then made over the
  // signature bytes followed by the trusted comment.
  Parts sign(std::string_view message, std::string trusted_comment, bool legacy = false) const {
    std::string signed_bytes(message);
    if (!legacy) {
      unsigned char digest[crypto_generichash_BYTES_MAX];
      crypto_generichash(digest, sizeof digest, bytes_of(message).data(), message.size(), nullptr, 0);
      signed_bytes.assign(reinterpret_cast<const char*>(digest), sizeof digest);
    }
    Parts parts{legacy ? "Ed" : "ED", raw(key_id_), detached(signed_bytes), std::move(trusted_comment), {}};
    resign_global(parts);
    return parts;
  }

  // Makes the global signature match the (possibly altered) signature and trusted comment.
  void resign_global(Parts& parts) const { parts.global_signature = detached(parts.signature + parts.trusted_comment); }

  // Lays out the four lines: untrusted comment, Base64 of tag + key id + signature, the trusted
  // comment behind its prefix, and the Base64 global signature.
  static std::string file(const Parts& parts) {
    return "untrusted comment: crafted signature\n" + base64(parts.algorithm + parts.key_id + parts.signature) +
           "\ntrusted comment: " + parts.trusted_comment + "\n" + base64(parts.global_signature) + "\n";
  }

 private:
  // Copies a fixed-size byte array into a string so it can be concatenated with the other parts.
  template <std::size_t N>
  static std::string raw(const std::array<unsigned char, N>& bytes) {
    return {reinterpret_cast<const char*>(bytes.data()), N};
  }
  // An Ed25519 detached signature of crypto_sign_BYTES bytes made with this signer's secret key;
  // the optional length output is not needed because the size is fixed.
  std::string detached(const std::string& message) const {
    std::string signature(crypto_sign_BYTES, '\0');
    crypto_sign_detached(reinterpret_cast<unsigned char*>(signature.data()), nullptr, bytes_of(message).data(),
                         message.size(), secret_key_.data());
    return signature;
  }

  KeyId key_id_{};
  std::array<unsigned char, crypto_sign_PUBLICKEYBYTES> public_key_{};
  std::array<unsigned char, crypto_sign_SECRETKEYBYTES> secret_key_{};
};

// Adds the group order L to the S half of an Ed25519 signature: the same point equation holds,
// so only a verifier that insists on a canonical S (< L) refuses it.
std::string with_high_s(std::string signature) {
  static constexpr unsigned char kOrder[32] = {0xed, 0xd3, 0xf5, 0x5c, 0x1a, 0x63, 0x12, 0x58, 0xd6, 0x9c, 0xf7,
                                               0xa2, 0xde, 0xf9, 0xde, 0x14, 0,    0,    0,    0,    0,    0,
                                               0,    0,    0,    0,    0,    0,    0,    0,    0,    0x10};
  // S is the second 32 bytes of the signature, stored little-endian, so the addition runs from
  // byte 32 upward, carrying each overflow into the next byte; a carry out of the last byte is
  // dropped.
  unsigned carry = 0;
  for (std::size_t i = 0; i < 32; ++i) {
    const unsigned sum = static_cast<unsigned char>(signature[32 + i]) + kOrder[i] + carry;
    signature[32 + i] = static_cast<char>(sum & 0xff);
    carry = sum >> 8;
  }
  return signature;
}

// Returns the UpdateError message the action threw, or "(accepted)" when it returned normally;
// other exception types propagate to the test.
std::string error_of(const std::function<void()>& action) {
  try {
    action();
  } catch (const UpdateError& error) {
    return error.what();
  }
  return "(accepted)";
}

class MinisignTool : public ::testing::Test {
 protected:
  // Each test starts with a small script as the package, which it signs with the minisign tool as
  // needed.
  void SetUp() override {
    package_ = dir_.path() / "veltrane";
    write_file(package_, message_);
  }
  TempDir dir_;
  MinisignKeys keys_{dir_.path(), "signer"};
  std::string message_ = "#!/bin/sh\necho 0.2.0\n";
  std::filesystem::path package_;
};

TEST_F(MinisignTool, ParsesEveryFormOfThePublicKey) {
  const std::string file = keys_.public_file_text();
  // The 56 characters after the first newline are the Base64 of the 42-byte key line, without its
  // line ending.
  const std::string key_line = file.substr(file.find('\n') + 1, 56);
  const auto expected = parse_public_key(keys_.public_file_base64());
  const std::string crlf_file = "untrusted comment: k\r\n" + key_line + "\r\n";
  // Every form must yield the same key: the full file, the bare key line, the file with CRLF
  // endings, the line with surrounding whitespace, and the Base64 of the CRLF file.
  for (const std::string& form : {file, key_line, crlf_file, "  " + key_line + "\n", base64(crlf_file)}) {
    SCOPED_TRACE(form);
    const auto key = parse_public_key(form);
    EXPECT_EQ(key.key_id, expected.key_id);
    EXPECT_EQ(key.key, expected.key);
  }
}

TEST_F(MinisignTool, VerifiesPrehashedAndLegacySignaturesAndExposesTheTrustedComment) {
  const auto key = parse_public_key(keys_.public_file_base64());
  // Both algorithms are produced by the tool, and each signature is parsed both as plain file text
  // and as its Base64.
  for (const bool legacy : {false, true}) {
    SCOPED_TRACE(legacy ? "legacy" : "prehashed");
    const auto text = keys_.sign(package_, "timestamp:1 file:veltrane version:0.2.0", legacy);
    for (const auto& form : {base64(text), text}) {
      const auto signature = parse_signature(form);
      EXPECT_EQ(signature.algorithm, legacy ? SignatureAlgorithm::Legacy : SignatureAlgorithm::Prehashed);
      EXPECT_EQ(signature.trusted_comment, "timestamp:1 file:veltrane version:0.2.0");
      EXPECT_NO_THROW(verify_message(key, signature, bytes_of(message_)));
      EXPECT_NO_THROW(verify_file(key, signature, package_));
    }
    const auto signature = parse_signature(base64(text));
    // One extra byte in the message must make verification fail; only the failure is checked, not
    // its wording.
    EXPECT_NE(error_of([&] { verify_message(key, signature, bytes_of(message_ + " ")); }), "(accepted)");
  }
}

TEST_F(MinisignTool, StreamsLargeFilesInAnyChunking) {
  // 3 << 20 bytes filled from each byte's index, so the content varies across the file and a
  // flipped byte cannot go unseen.
  std::string large(3 << 20, '\0');
  for (std::size_t i = 0; i < large.size(); ++i) large[i] = static_cast<char>((i * 131) >> 7);
  write_file(package_, large);
  const auto key = parse_public_key(keys_.public_file_base64());
  const auto signature = parse_signature(base64(keys_.sign(package_, "version:1.0.0")));
  EXPECT_NO_THROW(verify_file(key, signature, package_));

  SignatureCheck check(key, signature);
  // Chunk sizes grow 1, 4, 13, 40, 121, and so on (step * 3 + 1), so chunk borders fall at
  // irregular offsets; substr shortens the last chunk at the end of the data. The streamed result
  // must agree with the one-shot verify_file.
  for (std::size_t at = 0, step = 1; at < large.size(); at += step, step = step * 3 + 1) {
    check.update(bytes_of(std::string_view(large).substr(at, step)));
  }
  EXPECT_NO_THROW(check.finish());

  // Flipping the low bit of one middle byte must be caught by the file check.
  large[large.size() / 2] ^= 1;
  write_file(package_, large);
  EXPECT_EQ(error_of([&] { verify_file(key, signature, package_); }), "the package signature does not match");
}

TEST_F(MinisignTool, RefusesAnotherKeyAndAlteredComments) {
  const auto key = parse_public_key(keys_.public_file_base64());
  const auto text = keys_.sign(package_, "timestamp:1 version:0.2.0");
  MinisignKeys other(dir_.path(), "other");
  const auto other_key = parse_public_key(other.public_file_base64());
  // A signature made with one key pair is refused by another pair's public key, with a message
  // mentioning another key.
  EXPECT_NE(error_of([&] { verify_file(other_key, parse_signature(text), package_); }).find("another key"),
            std::string::npos);

  auto altered = text;
  // Replacing the 13 characters of version:0.2.0 leaves the package signature valid but breaks the
  // global signature that covers the trusted comment.
  altered.replace(altered.find("version:0.2.0"), 13, "version:0.3.0");
  EXPECT_EQ(error_of([&] { verify_file(key, parse_signature(altered), package_); }),
            "the signature's trusted comment does not verify");
}

// A named way to alter a valid crafted signature, and the exact error the altered signature must
// then produce.
struct HostileCase {
  const char* name;
  std::function<void(const CraftedSigner&, CraftedSigner::Parts&)> alter;
  const char* error;
};
// Makes gtest print the case name instead of the struct's raw bytes.
void PrintTo(const HostileCase& c, std::ostream* out) { *out << c.name; }

class CraftedSignatures : public ::testing::TestWithParam<HostileCase> {};

TEST_P(CraftedSignatures, AreRefused) {
  const CraftedSigner signer;
  const std::string message = "package bytes";
  auto parts = signer.sign(message, "timestamp:1 version:0.2.0");
  // The untouched signature must verify first, so any later refusal comes from the alteration
  // alone.
  ASSERT_NO_THROW(verify_message(parse_public_key(signer.public_file()), parse_signature(CraftedSigner::file(parts)),
                                 bytes_of(message)));
  GetParam().alter(signer, parts);
  EXPECT_EQ(error_of([&] {
              verify_message(parse_public_key(signer.public_file()), parse_signature(CraftedSigner::file(parts)),
                             bytes_of(message));
            }),
            GetParam().error);
}

// The high-S cases only pass if the verifier rejects a non-canonical S. Relabelling a prehashed
// signature as legacy makes the verifier check it against the message itself instead of its
// digest. In the impostor case, a different key signs under the same id, and the expected error
// shows that the trusted comment's signature is checked before the package signature.
INSTANTIATE_TEST_SUITE_P(Minisign, CraftedSignatures,
                         ::testing::Values(HostileCase{"HighSInTheSignature",
                                                       [](const CraftedSigner& signer, CraftedSigner::Parts& parts) {
                                                         parts.signature = with_high_s(parts.signature);
                                                         // The global signature is rebuilt over the altered
                                                         // bytes so that only the package signature's high S
                                                         // is at fault.
                                                         signer.resign_global(parts);
                                                       },
                                                       "the package signature does not match"},
                                           HostileCase{"HighSInTheGlobalSignature",
                                                       [](const CraftedSigner&, CraftedSigner::Parts& parts) {
                                                         // Left without re-signing, so only the global
                                                         // signature is altered and the package signature is
                                                         // still valid.
                                                         parts.global_signature = with_high_s(parts.global_signature);
                                                       },
                                                       "the signature's trusted comment does not verify"},
                                           HostileCase{"PrehashedRelabelledAsLegacy",
                                                       [](const CraftedSigner&, CraftedSigner::Parts& parts) {
                                                         parts.algorithm = "Ed";
                                                       },
                                                       "the package signature does not match"},
                                           HostileCase{"SameKeyIdOtherKey",
                                                       [](const CraftedSigner& signer, CraftedSigner::Parts& parts) {
                                                         const CraftedSigner impostor(signer.key_id());
                                                         // The impostor signs the same message and comment,
                                                         // so only the key behind the matching id differs.
                                                         parts = impostor.sign("package bytes", parts.trusted_comment);
                                                       },
                                                       "the signature's trusted comment does not verify"}),
                         [](const auto& test) { return std::string(test.param.name); });

// One malformed input and the exact error the parser must give for it.
struct MalformedCase {
  const char* name;
  std::string text;
  const char* error;
};
void PrintTo(const MalformedCase& c, std::ostream* out) { *out << c.name; }

class MalformedPublicKeys : public ::testing::TestWithParam<MalformedCase> {};

// The lambda captures nothing and reads the parameter through GetParam, which is valid inside the
// test body.
TEST_P(MalformedPublicKeys, AreRefused) {
  EXPECT_EQ(error_of([] { parse_public_key(GetParam().text); }), GetParam().error);
}

// Test data shared by the tables below (made once, before the tables are registered).
const CraftedSigner kKeySigner;
// Declared after kKeySigner because it is built from it, and objects in one file are initialised
// in declaration order.
const std::string kKeyLine = kKeySigner.key_line();

// Sets low bits that a strict decoder requires to be zero in the last character before '='.
std::string stray_bits(std::string text) {
  // Increments the character just before the first '=', which changes only bits that padding
  // leaves unused. The text must contain '='.
  const auto at = text.find('=') - 1;
  text[at] = static_cast<char>(text[at] + 1);
  return text;
}

// MissingPadding cuts the 56-character line to 54, which is not a multiple of four. ShortKey
// decodes to 41 bytes. FileWithBrokenKeyLine drops 4 Base64 characters, or 3 bytes, leaving 39. In
// CommentWithoutPrefix the decoded text lacks the untrusted-comment prefix, so it is taken as a
// key in its own right: 11 bytes of "comment: k\n", 56 of key line and 1 newline make 68.
INSTANTIATE_TEST_SUITE_P(
    Minisign, MalformedPublicKeys,
    ::testing::Values(
        MalformedCase{"Empty", " \n", "the public key is empty"},
        MalformedCase{"NotBase64", "RWQ*notbase64*", "the public key is not valid Base64"},
        MalformedCase{"MissingPadding", kKeyLine.substr(0, 54), "the public key is not valid Base64"},
        MalformedCase{"StrayBitsBeforePadding", stray_bits(base64(std::string(41, 'E'))),
                      "the public key is not valid Base64"},
        MalformedCase{"ShortKey", base64(std::string(41, 'E')), "the public key has 41 bytes instead of 42"},
        MalformedCase{"UnknownAlgorithm", kKeySigner.key_line("EX"), "the public key uses an unsupported algorithm"},
        MalformedCase{"FileWithoutKeyLine", base64("untrusted comment: k\n"), "the public-key file has no key line"},
        MalformedCase{"FileWithExtraLine", base64("untrusted comment: k\n" + kKeyLine + "\nmore\n"),
                      "the public-key file has more than two lines"},
        MalformedCase{"FileWithBrokenKeyLine", "untrusted comment: k\n" + kKeyLine.substr(4) + "\n",
                      "the public-key line has 39 bytes instead of 42"},
        MalformedCase{"CommentWithoutPrefix", base64("comment: k\n" + kKeyLine + "\n"),
                      "the public key has 68 bytes instead of 42"}),
    [](const auto& test) { return std::string(test.param.name); });

class MalformedSignatures : public ::testing::TestWithParam<MalformedCase> {};

// Any failure in parse_signature must be reported as an UpdateError carrying this exact text.
TEST_P(MalformedSignatures, AreRefused) {
  EXPECT_EQ(error_of([] { parse_signature(GetParam().text); }), GetParam().error);
}

// A crafted signature over "m" whose lines the malformed cases below take apart and recombine.
const CraftedSigner::Parts kParts = kKeySigner.sign("m", "version:0.2.0");
const std::string kSignatureLine = base64(kParts.algorithm + kParts.key_id + kParts.signature);
const std::string kGlobalLine = base64(kParts.global_signature);

// Joins the four lines with newlines, keeping the untrusted comment fixed so each case changes
// only the lines it tests.
std::string signature_file(const std::string& line, const std::string& trusted, const std::string& global) {
  return "untrusted comment: s\n" + line + "\n" + trusted + "\n" + global + "\n";
}

// TooLong is 40000 Base64 characters, refused for its length alone. Line counts report how many of
// the four expected lines were found. ShortSignatureLine drops one signature byte from the 74 (2
// tag + key id + 64), leaving 73. ShortGlobalSignature drops two of the 64 bytes. The key id and
// signature bytes come from kParts, so only the altered part is invalid.
INSTANTIATE_TEST_SUITE_P(
    Minisign, MalformedSignatures,
    ::testing::Values(
        MalformedCase{"Empty", "", "the signature is empty"},
        MalformedCase{"NotBase64", "untrusted?", "the signature is not the Base64 text of a minisign signature file"},
        MalformedCase{"Base64OfSomethingElse", base64("hello"),
                      "the signature is not the Base64 text of a minisign signature file"},
        MalformedCase{"TooLong", std::string(40000, 'A'), "the signature is too long"},
        MalformedCase{"NoGlobalSignature", base64("untrusted comment: s\n" + kSignatureLine + "\ntrusted comment: x\n"),
                      "the signature file has 3 of 4 lines"},
        MalformedCase{"NoTrustedComment", base64("untrusted comment: s\n" + kSignatureLine + "\n"),
                      "the signature file has 2 of 4 lines"},
        MalformedCase{"ExtraLine", base64(signature_file(kSignatureLine, "trusted comment: x", kGlobalLine) + "x\n"),
                      "the signature file has more than 4 lines"},
        MalformedCase{"TrustedCommentWithoutPrefix", base64(signature_file(kSignatureLine, "comment: x", kGlobalLine)),
                      "the signature's trusted-comment line does not start with \"trusted comment: \""},
        MalformedCase{"ShortSignatureLine",
                      base64(signature_file(base64(kParts.algorithm + kParts.key_id + kParts.signature.substr(1)),
                                            "trusted comment: x", kGlobalLine)),
                      "the signature line has 73 bytes instead of 74"},
        MalformedCase{
            "ShortGlobalSignature",
            base64(signature_file(kSignatureLine, "trusted comment: x", base64(kParts.global_signature.substr(2)))),
            "the global signature has 62 bytes instead of 64"},
        MalformedCase{"SignatureLineNotBase64",
                      base64(signature_file("!" + kSignatureLine.substr(1), "trusted comment: x", kGlobalLine)),
                      "the signature line is not valid Base64"},
        MalformedCase{
            "UnknownAlgorithm",
            base64(signature_file(base64("EX" + kParts.key_id + kParts.signature), "trusted comment: x", kGlobalLine)),
            "the signature uses an unsupported algorithm"}),
    [](const auto& test) { return std::string(test.param.name); });

}  // namespace
}  // namespace veltrane::updater

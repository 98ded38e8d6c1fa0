#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace veltrane {

// Decompresses a brotli stream whose decompressed size is known.
// Throws std::runtime_error when the stream is corrupt or its size differs.
std::string brotli_decompress(std::span<const std::uint8_t> compressed, std::size_t expected_size);

// Compresses at the highest quality (used at build time and in tests).
std::string brotli_compress(std::string_view input);

}  // namespace veltrane

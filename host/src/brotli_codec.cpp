/*
 * Wraps brotli's one-shot encoder and decoder. Each output buffer is sized before the call and
 * then shrunk to the length the library reports. Decompression demands exactly the announced size,
 * and both functions throw std::runtime_error on failure.
 */
#include "brotli_codec.h"

#include <brotli/decode.h>
#include <brotli/encode.h>

#include <stdexcept>

namespace veltrane {

std::string brotli_decompress(std::span<const std::uint8_t> compressed, std::size_t expected_size) {
  // One spare byte lets a stream that is longer than announced fail instead of truncating.
  std::string out(expected_size + 1, '\0');
  // This is in/out: the decoder reads the buffer's capacity here and writes back the bytes it
  // produced. For example, an expected size of 100 gives a capacity of 101, and a 101-byte stream
  // reports 101 and is refused.
  std::size_t decoded_size = out.size();
  auto result = BrotliDecoderDecompress(compressed.size(), compressed.data(), &decoded_size,
                                        reinterpret_cast<std::uint8_t*>(out.data()));
  if (result != BROTLI_DECODER_RESULT_SUCCESS || decoded_size != expected_size) {
    throw std::runtime_error("corrupt brotli resource");
  }
  out.resize(decoded_size);
  return out;
}

std::string brotli_compress(std::string_view input) {
  // The library's worst-case bound plus a 16-byte margin is allocated, so a successful call never
  // needs a larger buffer.
  std::string out(BrotliEncoderMaxCompressedSize(input.size()) + 16, '\0');
  std::size_t encoded_size = out.size();
  if (!BrotliEncoderCompress(BROTLI_MAX_QUALITY, BROTLI_MAX_WINDOW_BITS, BROTLI_MODE_GENERIC, input.size(),
                             reinterpret_cast<const std::uint8_t*>(input.data()), &encoded_size,
                             reinterpret_cast<std::uint8_t*>(out.data()))) {
    throw std::runtime_error("brotli compression failed");
  }
  out.resize(encoded_size);
  return out;
}

}  // namespace veltrane

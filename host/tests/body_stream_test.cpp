#include "body_stream.h"

#include <gtest/gtest.h>
#include <poll.h>

#include <cerrno>
#include <string>

#include "support/read_body.h"

namespace veltrane {
namespace {

using testing::read_body;

std::string pattern(std::size_t size, std::size_t seed) {
  std::string s(size, '\0');
  for (std::size_t i = 0; i < size; ++i) s[i] = static_cast<char>((i * 131 + seed * 7) % 251);
  return s;
}

TEST(BodyChannel, TheReaderSeesTheEndOrTheBreak) {
  for (bool whole : {true, false}) {
    BodyChannel channel = make_body_channel(64 * 1024);
    BodyWriter writer(std::move(channel.writer));
    ASSERT_EQ(writer.write("xin chào"), BodyWriter::Result::Taken);
    if (whole) {
      writer.finish();
    } else {
      writer.fail();
    }
    testing::BodyRead got = read_body(channel.reader.get());
    EXPECT_EQ(got.bytes, "xin chào") << "whole=" << whole;
    EXPECT_EQ(got.error, whole ? 0 : ECONNRESET) << "whole=" << whole;
  }
}

// A reader that does not keep up makes the writer refuse data without taking any of it (so a
// caller that is asked again for the same data never sends a byte twice); whatever it did take
// arrives once, in order.
TEST(BodyChannel, BackPressureNeverLosesOrRepeatsBytes) {
  BodyChannel channel = make_body_channel(64 * 1024);
  BodyWriter writer(std::move(channel.writer));
  const std::size_t piece = 48 * 1024;
  std::string sent_in_order;
  std::string received;
  std::size_t refusals = 0;
  for (std::size_t i = 0; i < 200;) {
    const std::string data = pattern(piece, i);
    switch (writer.write(data)) {
      case BodyWriter::Result::Taken:
        sent_in_order += data;
        ++i;
        break;
      case BodyWriter::Result::Full: {
        ++refusals;
        EXPECT_EQ(writer.write(data), BodyWriter::Result::Full) << "still full: nothing taken";
        // The reader takes some; then what was kept back goes first.
        testing::BodyRead got = read_body(channel.reader.get(), false);
        EXPECT_EQ(got.error, 0);
        EXPECT_FALSE(got.bytes.empty());
        received += got.bytes;
        writer.flush();
        break;
      }
      case BodyWriter::Result::ReaderGone:
        FAIL() << "the reader is still there";
    }
  }
  EXPECT_GT(refusals, 10u) << "the channel holds far less than is written";
  while (writer.has_pending()) {
    received += read_body(channel.reader.get(), false).bytes;
    writer.flush();
  }
  writer.finish();
  testing::BodyRead rest = read_body(channel.reader.get());
  EXPECT_EQ(rest.error, 0);
  received += rest.bytes;
  EXPECT_EQ(received.size(), sent_in_order.size());
  EXPECT_TRUE(received == sent_in_order) << "bytes lost, repeated or reordered";
}

// Closing the reader end tells the writer, without a signal (a SIGPIPE would end this test).
TEST(BodyChannel, AClosedReaderIsNoticedByTheWriter) {
  BodyChannel channel = make_body_channel(64 * 1024);
  BodyWriter writer(std::move(channel.writer));
  const std::string data = pattern(200 * 1024, 1);
  ASSERT_EQ(writer.write(data), BodyWriter::Result::Taken);  // partly sent, the tail kept back
  ASSERT_TRUE(writer.has_pending());
  channel.reader.reset();
  pollfd p{writer.fd(), POLLOUT, 0};
  ASSERT_EQ(::poll(&p, 1, 10000), 1) << "a closed reader wakes a writer that waits for room";
  EXPECT_EQ(writer.flush(), BodyWriter::Result::ReaderGone);
  EXPECT_EQ(writer.write("more"), BodyWriter::Result::ReaderGone);
}

}  // namespace
}  // namespace veltrane

/*
 * Checks parse_feed, package_for, is_newer and is_rfc3339_date_time. A known-good FeedJson
 * document is built fresh for each use, and the malformed cases are made by changing one field of
 * it and serializing the result. Each malformed case must throw UpdateError with exactly the
 * listed message. Separate tests check the optional fields, the version comparison and a list of
 * accepted and refused date-time strings.
 */
#include "feed.h"

#include <gtest/gtest.h>

#include <functional>

#include "update_error.h"

namespace veltrane::updater {
namespace {

// The linux entry uses https and the windows entry uses http, and both are accepted.
FeedJson valid_feed() {
  // The notes are non-ASCII text, which must come back unchanged.
  return {
      {"version", "0.2.0"},
      {"notes", "Sửa lỗi phát video"},
      {"pub_date", "2025-03-01T08:30:00+07:00"},
      {"platforms",
       {{"linux-x86_64", {{"url", "https://updates.example/veltrane-0.2.0"}, {"signature", "c2lnbmF0dXJl"}}},
        {"windows-x86_64", {{"url", "http://updates.example/veltrane-0.2.0.msi"}, {"signature", "c2ln"}}}}},
  };
}

// A text that fails to parse fails the test but still returns the default SemVer.
SemVer version(const char* text) {
  SemVer parsed;
  EXPECT_TRUE(parse_semver(text, parsed)) << text;
  return parsed;
}

TEST(Feed, ParsesAllFieldsAndPicksThePlatformsPackage) {
  const auto feed = parse_feed(valid_feed().dump());
  EXPECT_EQ(feed.version_text, "0.2.0");
  EXPECT_EQ(feed.version, version("0.2.0"));
  EXPECT_EQ(feed.notes, "Sửa lỗi phát video");
  EXPECT_EQ(feed.pub_date, "2025-03-01T08:30:00+07:00");
  // raw keeps the whole parsed document, equal to the input.
  EXPECT_EQ(feed.raw, valid_feed());
  // kLinuxX86_64 must name the "linux-x86_64" key, as its url shows; a platform missing from the
  // feed throws.
  const auto& package = package_for(feed, kLinuxX86_64);
  EXPECT_EQ(package.url, "https://updates.example/veltrane-0.2.0");
  EXPECT_EQ(package.signature, "c2lnbmF0dXJl");
  EXPECT_EQ(package_for(feed, "windows-x86_64").signature, "c2ln");
  EXPECT_THROW(package_for(feed, "darwin-aarch64"), UpdateError);
}

TEST(Feed, NotesAndDateAreOptional) {
  auto document = valid_feed();
  document.erase("notes");
  // A null pub_date counts as absent, just like an erased notes field.
  document["pub_date"] = nullptr;
  const auto feed = parse_feed(document.dump());
  EXPECT_FALSE(feed.notes.has_value());
  EXPECT_FALSE(feed.pub_date.has_value());
}

// is_newer is true only when the feed's 0.2.0 is strictly greater than the current version.
TEST(Feed, OffersOnlyAStrictlyNewerVersion) {
  const auto feed = parse_feed(valid_feed().dump());
  EXPECT_TRUE(is_newer(feed, version("0.1.9")));
  // A pre-release of 0.2.0 sorts below 0.2.0 itself.
  EXPECT_TRUE(is_newer(feed, version("0.2.0-rc.1")));
  EXPECT_FALSE(is_newer(feed, version("0.2.0")));
  // 0.10.0 beats 0.2.0 because parts compare as numbers, not as text.
  EXPECT_FALSE(is_newer(feed, version("0.10.0")));
  EXPECT_FALSE(is_newer(feed, version("1.0.0")));
}

struct MalformedFeed {
  const char* name;
  std::function<std::string()> text;
  const char* error;
};
void PrintTo(const MalformedFeed& c, std::ostream* out) { *out << c.name; }

// Changes one field of a fresh valid feed and returns it as text.
std::string altered(const std::function<void(FeedJson&)>& change) {
  auto document = valid_feed();
  change(document);
  return document.dump();
}

class MalformedFeeds : public ::testing::TestWithParam<MalformedFeed> {};

TEST_P(MalformedFeeds, AreRefusedWithAClearMessage) {
  try {
    parse_feed(GetParam().text());
    // Reached only when parsing did not throw.
    FAIL() << "accepted";
  } catch (const UpdateError& error) {
    EXPECT_EQ(std::string(error.what()), GetParam().error);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Feed, MalformedFeeds,
    ::testing::Values(
        MalformedFeed{"NotJson", [] { return std::string("{\"version\": "); }, "the update feed is not valid JSON"},
        MalformedFeed{"NotAnObject", [] { return std::string("[1]"); }, "the update feed is not a JSON object"},
        MalformedFeed{"NoVersion", [] { return altered([](FeedJson& d) { d.erase("version"); }); },
                      "the update feed has no \"version\" in the document"},
        MalformedFeed{"NumericVersion", [] { return altered([](FeedJson& d) { d["version"] = 2; }); },
                      "the update feed field \"version\" in the document is not a string"},
        MalformedFeed{"NotSemver", [] { return altered([](FeedJson& d) { d["version"] = "v0.2"; }); },
                      "the update feed version \"v0.2\" is not a semantic version"},
        MalformedFeed{"NotesNotText", [] { return altered([](FeedJson& d) {
                                             // Messages for top-level required fields say "in the
                                             // document", but the one for notes does not.
                                             d["notes"] = {1, 2};
                                           }); },
                      "the update feed field \"notes\" is not a string"},
        MalformedFeed{"BadDate", [] { return altered([](FeedJson& d) { d["pub_date"] = "2025-02-30T08:00:00Z"; }); },
                      "the update feed pub_date \"2025-02-30T08:00:00Z\" is not an RFC 3339 date and time"},
        MalformedFeed{"NoPlatforms", [] { return altered([](FeedJson& d) { d.erase("platforms"); }); },
                      "the update feed has no \"platforms\""},
        MalformedFeed{"PlatformsList", [] { return altered([](FeedJson& d) { d["platforms"] = FeedJson::array(); }); },
                      "the update feed field \"platforms\" is not an object"},
        MalformedFeed{"EntryNotObject",
                      [] { return altered([](FeedJson& d) { d["platforms"]["linux-x86_64"] = "https://x/y"; }); },
                      "the update feed entry platforms.linux-x86_64 is not an object"},
        MalformedFeed{"MissingSignature",
                      [] { return altered([](FeedJson& d) { d["platforms"]["linux-x86_64"].erase("signature"); }); },
                      "the update feed has no \"signature\" in platforms.linux-x86_64"},
        MalformedFeed{"EmptySignature",
                      [] { return altered([](FeedJson& d) { d["platforms"]["linux-x86_64"]["signature"] = ""; }); },
                      "the update feed field \"signature\" in platforms.linux-x86_64 is empty"},
        MalformedFeed{
            "FileUrl",
            [] { return altered([](FeedJson& d) { d["platforms"]["linux-x86_64"]["url"] = "file:///tmp/x"; }); },
            "the update feed field \"url\" in platforms.linux-x86_64 is not an http(s) URL"},
        MalformedFeed{
            "OtherPlatformBroken",
            [] { return altered([](FeedJson& d) { d["platforms"]["windows-x86_64"]["url"] = "ftp://x/y"; }); },
            "the update feed field \"url\" in platforms.windows-x86_64 is not an http(s) URL"}),
    [](const auto& test) { return std::string(test.param.name); });

TEST(Feed, RecognisesRfc3339DateTimes) {
  // Accepted: a seconds value of 60, lower-case t and z, fractional seconds with a negative
  // offset, and a leap day in a century year divisible by 400.
  for (const char* good : {"2025-03-01T08:30:00Z", "2024-02-29T23:59:60z", "2025-03-01t08:30:00.123456-05:30",
                           "2000-02-29T00:00:00+00:00"}) {
    EXPECT_TRUE(is_rfc3339_date_time(good)) << good;
  }
  for (const char* bad :
       {"", "2025-03-01", "2025-03-01 08:30:00Z", "2025-03-01T08:30:00", "2025-13-01T08:30:00Z", "1900-02-29T00:00:00Z",
        "2025-04-31T00:00:00Z", "2025-03-01T24:00:00Z", "2025-03-01T08:30:00.Z", "2025-03-01T08:30:00+0700",
        "2025-03-01T08:30:00+07:00x", "2025-3-01T08:30:00Z"}) {
    EXPECT_FALSE(is_rfc3339_date_time(bad)) << bad;
  }
}

}  // namespace
}  // namespace veltrane::updater

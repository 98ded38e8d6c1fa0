/*
 * Pins how safe_download_name turns a suggested name into one fit for the download folder and how
 * unique_download_name picks a free name. The table shows separators becoming underscores, leading
 * dots and spaces and trailing dots dropped, control bytes removed, invalid bytes replaced, and a
 * fixed default when nothing is left.
 */
#include "download_name.h"

#include <gtest/gtest.h>

#include <set>

namespace veltrane {
namespace {

TEST(DownloadName, MakesSuggestedNamesSafeForTheDownloadFolder) {
  struct Case {
    std::string suggested;
    std::string saved;
  };
  const Case cases[] = {
      {"báo cáo.csv", "báo cáo.csv"},
      {"../../x", "_.._x"},
      {"a/b", "a_b"},
      {"a\\b.csv", "a_b.csv"},
      {"/etc/passwd", "_etc_passwd"},
      {"..", "tải xuống"},
      {".bashrc", "bashrc"},
      {"  .hidden.csv ", "hidden.csv"},
      {"ten\n\r\t\x01\x7f.csv", "ten.csv"},
      {"bad\xff\xfe.csv", "bad\xef\xbf\xbd\xef\xbf\xbd.csv"},
      {"", "tải xuống"},
      {"report.", "report"},
  };
  for (const Case& c : cases) EXPECT_EQ(safe_download_name(c.suggested), c.saved) << c.suggested;
}

TEST(DownloadName, LongNamesAreCutOnACharacterBoundaryKeepingTheExtension) {
  std::string long_name;
  // 150 two-byte letters plus the extension make 304 bytes; the result must fit the limit and keep
  // .csv, and passing it through again unchanged shows no letter was split.
  for (int i = 0; i < 150; ++i) long_name += "ả";  // two bytes each
  const std::string saved = safe_download_name(long_name + ".csv");
  EXPECT_LE(saved.size(), kMaxDownloadNameBytes);
  EXPECT_EQ(saved.substr(saved.size() - 4), ".csv");
  EXPECT_EQ(safe_download_name(saved), saved) << "the cut leaves valid UTF-8";
}

TEST(DownloadName, TakenNamesGetTheFirstFreeNumber) {
  std::set<std::string> existing = {"báo cáo.csv", "báo cáo (1).csv"};
  auto taken = [&](const std::string& name) { return existing.count(name) > 0; };
  EXPECT_EQ(unique_download_name("khác.csv", taken), "khác.csv");
  // Numbering starts at (1), takes the first unused number and goes before the extension; a name
  // without one gets the number at the end.
  EXPECT_EQ(unique_download_name("báo cáo.csv", taken), "báo cáo (2).csv");
  existing.insert("README");
  EXPECT_EQ(unique_download_name("README", taken), "README (1)");
}

}  // namespace
}  // namespace veltrane

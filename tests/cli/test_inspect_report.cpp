// What `diff` and `check` print, text and JSON, for changes and findings given literally.
#include <gtest/gtest.h>

#include "inspect_report.h"

namespace {

using kpx::check::Finding;
using kpx::check::Severity;
using kpx::diff::Change;
using kpx::diff::Section;

// The entry index counts from zero while the reports count from one, so index 5 has to come out as
// 按鍵 6. A device change has no entry, and its std::nullopt becomes null in the JSON.
const std::vector<Change> kChanges = {
    {Section::Entry, 5, "tx", "TX", "41", "41 42"},
    {Section::Device, std::nullopt, "lock", "按鍵鎖", "啟動", "關閉"},
};
// A name from a file with ESC and a C1 control in it: escaped for people, JSON-escaped in JSON.
const std::vector<Change> kControlChanges = {
    {Section::Entry, 0, "name", "名稱", "A\x1b[2J", "B\xc2\x9b"},
};
// These messages already hold their own location, so the reports print them unchanged apart from
// escaping. The quote, the backslash and the tab are what tell the text escaping and the JSON
// escaping apart.
const std::vector<Finding> kFindings = {
    {Severity::Error, 5, "tx", "hole-in-bytes", "按鍵 6: TX \"x\"\\"},
    {Severity::Warning, std::nullopt, "lock", "value-unknown", "裝置設定: 按鍵鎖\t"},
};

TEST(InspectReport, DiffText) {
  EXPECT_EQ(kpx::cli::diffReportText(kChanges), "按鍵 6: TX 41 → 41 42\n裝置設定: 按鍵鎖 啟動 → 關閉\n");
  EXPECT_EQ(kpx::cli::diffReportText({}), "");
  // The C1 control is the two UTF-8 bytes C2 9B, yet the text shows its single code point as \x9b,
  // not one escape for each byte.
  EXPECT_EQ(kpx::cli::diffReportText(kControlChanges), "按鍵 1: 名稱 A\\x1b[2J → B\\x9b\n");
  EXPECT_NE(kpx::cli::diffReportJson("a", "b", kControlChanges).find("\"before\": \"A\\u001b[2J\""), std::string::npos);
}

TEST(InspectReport, DiffJson) {
  EXPECT_EQ(kpx::cli::diffReportJson("a.kpx", "b \"2\".kpx", kChanges),
            "{\"format\": \"r7b52k-diff\", \"format_version\": 1, \"a\": \"a.kpx\", \"b\": \"b \\\"2\\\".kpx\", \"equal\": false, \"changes\": [\n"
            "  {\"section\": \"entry\", \"entry\": 6, \"field\": \"tx\", \"label\": \"TX\", \"before\": \"41\", "
            "\"after\": \"41 42\", \"text\": \"按鍵 6: TX 41 → 41 42\"},\n"
            "  {\"section\": \"device\", \"entry\": null, \"field\": \"lock\", \"label\": \"按鍵鎖\", \"before\": "
            "\"啟動\", \"after\": \"關閉\", \"text\": \"裝置設定: 按鍵鎖 啟動 → 關閉\"}\n"
            "]}\n");
  // With no changes "equal" turns true and the array closes on the same line, without the line
  // breaks that surround listed changes.
  EXPECT_EQ(kpx::cli::diffReportJson("a", "b", {}), "{\"format\": \"r7b52k-diff\", \"format_version\": 1, \"a\": \"a\", \"b\": \"b\", \"equal\": true, \"changes\": []}\n");
}

TEST(InspectReport, CheckText) {
  // The text form escapes the tab as \x09 but leaves quote and backslash alone, where CheckJson
  // expects all three escaped. The last line counts the findings by severity.
  EXPECT_EQ(kpx::cli::checkReportText(kFindings),
            "錯誤 (error, hole-in-bytes) 按鍵 6: TX \"x\"\\\n"
            "警告 (warning, value-unknown) 裝置設定: 按鍵鎖\\x09\n"
            "1 個錯誤，1 個警告\n");
  // An empty check still prints a line, unlike an empty diff, which prints nothing.
  EXPECT_EQ(kpx::cli::checkReportText({}), "沒有發現問題\n");
}

TEST(InspectReport, CheckJson) {
  EXPECT_EQ(kpx::cli::checkReportJson("p.kpx", kFindings),
            "{\"format\": \"r7b52k-check\", \"format_version\": 1, \"file\": \"p.kpx\", \"errors\": 1, \"warnings\": 1, \"findings\": [\n"
            "  {\"severity\": \"error\", \"entry\": 6, \"field\": \"tx\", \"rule\": \"hole-in-bytes\", "
            "\"message\": \"按鍵 6: TX \\\"x\\\"\\\\\"},\n"
            "  {\"severity\": \"warning\", \"entry\": null, \"field\": \"lock\", \"rule\": \"value-unknown\", "
            "\"message\": \"裝置設定: 按鍵鎖\\t\"}\n"
            "]}\n");
  EXPECT_EQ(kpx::cli::checkReportJson("p", {}),
            "{\"format\": \"r7b52k-check\", \"format_version\": 1, \"file\": \"p\", \"errors\": 0, \"warnings\": 0, \"findings\": []}\n");
}

}  // namespace

// r7b52k-cli's machine-readable output against the simulated keypad on pseudo-terminals: load
// --json prints one JSON array (one object per port, in the order given) and nothing else; send
// --json and answer --json print one JSON object a line.
#include <gtest/gtest.h>

#include <QByteArray>
#include <QCryptographicHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QString>
#include <QStringList>
#include <fstream>
#include <iterator>

#include "cli_fixture.h"

namespace {

using namespace std::chrono_literals;
using namespace kpx::test;  // the child process, the project and the line

// The first byte is a count of the bytes after it: 03, then 50 57 52. Send reports the two parts
// apart, as "count" and "tx".
const Bytes kPowerTx{0x03, 0x50, 0x57, 0x52};

// Any text outside the one JSON value is a parse error in Qt, so a stray line before or after it
// fails here too. The check is an EXPECT because an ASSERT cannot be used in a function that
// returns a value. After a failure the caller gets a null document, whose array() and object() are
// empty.
QJsonDocument parsed(const std::string& text) {
  QJsonParseError error{};
  const QJsonDocument document = QJsonDocument::fromJson(QByteArray::fromStdString(text), &error);
  EXPECT_EQ(error.error, QJsonParseError::NoError) << error.errorString().toStdString() << "\n" << text;
  return document;
}

// Each line of standard output as a JSON object.
std::vector<QJsonObject> jsonLines(const std::string& text) {
  std::vector<QJsonObject> objects;
  // Skipping empty parts drops the piece behind the final newline, which would otherwise be parsed
  // as a document of its own and fail.
  for (const QString& line : QString::fromStdString(text).split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
    const QJsonDocument document = parsed(line.toStdString());
    EXPECT_TRUE(document.isObject()) << line.toStdString();
    // A line that is not an object still adds an empty one, so the vector keeps one element per
    // non-empty line and the callers' size checks count lines.
    objects.push_back(document.object());
  }
  return objects;
}

// Every object a command prints as JSON opens with its format's name and version, in this order.
void expectFormatFirst(const std::string& line, const char* format) {
  // rfind with position 0 can match only at the start, so this is a "starts with" test. It works
  // on the raw text because QJsonObject sorts its keys and would lose the printed order.
  EXPECT_EQ(line.rfind(std::string("{\"format\": \"") + format + "\", \"format_version\": 1, ", 0), 0u) << line;
}
// Output without lines passes unchecked here, so the callers first assert how many objects there
// are.
void expectFormatLines(const std::string& text, const char* format) {
  for (const QString& line : QString::fromStdString(text).split(QLatin1Char('\n'), Qt::SkipEmptyParts))
    expectFormatFirst(line.trimmed().toStdString(), format);
}

// The first 12 hex digits of the file's SHA-256, computed here independently of the program.
QString sha256Start(const std::string& path) {
  // Binary mode keeps the bytes as they are on disk, which the hash depends on.
  std::ifstream in(path, std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  return QString::fromLatin1(
      QCryptographicHash::hash(QByteArray::fromStdString(bytes), QCryptographicHash::Sha256).toHex().left(12));
}

// A working and a mute keypad share one run, so the order of the array, the separate outcomes and
// the exit code chosen from them are checked together.
TEST(LoadJson, OneObjectPerPortInTheOrderGivenAndNothingElse) {
  // The record index counts from 0. The cells that follow are TX, RX1 and RX2, each with its count
  // in front: 02 4F 4B is two bytes, "OK".
  const std::string project = writeProject(tempPath("json.kpx"), {{0, true, kPowerTx, {0x02, 0x4F, 0x4B}, {}}});
  Line good({});
  kpx::sim::SimulatorOptions mute;
  mute.faults.noAnswer = true;
  Line silent(mute);
  ChildProcess cli(KPX_CLI,
                   {"load", project, "--port", good.pty.slavePath(), "--port", silent.pty.slavePath(), "--json"},
                   kCliPipes);
  ASSERT_TRUE(cli.started());
  // The first failing port in the order given decides: the mute keypad's no answer.
  EXPECT_EQ(cli.waitForExit(), 5) << cli.text();
  const QJsonDocument document = parsed(cli.standardOutput());
  ASSERT_TRUE(document.isArray()) << cli.standardOutput();
  const QJsonArray ports = document.array();
  // The size is asserted, not just expected, because the code below indexes both elements.
  ASSERT_EQ(ports.size(), 2) << cli.standardOutput();

  const QJsonObject first = ports[0].toObject();
  EXPECT_EQ(first.value("port").toString().toStdString(), good.pty.slavePath());
  EXPECT_EQ(first.value("device").toString().toStdString(), good.pty.slavePath());
  EXPECT_EQ(first.value("outcome").toString(), "success");
  // The default of -1 tells a missing or non-numeric value from a real 0, which matters for the
  // exit code below and for the silent port's records. All 64 records count, though the project
  // fills in only one.
  EXPECT_EQ(first.value("records").toInt(-1), 64);
  EXPECT_EQ(first.value("exit_code").toInt(-1), 0);
  EXPECT_TRUE(first.value("seconds").isDouble());
  EXPECT_GT(first.value("seconds").toDouble(), 0.0);
  // The project must still be on disk here, as the expected value is hashed from the file itself.
  EXPECT_EQ(first.value("fingerprint").toString(), sha256Start(project));
  EXPECT_EQ(good.device->recordWrites(), 64);

  const QJsonObject second = ports[1].toObject();
  EXPECT_EQ(second.value("port").toString().toStdString(), silent.pty.slavePath());
  EXPECT_EQ(second.value("outcome").toString(), "no-answer");
  EXPECT_EQ(second.value("records").toInt(-1), 0);
  EXPECT_EQ(second.value("exit_code").toInt(-1), 5);
  // A missing key would read as undefined, not null, so this requires the key to be present with
  // the value null.
  EXPECT_TRUE(second.value("fingerprint").isNull());

  // keys() returns the names sorted, hence the alphabetical list. Comparing the whole list makes
  // an added or dropped key fail as well.
  EXPECT_EQ(first.keys(), (QStringList{"device", "exit_code", "fingerprint", "format", "format_version", "outcome", "port",
                                       "records", "seconds"}));
  // One object a line between the brackets, each opening with the format.
  const std::string out = cli.standardOutput();
  EXPECT_EQ(out.rfind("[\n  {\"format\": \"r7b52k-load\", \"format_version\": 1, \"port\": ", 0), 0u) << out;
  EXPECT_NE(out.find(",\n  {\"format\": \"r7b52k-load\", \"format_version\": 1, \"port\": "), std::string::npos) << out;
  std::filesystem::remove(project);
}

// With a single port, the process's exit code and the object's exit_code are both 4. The array is
// printed even with -q.
TEST(LoadJson, APortThatCannotBeOpenedIsAPortError) {
  const std::string project = writeProject(tempPath("json-missing.kpx"), {{0, true, kPowerTx, {0x02, 0x4F, 0x4B}, {}}});
  const std::string missing = tempPath("no-such-tty");
  ChildProcess cli(KPX_CLI, {"load", project, "--port", missing, "--json", "-q"}, kCliPipes);
  EXPECT_EQ(cli.waitForExit(), 4) << cli.text();
  const QJsonArray ports = parsed(cli.standardOutput()).array();
  ASSERT_EQ(ports.size(), 1) << cli.standardOutput();
  EXPECT_EQ(ports[0].toObject().value("outcome").toString(), "port-error");
  EXPECT_EQ(ports[0].toObject().value("exit_code").toInt(-1), 4);
  EXPECT_EQ(ports[0].toObject().value("records").toInt(-1), 0);
  std::filesystem::remove(project);
}

TEST(SendJson, OneLinePerSendWithCountBytesRepliesAndOutcome) {
  const std::string project = writeProject(tempPath("send-json.kpx"), {{0, true, kPowerTx, {0x02, 0x4F, 0x4B}, {0x02, 0x4E, 0x47}}});
  kpx::sim::SimulatorOptions options;
  // The reply is 4F 4B without the count of RX1's cells 02 4F 4B, and it still gives rx1. Its 20
  // ms delay is the lower bound for latency_ms below.
  options.replies.push_back({kPowerTx, {0x4F, 0x4B}, 20ms});
  Line line(options);
  ChildProcess cli(KPX_CLI,
                   {"send", project, "--entry", "1", "--port", line.pty.slavePath(), "--repeat", "2", "--json"},
                   kCliPipes);
  EXPECT_EQ(cli.waitForExit(), 0) << cli.text();
  const std::vector<QJsonObject> sends = jsonLines(cli.standardOutput());
  ASSERT_EQ(sends.size(), 2u) << cli.standardOutput();
  expectFormatLines(cli.standardOutput(), "r7b52k-send");
  for (int n = 1; n <= 2; ++n) {
    const QJsonObject& s = sends[static_cast<std::size_t>(n - 1)];
    EXPECT_EQ(s.value("entry").toInt(), 1);
    // Sends are numbered from 1, while the vector starts at 0.
    EXPECT_EQ(s.value("send").toInt(), n);
    EXPECT_EQ(s.value("count").toString(), "03");
    EXPECT_EQ(s.value("tx").toString(), "50 57 52");
    EXPECT_EQ(s.value("outcome").toString(), "rx1");
    const QJsonArray replies = s.value("replies").toArray();
    ASSERT_EQ(replies.size(), 1);
    EXPECT_EQ(replies[0].toObject().value("bytes").toString(), "4F 4B");
    EXPECT_GE(replies[0].toObject().value("latency_ms").toInt(-1), 20);
  }
  std::filesystem::remove(project);
}

TEST(SendJson, NoMatchNamesTheExpectedBytesAndExitsOne) {
  const std::string project = writeProject(tempPath("send-nomatch.kpx"), {{0, true, kPowerTx, {0x02, 0x4F, 0x4B}, {0x02, 0x4E, 0x47}}});
  kpx::sim::SimulatorOptions options;
  // 3F 3F equals neither RX1 (4F 4B) nor RX2 (4E 47), so the send ends as no-match.
  options.replies.push_back({kPowerTx, {0x3F, 0x3F}, 20ms});
  Line line(options);
  ChildProcess cli(KPX_CLI,
                   {"send", project, "--entry", "1", "--port", line.pty.slavePath(), "--wait", "300", "--json"},
                   kCliPipes);
  EXPECT_EQ(cli.waitForExit(), 1) << cli.text();
  const std::vector<QJsonObject> sends = jsonLines(cli.standardOutput());
  ASSERT_EQ(sends.size(), 1u) << cli.standardOutput();
  EXPECT_EQ(sends[0].value("outcome").toString(), "no-match");
  EXPECT_EQ(sends[0].value("replies").toArray()[0].toObject().value("bytes").toString(), "3F 3F");
  EXPECT_EQ(sends[0].value("expected_rx1").toString(), "4F 4B");
  EXPECT_EQ(sends[0].value("expected_rx2").toString(), "4E 47");
  std::filesystem::remove(project);
}

// An empty RX string is null; an entry that expects nothing is "sent" with what came back, exit 0.
TEST(SendJson, EmptyRxIsNullAndAnEntryWithoutRxIsSent) {
  const std::string project =
      writeProject(tempPath("send-norx.kpx"), {{0, true, kPowerTx, {0x02, 0x4F, 0x4B}, {}}, {1, true, kPowerTx, {}, {}}});
  kpx::sim::SimulatorOptions options;
  // Both entries send the same TX bytes, so this one reply serves both runs: it is a mismatch for
  // entry 1 and merely shown for entry 2.
  options.replies.push_back({kPowerTx, {0x3F}, 20ms});
  Line line(options);
  ChildProcess noMatch(KPX_CLI, {"send", project, "--entry", "1", "--port", line.pty.slavePath(), "--wait", "300", "--json"},
                       kCliPipes);
  EXPECT_EQ(noMatch.waitForExit(), 1) << noMatch.text();
  const std::vector<QJsonObject> first = jsonLines(noMatch.standardOutput());
  ASSERT_EQ(first.size(), 1u) << noMatch.standardOutput();
  EXPECT_EQ(first[0].value("expected_rx1").toString(), "4F 4B");
  EXPECT_TRUE(first[0].value("expected_rx2").isNull()) << noMatch.standardOutput();
  // The parsed value cannot show the spelling, so the raw text is searched as well.
  EXPECT_NE(noMatch.standardOutput().find("\"expected_rx2\": null"), std::string::npos) << noMatch.standardOutput();

  ChildProcess sent(KPX_CLI, {"send", project, "--entry", "2", "--port", line.pty.slavePath(), "--wait", "300", "--json"},
                    kCliPipes);
  EXPECT_EQ(sent.waitForExit(), 0) << sent.text();
  const std::vector<QJsonObject> second = jsonLines(sent.standardOutput());
  ASSERT_EQ(second.size(), 1u) << sent.standardOutput();
  expectFormatLines(sent.standardOutput(), "r7b52k-send");
  EXPECT_EQ(second[0].value("outcome").toString(), "sent");
  EXPECT_EQ(second[0].value("replies").toArray()[0].toObject().value("bytes").toString(), "3F");
  // The key is left out altogether here, unlike the null that stands for one empty RX string in a
  // no-match.
  EXPECT_FALSE(second[0].contains("expected_rx1"));
  std::filesystem::remove(project);
}

TEST(AnswerJson, OneLinePerBlockWithEntryAnswerAndKeyword) {
  const Bytes abc{0x03, 0x41, 0x42, 0x43};
  const std::string project = writeProject(tempPath("answer-json.kpx"), {{1, true, abc, {0x02, 0x4F, 0x4B}, {}}});
  Line line({});
  ChildProcess cli(KPX_CLI, {"answer", project, "--port", line.pty.slavePath(), "--json"}, kCliPipes);
  // The opening line goes to standard error: standard output carries only the blocks.
  ASSERT_TRUE(cli.waitForText("按 Ctrl+C 結束")) << cli.text();
  // No entry holds 02 58 59. Waiting for its verdict before sending the next block keeps the two
  // apart and fixes their order in the output.
  line.device->sendBlock({0x02, 0x58, 0x59});
  ASSERT_TRUE(cli.waitForText("\"no-match\"")) << cli.text();
  line.device->sendBlock(abc);
  ASSERT_TRUE(cli.waitForText("\"answered\"")) << cli.text();
  // The command runs until it is interrupted; 130 is 128 plus SIGINT's 2.
  cli.interrupt();
  EXPECT_EQ(cli.waitForExit(), 130) << cli.text();
  const std::vector<QJsonObject> blocks = jsonLines(cli.standardOutput());
  ASSERT_EQ(blocks.size(), 2u) << cli.standardOutput();
  expectFormatLines(cli.standardOutput(), "r7b52k-answer");
  // Here the bytes include the count in front, as does "answer" below, whereas send's "tx" leaves
  // it out.
  EXPECT_EQ(blocks[0].value("rx").toString(), "02 58 59");
  EXPECT_TRUE(blocks[0].value("entry").isNull());
  EXPECT_TRUE(blocks[0].value("answer").isNull()) << cli.standardOutput();
  EXPECT_EQ(blocks[0].value("outcome").toString(), "no-match");
  EXPECT_EQ(blocks[1].value("rx").toString(), "03 41 42 43");
  // Record 1 is entry 2, since entries count from 1.
  EXPECT_EQ(blocks[1].value("entry").toInt(), 2);
  EXPECT_EQ(blocks[1].value("answer").toString(), "02 4F 4B");
  EXPECT_EQ(blocks[1].value("outcome").toString(), "answered");
  // The time differs from run to run, so only its presence is checked.
  EXPECT_FALSE(blocks[1].value("time").toString().isEmpty());
  EXPECT_NE(cli.standardError().find("因 SIGINT 停止；"), std::string::npos) << cli.text();
  std::filesystem::remove(project);
}

}  // namespace

// The command lines of r7b52k-cli and r7b52k-sim as the built programs answer them: every usage
// error is exactly two lines on standard error and exit code 2, nothing on standard output;
// "--opt=value" and "--" are taken. The editor's --help and --version need no display.
#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <string>
#include <vector>

#include "cli_fixture.h"

namespace {

using namespace kpx::test;  // the child process and the project file

// The first cell is the count: 03 stands for the three bytes 50 57 52 behind it. A change to the
// bytes has to change the count with them.
const Bytes kPowerTx{0x03, 0x50, 0x57, 0x52};

// A project that exists, so that only the arguments are wrong; "@FILE" in a case stands for it.
std::string projectPath() {
  // The static is set on the first call, so a process writes the project at most once and only
  // when a case asks for it. Later calls hand out the same path, so the cases share one file and
  // must not change it.
  static const std::string path =
      writeProject(tempPath("usage.kpx"), {{0, true, kPowerTx, {0x02, 0x4F, 0x4B}, {}}});
  return path;
}

// Only an argument that is exactly "@FILE" is replaced; one that merely contains it, such as
// "--x=@FILE", would pass through as written. Order and number stay the same, and an empty list
// stays empty, which the no_command case needs.
std::vector<std::string> withProject(const std::vector<std::string>& arguments) {
  std::vector<std::string> out;
  for (const std::string& a : arguments) out.push_back(a == "@FILE" ? projectPath() : a);
  return out;
}

// One wrong command line and the message it must give. The name becomes part of the test's name,
// so it has to be unique within its suite and made of letters, digits and underscores only.
struct UsageCase {
  const char* name;
  const char* program;  // KPX_CLI or KPX_SIM
  // Kept with "@FILE" unreplaced; the test body puts the real path in just before it starts the
  // program.
  std::vector<std::string> arguments;
  // Without its line end, which the test adds.
  const char* firstLine;  // the message; the second line follows from the command path
  // The program and its command when the error lies inside a command, as in "r7b52k-cli send". It
  // is the program alone when no valid command was reached, which includes "help frobnicate".
  const char* commandPath;
};

// GoogleTest finds this overload through the type's namespace and shows the case by name. Without
// it a failure would print the raw bytes of the struct.
void PrintTo(const UsageCase& c, std::ostream* os) { *os << c.name; }

// Holds no state of its own, only the parameter. Both the Cli and the Sim suites below are bound
// to it, so one test body sets the same rules for the two programs.
class UsageError : public ::testing::TestWithParam<UsageCase> {};

// Compares the whole of each stream instead of searching in it, so one extra line, such as a
// warning from a library, fails the case. That is why the two streams have to arrive apart.
TEST_P(UsageError, IsTwoLinesOnStandardErrorAndExitCodeTwo) {
  const UsageCase& c = GetParam();
  ChildProcess program(c.program, withProject(c.arguments), kCliPipes);
  // An assertion, since the expectations below mean nothing without a process.
  ASSERT_TRUE(program.started());
  EXPECT_EQ(program.waitForExit(), 2) << program.text();
  // For entry_zero_with_equals this gives "r7b52k-cli send: --entry must be 1..63, not 0", a line
  // end, then "Try 'r7b52k-cli send --help'." and a last line end.
  EXPECT_EQ(program.standardError(), std::string(c.firstLine) + "\nTry '" + c.commandPath + " --help'.\n");
  EXPECT_EQ(program.standardOutput(), "");
}

// Ports such as "p" and files such as "x.json" need not exist: the arguments must be refused
// before anything is opened. Where a line holds two mistakes, the case also fixes which one is
// reported: port_com0 gives --port twice, yet the message is about the value COM0, not the
// repetition. The entry_twice case mixes "--entry 1" with "--entry=2", so both spellings must
// count as the same option.
INSTANTIATE_TEST_SUITE_P(
    Cli, UsageError,
    ::testing::Values(
        UsageCase{"entry_out_of_range", KPX_CLI, {"send", "@FILE", "--entry", "64", "--port", "/dev/null"},
                  "r7b52k-cli send: --entry must be 1..63, not 64", "r7b52k-cli send"},
        UsageCase{"entry_zero_with_equals", KPX_CLI, {"send", "@FILE", "--entry=0", "--port=/dev/null"},
                  "r7b52k-cli send: --entry must be 1..63, not 0", "r7b52k-cli send"},
        UsageCase{"entry_not_a_number", KPX_CLI, {"send", "@FILE", "--entry", "one", "--port", "/dev/null"},
                  "r7b52k-cli send: --entry must be 1..63, not one", "r7b52k-cli send"},
        UsageCase{"wait_negative", KPX_CLI, {"send", "@FILE", "--entry", "1", "--port", "p", "--wait=-5"},
                  "r7b52k-cli send: --wait must be 0..600000, not -5", "r7b52k-cli send"},
        UsageCase{"baud_bad", KPX_CLI, {"answer", "@FILE", "--port", "p", "--baud", "fast"},
                  "r7b52k-cli answer: --baud must be 1..4000000, not fast", "r7b52k-cli answer"},
        UsageCase{"entry_missing_value", KPX_CLI, {"send", "@FILE", "--port", "p", "--entry"},
                  "r7b52k-cli send: --entry needs a value", "r7b52k-cli send"},
        UsageCase{"entry_twice", KPX_CLI, {"send", "@FILE", "--entry", "1", "--port", "p", "--entry=2"},
                  "r7b52k-cli send: --entry may be given only once", "r7b52k-cli send"},
        UsageCase{"entry_missing", KPX_CLI, {"send", "@FILE", "--port", "p"}, "r7b52k-cli send: --entry is required",
                  "r7b52k-cli send"},
        UsageCase{"file_missing", KPX_CLI, {"load", "--port", "p"}, "r7b52k-cli load: FILE.kpx is required",
                  "r7b52k-cli load"},
        UsageCase{"port_missing", KPX_CLI, {"load", "@FILE"}, "r7b52k-cli load: --port is required",
                  "r7b52k-cli load"},
        UsageCase{"output_missing", KPX_CLI, {"build", "x.json"}, "r7b52k-cli build: --output is required",
                  "r7b52k-cli build"},
        UsageCase{"unknown_option", KPX_CLI, {"dump", "--colour", "@FILE"}, "r7b52k-cli dump: unknown option --colour",
                  "r7b52k-cli dump"},
        UsageCase{"dash_file_without_double_dash", KPX_CLI, {"dump", "-x.kpx"},
                  "r7b52k-cli dump: unknown option -x.kpx", "r7b52k-cli dump"},
        UsageCase{"extra_positional", KPX_CLI, {"dump", "@FILE", "b.kpx"}, "r7b52k-cli dump: unexpected argument b.kpx",
                  "r7b52k-cli dump"},
        UsageCase{"page_a5", KPX_CLI, {"sheet", "@FILE", "-o", "x.pdf", "--page", "a5"},
                  "r7b52k-cli sheet: --page must be a4 or letter, not a5", "r7b52k-cli sheet"},
        UsageCase{"flag_with_value", KPX_CLI, {"ports", "--json=maybe"}, "r7b52k-cli ports: --json takes no value",
                  "r7b52k-cli ports"},
        UsageCase{"unknown_command", KPX_CLI, {"frobnicate"}, "r7b52k-cli: unknown command frobnicate", "r7b52k-cli"},
        UsageCase{"no_command", KPX_CLI, {}, "r7b52k-cli: a command is required", "r7b52k-cli"},
        UsageCase{"old_version_letter", KPX_CLI, {"-v"}, "r7b52k-cli: unknown option -v", "r7b52k-cli"},
        // COM1..COM8 are the COM names; COM and other digits are a usage error, not a port error.
        UsageCase{"port_com9", KPX_CLI, {"send", "@FILE", "--entry", "1", "--port", "COM9"},
                  "r7b52k-cli send: --port must be COM1..COM8, a device path or a name under /dev/serial/by-id, not COM9",
                  "r7b52k-cli send"},
        UsageCase{"port_com0", KPX_CLI, {"load", "@FILE", "--port", "/dev/null", "--port", "COM0"},
                  "r7b52k-cli load: --port must be COM1..COM8, a device path or a name under /dev/serial/by-id, not COM0",
                  "r7b52k-cli load"},
        UsageCase{"port_com10_with_equals", KPX_CLI, {"answer", "@FILE", "--port=COM10"},
                  "r7b52k-cli answer: --port must be COM1..COM8, a device path or a name under /dev/serial/by-id, not COM10",
                  "r7b52k-cli answer"},
        UsageCase{"port_com01", KPX_CLI, {"send", "@FILE", "--entry", "1", "--port", "COM01"},
                  "r7b52k-cli send: --port must be COM1..COM8, a device path or a name under /dev/serial/by-id, not COM01",
                  "r7b52k-cli send"},
        UsageCase{"version_with_argument", KPX_CLI, {"--version", "extra"}, "r7b52k-cli: unexpected argument extra with --version",
                  "r7b52k-cli"},
        UsageCase{"version_with_command", KPX_CLI, {"-V", "dump", "x.kpx"}, "r7b52k-cli: unexpected arguments dump x.kpx with --version",
                  "r7b52k-cli"},
        UsageCase{"help_unknown_command", KPX_CLI, {"help", "frobnicate"}, "r7b52k-cli: unknown command frobnicate",
                  "r7b52k-cli"}),
    [](const auto& info) { return std::string(info.param.name); });

// The simulator has no commands, so the second line names the program alone. In the reply case "4"
// is a single hex digit, half a byte, so it is no valid hex string. The last case uses --no-pace,
// which is accepted elsewhere, to show that even a known option is refused beside --version.
INSTANTIATE_TEST_SUITE_P(
    Sim, UsageError,
    ::testing::Values(UsageCase{"baud_not_a_number", KPX_SIM, {"--baud", "abc"},
                                "r7b52k-sim: --baud must be 1..4000000, not abc", "r7b52k-sim"},
                      UsageCase{"baud_with_equals", KPX_SIM, {"--baud=0"}, "r7b52k-sim: --baud must be 1..4000000, not 0",
                                "r7b52k-sim"},
                      UsageCase{"baud_missing_value", KPX_SIM, {"--no-pace", "--baud"}, "r7b52k-sim: --baud needs a value",
                                "r7b52k-sim"},
                      UsageCase{"format", KPX_SIM, {"--format", "9N1"},
                                "r7b52k-sim: --format must be like 8N1, 7E2 or 8O1, not 9N1", "r7b52k-sim"},
                      UsageCase{"fault", KPX_SIM, {"--fault", "sleepy"},
                                "r7b52k-sim: --fault must be a fault (see --help), not sleepy", "r7b52k-sim"},
                      UsageCase{"reply", KPX_SIM, {"--reply", "4=41"},
                                "r7b52k-sim: --reply must be two hex strings like 03414243=024F4B, not 4=41", "r7b52k-sim"},
                      UsageCase{"tty_twice", KPX_SIM, {"--tty", "/dev/ttyS0", "--tty", "/dev/ttyS1"},
                                "r7b52k-sim: --tty may be given only once", "r7b52k-sim"},
                      UsageCase{"unknown_option", KPX_SIM, {"--colour"}, "r7b52k-sim: unknown option --colour",
                                "r7b52k-sim"},
                      UsageCase{"extra_positional", KPX_SIM, {"/dev/ttyS0"}, "r7b52k-sim: unexpected argument /dev/ttyS0",
                                "r7b52k-sim"},
                      UsageCase{"old_version_letter", KPX_SIM, {"-v"}, "r7b52k-sim: unknown option -v", "r7b52k-sim"},
                      UsageCase{"version_with_argument", KPX_SIM, {"--version", "--no-pace"},
                                "r7b52k-sim: unexpected argument --no-pace with --version", "r7b52k-sim"}),
    [](const auto& info) { return std::string(info.param.name); });

// Arguments the parser takes: the command goes on and fails (or not) for its own reasons.
struct TakenCase {
  // Also the end of the test's name, under the same limits as in UsageCase.
  const char* name;
  std::vector<std::string> arguments;
  // None of the cases uses 2, the code of a usage error: 3 is a file that cannot be read, 4 a port
  // that fails, 9 an output that cannot be written.
  int exitCode;
  // Only a part, so the wording around it may change without breaking the case.
  const char* errorPart;  // in standard error
};

void PrintTo(const TakenCase& c, std::ostream* os) { *os << c.name; }

// A fixture type apart from UsageError, because its parameter has other fields and its checks are
// looser.
class Taken : public ::testing::TestWithParam<TakenCase> {};

// The proof is indirect: an exit code that belongs to the command's own work shows that the parser
// let the arguments through.
TEST_P(Taken, ReachesTheCommand) {
  const TakenCase& c = GetParam();
  ChildProcess cli(KPX_CLI, withProject(c.arguments), kCliPipes);
  ASSERT_TRUE(cli.started());
  EXPECT_EQ(cli.waitForExit(), c.exitCode) << cli.text();
  EXPECT_NE(cli.standardError().find(c.errorPart), std::string::npos) << cli.text();
}

// The targets are chosen to fail early and without hardware. The "--wait" values are 10, so a case
// would not wait long even if its port did open.
INSTANTIATE_TEST_SUITE_P(
    Cli, Taken,
    ::testing::Values(
        // A file whose name starts with a dash, after "--": read (and not found), no usage error.
        TakenCase{"dash_file_after_double_dash", {"dump", "--", "-x.kpx"}, 3, "-x.kpx: cannot be read"},
        // "--entry=1 --port=PATH": the values are taken; the port is what fails.
        TakenCase{"equals_values", {"send", "@FILE", "--entry=1", "--port=/nonexistent/ttyX", "--wait=10"}, 4,
                  "/nonexistent/ttyX"},
        // A --port that is not "COM" and digits is a path, whatever it looks like.
        TakenCase{"com_like_path", {"send", "@FILE", "--entry", "1", "--port", "COMX", "--wait", "10"}, 4, "COMX"},
        TakenCase{"equals_page_and_output", {"sheet", "--page=letter", "--output=/nonexistent/dir/x.pdf", "@FILE"}, 9,
                  ""}),
    [](const auto& info) { return std::string(info.param.name); });

// Starts the simulator with three "=" values and a plain flag, waits until it reports its
// pseudo-terminal, then ends it from outside.
TEST(SimCommandLine, TakesEqualsValuesAndStarts) {
  ChildProcess sim(KPX_SIM, {"--baud=9600", "--answer-delay=40", "--fault=late", "--no-pace"}, kCliPipes);
  ASSERT_TRUE(sim.started());
  // The signal must wait for this text. Sent during start-up, it could end the process before the
  // simulator is ready to turn it into exit code 0.
  ASSERT_TRUE(sim.waitForText("PTY /dev/")) << sim.text();
  // The simulator keeps running until it is told to stop, and SIGTERM counts as a normal end: 0,
  // where an interrupted "answer" gives 130.
  sim.signal(SIGTERM);
  EXPECT_EQ(sim.waitForExit(), 0) << sim.text();
}

TEST(ProgramVersions, DashCapitalVAndVersion) {
  for (const char* program : {KPX_CLI, KPX_SIM}) {
    // The expected name comes from the file name of the program, so renaming a built program
    // without changing what it prints fails here.
    const std::string name = std::filesystem::path(program).filename().string();
    for (const char* option : {"-V", "--version"}) {
      ChildProcess p(program, {option}, kCliPipes);
      EXPECT_EQ(p.waitForExit(), 0) << p.text();
      EXPECT_EQ(p.standardOutput(), name + " " + KPX_VERSION + "\n") << option;
      EXPECT_EQ(p.standardError(), "");
    }
  }
}

// "help CMD" is "CMD --help", "help" alone the program's --help, with --lang before it too.
TEST(HelpCommand, IsTheCommandsHelpPage) {
  // Each row holds two argument lists that must print the same page. The last row names the
  // language on both sides, in different places, so it also shows that --lang works before "help"
  // and after "--help".
  const struct {
    std::vector<std::string> help;
    std::vector<std::string> same;
  } cases[] = {
      {{"help", "send"}, {"send", "--help"}},
      {{"help", "check"}, {"check", "--help"}},
      {{"help"}, {"--help"}},
      {{"--lang", "en", "help", "dump"}, {"dump", "--help", "--lang", "en"}},
  };
  for (const auto& c : cases) {
    // The two processes do not depend on each other, so both may run at once.
    ChildProcess help(KPX_CLI, c.help, kCliPipes);
    ChildProcess same(KPX_CLI, c.same, kCliPipes);
    EXPECT_EQ(help.waitForExit(), 0) << help.text();
    EXPECT_EQ(same.waitForExit(), 0) << same.text();
    // The last argument labels a failure, "dump" for the last row; back() needs every help list to
    // have at least one element.
    EXPECT_EQ(help.standardOutput(), same.standardOutput()) << c.help.back();
    EXPECT_EQ(help.standardError(), "");
  }
  // Equal output alone would also hold if both forms printed the same wrong page, so one page is
  // checked for its content.
  ChildProcess send(KPX_CLI, {"help", "send"}, kCliPipes);
  EXPECT_EQ(send.waitForExit(), 0);
  // rfind with position 0 can match only at the very start, so a result of 0 means "begins with
  // this text".
  EXPECT_EQ(send.standardOutput().rfind("Usage: r7b52k-cli send FILE.kpx --entry N --port DEVICE ", 0), 0u) << send.text();
}

// Without a platform or a display the editor cannot show a window; --help and --version answer
// before the application object would find that out.
TEST(EditorCommandLine, HelpAndVersionNeedNoDisplay) {
  // Shared by the three blocks below, so that the last one is a true control for the first two.
  const ChildProcess::Options noDisplay{
      .environment = {"QT_QPA_PLATFORM=", "DISPLAY=", "WAYLAND_DISPLAY="}, .errors = ChildProcess::Errors::Piped};
  {
    ChildProcess editor(KPX_EDITOR, {"--version"}, noDisplay);
    EXPECT_EQ(editor.waitForExit(), 0) << editor.text();
    // One operand has to be a std::string, since two C strings cannot be added.
    EXPECT_EQ(editor.standardOutput(), std::string("r7b52k-editor ") + KPX_VERSION + "\n");
  }
  {
    ChildProcess editor(KPX_EDITOR, {"--help"}, noDisplay);
    EXPECT_EQ(editor.waitForExit(), 0) << editor.text();
    EXPECT_EQ(editor.standardOutput().rfind("Usage: r7b52k-editor [OPTION]... [FILE.kpx]\n", 0), 0u) << editor.text();
    // The editor lists -v as well as -V for the version, unlike the other two programs, where -v
    // is an unknown option.
    EXPECT_NE(editor.standardOutput().find("  -V, -v, --version"), std::string::npos) << editor.text();
  }
  {
    // The same environment does stop the editor once it needs the display: the two above really
    // ran without one.
    ChildProcess editor(KPX_EDITOR, {"--no-such-option"}, noDisplay);
    // Any failure will do, whether an exit code or an abort inside Qt.
    EXPECT_NE(editor.waitForExit(), 0) << editor.text();
    // Shows that the editor did not just answer with its help page, which would need no display
    // either.
    EXPECT_EQ(editor.text().find("Usage:"), std::string::npos) << editor.text();
  }
}

}  // namespace

// r7b52k-cli sheet: the commissioning sheet of a project as a PDF file, without a window.
#include <QFileInfo>
#include <QGuiApplication>

#include <stdlib.h>

#include <cstdio>
#include <filesystem>
#include <system_error>
#include <cstdlib>
#include <memory>
#include <span>
#include <string>

#include "cli_text.h"
#include "document/output_file.h"
#include "text/json_text.h"
#include "text/ui_text.h"
#include "commands.h"
#include "language_choice.h"
#include "print/commissioning_sheet.h"
#include "print/content_fingerprint.h"
#include "usage.h"

namespace kpx::cli {
namespace {

constexpr const char* kSheetHelp = QT_TRANSLATE_NOOP(
    "Cli",
    "Writes the commissioning sheet as PDF. Every page names the file, the first 12 hex digits of its\n"
    "SHA-256 (what `sha256sum FILE.kpx` begins with), the program's version and the print date\n"
    "(列印日期). Then the device settings, the keypad's front with the entry names when a key layout\n"
    "is in use, one row per entry in use (TX with its count as the keypad sends it, RX1, RX2, send\n"
    "mode, format, relay, options, links with the names of the entries they point to, and the 測試 ✓\n"
    "and 備註 columns to fill in on site), a legend, and a sign-off block. Needs no display (it draws\n"
    "offscreen); warns on standard error when no font with Traditional Chinese characters is found.\n");

// Without XDG_RUNTIME_DIR (cron, ssh) Qt's start-up warns on standard error and makes a folder of
// its own under /tmp. The sheet needs none of it: a private folder (0700, ours) stands in while the
// Gui application lives and goes with it.
class PrivateRuntimeFolder {
 public:
  PrivateRuntimeFolder() {
    if (!qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR")) return;
    std::error_code failed;
    std::filesystem::path base = std::filesystem::temp_directory_path(failed);
    if (failed) base = "/tmp";
    std::string pattern = (base / "r7b52k-cli-runtime-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) return;
    folder_ = pattern;
    qputenv("XDG_RUNTIME_DIR", QByteArray::fromStdString(folder_));
  }
  ~PrivateRuntimeFolder() {
    if (folder_.empty()) return;
    qunsetenv("XDG_RUNTIME_DIR");
    std::error_code ignored;
    std::filesystem::remove_all(folder_, ignored);
  }
  PrivateRuntimeFolder(const PrivateRuntimeFolder&) = delete;
  PrivateRuntimeFolder& operator=(const PrivateRuntimeFolder&) = delete;

 private:
  std::string folder_;
};

// CLI11 writes straight into these fields while it parses, so the object has to stay at one
// address until the command has run.
struct SheetOptions {
  std::string file;
  std::string output;
  // The default has to be one of the words the --page check accepts.
  std::string page = "a4";
};

int sheet(const SheetOptions& o, char** argv) {
  const std::string& output = o.output;
  const std::string& page = o.page;
  print::SheetInput input;
  project::Decoded decoded;
  if (!readProject(o.file, input.table, decoded)) return kBadFile;
  input.block = decoded.block;
  input.advancedFlag = decoded.advancedFlag;
  input.fileName = QFileInfo(QString::fromStdString(o.file)).fileName();

  // Drawing needs a Gui application but no screen: the offscreen platform unless one was chosen.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  int appArgc = 1;
  // One application at a time: the one that carried the translation for the parser makes way,
  // and the translation goes onto this one.
  releaseTextApplication();
  const PrivateRuntimeFolder runtime;
  QGuiApplication app(appArgc, argv);
  i18n::installTranslations(app, chosenLanguage());
  input.fingerprint = QString::fromStdString(print::fileFingerprint(o.file));
  input.programVersion = QStringLiteral(KPX_VERSION);
  if (!print::traditionalChineseFontAvailable())
    std::fprintf(stderr, "%s\n",
                 translate("Cli", "r7b52k-cli sheet: warning: no font with Traditional Chinese characters was found; "
                                  "the sheet's names and labels will not be readable (install a CJK font, e.g. "
                                  "fonts-noto-cjk)")
                     .c_str());
  // Drawn in memory and written whole, with the error in the same words as build's.
  const QByteArray pdf = print::sheetPdf(input, print::sheetPageLayout(page == "letter" ? QPageSize::Letter : QPageSize::A4));
  std::string reason;
  if (pdf.isEmpty())
    reason = translate("Cli", "the PDF could not be drawn");
  else if (output::writeWholeFile(output, std::span(reinterpret_cast<const std::uint8_t*>(pdf.constData()),
                                                    static_cast<std::size_t>(pdf.size())),
                                  reason))
    return kSuccess;
  std::fprintf(stderr, "%s\n",
               text::arg(translate("Cli", "%1: cannot be written: %2"), {serial::printableText(output), reason}).c_str());
  return kWriteFailed;
}

}  // namespace

void defineSheetCommand(CLI::App& command, Action& run) {
  auto o = std::make_shared<SheetOptions>();
  command.description(translate("Cli", kSheetHelp));
  command.add_option("FILE.kpx", o->file)->required();
  command.add_option("-o,--output", o->output, translate("Cli", "the PDF to write"))->option_text("FILE.pdf")->required();
  command.add_option("--page", o->page, translate("Cli", "paper size, landscape (default a4)"))
      ->option_text("a4|letter")
      ->check(oneOf({"a4", "letter"}));
  run = [o] {
    // The Gui application takes the program's name from its arguments.
    static char name[] = "r7b52k-cli";
    static char* arguments[] = {name, nullptr};
    return sheet(*o, arguments);
  };
}

}  // namespace kpx::cli

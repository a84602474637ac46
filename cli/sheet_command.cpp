// r7b52k-cli sheet: the commissioning sheet of a project as a PDF file, without a window.
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>

#include <cstdio>
#include <cstdint>
#include <cstdlib>
#include <span>
#include <string>

#include "commands.h"
#include "print/commissioning_sheet.h"
#include "print/content_fingerprint.h"

namespace kpx::cli {
namespace {

constexpr const char* kSheetHelp =
    "usage: r7b52k-cli sheet FILE.kpx -o FILE.pdf [--page a4|letter]\n"
    "Writes the commissioning sheet as PDF: file name, model and date on every page, the device\n"
    "settings, the keypad's front with the entry names when a key layout is in use, and one row per\n"
    "entry in use. Needs no display (it draws offscreen).\n"
    "  -o, --output FILE.pdf  the PDF to write\n"
    "  --page a4|letter       paper size, landscape (default a4)\n";

// The fingerprint of the file's bytes as they are on disk, all of them; empty when it cannot be read.
QString fileFingerprint(const std::string& path) {
  QFile file(QString::fromStdString(path));
  if (!file.open(QIODevice::ReadOnly)) return {};
  const QByteArray bytes = file.readAll();
  return QString::fromStdString(print::contentFingerprint(
      std::span(reinterpret_cast<const std::uint8_t*>(bytes.constData()), static_cast<std::size_t>(bytes.size()))));
}

}  // namespace

int sheetCommand(int argc, char** argv) {
  Arguments args;
  if (!parseArguments(argc, argv, 2, {"-o", "--output", "--page"}, {}, args)) return kUsage;
  if (args.help) {
    std::printf("%s\n%s", kSheetHelp, kExitCodesHelp);
    return kSuccess;
  }
  const std::string output = args.options.count("-o") ? args.options["-o"] : args.options["--output"];
  const std::string page = args.options.count("--page") ? args.options["--page"] : "a4";
  if (args.positional.size() != 1 || output.empty() || (page != "a4" && page != "letter")) {
    std::fputs(kSheetHelp, stderr);
    return kUsage;
  }
  print::SheetInput input;
  project::Decoded decoded;
  if (!readProject(args.positional[0], input.table, decoded)) return kBadFile;
  input.block = decoded.block;
  input.advancedFlag = decoded.advancedFlag;
  input.fileName = QFileInfo(QString::fromStdString(args.positional[0])).fileName();

  // Drawing needs a Gui application but no screen: the offscreen platform unless one was chosen.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  int appArgc = 1;
  QGuiApplication app(appArgc, argv);
  input.fingerprint = fileFingerprint(args.positional[0]);
  input.programVersion = QStringLiteral(KPX_VERSION);
  if (!print::traditionalChineseFontAvailable())
    std::fputs("r7b52k-cli sheet: warning: no font with Traditional Chinese characters was found; the sheet's "
               "names and labels will not be readable (install a CJK font, e.g. fonts-noto-cjk)\n",
               stderr);
  QString error;
  if (!print::writeSheetPdf(input, QString::fromStdString(output),
                            page == "letter" ? QPageSize::Letter : QPageSize::A4, error)) {
    std::fprintf(stderr, "%s\n", error.toStdString().c_str());
    return kWriteFailed;
  }
  return kSuccess;
}

}  // namespace kpx::cli

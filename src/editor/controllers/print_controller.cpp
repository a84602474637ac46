// The print controller: the commissioning sheet and the project check, each after the draft question.
#include "editor/controllers/print_controller.h"

#include <QAction>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QWidget>

#include "controls/prompts.h"
#include "document/project_check.h"
#include "editor/dialogs/project_check_dialog.h"
#include "print/commissioning_sheet.h"
#include "print/content_fingerprint.h"
#include "session/edit_session.h"
#include "session/project.h"

#ifndef KPX_VERSION
#define KPX_VERSION "unknown"
#endif

namespace kpx {

// The texts keep the window's translation context, where their translations stand.

PrintController::PrintController(session::Project& project, session::EditSession& session, UserPrompts& prompts,
                                 QWidget* window, QObject* parent)
    : QObject(parent),
      project_(project),
      session_(session),
      prompts_(prompts),
      window_(window),
      printAction_(new QAction(QCoreApplication::translate("MainWindow", "列印/匯出 PDF...(&P)"), this)),
      checkAction_(new QAction(QCoreApplication::translate("MainWindow", "檢查專案(&K)"), this)) {
  printAction_->setObjectName(QStringLiteral("menuPrintSheet"));
  checkAction_->setObjectName(QStringLiteral("menuCheckProject"));
  connect(printAction_, &QAction::triggered, this, [this] { print(); });
  connect(checkAction_, &QAction::triggered, this, [this] { check(); });
}

print::SheetInput PrintController::sheetInput() const {
  print::SheetInput input;
  input.table = project_.table();
  input.block = project_.settings();
  input.advancedFlag = project_.advancedFlag();
  input.fileName = QFileInfo(project_.fileName()).fileName();
  // The bytes a save would write: the sheet names the file the project becomes once saved.
  input.fingerprint = QString::fromStdString(print::contentFingerprint(project_.fileBytes()));
  input.unsavedChanges = project_.isModified();
  input.programVersion = QStringLiteral(KPX_VERSION);
  return input;
}

std::optional<print::SheetInput> PrintController::settledSheetInput() {
  // The sheet reads the stored table: typing the cells show but the table does not hold is
  // settled first, or the paper would show other bytes than the window.
  if (session_.settleDraft() != session::SettleOutcome::Settled) return std::nullopt;
  return sheetInput();
}

void PrintController::print() {
  const std::optional<print::SheetInput> input = settledSheetInput();
  if (!input) return;
  QPrinter printer(QPrinter::HighResolution);
  printer.setPageOrientation(QPageLayout::Landscape);
  printer.setPageMargins(QMarginsF(10, 10, 10, 10), QPageLayout::Millimeter);
  const QFileInfo project(project_.fileName());
  printer.setDocName(project.fileName());
  // Without an installed printer the dialog offers the PDF file beside the project.
  if (QPrinterInfo::availablePrinters().isEmpty())
    printer.setOutputFileName(project.absoluteDir().filePath(project.completeBaseName() + QStringLiteral(".pdf")));
  if (!print::traditionalChineseFontAvailable())
    prompts_.message(QCoreApplication::translate("MainWindow", "找不到含繁體中文字形的字型：設定表上的名稱與標籤將無法閱讀。請先安裝中文字型再列印。"),
                     QCoreApplication::translate("MainWindow", "訊息"), PromptIcon::Warning);
  QPrintDialog dialog(&printer, window_);
  dialog.setObjectName(QStringLiteral("PrintSheetDialog"));
  dialog.setWindowTitle(QCoreApplication::translate("MainWindow", "列印/匯出 PDF"));
  if (dialog.exec() != QDialog::Accepted) return;
  if (printer.outputFormat() == QPrinter::PdfFormat && !printer.outputFileName().isEmpty()) {
    // A PDF file is drawn in memory and written whole: a failed export leaves the previous file.
    QString error;
    if (!print::writeSheetPdf(*input, printer.outputFileName(), printer.pageLayout(), error))
      prompts_.message(error, QCoreApplication::translate("MainWindow", "錯誤"), PromptIcon::Error);
    return;
  }
  if (print::paintSheet(*input, printer) == 0)
    prompts_.message(QCoreApplication::translate("MainWindow", "無法列印設定表：%1").arg(printer.outputFileName().isEmpty() ? printer.printerName()
                                                                                : printer.outputFileName()),
                     QCoreApplication::translate("MainWindow", "錯誤"), PromptIcon::Error);
}

void PrintController::check() {
  // The check reads the stored table, so the typing is settled first.
  if (session_.settleDraft() != session::SettleOutcome::Settled) return;
  // Window-modal without a nested event loop: the dialog closes itself and is deleted then.
  auto* dialog = new ProjectCheckDialog(window_);
  dialog->setAttribute(Qt::WA_DeleteOnClose);
  dialog->setFindings(check::checkProject(project_.table()));
  dialog->open();
}

}  // namespace kpx

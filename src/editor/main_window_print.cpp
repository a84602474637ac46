// MainWindow: "列印/匯出 PDF...(&P)", the commissioning sheet of the project through the print dialog.
#include <QDir>
#include <QFileInfo>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>

#include "editor/main_window.h"
#include "print/commissioning_sheet.h"
#include "print/content_fingerprint.h"

#ifndef KPX_VERSION
#define KPX_VERSION "unknown"
#endif

kpx::print::SheetInput MainWindow::sheetInput() const {
  kpx::print::SheetInput input;
  input.table = project_.table();
  input.block = project_.settings();
  input.advancedFlag = project_.advancedFlag();
  input.fileName = QFileInfo(project_.fileName()).fileName();
  // The bytes a save would write: the sheet names the file the project becomes once saved.
  input.fingerprint = QString::fromStdString(kpx::print::contentFingerprint(project_.fileBytes()));
  input.unsavedChanges = project_.isModified();
  input.programVersion = QStringLiteral(KPX_VERSION);
  return input;
}

void MainWindow::printSheet() {
  QPrinter printer(QPrinter::HighResolution);
  printer.setPageOrientation(QPageLayout::Landscape);
  printer.setPageMargins(QMarginsF(10, 10, 10, 10), QPageLayout::Millimeter);
  const QFileInfo project(project_.fileName());
  printer.setDocName(project.fileName());
  // Without an installed printer the dialog offers the PDF file beside the project.
  if (QPrinterInfo::availablePrinters().isEmpty())
    printer.setOutputFileName(project.absoluteDir().filePath(project.completeBaseName() + QStringLiteral(".pdf")));
  if (!kpx::print::traditionalChineseFontAvailable())
    prompts_.message(tr("找不到含繁體中文字形的字型：設定表上的名稱與標籤將無法閱讀。請先安裝中文字型再列印。"),
                     tr("訊息"), kpx::PromptIcon::Warning);
  QPrintDialog dialog(&printer, this);
  dialog.setObjectName(QStringLiteral("PrintSheetDialog"));
  dialog.setWindowTitle(tr("列印/匯出 PDF"));
  if (dialog.exec() != QDialog::Accepted) return;
  if (printer.outputFormat() == QPrinter::PdfFormat && !printer.outputFileName().isEmpty()) {
    // A PDF file is drawn in memory and written whole: a failed export leaves the previous file.
    QString error;
    if (!kpx::print::writeSheetPdf(sheetInput(), printer.outputFileName(), printer.pageLayout(), error))
      prompts_.message(error, tr("錯誤"), kpx::PromptIcon::Error);
    return;
  }
  if (kpx::print::paintSheet(sheetInput(), printer) == 0)
    prompts_.message(tr("無法列印設定表：%1").arg(printer.outputFileName().isEmpty()
                                                                 ? printer.printerName()
                                                                 : printer.outputFileName()),
                     tr("錯誤"), kpx::PromptIcon::Error);
}

// MainWindow: "列印/匯出 PDF...(&P)", the commissioning sheet of the project through the print dialog.
#include <QDir>
#include <QFileInfo>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>

#include "editor/main_window.h"
#include "print/commissioning_sheet.h"

kpx::print::SheetInput MainWindow::sheetInput() const {
  kpx::print::SheetInput input;
  input.table = project_.table();
  input.block = project_.settings();
  input.advancedFlag = project_.advancedFlag();
  input.fileName = QFileInfo(project_.fileName()).fileName();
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
  QPrintDialog dialog(&printer, this);
  dialog.setObjectName(QStringLiteral("PrintSheetDialog"));
  dialog.setWindowTitle(QStringLiteral("列印/匯出 PDF"));
  if (dialog.exec() != QDialog::Accepted) return;
  if (kpx::print::paintSheet(sheetInput(), printer) == 0)
    prompts_.message(QStringLiteral("無法列印設定表：%1").arg(printer.outputFileName().isEmpty()
                                                                 ? printer.printerName()
                                                                 : printer.outputFileName()),
                     QStringLiteral("錯誤"), kpx::PromptIcon::Error);
}

// The commissioning sheet: a printable account of a project (device settings, the keypad's front
// with its entry names, one row per entry in use), for a printer or a PDF file.
#pragma once

#include <QDateTime>
#include <QPageSize>
#include <QString>

#include <cstdint>
#include <memory>

#include "document/key_table.h"
#include "document/project_file.h"

class QPagedPaintDevice;
class QTextDocument;

namespace kpx::print {

struct SheetInput {
  KeyTable table;
  project::SettingsBlock block;   // the transfer settings and values as the file keeps them
  std::int32_t advancedFlag = 0;
  QString fileName;               // shown in the header; the path's last part
  QDateTime date = QDateTime::currentDateTime();
};

// The sheet's body (everything below the page header) laid out for `device`'s resolution; the
// entries table repeats its header row on every page.
std::unique_ptr<QTextDocument> sheetDocument(const SheetInput& input, QPagedPaintDevice& device);

// Paints the sheet on a printer or PDF writer, a header on each page; returns the page count
// (0 when the device could not be painted on).
int paintSheet(const SheetInput& input, QPagedPaintDevice& device);

// Writes the sheet as a PDF file (landscape); false with `error` when it cannot be written.
bool writeSheetPdf(const SheetInput& input, const QString& path, QPageSize::PageSizeId size, QString& error);

// The page header's first line: title, file name, model and date.
QString sheetHeaderText(const SheetInput& input);

}  // namespace kpx::print

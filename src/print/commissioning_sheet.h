// The commissioning sheet: a printable account of a project (device settings, the keypad's front
// with its entry names, one row per entry in use), for a printer or a PDF file.
#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QPageLayout>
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
  // The first 12 hex digits of the SHA-256 of the file's bytes (contentFingerprint): of the file
  // as read, or of the bytes the project would be saved as; empty when there are none.
  QString fingerprint;
  bool unsavedChanges = false;    // the project differs from its file: said beside the fingerprint
  QString programVersion;         // the version of the program that prints the sheet
  QDateTime date = QDateTime::currentDateTime();
};

// The sheet's body (everything below the page header) laid out for `device`'s resolution; the
// entries table repeats its header row on every page.
std::unique_ptr<QTextDocument> sheetDocument(const SheetInput& input, QPagedPaintDevice& device);

// Paints the sheet on a printer or PDF writer, a header on each page; returns the page count
// (0 when the device could not be painted on).
int paintSheet(const SheetInput& input, QPagedPaintDevice& device);

// The sheet's page: `size`, landscape, the sheet's margins.
QPageLayout sheetPageLayout(QPageSize::PageSizeId size);

// The sheet as the bytes of a PDF document on `layout`; empty when it could not be drawn.
QByteArray sheetPdf(const SheetInput& input, const QPageLayout& layout);

// Writes the sheet as a PDF file, whole or not at all (output::writeWholeFile): a target that is
// not a regular file is refused and the previous file stays as it was on any failure. False with
// `error` naming the file and the reason.
bool writeSheetPdf(const SheetInput& input, const QString& path, const QPageLayout& layout, QString& error);
// The same on `size`, landscape (sheetPageLayout).
bool writeSheetPdf(const SheetInput& input, const QString& path, QPageSize::PageSizeId size, QString& error);

// The page header's two lines: title, file name and fingerprint; then model, program version and
// the printing date.
QString sheetHeaderText(const SheetInput& input);
QString sheetHeaderSecondLine(const SheetInput& input);

// Whether the drawing finds a font with the glyphs of Traditional Chinese text (names, labels);
// without one the sheet's Chinese texts come out as empty boxes. Needs a Gui application.
bool traditionalChineseFontAvailable();

}  // namespace kpx::print

// The commissioning sheet of a project file's bytes as its text model holds it, for the tests that
// read what the sheet shows.
#pragma once

#include <QPageLayout>
#include <QPdfWriter>
#include <QString>
#include <QTemporaryDir>
#include <QTextDocument>
#include <QTextTable>
#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "document/project_file.h"
#include "print/commissioning_sheet.h"

namespace kpx::test {

// The entries table's cells by entry number and column head, the settings table's values by their
// labels, and the whole text.
struct SheetText {
  std::map<QString, std::map<QString, QString>> entries;
  std::map<QString, QString> settings;
  QString all;
};

// A table cell's text on one line.
inline QString sheetCellText(const QTextTableCell& cell) {
  QTextCursor cursor = cell.firstCursorPosition();
  cursor.setPosition(cell.lastCursorPosition().position(), QTextCursor::KeepAnchor);
  QString text = cursor.selectedText();
  text.replace(QChar(0x2028), u' ').replace(QChar::ParagraphSeparator, u' ');
  return text.simplified();
}

// The sheet of the file on A4 landscape, as `sheet` lays it out.
inline SheetText sheetTextOf(const std::vector<std::uint8_t>& file) {
  print::SheetInput input;
  const project::Decoded decoded = project::decode(file, input.table);
  input.block = decoded.block;
  input.advancedFlag = decoded.advancedFlag;
  input.fileName = QStringLiteral("reference.kpx");
  QTemporaryDir dir;
  QPdfWriter writer(dir.filePath(QStringLiteral("sheet.pdf")));
  writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Landscape, QMarginsF(10, 10, 10, 10),
                                   QPageLayout::Millimeter));
  const std::unique_ptr<QTextDocument> doc = print::sheetDocument(input, writer);
  SheetText out;
  out.all = doc->toPlainText();
  std::vector<QTextFrame*> frames{doc->rootFrame()};
  for (std::size_t f = 0; f < frames.size(); ++f) {
    for (QTextFrame* child : frames[f]->childFrames()) frames.push_back(child);
    const auto* table = qobject_cast<QTextTable*>(frames[f]);
    if (!table) continue;
    if (table->format().headerRowCount() > 0) {
      for (int row = 1; row < table->rows(); ++row)
        for (int column = 0; column < table->columns(); ++column)
          out.entries[sheetCellText(table->cellAt(row, 0))][sheetCellText(table->cellAt(0, column))] =
              sheetCellText(table->cellAt(row, column));
    } else if (table->columns() == 2) {
      for (int row = 0; row < table->rows(); ++row)
        out.settings.emplace(sheetCellText(table->cellAt(row, 0)), sheetCellText(table->cellAt(row, 1)));
    }
  }
  return out;
}

}  // namespace kpx::test

// Upper-case entry of the data cells.
#include "editor/views/cell_edit.h"

namespace kpx {

void setFieldColour(QLineEdit* field, const QColor& colour) {
  QPalette palette = field->palette();
  for (const auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
    palette.setColor(group, QPalette::Base, colour);
  field->setPalette(palette);
}

QString upperCasedPerCharacter(const QString& text) {
  QString result = text;
  for (QChar& c : result) c = c.toUpper();
  return result;
}

CellEdit::CellEdit(QWidget* parent) : QLineEdit(parent) {
  connect(this, &QLineEdit::textEdited, this, [this](const QString& text) { applyCase(text); });
}

void CellEdit::applyCase(const QString& text) {
  if (!upperCase_) return;
  const QString upper = upperCasedPerCharacter(text);
  if (upper == text) return;
  // Replacing the text moves the cursor to the end; the user expects it where the typing was.
  const int cursor = cursorPosition();
  setText(upper);
  setCursorPosition(cursor);
}

}  // namespace kpx

// A data cell of the main window: an edit field that can turn what the user types into upper case.
#pragma once

#include <QLineEdit>

namespace kpx {

class CellEdit final : public QLineEdit {
 public:
  explicit CellEdit(QWidget* parent = nullptr);

  // In upper-case mode every letter the user types, pastes or composes becomes upper case;
  // texts set by the program are left as they are.
  void setUpperCase(bool upper) { upperCase_ = upper; }
  bool upperCase() const { return upperCase_; }

 private:
  void applyCase(const QString& text);

  bool upperCase_ = false;
};

// Paints an edit field's background, also while it is disabled.
void setFieldColour(QLineEdit* field, const QColor& colour);

// The text with every character in upper case, one character for one (the length never changes).
QString upperCasedPerCharacter(const QString& text);

}  // namespace kpx

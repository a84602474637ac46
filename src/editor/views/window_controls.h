// The main window's control factories: fields, lists and boxes at their designed places and sizes.
#pragma once

#include <QPoint>
#include <QString>
#include <QStringList>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QWidget;

namespace kpx::window {

inline constexpr int kFieldHeight = 21;
inline constexpr int kNameFieldWidth = 57;
inline constexpr int kCellWidth = 29;
inline constexpr int kCellPitch = 32;
inline constexpr int kRowPitch = 24;
inline constexpr int kValueWidth = 41;
inline constexpr int kComboWidth = 89;

// A number label left of a name field: "1".."32".
void addEntryNumber(QWidget* parent, int entry, QPoint fieldAt);
// Field "Edit<number>".
QLineEdit* addField(QWidget* parent, int number, QPoint at, int width);
// The window's lists take typed text as well and show eight items before they scroll.
QComboBox* addList(QWidget* parent, const QString& name, QPoint at, int width, const QStringList& items);
QCheckBox* addCheckBox(QWidget* parent, const QString& name, QPoint at, int width, const QString& text);
// A field too narrow for its text shows the whole text as its tooltip.
void showWholeTextAsTooltip(QLineEdit* field);

}  // namespace kpx::window

// The main window's control factories.
#include "editor/views/window_controls.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>

#include "controls/form_controls.h"

namespace kpx::window {

// Builds labels, line edits, combo boxes and check boxes at given pixel positions in a parent
// widget, each with an object name it can be looked up by. The callers choose place and width,
// while the heights of fields, lists and boxes are fixed here.
void addEntryNumber(QWidget* parent, int entry, QPoint fieldAt) {
  auto* label = forms::addLabel(parent, QStringLiteral("lblEntry%1").arg(entry), fieldAt + QPoint(-16, 4),
                                QString::number(entry));
  label->resize(14, label->height());
}

QLineEdit* addField(QWidget* parent, int number, QPoint at, int width) {
  return forms::addField(parent, QStringLiteral("Edit%1").arg(number), QRect(at, QSize(width, kFieldHeight)));
}

QComboBox* addList(QWidget* parent, const QString& name, QPoint at, int width, const QStringList& items) {
  QComboBox* list = forms::addList(parent, name, QRect(at, QSize(width, kFieldHeight)));
  list->setEditable(true);  // the text can also be typed
  // Enter on typed text would otherwise append it to the list as a new item.
  list->setInsertPolicy(QComboBox::NoInsert);
  list->addItems(items);
  list->setMaxVisibleItems(8);
  return list;
}

QCheckBox* addCheckBox(QWidget* parent, const QString& name, QPoint at, int width, const QString& text) {
  auto* box = new QCheckBox(text, parent);
  box->setObjectName(name);
  box->setGeometry(QRect(at, QSize(width, 17)));
  return box;
}

void showWholeTextAsTooltip(QLineEdit* field) {
  QObject::connect(field, &QLineEdit::textChanged, field, [field](const QString& text) {
    // The frame and the line edit's inner margins take about 4 pixels on each side.
    const bool fits = field->fontMetrics().horizontalAdvance(text) <= field->width() - 8;
    // An empty tooltip removes the earlier one. In a field 57 pixels wide, text up to 49 pixels
    // counts as fitting.
    field->setToolTip(fits ? QString() : text);
  });
}

}  // namespace kpx::window

// Checks of what a user sees of a form placed by hand: every visible caption shown whole in its
// control, no two visible controls over one another, every control inside the form. Measured with
// the style's own rectangles for the text (a button's contents, a check box's label, a list's edit
// field) and the font's advances, not with the program's fitting.
#pragma once

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QFontMetrics>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QStringList>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStyleOptionComboBox>
#include <QWidget>
#include <algorithm>
#include <set>
#include <utility>
#include <vector>

namespace kpx::test {

// The widest line of a caption, trailing blanks left out (they pad the design, nothing is drawn).
inline int widestLine(const QFontMetrics& metrics, const QString& text) {
  int widest = 0;
  for (QString line : text.split(QLatin1Char('\n'))) {
    while (!line.isEmpty() && line.back().isSpace()) line.chop(1);
    widest = std::max(widest, metrics.horizontalAdvance(line));
  }
  return widest;
}

inline QString withoutMnemonics(const QString& text) {
  QString plain;
  for (qsizetype i = 0; i < text.size(); ++i) {
    if (text[i] == QLatin1Char('&') && i + 1 < text.size()) ++i;
    plain += text[i];
  }
  return plain;
}

inline QString describe(const QWidget& widget) {
  QString text;
  if (const auto* label = qobject_cast<const QLabel*>(&widget)) text = label->text();
  else if (const auto* button = qobject_cast<const QAbstractButton*>(&widget)) text = button->text();
  else if (const auto* list = qobject_cast<const QComboBox*>(&widget)) text = list->itemText(0);
  const QRect r = widget.geometry();
  return QStringLiteral("%1 %2 \"%3\" at %4,%5 %6x%7")
      .arg(QString::fromLatin1(widget.metaObject()->className()), widget.objectName(), text.left(40))
      .arg(r.x())
      .arg(r.y())
      .arg(r.width())
      .arg(r.height());
}

// Why the control's caption is not shown whole, or an empty text when it is.
inline QString captionProblem(const QWidget& control) {
  const QFontMetrics metrics = control.fontMetrics();
  const QStyle* style = control.style();
  if (const auto* label = qobject_cast<const QLabel*>(&control)) {
    if (label->text().isEmpty() || label->wordWrap()) return {};
    const QRect room = label->contentsRect().adjusted(label->margin(), label->margin(), -label->margin(), -label->margin());
    const int needed = widestLine(metrics, label->text());
    if (needed > room.width()) return QStringLiteral("text %1 wide in %2").arg(needed).arg(room.width());
    const int lines = static_cast<int>(label->text().count(QLatin1Char('\n'))) + 1;
    const int height = lines * metrics.lineSpacing() - metrics.leading();
    if (lines > 1 && height > room.height()) return QStringLiteral("%1 lines %2 high in %3").arg(lines).arg(height).arg(room.height());
    return {};
  }
  if (const auto* button = qobject_cast<const QAbstractButton*>(&control)) {
    if (button->text().isEmpty()) return {};
    QStyleOptionButton option;
    option.initFrom(button);
    option.text = button->text();
    QStyle::SubElement contents = QStyle::SE_PushButtonContents;
    if (qobject_cast<const QCheckBox*>(button)) contents = QStyle::SE_CheckBoxContents;
    else if (qobject_cast<const QRadioButton*>(button)) contents = QStyle::SE_RadioButtonContents;
    else if (const auto* push = qobject_cast<const QPushButton*>(button)) {
      if (push->autoDefault()) option.features |= QStyleOptionButton::AutoDefaultButton;
      if (push->isDefault()) option.features |= QStyleOptionButton::DefaultButton;
      if (push->isFlat()) option.features |= QStyleOptionButton::Flat;
    }
    const int room = style->subElementRect(contents, &option, button).width();
    const int needed = metrics.horizontalAdvance(withoutMnemonics(button->text()));
    if (needed > room) return QStringLiteral("text %1 wide in %2").arg(needed).arg(room);
    return {};
  }
  if (const auto* list = qobject_cast<const QComboBox*>(&control)) {
    QStyleOptionComboBox option;
    option.initFrom(list);
    option.editable = list->isEditable();
    option.frame = list->hasFrame();
    // The item is drawn a pixel in from each side of the edit field.
    const int room = style->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, list).width() - 2;
    for (int i = 0; i < list->count(); ++i) {
      const int needed = metrics.horizontalAdvance(list->itemText(i));
      if (needed > room) return QStringLiteral("item \"%1\" %2 wide in %3").arg(list->itemText(i)).arg(needed).arg(room);
    }
  }
  return {};
}

// The part of a control that the user sees as it: a label's text, any other control's whole place.
inline QRect seenRect(const QWidget& control) {
  const QRect place = control.geometry();
  const auto* label = qobject_cast<const QLabel*>(&control);
  if (!label || label->text().isEmpty() || label->wordWrap() || label->alignment() & Qt::AlignHCenter ||
      label->alignment() & Qt::AlignRight)
    return place;
  const QMargins margins = label->contentsMargins();
  const int width = margins.left() + margins.right() + 2 * label->margin() + widestLine(label->fontMetrics(), label->text());
  return {place.topLeft(), QSize(std::min(place.width(), width), place.height())};
}

// The form's own children as the checks take them, in creation order: the index names a control.
inline std::vector<QWidget*> formControls(const QWidget& form) {
  std::vector<QWidget*> controls;
  for (QWidget* child : form.findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
    if (!child->isWindow()) controls.push_back(child);
  return controls;
}

// The pairs of visible controls (by index) that lie over one another.
inline std::set<std::pair<int, int>> overlappingPairs(const QWidget& form) {
  const std::vector<QWidget*> controls = formControls(form);
  std::set<std::pair<int, int>> pairs;
  for (int a = 0; a < static_cast<int>(controls.size()); ++a) {
    if (controls[a]->isHidden()) continue;
    for (int b = a + 1; b < static_cast<int>(controls.size()); ++b) {
      if (controls[b]->isHidden()) continue;
      if (seenRect(*controls[a]).intersects(seenRect(*controls[b]))) pairs.insert({a, b});
    }
  }
  return pairs;
}

// Everything wrong with the form as the user sees it; `designedOverlaps` are the pairs the design
// itself lays over one another (a number on its field, the marker on the keypad).
inline QStringList formProblems(const QWidget& form, const std::set<std::pair<int, int>>& designedOverlaps = {}) {
  QStringList problems;
  const std::vector<QWidget*> controls = formControls(form);
  for (const QWidget* control : controls) {
    if (control->isHidden()) continue;
    if (const QString problem = captionProblem(*control); !problem.isEmpty())
      problems << QStringLiteral("%1: %2").arg(describe(*control), problem);
    if (!form.rect().contains(control->geometry()))
      problems << QStringLiteral("%1: outside the form of %2x%3").arg(describe(*control)).arg(form.width()).arg(form.height());
  }
  for (const auto& [a, b] : overlappingPairs(form))
    if (!designedOverlaps.contains({a, b}))
      problems << QStringLiteral("%1 covers %2").arg(describe(*controls[a]), describe(*controls[b]));
  return problems;
}

}  // namespace kpx::test

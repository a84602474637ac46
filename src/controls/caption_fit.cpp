// Captions in another language than the designed one: controls grown to their captions, the
// controls they cover moved along, and dialogs grown to hold them.
#include "controls/caption_fit.h"

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QAbstractSpinBox>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QVariant>
#include <algorithm>
#include <atomic>
#include <vector>

namespace kpx::forms {

namespace {

std::atomic<bool> fitting{false};

constexpr int kGap = 6;           // between a grown control and a control it moved
constexpr int kMaxPasses = 256;   // each pass only moves controls right or down; a bound all the same
constexpr int kMinMargin = 4;     // a dialog's margin after its farthest control, at least
constexpr int kDefaultMargin = 8; // when the design has controls beyond the dialog's edge

// Properties on each control: where the design put it, and where the last fit placed it (a
// geometry the program set since then is the new design).
constexpr char kDesignedPosition[] = "kpxDesignedPosition";
constexpr char kDesignedSize[] = "kpxDesignedSize";
constexpr char kPlacedGeometry[] = "kpxPlacedGeometry";
constexpr char kAnchored[] = "kpxAnchored";

QString withoutMnemonics(QString text) {
  // "&&" is a literal ampersand, any other "&" marks the next letter.
  for (qsizetype i = 0; i < text.size(); ++i) {
    if (text[i] == QLatin1Char('&')) text.remove(i, 1);
  }
  return text;
}

QStringView withoutTrailingBlanks(QStringView line) {
  while (!line.isEmpty() && line.back().isSpace()) line.chop(1);
  return line;
}

int widestLine(const QFontMetrics& metrics, const QString& text) {
  int widest = 0;
  for (const QStringView line : QStringView(text).split(QLatin1Char('\n')))
    widest = std::max(widest, metrics.horizontalAdvance(withoutTrailingBlanks(line).toString()));
  return widest;
}

bool isControl(const QWidget* widget) {
  return qobject_cast<const QLabel*>(widget) || qobject_cast<const QAbstractButton*>(widget) ||
         qobject_cast<const QComboBox*>(widget) || qobject_cast<const QLineEdit*>(widget) ||
         qobject_cast<const QAbstractScrollArea*>(widget) || qobject_cast<const QAbstractSpinBox*>(widget);
}

bool isRule(const QWidget* widget) {
  const auto* frame = qobject_cast<const QFrame*>(widget);
  return frame && frame->metaObject() == &QFrame::staticMetaObject && frame->frameShape() == QFrame::HLine;
}

bool overlapsOnRow(const QRect& a, const QRect& b) {
  const int shared = std::min(a.bottom(), b.bottom()) - std::max(a.top(), b.top()) + 1;
  return shared * 2 >= std::min(a.height(), b.height());
}

struct Item {
  QWidget* widget = nullptr;
  QRect designed;  // where the design put it
  QRect rect;      // where it goes now
  bool shown = false;
  bool label = false;   // a label with a text (a picture is a control like any other)
  bool pushes = false;  // grew or moved: it may cover what lies beside or below it
  int column = -1;      // the column of like controls it stands in, if any
};

QRect designedGeometry(const QWidget& widget) {
  const QRect now = widget.geometry();
  const QVariant placed = widget.property(kPlacedGeometry);
  if (!placed.isValid()) return now;
  // What the program changed since the last fit (a move, or a size after a new text) is designed.
  const QRect last = placed.toRect();
  const QPoint position = now.topLeft() == last.topLeft() ? widget.property(kDesignedPosition).toPoint() : now.topLeft();
  const QSize size = now.size() == last.size() ? widget.property(kDesignedSize).toSize() : now.size();
  return {position, size};
}

// What a control covers: a label its text (its trailing blanks only pad the design), any other
// control its whole place.
QRect coveredBy(const Item& item) {
  if (!item.label) return item.rect;
  return {item.rect.topLeft(), QSize(std::min(item.rect.width(), captionWidth(*item.widget)), item.rect.height())};
}

// The gap to keep between a control ending at `end` and the next one beginning at `begin` in the
// design: the usual gap, or less where the design set them closer. A label sized to its translated
// text may reach over its neighbour already; it gets the usual gap.
int gapAfter(int end, int begin) {
  const int designed = begin - end - 1;
  return designed < 0 ? kGap : std::min(designed, kGap);
}

// Moves what `pusher` now covers, to its right on its row, else below it. True when anything moved.
bool moveCovered(const Item& pusher, std::vector<Item>& items) {
  const QRect covers = coveredBy(pusher);
  if (covers.isEmpty()) return false;
  bool moved = false;
  for (Item& other : items) {
    if (&other == &pusher) continue;
    // Controls the design lays over one another (a number on its field) stay so.
    if (!pusher.label && pusher.designed.intersects(other.designed)) continue;
    if (other.designed.left() > pusher.designed.left() && overlapsOnRow(covers, other.rect)) {
      const int gap = gapAfter(pusher.designed.right(), other.designed.left());
      const int room = covers.right() + 1 + gap - other.rect.left();
      if (room > 0 && covers.adjusted(0, 0, gap, 0).intersects(other.rect)) {
        other.rect.translate(room, 0);
        other.pushes = other.shown;
        moved = true;
      }
    } else if (other.designed.top() > pusher.designed.top()) {
      const int gap = gapAfter(pusher.designed.bottom(), other.designed.top());
      const int room = covers.bottom() + 1 + gap - other.rect.top();
      if (room > 0 && covers.adjusted(0, 0, 0, gap).intersects(other.rect)) {
        other.rect.translate(0, room);
        other.pushes = other.shown;
        moved = true;
      }
    }
  }
  return moved;
}

// Like controls stacked one below the other at the same left edge (a column of labels, of lists
// of one width, of radio buttons with their pictures) form a column: they move and grow together,
// so that the column stays straight. Returns the number of columns; each item knows its own.
int findColumns(std::vector<Item>& items) {
  std::vector<std::size_t> order(items.size());
  for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
  std::sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
    return items[a].designed.top() < items[b].designed.top();
  });
  const auto alike = [](const Item& a, const Item& b) {
    if (a.designed.left() != b.designed.left() || a.widget->metaObject() != b.widget->metaObject()) return false;
    // Labels take their text's width; other controls of a column share the design's width.
    if (a.label || b.label) return a.label && b.label;
    return a.designed.width() == b.designed.width();
  };
  int columns = 0;
  for (std::size_t i = 0; i < order.size(); ++i) {
    Item& item = items[order[i]];
    // The nearest like control above it, no further than one row of its height.
    for (std::size_t j = i; j-- > 0;) {
      const Item& above = items[order[j]];
      if (!alike(above, item)) continue;
      if (item.designed.top() - above.designed.bottom() - 1 > std::max(item.designed.height(), above.designed.height())) continue;
      if (above.designed.bottom() >= item.designed.top()) continue;  // side by side, not stacked
      item.column = above.column;
      break;
    }
    if (item.column < 0) item.column = columns++;
  }
  return columns;
}

// Moves each column's controls as far right as its farthest moved one, and widens its shown
// controls (labels excepted) to its widest. True when anything moved or grew.
bool alignColumns(std::vector<Item>& items, int columns) {
  std::vector<int> shift(static_cast<std::size_t>(columns), 0), width(static_cast<std::size_t>(columns), 0);
  std::vector<int> size(static_cast<std::size_t>(columns), 0);
  for (const Item& item : items) {
    const auto c = static_cast<std::size_t>(item.column);
    ++size[c];
    shift[c] = std::max(shift[c], item.rect.left() - item.designed.left());
    if (item.shown && !item.label) width[c] = std::max(width[c], item.rect.width());
  }
  bool changed = false;
  for (Item& item : items) {
    const auto c = static_cast<std::size_t>(item.column);
    if (size[c] < 2) continue;
    const int left = item.designed.left() + shift[c];
    if (item.rect.left() < left) {
      item.rect.moveLeft(left);
      changed = true;
      item.pushes = item.shown;
    }
    if (item.shown && !item.label && item.rect.width() < width[c]) {
      item.rect.setWidth(width[c]);
      changed = true;
      item.pushes = true;
    }
  }
  return changed;
}

std::vector<Item> fittedItems(QWidget& form) {
  std::vector<Item> items;
  for (QWidget* widget : form.findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
    if (widget->isWindow() || widget->property(kAnchored).toBool() || !isControl(widget)) continue;
    Item item;
    item.widget = widget;
    item.designed = designedGeometry(*widget);
    item.rect = item.designed;
    item.shown = !widget->isHidden();
    const auto* label = qobject_cast<const QLabel*>(widget);
    item.label = label && !label->text().isEmpty();
    if (item.shown) {
      const int needed = captionWidth(*widget);
      if (needed > item.rect.width()) {
        item.rect.setWidth(needed);
        item.pushes = true;
      }
      if (item.label && label->text().contains(QLatin1Char('\n')))
        item.rect.setHeight(std::max(item.rect.height(), label->sizeHint().height()));
      // A label's text is its caption whatever its place: it may cover its neighbour by itself.
      item.pushes = item.pushes || item.label;
    }
    items.push_back(item);
  }
  const int columns = findColumns(items);
  for (int pass = 0; pass < kMaxPasses; ++pass) {
    bool moved = alignColumns(items, columns);
    for (const Item& item : items)
      if (item.pushes) moved = moveCovered(item, items) || moved;
    if (!moved) break;
  }
  return items;
}

void place(QWidget& widget, const QRect& designed, const QRect& rect) {
  if (widget.geometry() != rect) widget.setGeometry(rect);
  widget.setProperty(kDesignedPosition, designed.topLeft());
  widget.setProperty(kDesignedSize, designed.size());
  widget.setProperty(kPlacedGeometry, widget.geometry());
}

bool fits(const QWidget& form) { return fitCaptions() && form.layout() == nullptr; }

}  // namespace

void setFitCaptions(bool on) { fitting.store(on, std::memory_order_relaxed); }
bool fitCaptions() { return fitting.load(std::memory_order_relaxed); }

void anchor(QWidget* picture) {
  if (picture) picture->setProperty(kAnchored, true);
}

int captionWidth(const QWidget& control) {
  const QFontMetrics metrics = control.fontMetrics();
  const QStyle* style = control.style();
  if (const auto* label = qobject_cast<const QLabel*>(&control)) {
    if (label->text().isEmpty() || label->wordWrap()) return 0;
    const QMargins margins = label->contentsMargins();
    return margins.left() + margins.right() + 2 * label->margin() + widestLine(metrics, label->text());
  }
  if (qobject_cast<const QCheckBox*>(&control) || qobject_cast<const QRadioButton*>(&control))
    return control.sizeHint().width();
  if (const auto* button = qobject_cast<const QPushButton*>(&control)) {
    if (button->text().isEmpty()) return 0;
    const int frame = style->pixelMetric(QStyle::PM_ButtonMargin, nullptr, button) +
                      2 * style->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, button);
    return metrics.horizontalAdvance(withoutMnemonics(button->text())) + frame;
  }
  if (const auto* list = qobject_cast<const QComboBox*>(&control)) {
    int widest = 0;
    for (int i = 0; i < list->count(); ++i) widest = std::max(widest, metrics.horizontalAdvance(list->itemText(i)));
    if (widest == 0) return 0;
    QStyleOptionComboBox option;
    option.initFrom(list);
    option.editable = list->isEditable();
    option.frame = list->hasFrame();
    // The edit field's own text margins come on top of the text, as in QComboBox's size hint.
    const int textMargins = list->isEditable() ? 4 : 0;
    return style->sizeFromContents(QStyle::CT_ComboBox, &option, QSize(widest + textMargins, metrics.height()), list)
        .width();
  }
  return 0;
}

void fitToCaptions(QWidget* form) {
  if (!form || !fits(*form)) return;
  for (const Item& item : fittedItems(*form)) place(*item.widget, item.designed, item.rect);
}

void fitDialogToCaptions(QDialog& dialog, QSize designedSize) {
  if (!fits(dialog)) return;
  const std::vector<Item> items = fittedItems(dialog);
  // The design's margins after its farthest controls (those shown later too), kept when the
  // dialog grows.
  QRect designedExtent, extent;
  for (const Item& item : items) {
    designedExtent |= item.designed;
    extent |= item.rect;
  }
  const auto margin = [](int designed, int edge) {
    const int room = designed - 1 - edge;
    return room >= kMinMargin ? room : kDefaultMargin;
  };
  const QSize grown(std::max(designedSize.width(), extent.right() + 1 + margin(designedSize.width(), designedExtent.right())),
                    std::max(designedSize.height(),
                             extent.bottom() + 1 + margin(designedSize.height(), designedExtent.bottom())));
  for (const Item& item : items) place(*item.widget, item.designed, item.rect);
  // A rule across the dialog stays across it.
  for (QWidget* widget : dialog.findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
    if (!isRule(widget)) continue;
    const QRect designed = designedGeometry(*widget);
    QRect rect = designed;
    if (designed.right() + designed.left() + 1 >= designedSize.width())
      rect.setWidth(designed.width() + grown.width() - designedSize.width());
    place(*widget, designed, rect);
  }
  if (dialog.size() != grown || dialog.minimumSize() != grown) dialog.setFixedSize(grown);
}

}  // namespace kpx::forms

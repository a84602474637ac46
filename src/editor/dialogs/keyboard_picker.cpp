// KeyboardPicker: the keyboard pictures, the case toggle and the picking of a key.
#include "editor/dialogs/keyboard_picker.h"

#include <QEvent>
#include <QLabel>
#include <QMouseEvent>

#include "controls/form_controls.h"
#include "document/picker_keys.h"
#include "editor/pictures/pictures.h"

KeyboardPicker::KeyboardPicker(QWidget* parent)
    : QDialog(parent, Qt::Window | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::WindowStaysOnTopHint |
                          Qt::WindowDoesNotAcceptFocus) {
  setObjectName(QStringLiteral("KeyboardPicker"));
  setWindowTitle(tr("ASCII鍵盤設定"));
  // Clicking keys must leave the input focus where it is in the main window.
  setAttribute(Qt::WA_ShowWithoutActivating);
  setFocusPolicy(Qt::NoFocus);
  setModal(false);
  QFont font(QStringLiteral("MS Sans Serif"));
  font.setPixelSize(11);
  setFont(font);
  setFixedSize(430, 210);
  move(349, 64);

  using kpx::forms::addPicture;
  caseToggle_ = addPicture(this, QStringLiteral("Image1"),
                       {4, 4, kpx::pictures::kCaseToggleWidth, kpx::pictures::kCaseToggleHeight}, QPixmap());
  const QRect keyboardArea(4, 36, kpx::picker::kPictureWidth, kpx::picker::kPictureHeight);
  upperCaseKeys_ = addPicture(this, QStringLiteral("Image2"), keyboardArea, QPixmap());
  lowerCaseKeys_ = addPicture(this, QStringLiteral("Image3"), keyboardArea, QPixmap());
  for (QLabel* picture : {caseToggle_, upperCaseKeys_, lowerCaseKeys_}) picture->installEventFilter(this);
  showUpperCase();
}

void KeyboardPicker::showEvent(QShowEvent* event) {
  if (upperCaseKeys_->pixmap().isNull()) {
    caseToggle_->setPixmap(kpx::pictures::caseToggle());
    upperCaseKeys_->setPixmap(kpx::pictures::keyboard(false));
    lowerCaseKeys_->setPixmap(kpx::pictures::keyboard(true));
  }
  QDialog::showEvent(event);
}

void KeyboardPicker::showUpperCase() {
  shiftPicture_ = 0;
  lowerCaseKeys_->hide();
  upperCaseKeys_->show();
}

void KeyboardPicker::toggleCase() {
  if (shiftPicture_ == 0) {
    shiftPicture_ = 1;
    upperCaseKeys_->hide();
    lowerCaseKeys_->show();
  } else {
    shiftPicture_ = 0;
    lowerCaseKeys_->hide();
    upperCaseKeys_->show();
  }
}

void KeyboardPicker::pickKey(Qt::MouseButton, int x, int y) {
  const kpx::picker::PickerKey* key = kpx::picker::keyAt(x, y);
  if (key) emit keyPicked(*key, shiftPicture_ == 1);
}

bool KeyboardPicker::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::MouseButtonRelease) {
    const auto* mouse = static_cast<QMouseEvent*>(event);
    const QPoint at = mouse->position().toPoint();
    if (watched == caseToggle_ && caseToggle_->rect().contains(at)) {
      toggleCase();
      return true;
    }
    if (watched == upperCaseKeys_ || watched == lowerCaseKeys_) {
      pickKey(mouse->button(), at.x(), at.y());
      return true;
    }
  }
  return QDialog::eventFilter(watched, event);
}

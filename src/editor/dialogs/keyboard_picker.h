// KeyboardPicker: the on-screen keyboard that gives out the key clicked, for the main window's current cell.
#pragma once

#include <QDialog>
#include <cstdint>

#include "document/picker_keys.h"

class QLabel;

class KeyboardPicker final : public QDialog {
  Q_OBJECT

 public:
  explicit KeyboardPicker(QWidget* parent = nullptr);

  // 0 while the upper-case picture (Image2) shows, 1 while the lower-case one (Image3) shows.
  std::int32_t shiftPicture() const { return shiftPicture_; }

  // Swaps the two keyboard pictures.
  void toggleCase();
  // Picks the key under (x, y) of the picture shown, whatever the mouse button.
  void pickKey(Qt::MouseButton button, int x, int y);

 signals:
  // A key was clicked on the upper-case picture or, with `lowerCasePicture`, on the lower-case one.
  void keyPicked(const kpx::picker::PickerKey& key, bool lowerCasePicture);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  // The pictures are read when the picker first shows, not at start-up.
  void showEvent(QShowEvent* event) override;

 private:
  void showUpperCase();

  std::int32_t shiftPicture_ = 0;
  QLabel* caseToggle_ = nullptr;
  QLabel* upperCaseKeys_ = nullptr;
  QLabel* lowerCaseKeys_ = nullptr;
};

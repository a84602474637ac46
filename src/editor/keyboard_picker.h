// KeyboardPicker: the on-screen keyboard that writes a key's text or code into the main window's current cell.
#pragma once

#include <QDialog>
#include <cstdint>

#include "editor/editor_host.h"

class QLabel;

class KeyboardPicker final : public QDialog {
  Q_OBJECT

 public:
  explicit KeyboardPicker(kpx::EditorHost& host, QWidget* parent = nullptr);

  // 0 while the upper-case picture (Image2) shows, 1 while the lower-case one (Image3) shows.
  std::int32_t shiftPicture() const { return shiftPicture_; }

  // Swaps the two keyboard pictures.
  void toggleCase();
  // Picks the key under (x, y) of the picture shown, whatever the mouse button.
  void pickKey(Qt::MouseButton button, int x, int y);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  // The pictures are read when the picker first shows, not at start-up.
  void showEvent(QShowEvent* event) override;

 private:
  void showUpperCase();

  kpx::EditorHost& host_;
  std::int32_t shiftPicture_ = 0;
  QLabel* caseToggle_ = nullptr;
  QLabel* upperCaseKeys_ = nullptr;
  QLabel* lowerCaseKeys_ = nullptr;
};

// The pictures of the editor, drawn with QPainter: the device, its front view, diagrams, marker, icon.
#pragma once

#include <QIcon>
#include <QPixmap>
#include <QRect>
#include <QSize>

namespace kpx::pictures {

// The front view of the device (Image7) and the LED windows on it, in picture coordinates.
// The LED labels "1".."4" and "S" of the main window sit on these windows.
inline constexpr QSize kFrontViewSize{121, 353};
inline constexpr int kLedWindowCount = 5;
inline constexpr QPoint kFirstLedWindow{72, 40};
inline constexpr int kLedWindowPitch = 16;
inline constexpr QSize kLedWindowSize{15, 15};

constexpr QRect ledWindow(int index) {
  return {kFirstLedWindow + QPoint(0, kLedWindowPitch * index), kLedWindowSize};
}

// A photograph-like view of the device on a studio backdrop, filling `area`.
QPixmap devicePhoto(QSize area);
QPixmap frontView();

// The wiring of the three DI contact modes.
enum class ContactMode { Contact, ForwardReverse, Switch };
inline constexpr QSize kContactDiagramSize{81, 21};
QPixmap contactDiagram(ContactMode mode);

// The frame that marks the selected key on a keypad picture; it is stretched to the key's size.
inline constexpr QSize kKeyMarkerSize{33, 34};
QPixmap keyMarker();

// A corner of the device picture (Image1).
inline constexpr QSize kCornerSize{33, 33};
QPixmap corner();

// A keypad with 3, 6, 8, 9 or 12 keys; a transparent picture of kKeypadSize.
inline constexpr QSize kKeypadSize{193, 289};
QPixmap keypad(int keys);

QIcon applicationIcon();

}  // namespace kpx::pictures

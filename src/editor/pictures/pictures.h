// The pictures of the editor: the device, its front view, diagrams, marker, keypads, keyboards, icon.
// They are drawn once at build time (picture_drawing.h) and stored as the program's resources, so
// that start-up only loads them.
#pragma once

#include <QIcon>
#include <QPixmap>
#include <QRect>
#include <QSize>
#include <array>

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

// A photograph-like view of the device on a studio backdrop, the size of the main window's
// client area.
inline constexpr QSize kDevicePhotoSize{665, 549};
QPixmap devicePhoto();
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

// A keypad with 3, 6, 8, 9 or 12 keys; a transparent picture of kKeypadSize (an empty one for any
// other count).
inline constexpr QSize kKeypadSize{193, 289};
QPixmap keypad(int keys);

// The keyboard picker's keyboard with upper- or lower-case letters, and its case toggle (an upper-
// and a lower-case A).
QPixmap keyboard(bool lowerCase);
inline constexpr int kCaseToggleWidth = 25;
inline constexpr int kCaseToggleHeight = 26;
QPixmap caseToggle();

// The application icon, in these sizes.
inline constexpr std::array<int, 6> kApplicationIconSizes{16, 24, 32, 48, 64, 128};
QIcon applicationIcon();

}  // namespace kpx::pictures

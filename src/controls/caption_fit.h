// Captions in another language than the designed one: controls grow to their captions and the
// controls beside or below them move along, so that nothing is cut off or covered.
#pragma once

#include <QSize>

class QDialog;
class QWidget;

namespace kpx::forms {

// On while the texts are translated: the forms' places were made for the designed texts, which fit
// them, so in the designed language nothing is fitted and every control keeps its designed place.
void setFitCaptions(bool on);
bool fitCaptions();

// A picture that stands where the device's geometry puts it (the device's front, its keypad, the
// key marker, the LEDs on it): never moved, and nothing is moved for it.
void anchor(QWidget* picture);

// The width a control needs to show its caption whole: a button's text with its frame, a check
// box's or radio button's indicator and text, a list's widest item with its arrow, a label's
// longest line (trailing blanks, which only pad the design, left out). 0 for a control without a
// caption (fields, pictures).
int captionWidth(const QWidget& control);

// While captions are fitted: grows each shown control of `form` (its own children, placed by
// hand) whose caption is wider than its place, and moves the controls that it then covers to its
// right (on its row) or below it, keeping the design's gap or a small one; those move what they
// cover in turn, and a column of like controls moves and grows as one. Each run starts again from
// the designed places, so that it may follow every change of a caption.
// Does nothing when captions are not fitted or the form is laid out by a layout.
void fitToCaptions(QWidget* form);

// fitToCaptions for a dialog of fixed size, which then grows (never below `designedSize`) until it
// holds every control with the margins of its design.
void fitDialogToCaptions(QDialog& dialog, QSize designedSize);

}  // namespace kpx::forms

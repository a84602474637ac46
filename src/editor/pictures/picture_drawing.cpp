// Drawing of the device pictures, the contact-mode diagrams, the key marker, the keypads, the
// keyboards and the icon. Run at build time by the picture generator; the program loads the result.
#include "editor/pictures/picture_drawing.h"

#include "document/layouts.h"
#include "document/picker_keys.h"

#include <QFont>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <algorithm>
#include <array>
#include <cmath>

namespace kpx::pictures::drawing {
namespace {

// Housing colours: a black case around a dark grey faceplate, light grey keys.
const QColor kCaseTop(0x4a, 0x4d, 0x53);
const QColor kCaseBottom(0x17, 0x18, 0x1b);
const QColor kCaseEdge(0x08, 0x09, 0x0a);
const QColor kFaceTop(0x38, 0x3b, 0x41);
const QColor kFaceBottom(0x22, 0x24, 0x28);
// Lettering on the faceplate: kPrint for the brand, kPrintDim for the smaller text.
const QColor kPrint(0xe6, 0xe8, 0xeb);
const QColor kPrintDim(0xa4, 0xa9, 0xb0);
const QColor kBrandRed(0xd6, 0x3a, 0x2f);

// A new QPixmap has undefined contents, so it is filled before anything is painted on it.
QPixmap transparentPixmap(QSize size) {
  QPixmap pixmap(size);
  pixmap.fill(Qt::transparent);
  return pixmap;
}

// A gradient from `start` at `from` to `end` at `to`.
QLinearGradient linearShade(QPointF from, QPointF to, const QColor& start, const QColor& end) {
  QLinearGradient shade(from, to);
  shade.setColorAt(0.0, start);
  shade.setColorAt(1.0, end);
  return shade;
}

// The size is in pixels, not points, so the lettering does not depend on the screen's resolution.
// Qt substitutes another family when the named one is not installed.
QFont pixelFont(int pixels, bool bold = false, const QString& family = QStringLiteral("DejaVu Sans")) {
  QFont font(family);
  font.setPixelSize(pixels);
  font.setBold(bold);
  font.setStyleStrategy(QFont::PreferAntialias);
  return font;
}

// Built from back to front: a shadow shifted right and down, a metal disc whose highlight lies up
// and left of the centre, then the cross slot. The arms and the slot's width follow the radius:
// 4.5 gives arms of about 2.5 and a slot 1.35 wide.
void paintScrew(QPainter& p, QPointF centre, qreal radius) {
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(0, 0, 0, 120));
  p.drawEllipse(centre + QPointF(0.6, 0.8), radius + 0.6, radius + 0.6);
  QRadialGradient metal(centre - QPointF(radius * 0.35, radius * 0.4), radius * 1.4);
  metal.setColorAt(0.0, QColor(0xf2, 0xf3, 0xf4));
  metal.setColorAt(0.55, QColor(0x9c, 0x9f, 0xa4));
  metal.setColorAt(1.0, QColor(0x44, 0x46, 0x4a));
  p.setPen(QPen(QColor(0x12, 0x13, 0x15), 0.7));
  p.setBrush(metal);
  p.drawEllipse(centre, radius, radius);
  p.setPen(QPen(QColor(0x33, 0x35, 0x38), radius * 0.3, Qt::SolidLine, Qt::RoundCap));
  const qreal arm = radius * 0.55;
  p.drawLine(centre + QPointF(-arm, 0), centre + QPointF(arm, 0));
  p.drawLine(centre + QPointF(0, -arm), centre + QPointF(0, arm));
}

// A moulded key: a soft shadow, a cap with a top light, an engraved legend and, on wide keys,
// a clear window for a paper label.
void paintKey(QPainter& p, const QRectF& r, const QString& legend, bool labelWindow) {
  // The corners follow the shorter side: a key of 93 x 38 gets a radius of 5.32.
  const qreal radius = std::min(r.width(), r.height()) * 0.14;
  p.setPen(Qt::NoPen);
  // Two shadows, a faint one further down and a darker one close by, go first, so the cap leaves
  // only their lower rims in sight.
  p.setBrush(QColor(0, 0, 0, 70));
  p.drawRoundedRect(r.translated(0.5, 2.5), radius, radius);
  p.setBrush(QColor(0, 0, 0, 110));
  p.drawRoundedRect(r.translated(0, 1.2), radius, radius);

  QLinearGradient cap(r.topLeft(), r.bottomLeft());
  cap.setColorAt(0.0, QColor(0xee, 0xef, 0xf1));
  cap.setColorAt(0.45, QColor(0xd0, 0xd3, 0xd7));
  cap.setColorAt(1.0, QColor(0xa2, 0xa6, 0xac));
  p.setPen(QPen(QColor(0x50, 0x53, 0x58), 0.9));
  p.setBrush(cap);
  p.drawRoundedRect(r, radius, radius);
  // The top light starts and ends one radius in from the sides, which keeps it off the rounded
  // corners.
  p.setPen(QPen(QColor(255, 255, 255, 190), 1.0));
  p.drawLine(QPointF(r.left() + radius, r.top() + 1.2), QPointF(r.right() - radius, r.top() + 1.2));

  QRectF legendBox = r;
  if (labelWindow) {
    // On a key of 93 x 38 the window starts 31.6 from the left and measures about 53.9 x 22.8; the
    // first 34 percent of the width stays free for the legend.
    const QRectF insert = r.adjusted(r.width() * 0.34, r.height() * 0.2, -r.width() * 0.08, -r.height() * 0.2);
    const QLinearGradient paper = linearShade(insert.topLeft(), insert.bottomLeft(),
                                              QColor(0xfb, 0xfb, 0xf7), QColor(0xe3, 0xe4, 0xdf));
    p.setPen(QPen(QColor(0x86, 0x8a, 0x90), 0.8));
    p.setBrush(paper);
    p.drawRoundedRect(insert, 1.5, 1.5);
    p.setPen(QPen(QColor(255, 255, 255, 150), 0.8));
    p.drawLine(insert.topLeft() + QPointF(1.5, 1.2), insert.topRight() + QPointF(-1.5, 1.2));
    legendBox = QRectF(r.left(), r.top(), r.width() * 0.34, r.height());
  }
  // The legend takes half of the smaller dimension, kept between 7 and 18 pixels. On a 93 x 38 key
  // with a label window the box is 31.6 wide, so 15.8 is cut to 15.
  const int legendPixels = static_cast<int>(std::clamp(std::min(legendBox.width(), r.height()) * 0.5, 7.0, 18.0));
  p.setFont(pixelFont(legendPixels, true));
  // A light copy slightly lower, then the dark legend over it, makes the figure look engraved.
  p.setPen(QColor(255, 255, 255, 160));
  p.drawText(legendBox.translated(0, 0.8), Qt::AlignCenter, legend);
  p.setPen(QColor(0x3c, 0x3f, 0x44));
  p.drawText(legendBox, Qt::AlignCenter, legend);
}

// The case and faceplate common to the device and the keypad pictures.
void paintHousing(QPainter& p, const QRectF& body) {
  // The faceplate lies 5.5 units inside the case on each side. The pen and brush are left changed,
  // so callers must set their own afterwards.
  const QLinearGradient caseShade = linearShade(body.topLeft(), body.bottomRight(), kCaseTop, kCaseBottom);
  p.setPen(QPen(kCaseEdge, 1.0));
  p.setBrush(caseShade);
  p.drawRoundedRect(body, 9, 9);
  p.setPen(QPen(QColor(255, 255, 255, 45), 1.0));
  p.setBrush(Qt::NoBrush);
  p.drawRoundedRect(body.adjusted(1, 1, -1, -1), 8, 8);

  const QRectF face = body.adjusted(5.5, 5.5, -5.5, -5.5);
  const QLinearGradient faceShade = linearShade(face.topLeft(), face.bottomLeft(), kFaceTop, kFaceBottom);
  p.setPen(QPen(QColor(0x0e, 0x0f, 0x11), 1.0));
  p.setBrush(faceShade);
  p.drawRoundedRect(face, 6, 6);
  // A fine brushed texture across the faceplate.
  p.save();
  // The lines below run the full width, so the clip keeps them off the rounded corners. Its own
  // corner lies (4, 4) from the centre of the corner arc, about 5.7 away and so within the radius
  // of 6. The save and restore keep the clip from cutting later drawing.
  p.setClipRect(face.adjusted(2, 2, -2, -2));
  for (qreal y = face.top() + 2; y < face.bottom(); y += 2) {
    // With y going up in steps of 2, every third line is brighter: from a start of 8, the lines at
    // 12, 18 and 24.
    p.setPen(QPen(QColor(255, 255, 255, (static_cast<int>(y) % 6 == 0) ? 9 : 4), 1.0));
    p.drawLine(QPointF(face.left(), y), QPointF(face.right(), y));
  }
  p.restore();
}

// A dark line with a light one directly below it reads as a cut in the surface.
void paintGroove(QPainter& p, qreal left, qreal right, qreal y) {
  p.setPen(QPen(QColor(0x0c, 0x0d, 0x0f), 1.0));
  p.drawLine(QPointF(left, y), QPointF(right, y));
  p.setPen(QPen(QColor(255, 255, 255, 40), 1.0));
  p.drawLine(QPointF(left, y + 1), QPointF(right, y + 1));
}

// The LED column: a strip of dark glass with one window per LED.
void paintLedStrip(QPainter& p) {
  // The conversion to QRectF matters: its bottomRight() is the true edge, here (87, 119) for the
  // last window, while QRect's would be one pixel short each way. With the margin of 3 the strip
  // spans (69, 37) to (90, 122).
  const QRectF first = ledWindow(0);
  const QRectF last = ledWindow(kLedWindowCount - 1);
  const QRectF strip = QRectF(first.topLeft(), last.bottomRight()).adjusted(-3, -3, 3, 3);
  p.setPen(QPen(QColor(0x05, 0x05, 0x06), 1.0));
  const QLinearGradient glass = linearShade(strip.topLeft(), strip.topRight(),
                                            QColor(0x16, 0x17, 0x1a), QColor(0x0a, 0x0a, 0x0c));
  p.setBrush(glass);
  p.drawRoundedRect(strip, 3, 3);
  for (int i = 0; i < kLedWindowCount; ++i) {
    const QRectF window = QRectF(ledWindow(i)).adjusted(0.5, 0.5, -0.5, -0.5);
    QRadialGradient diffuser(window.center(), window.width() * 0.7);
    diffuser.setColorAt(0.0, QColor(0x3a, 0x22, 0x22));
    diffuser.setColorAt(1.0, QColor(0x14, 0x0f, 0x10));
    p.setPen(QPen(QColor(0x2c, 0x2e, 0x33), 0.8));
    p.setBrush(diffuser);
    p.drawRoundedRect(window, 2, 2);
  }
  p.setPen(QPen(QColor(255, 255, 255, 50), 1.0));
  p.drawLine(strip.topLeft() + QPointF(2, 1), strip.topRight() + QPointF(-2, 1));
}

// Paints over a window that paintLedStrip has already drawn, in front view coordinates; index runs
// from 0 to kLedWindowCount - 1. The lit face comes first and the glow over it.
void paintLitLed(QPainter& p, int index, const QColor& colour) {
  const QRectF window = QRectF(ledWindow(index)).adjusted(1.5, 1.5, -1.5, -1.5);
  QColor halo = colour;
  // The same colour at alpha 0 lets the glow fade out at its rim instead of ending in a visible
  // edge.
  halo.setAlpha(0);
  QRadialGradient light(window.center(), window.width() * 0.75);
  light.setColorAt(0.0, colour.lighter(175));
  light.setColorAt(0.45, colour);
  light.setColorAt(1.0, colour.darker(160));
  p.setPen(Qt::NoPen);
  p.setBrush(light);
  p.drawRoundedRect(window, 2, 2);
  QRadialGradient glow(window.center(), window.width() * 1.3);
  QColor inner = colour;
  inner.setAlpha(90);
  glow.setColorAt(0.0, inner);
  glow.setColorAt(1.0, halo);
  p.setBrush(glow);
  // The window is 12 wide after the inset, so the glow reaches 15.6 from its centre and spills
  // over the near part of the neighbouring windows, whose centres are 16 away.
  p.drawEllipse(window.center(), window.width() * 1.3, window.height() * 1.3);
}

// The front of the device in the coordinates of the front view (121 x 353).
void paintFront(QPainter& p) {
  // The hints are set here because the callers differ in what they have set. The positions below
  // are fixed, so a caller that wants another size scales its painter first.
  p.setRenderHint(QPainter::Antialiasing);
  p.setRenderHint(QPainter::TextAntialiasing);
  // The inset of half a unit puts the centre of the outline in the middle of a pixel, so at scale
  // 1 the line fills whole pixels and stays within the picture.
  const QRectF body(0.5, 0.5, kFrontViewSize.width() - 1.0, kFrontViewSize.height() - 1.0);
  paintHousing(p, body);
  paintScrew(p, QPointF(60.5, 19), 4.5);

  p.setFont(pixelFont(17, true));
  // The dark copy, one unit right and down, must go before the bright text to lie behind it as a
  // shadow.
  p.setPen(QColor(0, 0, 0, 140));
  p.drawText(QRectF(13, 39, 54, 22), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("KSV"));
  p.setPen(kPrint);
  p.drawText(QRectF(12, 38, 54, 22), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("KSV"));
  p.fillRect(QRectF(12, 62, 38, 2), kBrandRed);
  p.setFont(pixelFont(9, true));
  p.setPen(kPrintDim);
  p.drawText(QRectF(12, 67, 56, 12), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("R-7B52K"));
  p.setFont(pixelFont(7));
  p.drawText(QRectF(12, 80, 56, 10), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("RS-232"));
  paintLedStrip(p);
  paintGroove(p, 12, 109, 128);

  // The keys start at 136, 181, 226 and 271, each 38 high with a gap of 7. The last ends at 309,
  // above the groove at 317.
  for (int i = 0; i < 4; ++i)
    paintKey(p, QRectF(14, 136 + 45.0 * i, 93, 38), QString::number(i + 1), true);

  paintGroove(p, 12, 109, 317);
  p.setFont(pixelFont(7, true));
  p.setPen(kPrintDim);
  p.drawText(QRectF(10, 320, 101, 10), Qt::AlignCenter, QStringLiteral("KSV R-7B52K"));
  paintScrew(p, QPointF(60.5, 338), 4);
}

// A soft drop shadow made of widening translucent outlines.
void paintSoftShadow(QPainter& p, const QRectF& shape, qreal radius, int spread) {
  // Each layer is nearly transparent, and the darkness builds up where they overlap. Under the
  // shape itself all of them lie on top of each other: a spread of 14 gives about 40 percent black
  // there, thinning to a single layer at the outer rim.
  p.setPen(Qt::NoPen);
  for (int i = spread; i > 0; --i) {
    p.setBrush(QColor(0, 0, 0, 9));
    p.drawRoundedRect(shape.adjusted(-i, -i, i, i), radius + i, radius + i);
  }
}

// `tip` is the middle of the hood's left edge, where the cable ends. The plug grows to the right
// from there, hood, shell and nose together taking 66 units.
void paintConnector(QPainter& p, const QPointF& tip) {
  // A DB-9 plug lying on the desk: moulded hood, metal shell and two thumbscrews.
  const QRectF hood(tip.x(), tip.y() - 17, 48, 34);
  paintSoftShadow(p, hood.translated(5, 8), 6, 8);
  const QLinearGradient hoodShade = linearShade(hood.topLeft(), hood.bottomLeft(),
                                                QColor(0x55, 0x58, 0x5e), QColor(0x1f, 0x21, 0x24));
  p.setPen(QPen(kCaseEdge, 1.0));
  p.setBrush(hoodShade);
  p.drawRoundedRect(hood, 6, 6);
  // The shell starts one unit inside the hood, so no gap shows between them.
  const QRectF shell(hood.right() - 1, tip.y() - 21, 9, 42);
  QLinearGradient steel(shell.topLeft(), shell.bottomLeft());
  steel.setColorAt(0.0, QColor(0xf4, 0xf5, 0xf6));
  steel.setColorAt(0.5, QColor(0xa8, 0xac, 0xb1));
  steel.setColorAt(1.0, QColor(0x6c, 0x70, 0x75));
  p.setPen(QPen(QColor(0x3e, 0x41, 0x45), 0.8));
  p.setBrush(steel);
  p.drawRoundedRect(shell, 2, 2);
  QPainterPath nose;
  nose.moveTo(shell.right(), tip.y() - 13);
  nose.lineTo(shell.right() + 10, tip.y() - 10);
  nose.lineTo(shell.right() + 10, tip.y() + 10);
  nose.lineTo(shell.right(), tip.y() + 13);
  nose.closeSubpath();
  // The nose is filled with the steel gradient and outlined with the pen still set from the shell,
  // so it has to be drawn before the screws change both.
  p.drawPath(nose);
  paintScrew(p, QPointF(hood.left() + 34, hood.top() + 6), 3.5);
  paintScrew(p, QPointF(hood.left() + 34, hood.bottom() - 6), 3.5);
  p.setFont(pixelFont(7, true));
  p.setPen(QColor(0xb0, 0xb4, 0xba));
  p.drawText(QRectF(hood.left() + 3, hood.top(), 26, hood.height()), Qt::AlignCenter, QStringLiteral("COM"));
}

// The control points make the cable leave `from` straight down and reach `to` level from the left.
// The same curve is then stroked three times: a wide faint shadow, the body 9 wide and a thin
// highlight.
void paintCable(QPainter& p, const QPointF& from, const QPointF& to) {
  QPainterPath cable(from);
  cable.cubicTo(from + QPointF(0, 60), to + QPointF(-120, 0), to);
  // Without this, drawPath would also fill the area between the curve and the line joining its
  // ends.
  p.setBrush(Qt::NoBrush);
  p.setPen(QPen(QColor(0, 0, 0, 40), 14, Qt::SolidLine, Qt::RoundCap));
  p.drawPath(cable.translated(4, 7));
  p.setPen(QPen(QColor(0x1b, 0x1c, 0x1f), 9, Qt::SolidLine, Qt::RoundCap));
  p.drawPath(cable);
  p.setPen(QPen(QColor(0x6a, 0x6e, 0x75), 2, Qt::SolidLine, Qt::RoundCap));
  p.drawPath(cable.translated(-1.5, -1.5));
}

// The keys are drawn where the layout puts the marker: offset + the marker's origin on the picture.
constexpr QPoint kKeyFieldOrigin{layouts::kMarkerLeft - layouts::kPictureLeft, layouts::kMarkerTop - layouts::kPictureTop};

}  // namespace

QPixmap frontView() {
  QPixmap pixmap = transparentPixmap(kFrontViewSize);
  QPainter p(&pixmap);
  paintFront(p);
  return pixmap;
}

// Painted from back to front, each part covering what lies behind it: backdrop, cable and plug,
// shadow, side of the case, front, lit LEDs and the reflection. The order is what gives the
// picture its depth.
QPixmap devicePhoto(QSize area) {
  QPixmap pixmap(area);
  QPainter p(&pixmap);
  p.setRenderHint(QPainter::Antialiasing);
  const QRectF all(QPointF(0, 0), QSizeF(area));

  // Studio backdrop: a light sweep with a spot of light behind the device.
  QLinearGradient sweep(all.topLeft(), all.bottomLeft());
  sweep.setColorAt(0.0, QColor(0xf6, 0xf7, 0xf8));
  sweep.setColorAt(0.7, QColor(0xe2, 0xe5, 0xe9));
  sweep.setColorAt(1.0, QColor(0xcf, 0xd3, 0xd8));
  p.fillRect(all, sweep);
  QRadialGradient spot(QPointF(area.width() * 0.42, area.height() * 0.38), area.height() * 0.6);
  spot.setColorAt(0.0, QColor(255, 255, 255, 200));
  spot.setColorAt(1.0, QColor(255, 255, 255, 0));
  p.fillRect(all, spot);

  // Leaves 70 pixels of height free and stops growing at 1.25. A height of 500 gives 430 / 353,
  // about 1.22; the limit is reached from a height of about 511. The area must be higher than 70
  // for the scale to be positive.
  const qreal scale = std::min(1.25, (area.height() - 70.0) / kFrontViewSize.height());
  const QSizeF device(kFrontViewSize.width() * scale, kFrontViewSize.height() * scale);
  // The device stands 70 left of the middle to make room for the plug, and 12 above it. Rounding
  // puts its corner on a whole pixel.
  const QPointF origin(std::round(area.width() * 0.5 - device.width() * 0.5 - 70),
                       std::round((area.height() - device.height()) * 0.5 - 12));
  const QRectF front(origin, device);

  // The cable starts 4 above the lower edge, and the case painted later hides its end.
  const QPointF cableStart(front.center().x(), front.bottom() - 4);
  const QPointF plug(front.right() + 150, front.bottom() + 6);
  paintCable(p, cableStart, plug);
  paintConnector(p, plug);

  // Shadow on the wall, then the depth of the case, then the front.
  paintSoftShadow(p, front.translated(16, 14), 10 * scale, 14);
  // The front covers all but a strip of this shape at the right and below, which is seen as the
  // thickness of the case.
  const QRectF side = front.translated(9, 5);
  const QLinearGradient sideShade = linearShade(side.topLeft(), side.topRight(),
                                                QColor(0x0b, 0x0c, 0x0d), QColor(0x2e, 0x30, 0x34));
  p.setPen(QPen(kCaseEdge, 1.0));
  p.setBrush(sideShade);
  p.drawRoundedRect(side, 10 * scale, 10 * scale);

  // Within this block the painter works in front view coordinates, which both paintFront and
  // paintLitLed expect. The LEDs follow the front, as it paints the dark windows; the reflection
  // after the restore is in picture coordinates again.
  p.save();
  p.translate(origin);
  p.scale(scale, scale);
  paintFront(p);
  // The device is powered: the status LED is green and key 1's LED is lit.
  paintLitLed(p, kLedWindowCount - 1, QColor(0x39, 0xe0, 0x4a));
  paintLitLed(p, 0, QColor(0xff, 0x3b, 0x2a));
  p.restore();

  // A broad glossy reflection across the upper part of the case.
  QPainterPath bodyPath;
  bodyPath.addRoundedRect(front, 9 * scale, 9 * scale);
  QLinearGradient gloss(front.topLeft(), QPointF(front.right(), front.top() + front.height() * 0.45));
  gloss.setColorAt(0.0, QColor(255, 255, 255, 55));
  // The stops at 0.5 and 0.51 lie so close that the reflection breaks off along a sharp slanting
  // line, as on glossy plastic.
  gloss.setColorAt(0.5, QColor(255, 255, 255, 12));
  gloss.setColorAt(0.51, QColor(255, 255, 255, 0));
  p.setPen(Qt::NoPen);
  p.setBrush(gloss);
  p.drawPath(bodyPath);
  return pixmap;
}

// The card and the "DI" label are the same for each mode; the switch adds the wiring. Within a
// case the wires come before the terminals, whose filled circles cover the wire ends.
QPixmap contactDiagram(ContactMode mode) {
  QPixmap pixmap = transparentPixmap(kContactDiagramSize);
  QPainter p(&pixmap);
  p.setRenderHint(QPainter::Antialiasing);
  const QRectF card(0.5, 0.5, kContactDiagramSize.width() - 1.0, kContactDiagramSize.height() - 1.0);
  p.setPen(QPen(QColor(0x8e, 0x94, 0x9b), 1.0));
  p.setBrush(QColor(0xfd, 0xfd, 0xfb));
  p.drawRoundedRect(card, 3, 3);

  p.setFont(pixelFont(8, true));
  p.setPen(QColor(0x1f, 0x4e, 0x8c));
  p.drawText(QRectF(2, 0, 14, 21), Qt::AlignCenter, QStringLiteral("DI"));

  const QPen wire(QColor(0x22, 0x24, 0x28), 1.2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
  const auto terminal = [&p](QPointF at) {
    p.setPen(QPen(QColor(0x22, 0x24, 0x28), 1.0));
    p.setBrush(QColor(0xfd, 0xfd, 0xfb));
    p.drawEllipse(at, 1.8, 1.8);
  };
  // The wire from `from` to `end` goes to earth: a stub rises from its end to the earth bars.
  const auto wireToEarth = [&p, &wire](QPointF from, QPointF end) {
    p.setPen(wire);
    p.drawLine(from, end);
    // The earth bars get shorter downwards: 8, 5.2 and 2.4 units wide.
    p.drawLine(end, end - QPointF(0, 7));
    p.drawLine(end + QPointF(-4, -4), end + QPointF(4, -4));
    p.drawLine(end + QPointF(-2.6, -2), end + QPointF(2.6, -2));
    p.drawLine(end + QPointF(-1.2, 0), end + QPointF(1.2, 0));
  };

  // The first lines of each case rely on this pen. The terminal helper replaces it, so a wire
  // drawn after a terminal needs the pen set again, as wireToEarth does for itself.
  p.setPen(wire);
  switch (mode) {
    case ContactMode::Contact: {
      // A momentary push-button: two contacts bridged while the plunger is pressed.
      p.drawLine(QPointF(18, 14), QPointF(32, 14));
      p.drawLine(QPointF(29, 9), QPointF(53, 9));
      p.drawLine(QPointF(41, 9), QPointF(41, 3.5));
      p.drawLine(QPointF(37, 3.5), QPointF(45, 3.5));
      wireToEarth(QPointF(50, 14), QPointF(68, 14));
      terminal(QPointF(32, 14));
      terminal(QPointF(50, 14));
      break;
    }
    case ContactMode::ForwardReverse: {
      // A change-over contact: the common input goes to one of two outputs.
      p.drawLine(QPointF(18, 10.5), QPointF(30, 10.5));
      // The blade leans towards the upper output and stops just short of both terminals.
      p.drawLine(QPointF(31.5, 10.5), QPointF(49, 5.5));
      p.drawLine(QPointF(51, 5), QPointF(74, 5));
      p.drawLine(QPointF(51, 16), QPointF(74, 16));
      terminal(QPointF(30, 10.5));
      terminal(QPointF(51, 5));
      terminal(QPointF(51, 16));
      p.setPen(QPen(QColor(0xc0, 0x39, 0x2b), 1.0));
      p.setBrush(Qt::NoBrush);
      // Qt counts arc angles in sixteenths of a degree, anticlockwise when positive. Starting at
      // the top and turning -180 degrees draws the right half of the circle, from (59, 6.5) to
      // (59, 14.5); the next two lines put an arrow stroke at each end.
      p.drawArc(QRectF(55, 6.5, 8, 8), 90 * 16, -180 * 16);
      p.drawLine(QPointF(59, 14.5), QPointF(61, 13));
      p.drawLine(QPointF(59, 6.5), QPointF(61, 8));
      break;
    }
    case ContactMode::Switch: {
      // A latching toggle: the blade stays where it was put.
      p.drawLine(QPointF(18, 14), QPointF(32, 14));
      // The blade ends in the air at (48, 4.5), away from the terminal at (52, 14), so the switch
      // is shown open.
      p.drawLine(QPointF(33, 13.2), QPointF(48, 4.5));
      wireToEarth(QPointF(52, 14), QPointF(68, 14));
      terminal(QPointF(32, 14));
      terminal(QPointF(52, 14));
      p.setBrush(QColor(0x22, 0x24, 0x28));
      p.drawEllipse(QPointF(48.5, 4.2), 1.6, 1.6);
      p.setPen(QPen(QColor(0x22, 0x24, 0x28), 0.9, Qt::DashLine));
      p.drawLine(QPointF(40, 9), QPointF(40, 17.5));
      p.setPen(QPen(QColor(0x22, 0x24, 0x28), 1.0));
      p.drawLine(QPointF(38, 17.5), QPointF(42, 17.5));
      break;
    }
  }
  return pixmap;
}

QPixmap keyMarker() {
  QPixmap pixmap = transparentPixmap(kKeyMarkerSize);
  QPainter p(&pixmap);
  p.setRenderHint(QPainter::Antialiasing);
  // The inset is half the width of the 3-unit pen, so the whole outline stays inside the picture.
  // The fill is mostly transparent and leaves the key's legend readable.
  const QRectF frame = QRectF(QPointF(0, 0), QSizeF(kKeyMarkerSize)).adjusted(1.5, 1.5, -1.5, -1.5);
  p.setPen(QPen(QColor(0xff, 0x7a, 0x00, 235), 3.0));
  p.setBrush(QColor(0xff, 0xc0, 0x40, 45));
  p.drawRoundedRect(frame, 5, 5);
  p.setPen(QPen(QColor(255, 255, 255, 170), 1.0));
  p.setBrush(Qt::NoBrush);
  p.drawRoundedRect(frame.adjusted(2.5, 2.5, -2.5, -2.5), 3, 3);
  return pixmap;
}

// Cut from the front view's upper left, so a change to paintFront shows here as well.
QPixmap corner() {
  return frontView().copy(QRect(QPoint(0, 0), kCornerSize));
}

QPixmap keypad(int keys) {
  const auto layout = layouts::layoutFor(keys);
  QPixmap pixmap = transparentPixmap(kKeypadSize);
  // A number of keys without a layout gives a fully transparent picture of the usual size, not a
  // null one.
  if (!layout) return pixmap;
  QPainter p(&pixmap);
  p.setRenderHint(QPainter::Antialiasing);
  p.setRenderHint(QPainter::TextAntialiasing);
  const QRectF body(20.5, 14.5, 152, 262);
  paintHousing(p, body);
  paintScrew(p, QPointF(body.center().x(), body.top() + 15), 4.5);
  paintScrew(p, QPointF(body.center().x(), body.bottom() - 15), 4.5);
  p.setFont(pixelFont(13, true));
  p.setPen(kPrint);
  p.drawText(QRectF(body.left() + 12, body.top() + 28, 60, 18), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("KSV"));
  p.setFont(pixelFont(7));
  p.setPen(kPrintDim);
  p.drawText(QRectF(body.right() - 72, body.top() + 28, 60, 18), Qt::AlignRight | Qt::AlignVCenter,
             QStringLiteral("%1 KEYS").arg(keys));
  for (int k = 0; k < layout->keys; ++k) {
    // The drawn key and the marker laid over it come from the same layout values, so they stay
    // aligned when a layout changes.
    const QPoint at = kKeyFieldOrigin + QPoint(layout->x[k], layout->y[k]);
    // Each key is 5 units smaller than its marker both ways, which lets the marker's frame show
    // around it. The label window therefore appears from a marker width above 65.
    const QRectF key = QRectF(QRect(at, QSize(layout->markerWidth, layout->markerHeight))).adjusted(2.5, 2.5, -2.5, -2.5);
    paintKey(p, key, QString::number(k + 1), key.width() > 60);
  }
  return pixmap;
}

namespace {

// The keyboard picker's colours: light keys on a dark plate.
const QColor kKeyboardBackground(58, 60, 64);
const QColor kKeyFace(232, 232, 226);
const QColor kKeyLight(255, 255, 255);
const QColor kKeyShadow(140, 140, 136);
const QColor kKeyLabel(20, 20, 20);

// A raised key filling exactly `area`: light top and left edges, shaded bottom and right edges.
void drawKey(QPainter& painter, const QRect& area, const QString& caption) {
  painter.fillRect(area, kKeyFace);
  painter.setPen(kKeyLight);
  painter.drawLine(area.topLeft(), area.topRight());
  painter.drawLine(area.topLeft(), area.bottomLeft());
  // The shaded edges come after the light ones and so take the two shared corners, lower left and
  // upper right. QRect's corner points are its last inside pixels, which keeps the lines within
  // the area.
  painter.setPen(kKeyShadow);
  painter.drawLine(area.bottomLeft(), area.bottomRight());
  painter.drawLine(area.topRight(), area.bottomRight());
  painter.setPen(kKeyLabel);
  painter.drawText(area.adjusted(1, 1, -1, -1), Qt::AlignCenter, caption);
}

}  // namespace

// Each key is placed by its own left and right and by the top and bottom of its row, from the
// picker's table; lowerCase changes only the captions.
QPixmap keyboard(bool lowerCase) {
  QImage image(picker::kPictureWidth, picker::kPictureHeight, QImage::Format_RGB32);
  image.fill(kKeyboardBackground);
  QPainter painter(&image);
  QFont font(QStringLiteral("MS Sans Serif"));
  font.setPixelSize(10);
  painter.setFont(font);
  for (const picker::PickerKey& key : picker::keys()) {
    const picker::KeyRow& row = picker::kRows[static_cast<std::size_t>(key.row)];
    // A QRect made from two corners includes both: left 10 and right 29 give a key 20 pixels wide.
    const QRect area(QPoint(key.left, row.top), QPoint(key.right, row.bottom));
    const std::string_view caption = picker::captionFor(key, lowerCase);
    // A string_view need not end in a zero byte, so its length is passed along.
    drawKey(painter, area, QString::fromUtf8(caption.data(), static_cast<qsizetype>(caption.size())));
  }
  // Painting has to be finished before the image is converted.
  painter.end();
  return QPixmap::fromImage(image);
}

QPixmap caseToggle() {
  QImage image(kCaseToggleWidth, kCaseToggleHeight, QImage::Format_RGB32);
  image.fill(kKeyboardBackground);
  QPainter painter(&image);
  QFont font(QStringLiteral("MS Sans Serif"));
  font.setPixelSize(11);
  font.setBold(true);
  painter.setFont(font);
  drawKey(painter, image.rect(), QStringLiteral("Aa"));
  painter.end();
  return QPixmap::fromImage(image);
}

// Everything is laid out on a grid of 64 x 64 and scaled to the wanted size. At 16 the factor is
// 0.25, so a key of 28 x 8 comes out as 7 x 2 pixels.
QPixmap applicationIcon(int size) {
  QPixmap pixmap = transparentPixmap(QSize(size, size));
  QPainter p(&pixmap);
  p.setRenderHint(QPainter::Antialiasing);
  p.scale(size / 64.0, size / 64.0);
  const QRectF body(12.5, 2.5, 39, 59);
  const QLinearGradient caseShade = linearShade(body.topLeft(), body.bottomRight(), kCaseTop, kCaseBottom);
  p.setPen(QPen(kCaseEdge, 1.5));
  p.setBrush(caseShade);
  p.drawRoundedRect(body, 7, 7);
  QRadialGradient led(QPointF(40, 10), 4);
  led.setColorAt(0.0, QColor(0xb8, 0xff, 0xa8));
  led.setColorAt(1.0, QColor(0x1e, 0xa0, 0x2a));
  p.setPen(Qt::NoPen);
  p.setBrush(led);
  p.drawEllipse(QPointF(40, 10), 3.5, 3.5);
  p.fillRect(QRectF(18, 8.5, 12, 3), kBrandRed);
  // The keys start at 17, 27.5, 38 and 48.5; the last ends at 56.5, inside the case, whose lower
  // edge is at 61.5.
  for (int k = 0; k < 4; ++k) {
    const QRectF key(18, 17 + 10.5 * k, 28, 8);
    const QLinearGradient cap = linearShade(key.topLeft(), key.bottomLeft(),
                                            QColor(0xf0, 0xf1, 0xf3), QColor(0xa4, 0xa8, 0xae));
    p.setPen(QPen(QColor(0x50, 0x53, 0x58), 0.8));
    p.setBrush(cap);
    p.drawRoundedRect(key, 2, 2);
  }
  p.end();
  return pixmap;
}

// The array is static, so the returned span stays valid after the call. Nothing is drawn until a
// caller runs an entry's draw(); the name becomes the file name, as in front-view.png. Functions
// with parameters are wrapped in lambdas that fix the arguments. The contact diagrams are called
// with `drawing::` because the ContactMode argument would otherwise also bring in the function of
// the same name in kpx::pictures.
std::span<const StoredPicture> storedPictures() {
  static constexpr StoredPicture kPictures[] = {
      {"device-photo", [] { return devicePhoto(kDevicePhotoSize); }},
      {"front-view", frontView},
      {"contact-contact", [] { return drawing::contactDiagram(ContactMode::Contact); }},
      {"contact-forward-reverse", [] { return drawing::contactDiagram(ContactMode::ForwardReverse); }},
      {"contact-switch", [] { return drawing::contactDiagram(ContactMode::Switch); }},
      {"key-marker", keyMarker},
      {"corner", corner},
      {"keypad-3", [] { return keypad(3); }},
      {"keypad-6", [] { return keypad(6); }},
      {"keypad-8", [] { return keypad(8); }},
      {"keypad-9", [] { return keypad(9); }},
      {"keypad-12", [] { return keypad(12); }},
      {"keyboard-upper", [] { return keyboard(false); }},
      {"keyboard-lower", [] { return keyboard(true); }},
      {"case-toggle", caseToggle},
      {"icon-16", [] { return applicationIcon(16); }},
      {"icon-24", [] { return applicationIcon(24); }},
      {"icon-32", [] { return applicationIcon(32); }},
      {"icon-48", [] { return applicationIcon(48); }},
      {"icon-64", [] { return applicationIcon(64); }},
      {"icon-128", [] { return applicationIcon(128); }},
  };
  return kPictures;
}

}  // namespace kpx::pictures::drawing

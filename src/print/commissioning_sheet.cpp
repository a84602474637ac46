// Builds the commissioning sheet as a rich-text document and paints it page by page.
#include "print/commissioning_sheet.h"

#include <QFileInfo>
#include <QFontDatabase>
#include <QImage>
#include <QPageLayout>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPdfWriter>
#include <QAbstractTextDocumentLayout>
#include <QTextDocument>
#include <QUrl>

#include <array>
#include <vector>

#include "document/advanced_settings.h"
#include "document/cell_rules.h"
#include "document/cp950.h"
#include "document/entry_texts.h"

namespace kpx::print {
namespace {

constexpr double kBodyPointSize = 7.5;
constexpr double kHeaderPointSize = 8.5;
constexpr double kMarginMm = 10.0;
constexpr double kKeypadWidthMm = 65.0;
// Image sizes in the document are given in screen pixels; the layout scales them to the device.
constexpr double kDocumentDpi = 96.0;
constexpr int kPdfResolution = 300;
constexpr int kKeypadImageSize = 900;  // pixels of the drawn front, square
constexpr int kAreaSpan = 256;         // key areas are given in 0..255 device units
const QUrl kKeypadImage(QStringLiteral("kpx-sheet://keypad.png"));

// Fonts that hold the Chinese characters of names and captions; the first one installed is used,
// and the PDF embeds what it draws.
QString cjkFamily() {
  const QStringList families = QFontDatabase::families();
  for (const char* wanted : {"WenQuanYi Zen Hei", "Noto Sans CJK TC", "Noto Sans TC", "AR PL UMing TW", "Droid Sans Fallback"})
    if (families.contains(QString::fromLatin1(wanted))) return QString::fromLatin1(wanted);
  return {};
}

QFont sheetFont(double pointSize) {
  QFont font;
  if (const QString family = cjkFamily(); !family.isEmpty()) font.setFamily(family);
  font.setPointSizeF(pointSize);
  return font;
}

QString esc(const QString& text) { return text.toHtmlEscaped(); }

QString entryName(ConstRecordSpan r) { return QString::fromStdString(text::fromCp950(recordName(r))); }

QString byteOrNone(std::uint8_t value) {
  return value == kEmptyByte ? QStringLiteral("—") : QString::number(value);
}

// A byte string behind its count cell, as hex, with its ASCII form below when a byte is printable.
QString bytesCell(ConstRecordSpan r, int countCell, int cap) {
  const std::uint8_t count = r[cell::byteOffset(countCell)];
  const int n = count == kEmptyByte ? 0 : std::min<int>(count, cap);
  if (n == 0) return QStringLiteral("—");
  QStringList hex;
  QString ascii;
  bool printable = false;
  for (int i = 0; i < n; ++i) {
    const std::uint8_t b = r[cell::byteOffset(countCell + 1 + i)];
    hex << QString::fromStdString(cells::hexByte(b));
    const bool shows = b >= 0x20 && b < 0x7F;
    printable = printable || shows;
    ascii += shows ? QChar(b) : QChar(u'·');
  }
  QString html = esc(hex.join(u' '));
  if (printable) html += QStringLiteral("<br/><span style=\"color:#405080\">“%1”</span>").arg(esc(ascii));
  return html;
}

QString optionText(ConstRecordSpan r) {
  switch (r[rec::kCheckOption]) {
    case 0: return QStringLiteral("—");
    case 1: return QStringLiteral("TX 16");
    case 2: return QStringLiteral("TX 32");
    case 3: return QStringLiteral("RX / UP");
    case 4: return QStringLiteral("讀取值 + %1").arg(byteOrNone(r[rec::kReadValue]));
    case 5: return QStringLiteral("讀取值 - %1").arg(byteOrNone(r[rec::kReadValue]));
    default: return QStringLiteral("? (%1)").arg(r[rec::kCheckOption]);
  }
}

QString serialFormatCell(std::uint8_t format) {
  if (format == kEmptyByte) return QStringLiteral("—");
  const SerialFormatText t = serialFormatText(format);
  const QChar parity = t.parity == "odd" ? u'O' : t.parity == "even" ? u'E' : u'N';
  return QStringLiteral("%1 %2%3%4")
      .arg(t.baud.empty() ? QStringLiteral("?") : QString::fromStdString(t.baud))
      .arg(t.dataBits)
      .arg(parity)
      .arg(t.stopBits);
}

QString listItem(std::int32_t index, std::initializer_list<const char*> items) {
  if (index < 0 || index >= static_cast<std::int32_t>(items.size())) return QStringLiteral("—");
  return QString::fromUtf8(*(items.begin() + index));
}

QString choice(std::uint8_t value, std::initializer_list<const char*> items) {
  if (value >= items.size()) return QStringLiteral("? (%1)").arg(value);
  return QString::fromUtf8(*(items.begin() + value));
}

QString ledUnitText(ConstRecordSpan d, std::size_t unit) {
  const std::size_t at = dev::ledUnitOffset(unit);
  const std::uint8_t model = d[at + dev::kLedModel];
  if (model == kEmptyByte) return QStringLiteral("無");
  const int item = advanced::modelItemOfCode(model);  // 1..6 for the models of the list
  const QString name = item >= 1 && item <= static_cast<int>(advanced::kLedModels.size())
                           ? QString::fromLatin1(advanced::kLedModels[static_cast<std::size_t>(item - 1)].data(),
                                                 static_cast<qsizetype>(advanced::kLedModels[static_cast<std::size_t>(item - 1)].size()))
                           : QStringLiteral("? (%1)").arg(QString::fromStdString(cells::hexByte(model)));
  const std::uint16_t mask = static_cast<std::uint16_t>(d[at + dev::kLedLoopHigh] << 8 | d[at + dev::kLedLoopLow]);
  QStringList loops;
  if (mask != 0xFFFF)
    for (std::size_t i = 0; i < advanced::kLoopMasks.size(); ++i)
      if (mask & advanced::kLoopMasks[i]) loops << QString::number(i + 1);
  return QStringLiteral("%1, ID %2, 迴路 %3")
      .arg(name, byteOrNone(d[at + dev::kLedId]), loops.isEmpty() ? QStringLiteral("—") : loops.join(u','));
}

struct KeyArea {
  int x1, y1, x2, y2;
};

// The key areas of the layout in use, in key order; empty when no layout is in use.
std::vector<KeyArea> keyAreas(ConstRecordSpan d) {
  std::vector<KeyArea> areas;
  for (std::size_t k = 0; k < dev::kKeyAreaGroups; ++k) {
    const std::size_t at = dev::kKeyAreas + dev::kKeyAreaGroupSize * k;
    if (d[at] == kEmptyByte && d[at + 1] == kEmptyByte && d[at + 2] == kEmptyByte && d[at + 3] == kEmptyByte) break;
    areas.push_back({d[at], d[at + 1], d[at + 2], d[at + 3]});
  }
  return areas;
}

// The keypad's front: each key's area (device units, y growing upward) with its number and the
// name of the entry it runs.
QImage keypadImage(const KeyTable& table, const std::vector<KeyArea>& areas) {
  QImage image(kKeypadImageSize, kKeypadImageSize, QImage::Format_RGB32);
  image.fill(Qt::white);
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing);
  const double unit = double(kKeypadImageSize) / kAreaSpan;
  p.setPen(QPen(QColor(60, 60, 60), 6));
  p.setBrush(QColor(236, 236, 236));
  p.drawRoundedRect(QRectF(8, 8, kKeypadImageSize - 16, kKeypadImageSize - 16), 40, 40);
  QFont font = sheetFont(10);
  font.setPixelSize(40);
  for (std::size_t k = 0; k < areas.size(); ++k) {
    const KeyArea& a = areas[k];
    const QRectF key(std::min(a.x1, a.x2) * unit, (kAreaSpan - std::max(a.y1, a.y2)) * unit,
                     (std::abs(a.x2 - a.x1) + 1) * unit, (std::abs(a.y2 - a.y1) + 1) * unit);
    p.setPen(QPen(QColor(40, 40, 40), 4));
    p.setBrush(Qt::white);
    p.drawRoundedRect(key, 12, 12);
    const auto record = table.record(k);
    const QString name = table.inUse(k) ? entryName(record) : QStringLiteral("—");
    p.setFont(font);
    p.setPen(Qt::black);
    p.drawText(key.adjusted(6, 4, -6, -4), Qt::AlignCenter | Qt::TextWordWrap,
               QStringLiteral("%1\n%2").arg(k + 1).arg(name));
  }
  return image;
}

QString row(const QString& label, const QString& value) {
  return QStringLiteral("<tr><td width=\"25%\" style=\"color:#404040\">%1</td><td>%2</td></tr>").arg(esc(label), value);
}

QString settingsHtml(const SheetInput& in) {
  const auto d = in.table.deviceSettings();
  const std::string identity(reinterpret_cast<const char*>(d.data() + dev::kDeviceIdentity), dev::kIdentityLength);
  QString html = QStringLiteral("<table width=\"100%\" cellspacing=\"0\" cellpadding=\"2\">");
  html += row(QStringLiteral("型號"), esc(QStringLiteral("KSV R-7B52K (%1)").arg(entryName(d))));
  html += row(QStringLiteral("設備識別"), esc(QString::fromLatin1(identity.data(), static_cast<qsizetype>(identity.size()))));
  html += row(QStringLiteral("ID"), d[dev::kIdSetting] == kEmptyByte ? QStringLiteral("無") : QString::number(d[dev::kIdSetting]));
  html += row(QStringLiteral("按鍵鎖定"), choice(d[dev::kLockSetting], {"關閉", "啟動"}));
  html += row(QStringLiteral("DI 模式"), choice(d[dev::kJointSetting], {"接觸式", "正反式", "開關式"}));
  html += row(QStringLiteral("LED 功能"), choice(d[dev::kLedFunction], {"關閉", "啟動"}));
  html += row(QStringLiteral("LED 顯示"), choice(d[dev::kLedDisplay], {"同步燈", "反向燈"}));
  for (std::size_t u = 0; u < dev::kLedUnitCount; ++u)
    html += row(QStringLiteral("LED 單元 %1").arg(u + 1), esc(ledUnitText(d, u)));
  const auto& b = in.block;
  html += row(QStringLiteral("傳輸設定"),
              esc(QStringLiteral("鮑率 %1, 檢查 %2, 資料 %3, 停止 %4")
                      .arg(listItem(b.baudIndex, {"1200", "1800", "2400", "4800", "7200", "9600", "14400", "19200", "38400"}),
                           listItem(b.parityIndex, {"無 (None)", "奇數 (Odd)", "偶數 (Even)"}),
                           listItem(b.dataBitsIndex, {"8 bits", "7 bits"}), listItem(b.stopBitsIndex, {"2 bits", "1 bit"}))));
  html += row(QStringLiteral("1 ON / OFF / 2 ON"),
              QStringLiteral("%1 / %2 / %3").arg(b.onValue1).arg(b.offValue).arg(b.onValue2));
  html += row(QStringLiteral("進階檔"), in.advancedFlag == 1 ? QStringLiteral("是") : QStringLiteral("否"));
  return html + QStringLiteral("</table>");
}

QString entriesHtml(const KeyTable& table) {
  static const char* const kHeads[] = {"編號", "名稱",   "TX",     "RX1",  "RX2", "發射方式",
                                       "格式", "繼電器", "選項", "連結 RX1/RX2", "排程 時間/連結", "延遲 時間/連結"};
  QString html = QStringLiteral(
      "<table width=\"100%\" border=\"1\" cellspacing=\"0\" cellpadding=\"3\" style=\"border-collapse:collapse\">"
      "<thead><tr style=\"background-color:#e0e4ec\">");
  for (const char* head : kHeads) html += QStringLiteral("<th align=\"left\">%1</th>").arg(QString::fromUtf8(head));
  html += QStringLiteral("</tr></thead><tbody>");
  int rows = 0;
  for (std::size_t i = 0; i < kEntryCount; ++i) {
    if (!table.inUse(i)) continue;
    ++rows;
    const auto r = table.record(i);
    const auto at = [&](int cell) { return byteOrNone(r[cell::byteOffset(cell)]); };
    const QString sendMode = QString::fromStdString(sendModeText(r[rec::kSendMode]));
    const QString relay = QString::fromStdString(relayText(r[rec::kRelayMode]));
    html += QStringLiteral("<tr>");
    for (const QString& cellHtml :
         {QString::number(i + 1), esc(entryName(r)), bytesCell(r, cell::kTxCount, cell::kTxMaxBytes),
          bytesCell(r, cell::kRx1Count, cell::kRxMaxBytes), bytesCell(r, cell::kRx2Count, cell::kRxMaxBytes),
          esc(sendMode.isEmpty() ? QStringLiteral("? (%1)").arg(r[rec::kSendMode]) : sendMode),
          esc(serialFormatCell(r[rec::kSerialFormat])),
          esc(relay.isEmpty() ? QStringLiteral("? (%1)").arg(r[rec::kRelayMode]) : relay), esc(optionText(r)),
          at(cell::kRx1Link) + QStringLiteral(" / ") + at(cell::kRx2Link),
          at(cell::kScheduleTime) + QStringLiteral(" / ") + at(cell::kScheduleLink),
          at(cell::kDelayTime) + QStringLiteral(" / ") + at(cell::kDelayLink)})
      html += QStringLiteral("<td>%1</td>").arg(cellHtml);
    html += QStringLiteral("</tr>");
  }
  if (rows == 0) html += QStringLiteral("<tr><td colspan=\"12\">（沒有使用中的項目）</td></tr>");
  return html + QStringLiteral("</tbody></table>");
}

double headerHeight(const QPagedPaintDevice& device) {
  return 2 * kHeaderPointSize * 1.6 * device.logicalDpiY() / 72.0;
}

}  // namespace

QString sheetHeaderText(const SheetInput& in) {
  const QString model = entryName(in.table.deviceSettings());
  return QStringLiteral("KSV R-7B52K 設定表　檔案：%1　型號：%2　日期：%3")
      .arg(in.fileName, model.isEmpty() ? QStringLiteral("R-7B52K") : model,
           in.date.toString(QStringLiteral("yyyy-MM-dd HH:mm")));
}

std::unique_ptr<QTextDocument> sheetDocument(const SheetInput& in, QPagedPaintDevice& device) {
  auto doc = std::make_unique<QTextDocument>();
  doc->documentLayout()->setPaintDevice(&device);
  doc->setDefaultFont(sheetFont(kBodyPointSize));
  doc->setDocumentMargin(0);
  const QRectF page = device.pageLayout().paintRectPixels(device.logicalDpiX());
  doc->setPageSize(QSizeF(page.width(), page.height() - headerHeight(device)));

  QString html = QStringLiteral("<h3>設備設定</h3>");
  const auto areas = keyAreas(in.table.deviceSettings());
  if (!areas.empty()) {
    doc->addResource(QTextDocument::ImageResource, kKeypadImage, keypadImage(in.table, areas));
    const int width = static_cast<int>(kKeypadWidthMm / 25.4 * kDocumentDpi);
    html += QStringLiteral("<table width=\"100%\" cellspacing=\"0\" cellpadding=\"0\"><tr><td valign=\"top\">%1</td>"
                           "<td width=\"20\"></td><td valign=\"top\" width=\"45%\"><b>按鍵配置（%2 鍵）</b><br/>"
                           "<img src=\"%3\" width=\"%4\" height=\"%4\"/></td></tr></table>")
                .arg(settingsHtml(in))
                .arg(areas.size())
                .arg(kKeypadImage.toString())
                .arg(width);
  } else {
    html += settingsHtml(in);
  }
  html += QStringLiteral("<h3>使用中的項目</h3>") + entriesHtml(in.table);
  doc->setHtml(html);
  return doc;
}

int paintSheet(const SheetInput& in, QPagedPaintDevice& device) {
  const std::unique_ptr<QTextDocument> doc = sheetDocument(in, device);
  QPainter painter;
  if (!painter.begin(&device)) return 0;
  const QRectF page = device.pageLayout().paintRectPixels(device.logicalDpiX());
  const double header = headerHeight(device);
  const double body = doc->pageSize().height();
  const int pages = doc->pageCount();
  const QString title = sheetHeaderText(in);
  for (int p = 0; p < pages; ++p) {
    if (p > 0) device.newPage();
    painter.save();
    painter.setFont(sheetFont(kHeaderPointSize));
    painter.setPen(Qt::black);
    const QRectF line(0, 0, page.width(), header * 0.7);
    painter.drawText(line, Qt::AlignLeft | Qt::AlignVCenter, title);
    painter.drawText(line, Qt::AlignRight | Qt::AlignVCenter, QStringLiteral("第 %1 / %2 頁").arg(p + 1).arg(pages));
    painter.drawLine(QPointF(0, header * 0.75), QPointF(page.width(), header * 0.75));
    painter.translate(0, header - p * body);
    doc->drawContents(&painter, QRectF(0, p * body, page.width(), body));
    painter.restore();
  }
  painter.end();
  return pages;
}

bool writeSheetPdf(const SheetInput& in, const QString& path, QPageSize::PageSizeId size, QString& error) {
  QPdfWriter writer(path);
  writer.setResolution(kPdfResolution);
  writer.setTitle(QStringLiteral("KSV R-7B52K 設定表 %1").arg(in.fileName));
  writer.setCreator(QStringLiteral("KSV R-7B52K Editor"));
  writer.setPageLayout(QPageLayout(QPageSize(size), QPageLayout::Landscape,
                                   QMarginsF(kMarginMm, kMarginMm, kMarginMm, kMarginMm), QPageLayout::Millimeter));
  if (paintSheet(in, writer) == 0) {
    error = QStringLiteral("無法寫入 PDF 檔案「%1」").arg(path);
    return false;
  }
  return true;
}

}  // namespace kpx::print

// Builds the commissioning sheet as a rich-text document and paints it page by page.
#include "print/commissioning_sheet.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QFontDatabase>
#include <QImage>
#include <QPageLayout>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPdfWriter>
#include <QRawFont>
#include <QAbstractTextDocumentLayout>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>
#include <QTextTable>
#include <QUrl>

#include <array>
#include <cmath>
#include <optional>
#include <span>
#include <set>
#include <vector>

#include "document/cell_rules.h"
#include "document/cp950.h"
#include "document/entry_fields.h"
#include "document/entry_texts.h"
#include "document/output_file.h"
#include "protocol/test_send.h"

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

// Characters of the sheet's own labels that a font must draw for the sheet to be readable.
const QString kChineseSample = QStringLiteral("設定表檔案列印日期編號名稱發射方式繼電器連結排程延遲測試備註簽名");

// Fonts that hold the Chinese characters of names and captions; the first one installed is used,
// else any family that says it writes Traditional Chinese, and the PDF embeds what it draws.
QString cjkFamily() {
  const QStringList families = QFontDatabase::families();
  for (const char* wanted : {"WenQuanYi Zen Hei", "Noto Sans CJK TC", "Noto Sans TC", "AR PL UMing TW", "Droid Sans Fallback"})
    if (families.contains(QString::fromLatin1(wanted))) return QString::fromLatin1(wanted);
  const QStringList chinese = QFontDatabase::families(QFontDatabase::TraditionalChinese);
  return chinese.isEmpty() ? QString() : chinese.first();
}

QFont sheetFont(double pointSize) {
  QFont font;
  if (const QString family = cjkFamily(); !family.isEmpty()) font.setFamily(family);
  font.setPointSizeF(pointSize);
  return font;
}

QString esc(const QString& text) { return text.toHtmlEscaped(); }

// The sheet's own words (captions, headings, legend, sign-off) in the chosen language; a text from
// a table marked with QT_TRANSLATE_NOOP("CommissioningSheet", ...). Names, bytes, numbers, the file
// name, the model tag and the fingerprint are data and are never looked up.
QString sheetText(const char* source) { return QCoreApplication::translate("CommissioningSheet", source); }

QString entryName(ConstRecordSpan r) { return QString::fromStdString(text::fromCp950(recordName(r))); }

using fields::Field;

// The row of the table of fields with the keyword; the sheet shows only fields the table has.
const Field& row(fields::Scope scope, std::string_view keyword) {
  const Field* f = fields::byKeyword(scope, keyword);
  Q_ASSERT(f);
  return *f;
}
const Field& entryField(std::string_view keyword) { return row(fields::Scope::Entry, keyword); }
const Field& deviceField(std::string_view keyword) { return row(fields::Scope::Device, keyword); }

// A field's value and label as the window shows them, in the chosen language.
QString shown(const Field& f, ConstRecordSpan r, std::size_t n = 0) { return QString::fromStdString(fields::shownValue(f, r, n)); }
QString labelOf(const Field& f, std::size_t n = 0) { return QString::fromStdString(fields::label(f, n)); }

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

// The TX bytes as the keypad sends them, the way "發" and `send` take them: the TX cells from the
// count cell on, up to the first empty one, at most 16 or 32 cells when the entry's option says so.
// The count (bold) comes first; its ASCII form covers the bytes behind it. A count that differs
// from the number of bytes behind it is marked.
QString txCell(ConstRecordSpan r) {
  const std::uint8_t option = r[rec::kCheckOption];
  std::vector<std::string> texts;
  for (int k = 0; k < protocol::kTestCellCount; ++k) {
    const std::uint8_t b = r[cell::byteOffset(cell::kTxCount + k)];
    texts.push_back(b == kEmptyByte ? std::string() : cells::hexByte(b));
  }
  const std::vector<std::uint8_t> sent = protocol::testBytes(texts, protocol::testCellLimit(option == 1, option == 2), false);
  if (sent.empty()) return QStringLiteral("—");
  QStringList hex;
  QString ascii;
  bool printable = false;
  for (std::size_t i = 1; i < sent.size(); ++i) {
    const std::uint8_t b = sent[i];
    hex << QString::fromStdString(cells::hexByte(b));
    const bool shows = b >= 0x20 && b < 0x7F;
    printable = printable || shows;
    ascii += shows ? QChar(b) : QChar(u'·');
  }
  QString html = QStringLiteral("<b>%1</b>").arg(QString::fromStdString(cells::hexByte(sent[0])));
  if (!hex.isEmpty()) html += u' ' + esc(hex.join(u' '));
  if (const int following = static_cast<int>(sent.size()) - 1; std::size_t{sent[0]} != sent.size() - 1)
    html += QStringLiteral(" <span style=\"color:#b00000\"><b>！</b>%1</span>")
                .arg(esc(QCoreApplication::translate("CommissioningSheet", "計數 %1，其後 %n 個位元組", nullptr, following)
                             .arg(sent[0])));
  if (printable) html += QStringLiteral("<br/><span style=\"color:#405080\">“%1”</span>").arg(esc(ascii));
  return html;
}

// A link cell: the entry it points to, by number and name.
QString linkText(const KeyTable& table, std::uint8_t value) {
  const LinkTarget target = linkTarget(value);
  switch (target.kind) {
    case LinkKind::None: return QStringLiteral("—");
    case LinkKind::OutOfRange: return esc(QCoreApplication::translate("CommissioningSheet", "%1（無此項目）").arg(value));
    case LinkKind::Entry: break;
  }
  if (!table.inUse(target.index))
    return esc(QCoreApplication::translate("CommissioningSheet", "→ %1（未使用）").arg(value));
  return esc(QStringLiteral("→ %1 %2").arg(value).arg(entryName(table.record(target.index))));
}

// A schedule or delay: the time cell's value (the document gives it no unit) and the link.
QString timedLinkCell(const KeyTable& table, ConstRecordSpan r, const Field& time, const Field& link) {
  const QString value = QCoreApplication::translate("CommissioningSheet", "時間值 %1").arg(shown(time, r));
  return QStringLiteral("%1<br/>%2").arg(esc(value), linkText(table, r[link.offset]));
}

// The option as its list shows it; options 4 and 5 with the read value they add or take away.
QString optionText(ConstRecordSpan r) {
  const Field& option = entryField("option");
  const Field& readValue = entryField("read_value");
  switch (fields::valueOf(option, r).value_or(0xFF)) {
    case 4: return QCoreApplication::translate("CommissioningSheet", "讀取值 + %1").arg(shown(readValue, r));
    case 5: return QCoreApplication::translate("CommissioningSheet", "讀取值 - %1").arg(shown(readValue, r));
    default: return shown(option, r);
  }
}

// The serial format in short, "9600 8N1": the baud's caption, the data bits, the parity's letter
// and the stop bits, each from its list; a part no list holds as "(不在清單中: n)".
QString serialFormatCell(ConstRecordSpan r) {
  const Field& baud = entryField("serial_format.baud");
  if (!fields::valueOf(baud, r)) return QString::fromStdString(fields::emptyText(baud));
  const auto part = [&](std::string_view keyword, auto words) {
    const Field& f = entryField(keyword);
    const fields::Item* item = fields::itemOfValue(*f.list, *fields::valueOf(f, r));
    return item ? words(*item) : shown(f, r);
  };
  const auto number = [](const fields::Item& item) { return QString::number(item.number); };
  const QString parity = part("serial_format.parity", [](const fields::Item& item) {
    const std::string_view name = item.name ? item.name : "";
    return QString(name == "odd" ? u'O' : name == "even" ? u'E' : u'N');
  });
  return QStringLiteral("%1 %2%3%4")
      .arg(shown(baud, r), part("serial_format.data_bits", number), parity, part("serial_format.stop_bits", number));
}

// A transfer setting: the label and the list's caption ("鮑率 4800").
QString transferText(const project::SettingsBlock& block) {
  QStringList parts;
  for (const Field& f : fields::transferFields())
    parts << labelOf(f) + u' ' + QString::fromStdString(fields::shownBlockValue(f, block));
  return parts.join(QStringLiteral(", "));
}

// A LED unit: its model, ID and loops ("QL-A410T, ID 3, 迴路 1,3"); "—" for a unit not set.
QString ledUnitText(ConstRecordSpan d, std::size_t unit) {
  const Field& model = deviceField("led_unit.model");
  const Field& id = deviceField("led_unit.id");
  const Field& loops = deviceField("led_unit.loops");
  if (!fields::valueOf(model, d, unit) && !fields::valueOf(id, d, unit) && !fields::valueOf(loops, d, unit))
    return QString::fromStdString(fields::emptyText(model));
  const QString loopText = shown(loops, d, unit);
  return QCoreApplication::translate("CommissioningSheet", "%1, ID %2, 迴路 %3").arg(shown(model, d, unit), shown(id, d, unit), loopText);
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

QString settingsRow(const QString& label, const QString& value) {
  return QStringLiteral("<tr><td width=\"25%\" style=\"color:#404040\">%1</td><td>%2</td></tr>").arg(esc(label), value);
}

QString settingsHtml(const SheetInput& in) {
  const auto d = in.table.deviceSettings();
  QString html = QStringLiteral("<table width=\"100%\" cellspacing=\"0\" cellpadding=\"2\">");
  html += settingsRow(QCoreApplication::translate("CommissioningSheet", "型號"),
              esc(QStringLiteral("KSV R-7B52K (%1)").arg(entryName(d))));
  html += settingsRow(QCoreApplication::translate("CommissioningSheet", "設備識別"),
              esc(shown(deviceField("identity"), d)));
  for (const char* keyword : {"id", "lock", "joint_setting", "led_function", "led_display"}) {
    const Field& f = deviceField(keyword);
    html += settingsRow(labelOf(f), esc(shown(f, d)));
  }
  for (std::size_t u = 0; u < dev::kLedUnitCount; ++u)
    html += settingsRow(QCoreApplication::translate("CommissioningSheet", "LED 單元 %1").arg(u + 1), esc(ledUnitText(d, u)));
  const auto& b = in.block;
  html += settingsRow(QCoreApplication::translate("CommissioningSheet", "傳輸設定"), esc(transferText(b)));
  html += settingsRow(QCoreApplication::translate("CommissioningSheet", "1 ON / OFF / 2 ON"),
              QString::fromStdString(fields::shownBlockValue(row(fields::Scope::File, "on1"), b) + " / " +
                                     fields::shownBlockValue(row(fields::Scope::File, "off"), b) + " / " +
                                     fields::shownBlockValue(row(fields::Scope::File, "on2"), b)));
  html += settingsRow(QCoreApplication::translate("CommissioningSheet", "進階檔"),
              in.advancedFlag == 1 ? QCoreApplication::translate("CommissioningSheet", "是")
                                   : QCoreApplication::translate("CommissioningSheet", "否"));
  return html + QStringLiteral("</table>");
}

// A column's head: the label of the field it shows, or the sheet's own for a column of several.
struct Column {
  const char* head;
  int widthPercent;
  const char* field = nullptr;  // the entry field's keyword
};
constexpr Column kColumns[] = {
    {QT_TRANSLATE_NOOP("CommissioningSheet", "編號"), 3},    {nullptr, 8, "name"},
    {QT_TRANSLATE_NOOP("CommissioningSheet", "TX (n)"), 15}, {nullptr, 7, "rx1"},
    {nullptr, 6, "rx2"},                                     {nullptr, 7, "send_mode"},
    {QT_TRANSLATE_NOOP("CommissioningSheet", "格式"), 5},    {nullptr, 5, "relay"},
    {nullptr, 5, "option"},                                  {QT_TRANSLATE_NOOP("CommissioningSheet", "連結"), 12},
    {QT_TRANSLATE_NOOP("CommissioningSheet", "排程"), 7},    {QT_TRANSLATE_NOOP("CommissioningSheet", "延遲"), 7},
    {QT_TRANSLATE_NOOP("CommissioningSheet", "測試 ✓"), 4}, {QT_TRANSLATE_NOOP("CommissioningSheet", "備註"), 9}};
constexpr int kColumnCount = static_cast<int>(std::size(kColumns));

// The entries table's start with its header row (repeated on every page); `newPage` starts it on
// a page of its own.
QString entriesTableStart(bool newPage) {
  QString html = QStringLiteral(
                     "<table width=\"100%\" border=\"1\" cellspacing=\"0\" cellpadding=\"3\" "
                     "style=\"border-collapse:collapse%1\"><thead><tr style=\"background-color:#e0e4ec\">")
                     .arg(newPage ? QStringLiteral(";page-break-before:always") : QString());
  for (const Column& c : kColumns)
    html += QStringLiteral("<th align=\"left\" width=\"%1%\">%2</th>").arg(c.widthPercent).arg(esc(c.field ? labelOf(entryField(c.field)) : sheetText(c.head)));
  return html + QStringLiteral("</tr></thead><tbody>");
}

// One row per entry in use; the table starts again on a new page before each entry in `breaks`.
QString entriesHtml(const KeyTable& table, const std::set<std::size_t>& breaks) {
  QString html = entriesTableStart(false);
  int rows = 0;
  for (std::size_t i = 0; i < kEntryCount; ++i) {
    if (!table.inUse(i)) continue;
    if (rows > 0 && breaks.count(i)) html += QStringLiteral("</tbody></table>") + entriesTableStart(true);
    ++rows;
    const auto r = table.record(i);
    // The sheet is for people: the values as the window shows them, in the chosen language.
    html += QStringLiteral("<tr>");
    for (const QString& cellHtml :
         {QString::number(i + 1), esc(entryName(r)), txCell(r),
          bytesCell(r, cell::kRx1Count, cell::kRxMaxBytes), bytesCell(r, cell::kRx2Count, cell::kRxMaxBytes),
          esc(shown(entryField("send_mode"), r)), esc(serialFormatCell(r)), esc(shown(entryField("relay"), r)),
          esc(optionText(r)),
          QStringLiteral("RX1 %1<br/>RX2 %2").arg(linkText(table, r[entryField("rx1_link").offset]),
                                                  linkText(table, r[entryField("rx2_link").offset])),
          timedLinkCell(table, r, entryField("schedule_time"), entryField("schedule_link")),
          timedLinkCell(table, r, entryField("delay_time"), entryField("delay_link")),
          QStringLiteral("<span style=\"font-size:14pt\">□</span>"), QString()})
      html += QStringLiteral("<td>%1</td>").arg(cellHtml);
    html += QStringLiteral("</tr>");
  }
  if (rows == 0)
    html += QStringLiteral("<tr><td colspan=\"%1\">%2</td></tr>")
                .arg(kColumnCount)
                .arg(esc(QCoreApplication::translate("CommissioningSheet", "（沒有使用中的項目）")));
  return html + QStringLiteral("</tbody></table>");
}

// What the marks of the sheet mean, and how link values count entries.
QString legendHtml() {
  const QStringList items{
      QCoreApplication::translate("CommissioningSheet",
                                  "「—」：欄位空白（檔案中為 FF）或沒有設定。"),
      QCoreApplication::translate("CommissioningSheet",
                                  "TX (n)：鍵盤送出的位元組（十六進位），第一個（粗體）是計數 n，其後是 n 個位元組；"
                                  "「！」表示計數與其後的位元組數不符。RX1、RX2：預期的回覆，不含計數。"),
      QCoreApplication::translate("CommissioningSheet",
                                  "「“…”」：位元組的 ASCII 字元；「·」是無法顯示為字元的位元組（例如 0D）。"),
      QCoreApplication::translate("CommissioningSheet",
                                  "連結、排程、延遲：「→ N 名稱」是所連結的項目；%1。「（未使用）」：該項目未使用；"
                                  "「（無此項目）」：值為 0 或大於 63，不指向任何項目。")
          .arg(QCoreApplication::translate("EntryTexts", kLinkNumberingNote)),
      QCoreApplication::translate("CommissioningSheet",
                                  "時間值：排程、延遲時間欄位中的數值（0–254），單位未載明。"),
      // A value outside its list shows as the table of fields' "(不在清單中: n)", which the
      // legend's text names in its place of "? (n)".
      QCoreApplication::translate("CommissioningSheet",
                                  "格式：鮑率、資料位元、檢查（N 無、O 奇數、E 偶數）、停止位元，例如 9600 8N1。"
                                  "「? (n)」：清單以外的值 n。")
          .replace(QStringLiteral("? (n)"),
                   QString::fromStdString(text::arg(text::translate(fields::kContext, "(不在清單中: %1)"), {"n"}))),
      QCoreApplication::translate("CommissioningSheet",
                                  "測試 ✓：現場測試正常後在 □ 內打勾；備註：現場記錄。"),
  };
  QString html = QStringLiteral("<h3>%1</h3><table width=\"100%\" cellspacing=\"0\" cellpadding=\"1\">")
                     .arg(esc(QCoreApplication::translate("CommissioningSheet", "說明")));
  for (const QString& item : items) html += QStringLiteral("<tr><td>%1</td></tr>").arg(esc(item));
  return html + QStringLiteral("</table>");
}

// Labelled lines filled in by hand when the keypad was loaded on site.
QString signOffHtml() {
  QString html = QStringLiteral(
                     "<h3>%1</h3><table width=\"70%\" border=\"1\" cellspacing=\"0\" cellpadding=\"9\" "
                     "style=\"border-collapse:collapse\">")
                     .arg(esc(QCoreApplication::translate("CommissioningSheet", "現場簽核")));
  for (const char* label : {QT_TRANSLATE_NOOP("CommissioningSheet", "場所"), QT_TRANSLATE_NOOP("CommissioningSheet", "鍵盤序號"),
                            QT_TRANSLATE_NOOP("CommissioningSheet", "技術人員"), QT_TRANSLATE_NOOP("CommissioningSheet", "載入日期"),
                            QT_TRANSLATE_NOOP("CommissioningSheet", "簽名")})
    html += QStringLiteral("<tr><td width=\"18%\" style=\"background-color:#f0f2f6\">%1</td><td></td></tr>")
                .arg(esc(sheetText(label)));
  return html + QStringLiteral("</table>");
}

// One line of the page header; the header holds two and a gap above the rule.
// The page (by the document's page height) of each line of `block`.
void linePages(const QTextDocument& doc, const QTextBlock& block, std::set<int>& pages) {
  const QTextLayout* layout = block.layout();
  if (!layout) return;
  const double body = doc.pageSize().height();
  const QRectF rect = doc.documentLayout()->blockBoundingRect(block);
  for (int l = 0; l < layout->lineCount(); ++l) {
    const double top = rect.top() + layout->lineAt(l).y() - layout->boundingRect().top();
    pages.insert(static_cast<int>(std::floor((top + 0.5) / body)));
  }
}

// The first entry whose row the layout split across two pages (its lines on more than one page);
// entries tables are those with a header row.
std::optional<std::size_t> firstSplitRow(const QTextDocument& doc) {
  std::vector<QTextFrame*> frames{doc.rootFrame()};
  for (std::size_t f = 0; f < frames.size(); ++f) {
    for (QTextFrame* child : frames[f]->childFrames()) frames.push_back(child);
    const auto* table = qobject_cast<QTextTable*>(frames[f]);
    if (!table || table->format().headerRowCount() == 0) continue;
    for (int row = table->format().headerRowCount(); row < table->rows(); ++row) {
      std::set<int> pages;
      for (int column = 0; column < table->columns(); ++column) {
        const QTextTableCell cell = table->cellAt(row, column);
        for (auto it = cell.begin(); !it.atEnd(); ++it)
          if (it.currentBlock().isValid()) linePages(doc, it.currentBlock(), pages);
      }
      bool isNumber = false;
      const int number = table->cellAt(row, 0).firstCursorPosition().block().text().toInt(&isNumber);
      if (pages.size() > 1 && isNumber && number >= 1) return static_cast<std::size_t>(number - 1);
    }
  }
  return std::nullopt;
}

double headerLineHeight(const QPagedPaintDevice& device) { return kHeaderPointSize * 1.6 * device.logicalDpiY() / 72.0; }
double headerHeight(const QPagedPaintDevice& device) { return 2.8 * headerLineHeight(device); }

}  // namespace

namespace {

QString headerTitle(const SheetInput& in, const QString& shownName) {
  const QString fingerprint = in.fingerprint.isEmpty() ? QStringLiteral("—") : in.fingerprint;
  if (in.unsavedChanges)
    return QCoreApplication::translate("CommissioningSheet",
                                       "KSV R-7B52K 設定表　檔案：%1　SHA-256：%2（有未儲存的變更，與磁碟上的檔案不同）")
        .arg(shownName, fingerprint);
  return QCoreApplication::translate("CommissioningSheet", "KSV R-7B52K 設定表　檔案：%1　SHA-256：%2")
      .arg(shownName, fingerprint);
}

}  // namespace

QString sheetHeaderText(const SheetInput& in) { return headerTitle(in, in.fileName); }

QString sheetHeaderSecondLine(const SheetInput& in) {
  const QString model = entryName(in.table.deviceSettings());
  return QCoreApplication::translate("CommissioningSheet", "型號：%1　程式版本：%2　列印日期：%3")
      .arg(model.isEmpty() ? QStringLiteral("R-7B52K") : model,
           in.programVersion.isEmpty() ? QStringLiteral("—") : in.programVersion,
           in.date.toString(QStringLiteral("yyyy-MM-dd HH:mm")));
}

bool traditionalChineseFontAvailable() {
  // The family the drawing asks for by name; a stand-in that draws empty boxes does not count.
  const QString family = cjkFamily();
  if (family.isEmpty()) return false;
  QFont font(family);
  font.setPointSizeF(kBodyPointSize);
  const QRawFont raw = QRawFont::fromFont(font);
  if (!raw.isValid() || raw.familyName().compare(family, Qt::CaseInsensitive) != 0) return false;
  for (const QChar c : kChineseSample)
    if (!raw.supportsCharacter(c)) return false;
  return true;
}

std::unique_ptr<QTextDocument> sheetDocument(const SheetInput& in, QPagedPaintDevice& device) {
  auto doc = std::make_unique<QTextDocument>();
  doc->documentLayout()->setPaintDevice(&device);
  doc->setDefaultFont(sheetFont(kBodyPointSize));
  doc->setDocumentMargin(0);
  const QRectF page = device.pageLayout().paintRectPixels(device.logicalDpiX());
  doc->setPageSize(QSizeF(page.width(), page.height() - headerHeight(device)));

  QString html = QStringLiteral("<h3>%1</h3>").arg(esc(QCoreApplication::translate("CommissioningSheet", "設備設定")));
  const auto areas = keyAreas(in.table.deviceSettings());
  if (!areas.empty()) {
    const int width = static_cast<int>(kKeypadWidthMm / 25.4 * kDocumentDpi);
    html += QStringLiteral("<table width=\"100%\" cellspacing=\"0\" cellpadding=\"0\"><tr><td valign=\"top\">%1</td>"
                           "<td width=\"20\"></td><td valign=\"top\" width=\"45%\"><b>%2</b><br/>"
                           "<img src=\"%3\" width=\"%4\" height=\"%4\"/></td></tr></table>")
                .arg(settingsHtml(in),
                     esc(QCoreApplication::translate("CommissioningSheet", "按鍵配置（%1 鍵）").arg(areas.size())),
                     kKeypadImage.toString(), QString::number(width));
  } else {
    html += settingsHtml(in);
  }
  // A row that the layout would split across two pages starts the next page instead; each break
  // moves the rows after it, so the layout is repeated until no row is split (at most once per row).
  const QImage keypad = areas.empty() ? QImage() : keypadImage(in.table, areas);
  std::set<std::size_t> breaks;
  for (std::size_t round = 0; round <= kEntryCount; ++round) {
    if (!keypad.isNull()) doc->addResource(QTextDocument::ImageResource, kKeypadImage, keypad);
    doc->setHtml(html +
                 QStringLiteral("<h3>%1</h3>").arg(esc(QCoreApplication::translate("CommissioningSheet", "使用中的項目"))) +
                 entriesHtml(in.table, breaks) + legendHtml() + signOffHtml());
    doc->pageCount();  // lays the document out
    const std::optional<std::size_t> split = firstSplitRow(*doc);
    if (!split || !breaks.insert(*split).second) break;
  }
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
  const double lineHeight = headerLineHeight(device);
  const QString title = sheetHeaderText(in), second = sheetHeaderSecondLine(in);
  for (int p = 0; p < pages; ++p) {
    if (p > 0) device.newPage();
    painter.save();
    painter.setFont(sheetFont(kHeaderPointSize));
    painter.setPen(Qt::black);
    const QString pageNumber = QCoreApplication::translate("CommissioningSheet", "第 %1 / %2 頁").arg(p + 1).arg(pages);
    const QRectF first(0, 0, page.width(), lineHeight);
    // The title line gives way to the page number: a long file name is shortened in its middle.
    const QFontMetricsF metrics = painter.fontMetrics();
    const double room = page.width() - metrics.horizontalAdvance(pageNumber + QStringLiteral("　　"));
    QString shown = title;
    if (metrics.horizontalAdvance(title) > room) {
      const double nameRoom = room - metrics.horizontalAdvance(headerTitle(in, QString()));
      shown = headerTitle(in, metrics.elidedText(in.fileName, Qt::ElideMiddle, std::max(nameRoom, 0.0)));
    }
    painter.drawText(first, Qt::AlignLeft | Qt::AlignVCenter, shown);
    painter.drawText(first, Qt::AlignRight | Qt::AlignVCenter, pageNumber);
    painter.drawText(QRectF(0, lineHeight, page.width(), lineHeight), Qt::AlignLeft | Qt::AlignVCenter, second);
    painter.drawLine(QPointF(0, 2.2 * lineHeight), QPointF(page.width(), 2.2 * lineHeight));
    painter.translate(0, header - p * body);
    doc->drawContents(&painter, QRectF(0, p * body, page.width(), body));
    painter.restore();
  }
  painter.end();
  return pages;
}

QByteArray sheetPdf(const SheetInput& in, const QPageLayout& layout) {
  QBuffer buffer;
  buffer.open(QIODevice::WriteOnly);
  {
    QPdfWriter writer(&buffer);
    writer.setResolution(kPdfResolution);
    writer.setTitle(QCoreApplication::translate("CommissioningSheet", "KSV R-7B52K 設定表 %1").arg(in.fileName));
    writer.setCreator(QStringLiteral("KSV R-7B52K Editor"));
    writer.setPageLayout(layout);
    // The painter's end finishes the document in the buffer.
    if (paintSheet(in, writer) == 0) return {};
  }
  return buffer.data();
}

bool writeSheetPdf(const SheetInput& in, const QString& path, const QPageLayout& layout, QString& error) {
  const QByteArray pdf = sheetPdf(in, layout);
  std::string reason;
  if (pdf.isEmpty()) {
    error = QCoreApplication::translate("CommissioningSheet", "無法寫入 PDF 檔案「%1」").arg(path);
    return false;
  }
  const std::span<const std::uint8_t> bytes(reinterpret_cast<const std::uint8_t*>(pdf.constData()),
                                            static_cast<std::size_t>(pdf.size()));
  if (!output::writeWholeFile(QFile::encodeName(path).toStdString(), bytes, reason)) {
    error = QCoreApplication::translate("CommissioningSheet", "無法寫入 PDF 檔案「%1」：%2")
                .arg(path, QString::fromLocal8Bit(reason.c_str()));
    return false;
  }
  return true;
}

QPageLayout sheetPageLayout(QPageSize::PageSizeId size) {
  return QPageLayout(QPageSize(size), QPageLayout::Landscape, QMarginsF(kMarginMm, kMarginMm, kMarginMm, kMarginMm),
                     QPageLayout::Millimeter);
}

bool writeSheetPdf(const SheetInput& in, const QString& path, QPageSize::PageSizeId size, QString& error) {
  return writeSheetPdf(in, path, sheetPageLayout(size), error);
}

}  // namespace kpx::print

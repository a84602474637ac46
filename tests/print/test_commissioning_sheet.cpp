// The commissioning sheet: its text as a PDF reader extracts it (pdftotext), page by page, for a
// project with Chinese names that fills several pages; paper sizes; and the window's print item.
#include <sys/stat.h>

#include <QAction>
#include <QDir>
#include <QCryptographicHash>
#include <QApplication>
#include <QMenu>
#include <QPrintDialog>
#include <QProcess>
#include <QRegularExpression>
#include <QPdfWriter>
#include <QTemporaryDir>
#include <QTextDocument>
#include <QTextTable>
#include <QTimer>
#include <QtTest>

#include <fstream>
#include <iterator>
#include <map>

#include "document/cp950.h"
#include "document/identity.h"
#include "document/entry_texts.h"
#include "document/key_table.h"
#include "document/project_diff.h"
#include "document/project_file.h"
#include "i18n/language.h"
#include "sheet_text.h"
#include "print/commissioning_sheet.h"
#include "file_bytes.h"
#include "ui_fixture.h"

namespace {

const char* const kNames[] = {"大門開啟", "大門關閉", "投影機電源", "燈光全亮", "燈光調暗", "窗簾上升", "窗簾下降", "音量增加"};

// Entry i: name kNames[i % 8] and its number, TX 0A AA A0 "CMDnn", RX1 "OK" CR, RX2 "NG"; its RX1
// link names the entry after it (value i + 2 is entry number i + 2, record i + 1). Entry 1 adds an
// RX2 link to a record not in use (63), a schedule (time 15, entry 8) and a delay time without a
// link; entry 2 an RX2 link to no entry (0).
QString entryName(int i) { return QStringLiteral("%1%2號").arg(QString::fromUtf8(kNames[i % 8])).arg(i + 1); }

kpx::KeyTable sheetTable() {
  kpx::KeyTable table;
  kpx::project::clearTable(table);
  kpx::project::fillNewDeviceSettings(table, kpx::kDeviceIdentity);
  auto d = table.deviceSettings();
  // The 2 x 4 layout's key areas (x1 y1 x2 y2 per key).
  const std::uint8_t areas[8][4] = {{0x28, 0xCA, 0x79, 0xEA}, {0x28, 0x94, 0x79, 0xB3}, {0x28, 0x63, 0x79, 0x84},
                                    {0x28, 0x26, 0x79, 0x50}, {0x95, 0xCA, 0xE9, 0xEA}, {0x95, 0x94, 0xE9, 0xB3},
                                    {0x95, 0x63, 0xE9, 0x84}, {0x95, 0x26, 0xE9, 0x50}};
  for (int k = 0; k < 8; ++k)
    std::copy(std::begin(areas[k]), std::end(areas[k]), d.begin() + kpx::dev::kKeyAreas + 4 * k);
  d[kpx::dev::kLedUnits] = 0x60;  // QL-A410T
  d[kpx::dev::kLedUnits + 1] = 3;
  d[kpx::dev::kLedUnits + 2] = 0x00;
  d[kpx::dev::kLedUnits + 3] = 0x05;  // loops 1 and 3
  d[kpx::dev::kJointSetting] = kpx::dev::kJointForwardReverse;
  for (int i = 0; i < 62; ++i) {
    auto r = table.record(static_cast<std::size_t>(i));
    std::fill(r.begin() + 1, r.end(), kpx::kEmptyByte);
    r[kpx::rec::kInUse] = kpx::kInUseMark;
    r[kpx::rec::kSerialFormat] = 0x58;
    r[kpx::rec::kRelayMode] = static_cast<std::uint8_t>(i % 9);
    r[kpx::rec::kSendMode] = 1;
    r[kpx::rec::kCheckOption] = 0;
    const QByteArray command = QStringLiteral("CMD%1").arg(i, 2, 10, QLatin1Char('0')).toLatin1();
    std::vector<std::uint8_t> tx{static_cast<std::uint8_t>(3 + command.size()), 0x0A, 0xAA, 0xA0};
    tx.insert(tx.end(), command.begin(), command.end());
    std::copy(tx.begin(), tx.end(), r.begin() + kpx::cell::byteOffset(kpx::cell::kTxCount));
    const std::uint8_t rx1[] = {0x03, 'O', 'K', 0x0D}, rx2[] = {0x02, 'N', 'G'};
    std::copy(std::begin(rx1), std::end(rx1), r.begin() + kpx::cell::byteOffset(kpx::cell::kRx1Count));
    std::copy(std::begin(rx2), std::end(rx2), r.begin() + kpx::cell::byteOffset(kpx::cell::kRx2Count));
    kpx::setRecordName(r, *kpx::text::toCp950(entryName(i).toStdString()));
    if (i < 61) r[kpx::cell::byteOffset(kpx::cell::kRx1Link)] = static_cast<std::uint8_t>(i + 2);
  }
  auto first = table.record(0);
  first[kpx::cell::byteOffset(kpx::cell::kRx2Link)] = 63;
  first[kpx::cell::byteOffset(kpx::cell::kScheduleTime)] = 15;
  first[kpx::cell::byteOffset(kpx::cell::kScheduleLink)] = 8;
  first[kpx::cell::byteOffset(kpx::cell::kDelayTime)] = 25;
  table.record(1)[kpx::cell::byteOffset(kpx::cell::kRx2Link)] = 0;
  return table;
}

kpx::print::SheetInput sheetInput() {
  kpx::print::SheetInput input;
  input.table = sheetTable();
  input.block = {5, 0, 0, 1, 255, 255, 255};
  input.fileName = QStringLiteral("door.kpx");
  input.fingerprint = QStringLiteral("0123456789ab");
  input.programVersion = QStringLiteral("9.8.7");
  input.date = QDateTime(QDate(2026, 12, 16), QTime(9, 30));
  return input;
}

QString run(const QString& program, const QStringList& args) {
  QProcess p;
  p.start(program, args);
  if (!p.waitForFinished(60000)) return {};
  return QString::fromUtf8(p.readAllStandardOutput());
}

// The text of each page, as a PDF reader extracts it.
QStringList pagesOf(const QString& pdf) {
  QStringList pages = run(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")})
                          .split(QLatin1Char('\f'));
  if (!pages.isEmpty() && pages.last().trimmed().isEmpty()) pages.removeLast();
  return pages;
}

// The text in drawing order, cell by cell, without white space: a cell's text wrapped over lines
// reads as one.
QString squeezedText(const QString& pdf) {
  return run(QStringLiteral("pdftotext"), {QStringLiteral("-raw"), pdf, QStringLiteral("-")})
      .remove(QRegularExpression(QStringLiteral("\\s+")));
}

QString pageSizeOf(const QString& pdf) {
  const QString info = run(QStringLiteral("pdfinfo"), {pdf});
  const auto m = QRegularExpression(QStringLiteral("Page size:\\s+(\\S+ x \\S+)")).match(info);
  return m.hasMatch() ? m.captured(1) : info;
}

QStringList words(const QString& text) {
  static const QRegularExpression date(QStringLiteral("\\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d"));
  QString t = text;
  return t.replace(date, QString()).split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts);
}


using Bytes = std::vector<std::uint8_t>;

Bytes referenceBytes() {
  std::ifstream in(KPX_TEST_DATA "/reference.kpx", std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

using kpx::test::SheetText;
using kpx::test::sheetTextOf;

Bytes changed(std::vector<std::pair<std::size_t, Bytes>> writes) {
  Bytes file = referenceBytes();
  for (const auto& [offset, bytes] : writes) std::copy(bytes.begin(), bytes.end(), file.begin() + offset);
  return file;
}

// What the sheet shows of one field; entry "" for the settings table.
struct SheetCase {
  const char* what;
  std::vector<std::pair<std::size_t, Bytes>> writes;  // file offset, bytes written there
  const char* entry;
  const char* column;  // the column head, or the setting's label
  const char* text;
};

// Records start at 214 x index (entry 6 at 1070, the device settings at 13482); cell k of a record
// is its byte 8 + k; the settings block starts at 13696, the advanced flag at 13724.
const SheetCase kSheetCases[] = {
    {"the reference's send mode", {}, "6", "發射方式", "DBCLICK"},
    {"send mode 26", {{1075, {0x1A}}}, "6", "發射方式", "125ms連續碼"},
    {"send mode 22, in no list", {{1075, {0x16}}}, "6", "發射方式", "(不在清單中: 22)"},
    {"send mode emptied", {{1075, {0xFF}}}, "6", "發射方式", "—"},
    {"relay FF, as a fresh store leaves it", {{1074, {0xFF}}}, "6", "繼電器", "—"},
    {"relay 0", {{1074, {0x00}}}, "6", "繼電器", "無"},
    {"relay 9", {{1074, {0x09}}}, "6", "繼電器", "(不在清單中: 9)"},
    {"serial format 7A", {{1073, {0x7A}}}, "6", "格式", "19200 8O1"},
    {"serial format emptied", {{1073, {0xFF}}}, "6", "格式", "—"},
    {"baud index 9", {{1073, {0x9C}}}, "6", "格式", "(不在清單中: 9) 7N1"},
    {"parity code 1", {{1073, {0x8D}}}, "6", "格式", "38400 7(不在清單中: 1)1"},
    {"option 4 with read value 16", {{1076, {0x04, 0x10}}}, "6", "選項", "讀取值 + 16"},
    {"option 5 without a read value", {{1076, {0x05}}}, "6", "選項", "讀取值 - —"},
    {"option 0", {{1076, {0x00}}}, "6", "選項", "無"},
    {"option 1", {{1076, {0x01}}}, "6", "選項", "TX 16"},
    {"option 6", {{1076, {0x06}}}, "6", "選項", "(不在清單中: 6)"},
    {"schedule time emptied", {{1070 + 8 + 84, {0xFF}}}, "6", "排程", "時間值 — → 16（未使用）"},
    {"schedule link to entry 1", {{1070 + 8 + 85, {0x01}}}, "6", "排程", "時間值 45 → 1 大門開啟"},
    {"delay time 255 is empty, 0 a value", {{1070 + 8 + 94, {0x00}}}, "6", "延遲", "時間值 0 → 17（未使用）"},
    {"delay link emptied", {{1070 + 8 + 87, {0xFF}}}, "6", "延遲", "時間值 50 —"},
    {"RX1 link emptied", {{1070 + 8 + 65, {0xFF}}}, "6", "連結", "RX1 — RX2 → 14（未使用）"},
    {"RX2 link to entry 3", {{1070 + 8 + 83, {0x03}}}, "6", "連結", "RX1 → 13（未使用） RX2 → 3 投影機電源"},
    {"a shorter name", {{1070 + 114, {'A', 'B', 0x00}}}, "6", "名稱", "AB"},
    {"one TX byte more", {{1078, {0x07}}, {1085, {0x32}}}, "6", "TX (n)", "07 43 55 52 54 3D 31 32 “CURT=12”"},
    {"RX1 bytes", {{1070 + 8 + 49, {0x56}}}, "6", "RX1", "56 50 “VP”"},
    {"RX2 emptied", {{1070 + 8 + 66, {0xFF, 0xFF, 0xFF}}}, "6", "RX2", "—"},
    {"the reference's device ID", {}, "", "ID", "12"},
    {"device ID 40", {{13482 + 94, {0x28}}}, "", "ID", "(不在清單中: 40)"},
    {"device ID 0", {{13482 + 94, {0x00}}}, "", "ID", "0"},
    {"device ID none", {{13482 + 94, {0xFF}}}, "", "ID", "無"},
    {"key lock off", {{13482 + 96, {0x00}}}, "", "按鍵鎖", "關閉"},
    {"key lock emptied", {{13482 + 96, {0xFF}}}, "", "按鍵鎖", "—"},
    {"the reference's contact mode", {}, "", "DI 模式", "開關式"},
    {"contact mode 0", {{13482 + 99, {0x00}}}, "", "DI 模式", "接觸式"},
    {"contact mode 1", {{13482 + 99, {0x01}}}, "", "DI 模式", "正反式"},
    {"contact mode 3", {{13482 + 99, {0x03}}}, "", "DI 模式", "(不在清單中: 3)"},
    {"LED function on", {{13482 + 97, {0x01}}}, "", "LED 功能", "啟動"},
    {"LED display in sync", {{13482 + 98, {0x00}}}, "", "LED 顯示", "同步燈"},
    {"LED unit 4 added", {{13482 + 86, {0x60, 0x05, 0x00, 0x01}}}, "", "LED 單元 4", "QL-A410T, ID 5, 迴路 1"},
    {"LED unit 1 on loops 1 and 3", {{13482 + 76, {0x00, 0x05}}}, "", "LED 單元 1", "QL-A410T, ID 3, 迴路 1,3"},
    {"LED unit 1 on loop 6", {{13482 + 76, {0x01, 0x00}}}, "", "LED 單元 1", "QL-A410T, ID 3, 迴路 6"},
    {"LED unit 2 with an unknown model", {{13482 + 78, {0x70}}}, "", "LED 單元 2", "(不在清單中: 112), ID 17, 迴路 7"},
    {"LED unit 3 without an ID", {{13482 + 83, {0xFF}}}, "", "LED 單元 3", "MV-3307, ID —, 迴路 10"},
    {"transfer baud 9 and no parity", {{13696, {0x09}}, {13704, {0xFF, 0xFF, 0xFF, 0xFF}}}, "", "傳輸設定",
     "鮑率 (不在清單中: 9), 同位元 —, 資料位元 7 bits, 停止位元 2 bits"},
    {"transfer 9600 8 bits odd 1 bit", {{13696, {0x05}}, {13700, {0x00}}, {13704, {0x01}}, {13708, {0x01}}}, "",
     "傳輸設定", "鮑率 9600, 同位元 奇數 (Odd), 資料位元 8 bits, 停止位元 1 bit"},
    {"the settings block's values", {{13712, {0xFF}}, {13720, {0x00}}}, "", "1 ON / OFF / 2 ON", "255 / 44 / 0"},
    {"the identity", {{13482 + 9, {0x4C}}}, "", "設備識別", "LSV R-7B52"},
    {"the model name", {{13482 + 114, {'8'}}}, "", "型號", "KSV R-7B52K (8B52K)"},
    {"advanced flag", {{13724, {0x01}}}, "", "進階檔", "是"},
};
}  // namespace

class CommissioningSheetTest : public QObject {
  Q_OBJECT

 private slots:
  void everyEntryInUseOnPagesWithHeaders() {
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("door.pdf"));
    QString error;
    QVERIFY2(kpx::print::writeSheetPdf(sheetInput(), pdf, QPageSize::A4, error), qPrintable(error));
    const QStringList pages = pagesOf(pdf);
    QVERIFY2(pages.size() >= 3, qPrintable(QString::number(pages.size())));
    for (int p = 0; p < pages.size(); ++p) {
      const QString& page = pages[p];
      QVERIFY2(page.contains(QStringLiteral("KSV R-7B52K 設定表")), qPrintable(page));
      QVERIFY2(page.contains(QStringLiteral("檔案：door.kpx")), qPrintable(page));
      QVERIFY2(page.contains(QStringLiteral("SHA-256：0123456789ab")), qPrintable(page));
      QVERIFY2(!page.contains(QStringLiteral("未儲存")), qPrintable(page));
      QVERIFY2(page.contains(QStringLiteral("程式版本：9.8.7")), qPrintable(page));
      QVERIFY2(page.contains(QStringLiteral("列印日期：2026-12-16 09:30")), qPrintable(page));
      const QRegularExpression number(QStringLiteral("第\\s*%1\\s*/\\s*%2\\s*頁").arg(p + 1).arg(pages.size()));
      QVERIFY2(page.contains(number), qPrintable(page));
      // The table's header row, repeated on every page that holds rows of it.
      for (const char* head : {"編號", "TX (n)", "連結", "排程", "延遲", "測試 ✓", "備註"})
        QVERIFY2(p == pages.size() - 1 || page.contains(QString::fromUtf8(head)), head);
    }
    const QString all = pages.join(QLatin1Char('\n'));
    // Device settings: contact mode, LED unit, transfer settings.
    QVERIFY(all.contains(QStringLiteral("正反式")));
    QVERIFY(all.contains(QStringLiteral("QL-A410T, ID 3, 迴路 1,3")));
    QVERIFY(all.contains(QStringLiteral("鮑率 9600")));
    QVERIFY(all.contains(QStringLiteral("按鍵配置（8 鍵）")));
    // One row per entry in use: its name in the row and in the link of the entry before it (the
    // drawing is a picture), its TX bytes count first in hex, and ASCII.
    const QString squeezed = squeezedText(pdf);
    for (int i = 0; i < 62; ++i) {
      QCOMPARE(squeezed.count(entryName(i)), i == 0 ? 1 : i == 7 ? 3 : 2);
      if (i > 0)
        QVERIFY2(squeezed.contains(QStringLiteral("RX1→%1%2").arg(i + 1).arg(entryName(i))), qPrintable(entryName(i)));
      QVERIFY2(squeezed.contains(QStringLiteral("080AAAA0434D44%1%2")
                                     .arg(0x30 + i / 10, 2, 16)
                                     .arg(0x30 + i % 10, 2, 16)
                                     .toUpper()),
               qPrintable(QString::number(i)));
    }
    QVERIFY(all.contains(QStringLiteral("4F 4B 0D")));
    QVERIFY(all.contains(QStringLiteral("“OK·”")));
    QVERIFY(all.contains(QStringLiteral("“\u00B7\u00B7\u00B7CMD00”")));  // 0A AA A0 have no characters
    // Links to an unused record and to no entry; schedule and delay times with what they link to.
    QVERIFY(squeezed.contains(QStringLiteral("RX2→63（未使用）")));
    QVERIFY(squeezed.contains(QStringLiteral("RX20（無此項目）")));
    QVERIFY(squeezed.contains(QStringLiteral("時間值15→8%1").arg(entryName(7))));
    QVERIFY(squeezed.contains(QStringLiteral("時間值25—")));
    QCOMPARE(all.count(QStringLiteral("□")), 62 + 1);  // a box to tick in every row, and the legend's
    QVERIFY(squeezed.contains(QStringLiteral("連動式OFF")));
    QVERIFY(squeezed.contains(QStringLiteral("96008N1")));
  }

  // After the table: the legend of the marks, stating the link numbering once, then the lines the
  // technician fills in, on the last page.
  void legendAndSignOffFollowTheTable() {
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("door.pdf"));
    QString error;
    QVERIFY2(kpx::print::writeSheetPdf(sheetInput(), pdf, QPageSize::A4, error), qPrintable(error));
    const QStringList pages = pagesOf(pdf);
    const QString all = pages.join(QLatin1Char('\n'));
    QCOMPARE(all.count(QString::fromUtf8(kpx::kLinkNumberingNote)), 1);
    QVERIFY(pages.last().contains(QStringLiteral("簽名")));
    const QString& last = all;
    qsizetype at = last.lastIndexOf(entryName(61));
    QVERIFY2(at >= 0, qPrintable(last));
    for (const char* text : {"說明", "「—」", "TX (n)", "「！」", "「“…”」", "「·」", "「（未使用）」", "「（無此項目）」",
                             "時間值", "單位未載明", "「(不在清單中: n)」", "現場簽核", "場所", "鍵盤序號", "技術人員", "載入日期", "簽名"}) {
      const qsizetype next = last.indexOf(QString::fromUtf8(text), at);
      QVERIFY2(next > at, text);
      at = next;
    }
    QVERIFY(all.contains(QString::fromUtf8(kpx::kLinkNumberingNote)));
  }

  // Unsaved changes are said beside the fingerprint; a long file name is shortened so that the
  // fingerprint, the note and the page number stay whole.
  void unsavedChangesAndALongName() {
    kpx::print::SheetInput input = sheetInput();
    input.unsavedChanges = true;
    input.fileName = QStringLiteral("%1-end.kpx").arg(QString(120, QLatin1Char('x')));
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("long.pdf"));
    QString error;
    QVERIFY2(kpx::print::writeSheetPdf(input, pdf, QPageSize::Letter, error), qPrintable(error));
    const QStringList pages = pagesOf(pdf);
    QVERIFY(pages.size() >= 3);
    for (int p = 0; p < pages.size(); ++p) {
      const QString& page = pages[p];
      QVERIFY2(page.contains(QStringLiteral("SHA-256：0123456789ab（有未儲存的變更，與磁碟上的檔案不同）")), qPrintable(page));
      QVERIFY2(page.contains(QStringLiteral("-end.kpx")), qPrintable(page));
      QVERIFY2(!page.contains(input.fileName), qPrintable(page));
      const QRegularExpression number(QStringLiteral("）\\s+第\\s*%1\\s*/\\s*%2\\s*頁").arg(p + 1).arg(pages.size()));
      QVERIFY2(page.contains(number), qPrintable(page));
    }
  }

  void paperSizes_data() {
    QTest::addColumn<int>("size");
    QTest::addColumn<QString>("points");
    QTest::newRow("A4") << int(QPageSize::A4) << QStringLiteral("842 x 595");
    QTest::newRow("Letter") << int(QPageSize::Letter) << QStringLiteral("792 x 612");
  }
  void paperSizes() {
    QFETCH(int, size);
    QFETCH(QString, points);
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("sheet.pdf"));
    QString error;
    QVERIFY(kpx::print::writeSheetPdf(sheetInput(), pdf, QPageSize::PageSizeId(size), error));
    QCOMPARE(pageSizeOf(pdf), points);
  }

  void unwritablePathIsReported() {
    QString error;
    QVERIFY(!kpx::print::writeSheetPdf(sheetInput(), QStringLiteral("/nonexistent/folder/sheet.pdf"), QPageSize::A4, error));
    QCOMPARE(error, QStringLiteral("無法寫入 PDF 檔案「/nonexistent/folder/sheet.pdf」：No such file or directory"));
  }

  // A FIFO under the PDF's name is refused and stays a FIFO; over a PDF, the new sheet replaces
  // it whole.
  void onlyARegularFileIsReplaced() {
    QTemporaryDir dir;
    const QString fifo = dir.filePath(QStringLiteral("pipe.pdf"));
    QCOMPARE(::mkfifo(QFile::encodeName(fifo).constData(), 0644), 0);
    QString error;
    QVERIFY(!kpx::print::writeSheetPdf(sheetInput(), fifo, QPageSize::A4, error));
    QCOMPARE(error, QStringLiteral("無法寫入 PDF 檔案「%1」：不是一般檔案（FIFO）").arg(fifo));
    struct stat st {};
    QCOMPARE(::lstat(QFile::encodeName(fifo).constData(), &st), 0);
    QVERIFY(S_ISFIFO(st.st_mode));

    const QString pdf = dir.filePath(QStringLiteral("sheet.pdf"));
    QVERIFY(kpx::test::writeAll(pdf, QByteArrayLiteral("previous")));
    QVERIFY2(kpx::print::writeSheetPdf(sheetInput(), pdf, QPageSize::A4, error), qPrintable(error));
    const QByteArray written = kpx::test::readAll(pdf);
    QVERIFY(written.startsWith("%PDF-"));
    QVERIFY(written.trimmed().endsWith("%%EOF"));
    QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot),
             (QStringList{QStringLiteral("pipe.pdf"), QStringLiteral("sheet.pdf")}));
  }

  // "列印/匯出 PDF...(&P)" follows "儲存檔案(&S)"; with no printer installed, accepting the print
  // dialog writes the PDF beside the project, with the same text as the sheet itself.
  void windowItemPrintsTheSheet() {
    kpx::test::EditorFixture f;
    auto* file = f.form->findChild<QMenu*>(QStringLiteral("N1"));
    QVERIFY(file);
    const QList<QAction*> items = file->actions();
    const auto save = std::find_if(items.begin(), items.end(), [](QAction* a) { return a->objectName() == "N7"; });
    QVERIFY(save != items.end() && save + 1 != items.end());
    QAction* print = *(save + 1);
    QCOMPARE(print->objectName(), QStringLiteral("menuPrintSheet"));
    QCOMPARE(print->text(), QStringLiteral("列印/匯出 PDF...(&P)"));
    QVERIFY(print->isVisible());

    kpx::session::ProjectContents contents = f.project().contents();
    contents.table = sheetTable();
    f.project().replace(contents, f.dir.filePath(QStringLiteral("door.kpx")), false);
    bool dialogSeen = false;
    QTimer::singleShot(0, [&] {
      QTRY_VERIFY_WITH_TIMEOUT(qobject_cast<QPrintDialog*>(QApplication::activeModalWidget()), 20000);
      dialogSeen = true;
      qobject_cast<QPrintDialog*>(QApplication::activeModalWidget())->accept();
    });
    // The fingerprint of the bytes a save would write (hashed here on its own), and whether they
    // are unsaved.
    const std::vector<std::uint8_t> saved = f.project().fileBytes();
    const QString sha = QString::fromLatin1(
        QCryptographicHash::hash(QByteArrayView(reinterpret_cast<const char*>(saved.data()), qsizetype(saved.size())),
                                 QCryptographicHash::Sha256).toHex().left(12));
    QCOMPARE(f.form->printing().sheetInput().fingerprint, sha);
    QCOMPARE(f.form->printing().sheetInput().unsavedChanges, f.project().isModified());
    QVERIFY(!f.form->printing().sheetInput().programVersion.isEmpty());
    print->trigger();
    QVERIFY(dialogSeen);
    const QString printed = f.dir.filePath(QStringLiteral("door.pdf"));
    QVERIFY2(QFile::exists(printed), qPrintable(printed));
    QVERIFY(f.prompts.messages.empty());

    const QString written = f.dir.filePath(QStringLiteral("written.pdf"));
    QString error;
    QVERIFY(kpx::print::writeSheetPdf(f.form->printing().sheetInput(), written, QPageSize::A4, error));
    QStringList fromWindow = words(pagesOf(printed).join(QLatin1Char(' ')));
    QStringList fromWriter = words(pagesOf(written).join(QLatin1Char(' ')));
    // Page numbers may differ with the printer's paper; everything else is the same text.
    const auto dropPages = [](QStringList& w) {
      static const QRegularExpression pageNumber(QStringLiteral("^(第|頁|/|\\d+|第?\\d*/?\\d*頁?)$"));
      w.removeIf([](const QString& s) { return pageNumber.match(s).hasMatch(); });
      w.sort();
    };
    dropPages(fromWindow);
    dropPages(fromWriter);
    const QStringList onlyWindow = QStringList(fromWindow).filter(QRegularExpression(QStringLiteral(".")));
    QStringList extra;
    for (const QString& w : onlyWindow)
      if (fromWindow.count(w) != fromWriter.count(w)) extra << QStringLiteral("%1 %2/%3").arg(w).arg(fromWindow.count(w)).arg(fromWriter.count(w));
    extra.removeDuplicates();
    QVERIFY2(fromWindow == fromWriter, qPrintable(extra.join(u',')));
    QVERIFY(fromWindow.contains(entryName(61).left(entryName(61).size())));
  }
  // Each field of the reference project changed: the sheet shows it as the window does.
  void fieldsAsTheWindowShowsThem_data() {
    QTest::addColumn<int>("index");
    for (int i = 0; i < static_cast<int>(std::size(kSheetCases)); ++i) QTest::newRow(kSheetCases[i].what) << i;
  }
  void fieldsAsTheWindowShowsThem() {
    QFETCH(int, index);
    const SheetCase& c = kSheetCases[index];
    const SheetText sheet = sheetTextOf(changed(c.writes));
    const QString column = QString::fromUtf8(c.column);
    QString got;
    if (*c.entry) {
      const auto row = sheet.entries.find(QString::fromUtf8(c.entry));
      QVERIFY2(row != sheet.entries.end(), c.entry);
      QVERIFY2(row->second.count(column), c.column);
      got = row->second.at(column);
    } else {
      QVERIFY2(sheet.settings.count(column), c.column);
      got = sheet.settings.at(column);
    }
    QCOMPARE(got, QString::fromUtf8(c.text));
  }

  // In English the contact mode reads the same on the sheet and in diff: the window's list.
  void contactModeInEnglishOnSheetAndInDiff() {
    QVERIFY(kpx::i18n::installTranslations(*qApp, kpx::i18n::Language::English));
    const Bytes reference = referenceBytes();  // the switch mode
    const std::pair<std::uint8_t, const char*> kModes[] = {{0, "Contact"}, {1, "Fwd/Rev"}, {2, "Switch"}};
    for (const auto& [value, text] : kModes) {
      const Bytes file = changed({{13482 + 99, {value}}});
      const SheetText sheet = sheetTextOf(file);
      QVERIFY(sheet.settings.count(QStringLiteral("DI contact mode")));
      QCOMPARE(sheet.settings.at(QStringLiteral("DI contact mode")), QString::fromUtf8(text));
      kpx::KeyTable a, b;
      const kpx::project::Decoded fileA = kpx::project::decode(reference, a);
      const kpx::project::Decoded fileB = kpx::project::decode(file, b);
      const auto changes = kpx::diff::diffProjects({a, fileA}, {b, fileB});
      if (value == 2) {
        QVERIFY(changes.empty());
        continue;
      }
      QCOMPARE(changes.size(), std::size_t{1});
      QCOMPARE(QString::fromStdString(changes[0].label), QStringLiteral("DI contact mode"));
      QCOMPARE(QString::fromStdString(changes[0].before), QStringLiteral("Switch"));
      QCOMPARE(QString::fromStdString(changes[0].after), QString::fromUtf8(text));
    }
    // A relay left empty and a device ID beyond the list, in English too.
    const SheetText sheet = sheetTextOf(changed({{1074, {0xFF}}, {13482 + 94, {0x28}}}));
    QCOMPARE(sheet.entries.at(QStringLiteral("6")).at(QStringLiteral("Relay")), QStringLiteral("—"));
    QCOMPARE(sheet.settings.at(QStringLiteral("ID")), QStringLiteral("(not in the list: 40)"));
    // The legend names that mark in the same words.
    QTemporaryDir dir;
    QPdfWriter writer(dir.filePath(QStringLiteral("sheet.pdf")));
    kpx::print::SheetInput input;
    kpx::project::decode(referenceBytes(), input.table);
    const QString text = kpx::print::sheetDocument(input, writer)->toPlainText();
    QVERIFY2(text.contains(QStringLiteral("“(not in the list: n)”: a value n outside the list.")), qPrintable(text));
    kpx::i18n::installTranslations(*qApp, kpx::i18n::Language::TraditionalChinese);
  }
};

QTEST_MAIN(CommissioningSheetTest)
#include "test_commissioning_sheet.moc"

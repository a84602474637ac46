// The commissioning sheet: its text as a PDF reader extracts it (pdftotext), page by page, for a
// project with Chinese names that fills several pages; paper sizes; and the window's print item.
#include <QAction>
#include <QCryptographicHash>
#include <QApplication>
#include <QMenu>
#include <QPrintDialog>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include "document/cp950.h"
#include "document/editor_state.h"
#include "document/entry_texts.h"
#include "document/key_table.h"
#include "document/project_file.h"
#include "print/commissioning_sheet.h"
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
                             "時間值", "單位未載明", "現場簽核", "場所", "鍵盤序號", "技術人員", "載入日期", "簽名"}) {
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
    QVERIFY(error.contains(QStringLiteral("/nonexistent/folder/sheet.pdf")));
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
    QCOMPARE(f.form->sheetInput().fingerprint, sha);
    QCOMPARE(f.form->sheetInput().unsavedChanges, f.project().isModified());
    QVERIFY(!f.form->sheetInput().programVersion.isEmpty());
    print->trigger();
    QVERIFY(dialogSeen);
    const QString printed = f.dir.filePath(QStringLiteral("door.pdf"));
    QVERIFY2(QFile::exists(printed), qPrintable(printed));
    QVERIFY(f.prompts.messages.empty());

    const QString written = f.dir.filePath(QStringLiteral("written.pdf"));
    QString error;
    QVERIFY(kpx::print::writeSheetPdf(f.form->sheetInput(), written, QPageSize::A4, error));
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
};

QTEST_MAIN(CommissioningSheetTest)
#include "test_commissioning_sheet.moc"

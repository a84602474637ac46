// The dialogs outside the main window, the undo names and the commissioning sheet with the English
// translation installed: the load dialog over a real pseudo-terminal against the device simulator,
// the console's baud dialog and the advanced settings dialog (whose lists are read by position,
// not by their now English captions), and the sheet, whose captions change while its data does not.
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QPdfWriter>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTextDocument>
#include <QTimer>
#include <QUndoStack>
#include <QtTest>
#include <unistd.h>

#include <memory>

#include "app/startup.h"
#include "caption_checks.h"
#include "device_simulator.h"
#include "document/cp950.h"
#include "document/identity.h"
#include "document/key_table.h"
#include "document/project_file.h"
#include "i18n/language.h"
#include "load_texts.h"
#include "print/commissioning_sheet.h"
#include "pty_pair.h"
#include "serial/posix_port.h"
#include "serial/serial_channel.h"
#include "session/port_access.h"
#include "session/project.h"
#include "session/project_commands.h"
#include "tools/advanced_settings_dialog.h"
#include "tools/serial_settings_dialogs.h"
#include "transfer/load_dialog.h"

using namespace std::chrono_literals;

namespace {

// The port as the dialogs use it: one channel on the pseudo-terminal's slave side.
class PtyPort final : public kpx::session::PortAccess {
 public:
  explicit PtyPort(std::string path) : path_(std::move(path)) {}
  kpx::serial::SerialChannel& channel() override { return channel_; }
  kpx::session::PortOpenResult openPort(std::uint32_t baud, std::uint8_t byteSize, std::uint8_t parity,
                                        std::uint8_t stopBits) override {
    kpx::serial::LineSettings settings;
    settings.baud = baud;
    settings.byteSize = byteSize;
    settings.parity = parity;
    settings.stopBits = stopBits;
    opened = settings;
    kpx::session::PortOpenResult result{channel_.open(path_, "COM1", settings).error, path_, "COM1"};
    openedOk = static_cast<bool>(result);
    return result;
  }
  void closePort() override { channel_.close(); }
  bool portClosedByUser() const override { return false; }
  void tellPortClosed() override {}
  bool sendBytes(std::span<const std::uint8_t> bytes) override { return channel_.send(bytes); }

  std::optional<kpx::serial::LineSettings> opened;
  bool openedOk = false;

 private:
  std::string path_;
  kpx::serial::SerialChannel channel_;
};

// The simulator on the master side of a pseudo-terminal, the port on its slave side.
struct Line {
  kpx::test::PtyPair pty;
  std::unique_ptr<kpx::sim::DeviceSimulator> device;
  PtyPort port{pty.slavePath()};

  explicit Line(const kpx::sim::Faults& faults = {}) {
    kpx::sim::SimulatorOptions options;
    options.faults = faults;
    options.acknowledgeDelay = 100ms;  // well clear of the 30 ms pause after each frame
    device = std::make_unique<kpx::sim::DeviceSimulator>(::dup(pty.masterFd()), options);
    pty.closeMaster();
    device->start();
    port.openPort(19200, 8, kpx::serial::kParityNone, kpx::serial::kStopOne);
    if (!port.openedOk) qWarning("the pseudo-terminal could not be opened");
  }
  ~Line() {
    port.closePort();
    device->stop();
  }
};

QString labelText(const LoadDialog& dialog) { return dialog.findChild<QLabel*>(QStringLiteral("Label1"))->text(); }
QPushButton* okButton(const LoadDialog& dialog) { return dialog.findChild<QPushButton*>(QStringLiteral("Button1")); }

QStringList items(const QComboBox* list) {
  QStringList texts;
  for (int i = 0; i < list->count(); ++i) texts << list->itemText(i);
  return texts;
}

// One entry in use (number 1) named "大門開啟", TX 0A AA A0 "CMD", RX1 "OK" CR; a key layout of
// two keys, so that the front is drawn.
kpx::print::SheetInput sheetInput() {
  kpx::print::SheetInput input;
  kpx::project::clearTable(input.table);
  kpx::project::fillNewDeviceSettings(input.table, kpx::kDeviceIdentity);
  auto d = input.table.deviceSettings();
  const std::uint8_t areas[] = {0x28, 0xCA, 0x79, 0xEA, 0x95, 0xCA, 0xE9, 0xEA};
  std::copy(std::begin(areas), std::end(areas), d.begin() + kpx::dev::kKeyAreas);
  auto r = input.table.record(0);
  std::fill(r.begin() + 1, r.end(), kpx::kEmptyByte);
  r[kpx::rec::kInUse] = kpx::kInUseMark;
  r[kpx::rec::kSerialFormat] = 0x58;
  r[kpx::rec::kRelayMode] = 0;
  r[kpx::rec::kSendMode] = 1;
  r[kpx::rec::kCheckOption] = 0;
  const std::uint8_t tx[] = {0x06, 0x0A, 0xAA, 0xA0, 'C', 'M', 'D'};
  std::copy(std::begin(tx), std::end(tx), r.begin() + kpx::cell::byteOffset(kpx::cell::kTxCount));
  const std::uint8_t rx1[] = {0x03, 'O', 'K', 0x0D};
  std::copy(std::begin(rx1), std::end(rx1), r.begin() + kpx::cell::byteOffset(kpx::cell::kRx1Count));
  kpx::setRecordName(r, *kpx::text::toCp950("大門開啟"));
  input.block = {5, 0, 0, 1, 255, 255, 255};
  input.fileName = QStringLiteral("door.kpx");
  input.fingerprint = QStringLiteral("0123456789ab");
  input.programVersion = QStringLiteral("9.8.7");
  input.date = QDateTime(QDate(2026, 12, 16), QTime(9, 30));
  return input;
}

}  // namespace

class ToolsEnglishTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() {
    // As the program starts in English: its font, and captions given the room they need.
    kpx::app::setUpApplication(*qApp, kpx::i18n::Language::English);
    QCOMPARE(QCoreApplication::translate("LoadDialog", "載入成功"), QStringLiteral("Load complete"));
  }

  // The exchange's texts and its outcomes, each as the technician reads it in English.
  void loadDialogSpeaksEnglish_data() {
    QTest::addColumn<bool>("noAnswer");
    QTest::addColumn<QString>("outcome");
    QTest::newRow("loaded") << false << QStringLiteral("Load complete");
    QTest::newRow("no answer") << true
                               << QStringLiteral(
                                      "The keypad does not answer. Please check:\n"
                                      "1. Is the keypad on and in load mode?\n"
                                      "2. Is the cable to the computer right?\n"
                                      "3. Are the port settings right?\n"
                                      "4. If all is right, run the load again.\n"
                                      "5. If nothing helps, call your supplier.");
  }
  void loadDialogSpeaksEnglish() {
    QFETCH(bool, noAnswer);
    QFETCH(QString, outcome);
    kpx::sim::Faults faults;
    faults.noAnswer = noAnswer;
    Line line(faults);
    QVERIFY(line.port.openedOk);
    kpx::session::Project project;
    LoadDialog dialog(project, line.port);
    QCOMPARE(dialog.windowTitle(), QStringLiteral("Message"));
    // Each text of the exchange (connecting, loading with its count, the outcome) shows whole.
    QStringList problems;
    QTimer watch;
    connect(&watch, &QTimer::timeout, &dialog, [&] {
      for (const QString& problem : kpx::test::formProblems(dialog))
        if (!problems.contains(problem)) problems << problem;
    });
    watch.start(5);
    dialog.show();
    QCOMPARE(labelText(dialog), QStringLiteral("Connecting to the keypad..."));
    QTRY_VERIFY_WITH_TIMEOUT(okButton(dialog)->isVisible(), kpx::test::kOutcomeLimitMs);
    QCOMPARE(labelText(dialog), outcome);
    watch.stop();
    problems << kpx::test::formProblems(dialog);
    QVERIFY2(problems.isEmpty(), qPrintable(problems.join(QLatin1Char('\n'))));
    QCOMPARE(okButton(dialog)->text(), QStringLiteral("OK"));
    QCOMPARE(line.device->recordWrites(), noAnswer ? 0 : static_cast<int>(kpx::kRecordCount));
    okButton(dialog)->click();
  }

  // The baud dialog's lists in English; what it hands the console and the port are the chosen
  // rate and line settings, whatever the captions say.
  void baudDialogGivesTheRateNotTheCaption() {
    Line line;
    BaudDialog dialog(line.port);
    QCOMPARE(dialog.windowTitle(), QStringLiteral("Baud rate settings"));
    QCOMPARE(items(dialog.parityList()), (QStringList{QStringLiteral("None"), QStringLiteral("Odd"), QStringLiteral("Even")}));
    QSignalSpy chosen(&dialog, &BaudDialog::baudTextChosen);
    dialog.baudList()->setCurrentIndex(5);  // 9600
    dialog.parityList()->setCurrentIndex(2);
    dialog.applyBaud();
    QCOMPARE(chosen.count(), 1);
    QCOMPARE(chosen.at(0).at(0).toString(), QStringLiteral("9600"));
    QVERIFY(line.port.opened.has_value());
    QCOMPARE(line.port.opened->baud, 9600u);
    QCOMPARE(line.port.opened->parity, kpx::serial::kParityEven);
  }

  // The loop list follows the model chosen by its position; its first item is the English caption.
  void advancedLoopListFollowsTheModel_data() {
    QTest::addColumn<int>("modelItem");
    QTest::addColumn<QStringList>("loops");
    QTest::newRow("caption") << 0 << QStringList{QStringLiteral("Loop"), QStringLiteral("1")};
    QTest::newRow("QL-E840T") << 4 << QStringList{QStringLiteral("Loop"), QStringLiteral("1"), QStringLiteral("2")};
    QStringList ten{QStringLiteral("Loop")};
    for (int n = 1; n <= 10; ++n) ten << QString::number(n);
    QTest::newRow("NV-7142") << 5 << ten;
  }
  void advancedLoopListFollowsTheModel() {
    QFETCH(int, modelItem);
    QFETCH(QStringList, loops);
    AdvancedSettingsDialog dialog;
    auto* model = dialog.findChild<QComboBox*>(QStringLiteral("cmbLed2Model"));
    QCOMPARE(model->itemText(0), QStringLiteral("Model"));
    model->setCurrentIndex(modelItem);
    QCOMPARE(items(dialog.findChild<QComboBox*>(QStringLiteral("cmbLed2Loop"))), loops);
  }

  // The advanced settings dialog's lists in English: the words of the field table's lists, the
  // dialog's own caption items, and the IDs and models as data.
  void advancedListsInEnglish() {
    AdvancedSettingsDialog dialog;
    const auto list = [&dialog](const char* name) { return items(dialog.findChild<QComboBox*>(QString::fromLatin1(name))); };
    QCOMPARE(list("cmbLockSetting"), (QStringList{QStringLiteral("Off"), QStringLiteral("On")}));
    QCOMPARE(list("cmbLedFunc"), (QStringList{QStringLiteral("Off"), QStringLiteral("On")}));
    QCOMPARE(list("cmbLedDisplay"), (QStringList{QStringLiteral("In sync"), QStringLiteral("Inverted")}));
    QCOMPARE(list("cmbLed3Model"), (QStringList{"Model", "QL-A410T", "QL-B620T", "QL-C730T", "QL-E840T", "NV-7142", "MV-3307"}));
    const QStringList ids = list("cmbIdSetting");
    QCOMPARE(ids.size(), 33);
    QCOMPARE(ids.mid(0, 2), (QStringList{QStringLiteral("None"), QStringLiteral("0 (00)")}));
    QCOMPARE(ids.last(), QStringLiteral("31 (1F)"));
    QCOMPARE(list("cmbLed1Id").first(), QStringLiteral("ID"));
  }

  // The serial settings dialogs in English: their own captions translated, the bit counts as data.
  void serialDialogListsInEnglish() {
    Line line;
    BaudDialog dialog(line.port);
    QCOMPARE(items(dialog.baudList()).first(), QStringLiteral("1200"));
    QCOMPARE(items(dialog.baudList()).last(), QStringLiteral("38400"));
    QCOMPARE(items(dialog.dataBitsList()), (QStringList{QStringLiteral("8 bits"), QStringLiteral("7 bits")}));
    QCOMPARE(items(dialog.stopBitsList()), (QStringList{QStringLiteral("2 bits"), QStringLiteral("1 bit")}));
  }

  // Changes carry their English names into the undo stack.
  void undoNamesInEnglish() {
    kpx::session::Project project;
    QVERIFY(kpx::session::commands::renameEntry(project, 3, "AB"));
    QCOMPARE(project.undoStack()->undoText(), QStringLiteral("Rename"));
    QVERIFY(kpx::session::commands::setTransferSettings(project, 5, 1, 1, 0));
    QCOMPARE(project.undoStack()->undoText(), QStringLiteral("Transfer settings"));
  }

  // English headings, captions, legend and sign-off; the entry's name, its bytes, the file name,
  // the fingerprint and the model tag exactly as in the file.
  void sheetInEnglishKeepsItsData() {
    const kpx::print::SheetInput input = sheetInput();
    QCOMPARE(kpx::print::sheetHeaderText(input),
             QStringLiteral("KSV R-7B52K commissioning sheet   File: door.kpx   SHA-256: 0123456789ab"));
    QCOMPARE(kpx::print::sheetHeaderSecondLine(input),
             QStringLiteral("Model: 7B52K   Program version: 9.8.7   Printed: 2026-12-16 09:30"));

    QTemporaryDir dir;
    QPdfWriter writer(dir.filePath(QStringLiteral("sheet.pdf")));
    const std::unique_ptr<QTextDocument> doc = kpx::print::sheetDocument(input, writer);
    const QString text = doc->toPlainText();
    for (const char* english :
         {"Device settings", "Key layout (2 keys)", "Key lock", "DI contact mode", "Contact", "Transfer settings",
          "Baud rate 9600, Parity None, Data 8 bits, Stop 1 bit", "Entries in use", "No.", "Name",
          "Send mode", "Relay", "Links", "Schedule", "Delay", "Test ✓", "Notes", "Time value", "Legend",
          "Sign-off on site", "Site", "Keypad serial no.", "Technician", "Load date", "Signature"})
      QVERIFY2(text.contains(QString::fromUtf8(english)), english);
    for (const char* chinese : {"設備設定", "使用中的項目", "說明", "現場簽核", "編號", "時間值", "鮑率", "簽名"})
      QVERIFY2(!text.contains(QString::fromUtf8(chinese)), chinese);
    for (const char* data : {"大門開啟", "06 0A AA A0 43 4D 44", "“\u00B7\u00B7\u00B7CMD”", "4F 4B 0D", "“OK\u00B7”",
                             "KSV R-7B52K (7B52K)", "KSV R-7B52", "9600 8N1"})
      QVERIFY2(text.contains(QString::fromUtf8(data)), data);
  }
};

QTEST_MAIN(ToolsEnglishTest)
#include "test_tools_english.moc"

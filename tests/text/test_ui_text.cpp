// The core's translator hook: texts and their plural forms in the designed language (no
// translator) and in English (the compiled translation installed as the programs install it).
#include <QCoreApplication>
#include <QTest>

#include "i18n/language.h"
#include "text/ui_text.h"

namespace {

struct Case {
  const char* context;
  const char* source;
  int count;
  const char* chinese;  // the designed text: only the number goes in
  const char* english;
};

// Messages of the translation with %n, at the edges of English's two forms (1 and not 1, 0 included).
const Case kCases[] = {
    {"kpx::FileController", "檔案「%1」太短 (%n 位元組)，不是完整的專案檔案。\n目前的專案保持不變。", 1,
     "檔案「%1」太短 (1 位元組)，不是完整的專案檔案。\n目前的專案保持不變。",
     "The file \"%1\" is too short (1 byte) to be a complete project file.\nThe current project is unchanged."},
    {"kpx::FileController", "檔案「%1」太短 (%n 位元組)，不是完整的專案檔案。\n目前的專案保持不變。", 2,
     "檔案「%1」太短 (2 位元組)，不是完整的專案檔案。\n目前的專案保持不變。",
     "The file \"%1\" is too short (2 bytes) to be a complete project file.\nThe current project is unchanged."},
    {"kpx::FileController", "檔案「%1」太短 (%n 位元組)，不是完整的專案檔案。\n目前的專案保持不變。", 0,
     "檔案「%1」太短 (0 位元組)，不是完整的專案檔案。\n目前的專案保持不變。",
     "The file \"%1\" is too short (0 bytes) to be a complete project file.\nThe current project is unchanged."},
    {"ProjectCheck", "%1 的位元組數是空的 (FF)，但有 %n 個位元組，不會送出", 1, "%1 的位元組數是空的 (FF)，但有 1 個位元組，不會送出",
     "%1 count is empty (FF) but 1 byte follows; it is not sent"},
    {"ProjectCheck", "%1 的位元組數是空的 (FF)，但有 %n 個位元組，不會送出", 45, "%1 的位元組數是空的 (FF)，但有 45 個位元組，不會送出",
     "%1 count is empty (FF) but 45 bytes follow; they are not sent"},
    {"CliSend", "%n 次發送中有 %1 次符合", 1, "1 次發送中有 %1 次符合", "%1 of 1 send matched"},
    {"CliSend", "%n 次發送中有 %1 次符合", 3, "3 次發送中有 %1 次符合", "%1 of 3 sends matched"},
};

}  // namespace

class UiTextTest : public QObject {
  Q_OBJECT

 private slots:
  void cleanup() { kpx::text::setTranslator(nullptr); }

  void designedTextGetsOnlyTheNumber() {
    for (const Case& c : kCases) {
      QCOMPARE(QString::fromStdString(kpx::text::translate(c.context, c.source, nullptr, c.count)), QString::fromUtf8(c.chinese));
      QCOMPARE(QString::fromStdString(kpx::text::translateN(c.context, c.source, c.count)), QString::fromUtf8(c.chinese));
    }
    // Every %n goes, a lone % and %1 stay; a negative number is written as it is.
    QCOMPARE(kpx::text::translateN("X", "%n/%n %1 100%", 7), std::string("7/7 %1 100%"));
    QCOMPARE(kpx::text::translateN("X", "%", -1), std::string("%"));
    QCOMPARE(kpx::text::translateN("X", "%n", -3), std::string("-3"));
    QCOMPARE(kpx::text::translateN("X", nullptr, 1), std::string());
  }

  void englishPicksThePluralForm() {
    QCoreApplication* app = QCoreApplication::instance();
    QVERIFY(kpx::i18n::installTranslations(*app, kpx::i18n::Language::English));
    for (const Case& c : kCases) {
      QCOMPARE(QString::fromStdString(kpx::text::translate(c.context, c.source, nullptr, c.count)), QString::fromUtf8(c.english));
      QCOMPARE(QString::fromStdString(kpx::text::translateN(c.context, c.source, c.count)), QString::fromUtf8(c.english));
    }
    // A text without a count goes through the same translator.
    QCOMPARE(QString::fromStdString(kpx::text::translate("EntryFields", "同步燈")), QStringLiteral("In sync"));
    // Back to the designed language: the translator is gone, only the number goes in.
    QVERIFY(kpx::i18n::installTranslations(*app, kpx::i18n::Language::TraditionalChinese));
    QCOMPARE(QString::fromStdString(kpx::text::translateN(kCases[0].context, kCases[0].source, 1)), QString::fromUtf8(kCases[0].chinese));
  }
};

QTEST_GUILESS_MAIN(UiTextTest)
#include "test_ui_text.moc"

// The captions the window's creation sets: a table by control name, so they are looked up by name.
#include "editor/views/run_time_captions.h"

#include <QAbstractButton>
#include <QAction>
#include <QCoreApplication>
#include <QLabel>
#include <QWidget>

namespace kpx::window {

namespace {

// One row of the table: the object name to search for and the source text, which doubles as the
// key for its translation.
struct Caption {
  const char* control;
  const char* text;
};

// Captions that the creation puts in place of the designed ones, translated where they are set.
constexpr Caption kRunTimeCaptions[] = {
    {"N1", QT_TRANSLATE_NOOP("MainWindow", "檔案(&F)")}, {"N5", QT_TRANSLATE_NOOP("MainWindow", "開新檔案(&N)")},
    {"N6", QT_TRANSLATE_NOOP("MainWindow", "開啟舊檔(&O)")}, {"N7", QT_TRANSLATE_NOOP("MainWindow", "儲存檔案(&S)")},
    {"N2", QT_TRANSLATE_NOOP("MainWindow", "設定(&S)")}, {"COM1", QT_TRANSLATE_NOOP("MainWindow", "&COM")},
    {"N17", QT_TRANSLATE_NOOP("MainWindow", "轉換為...(&T)")}, {"N3", QT_TRANSLATE_NOOP("MainWindow", "載入(&L)")},
    {"N13", QT_TRANSLATE_NOOP("MainWindow", "版本(&V)")}, {"N4", QT_TRANSLATE_NOOP("MainWindow", "清除資料")},
    {"N8", QT_TRANSLATE_NOOP("MainWindow", "改變鮑率")}, {"N15", QT_TRANSLATE_NOOP("MainWindow", "複製")},
    {"N16", QT_TRANSLATE_NOOP("MainWindow", "貼上")}, {"N12", QT_TRANSLATE_NOOP("MainWindow", "改變名稱")},
    {"Label16", QT_TRANSLATE_NOOP("MainWindow", "按鍵區")}, {"Label17", QT_TRANSLATE_NOOP("MainWindow", "連結區")},
    {"Label62", QT_TRANSLATE_NOOP("MainWindow", "傳輸設定")}, {"Label31", QT_TRANSLATE_NOOP("MainWindow", "鮑率")},
    {"Label21", QT_TRANSLATE_NOOP("MainWindow", "檢查")}, {"Label22", QT_TRANSLATE_NOOP("MainWindow", "資料")},
    {"Label23", QT_TRANSLATE_NOOP("MainWindow", "停止")}, {"Label3", QT_TRANSLATE_NOOP("MainWindow", "繼電器設定")},
    {"Label71", QT_TRANSLATE_NOOP("MainWindow", "鎖定時間")}, {"Label63", QT_TRANSLATE_NOOP("MainWindow", "排程設定")},
    {"Label69", QT_TRANSLATE_NOOP("MainWindow", "延遲執行")}, {"Label29", QT_TRANSLATE_NOOP("MainWindow", "時間")},
    {"Label68", QT_TRANSLATE_NOOP("MainWindow", "時間")}, {"Label30", QT_TRANSLATE_NOOP("MainWindow", "連結")},
    {"Label70", QT_TRANSLATE_NOOP("MainWindow", "連結")}, {"Label61", QT_TRANSLATE_NOOP("MainWindow", "連結")},
    {"Button1", QT_TRANSLATE_NOOP("MainWindow", "儲存")}, {"Button2", QT_TRANSLATE_NOOP("MainWindow", "清除")},
};

// Picks the setter by the object's real type, since actions, labels and buttons share no common
// base with setText(). An object of another type is left unchanged.
void setCaption(QObject* control, const QString& caption) {
  if (auto* action = qobject_cast<QAction*>(control)) {
    action->setText(caption);
  } else if (auto* label = qobject_cast<QLabel*>(control)) {
    label->setText(caption);
    // A label does not grow with its text by itself, so a longer translation would be cut off at
    // the old size. Buttons keep the size they were given.
    label->adjustSize();
  } else if (auto* button = qobject_cast<QAbstractButton*>(control)) {
    button->setText(caption);
  }
}

}  // namespace

// Runs after the menus and the client's controls exist, because each one is found by its object
// name. The texts are translated during the call, so the translator has to be installed before it,
// and a later change of language needs another call.
void setRunTimeCaptions(QWidget& window, QWidget& client) {
  for (const Caption& caption : kRunTimeCaptions) {
    const QString name = QString::fromLatin1(caption.control);
    // Actions are not widgets, so they need a search of their own; N1, for instance, is looked for
    // here first, and a name with no action, such as Label16, falls through to the client's
    // widgets.
    QObject* control = window.findChild<QAction*>(name);
    if (!control) control = client.findChild<QWidget*>(name);
    // A name in the table without a control stops a debug build; with assertions off, that row is
    // skipped and the rest are still set.
    Q_ASSERT(control);
    if (control) setCaption(control, QCoreApplication::translate("MainWindow", caption.text));
  }
}

}  // namespace kpx::window

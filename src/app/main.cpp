// The editor program: application object, the eight forms, the message loop.
#include <QApplication>
#include <QFontDatabase>
#include <QMessageBox>
#include <exception>

#include "app/forms.h"
#include "editor/pictures.h"
#include "editor/prompts.h"
#include "serial/serial_channel.h"

namespace {

// The texts are Chinese: take a font that has the glyphs when one is installed.
void useChineseCapableFont(QApplication& app) {
  const QStringList installed = QFontDatabase::families();
  for (const char* family : {"WenQuanYi Zen Hei", "Noto Sans CJK TC", "Noto Sans TC", "AR PL UMing TW", "Droid Sans Fallback"}) {
    if (!installed.contains(QString::fromLatin1(family))) continue;
    QFont font(QString::fromLatin1(family));
    font.setPixelSize(12);
    app.setFont(font);
    return;
  }
}

void showEscapedException(const QString& text) {
  QMessageBox box(QMessageBox::Critical, QString::fromUtf8(kpx::kApplicationTitle.data(),
                                                           static_cast<qsizetype>(kpx::kApplicationTitle.size())),
                  text, QMessageBox::Ok);
  box.exec();
}

}  // namespace

int main(int argc, char* argv[]) {
  QApplication app(argc, argv);
  // The name, not the display name: the display name would be appended to every window title.
  app.setApplicationName(QString::fromUtf8(kpx::kApplicationTitle.data(),
                                           static_cast<qsizetype>(kpx::kApplicationTitle.size())));
  app.setWindowIcon(kpx::pictures::applicationIcon());
  useChineseCapableFont(app);
  try {
    kpx::serial::SerialChannel channel;  // the one port, for the whole run
    kpx::QtUserPrompts prompts;
    kpx::ApplicationForms forms(prompts, channel);
    prompts.setParent(&forms.forms().Form1);
    forms.forms().Form1.show();
    app.exec();
  } catch (const std::exception& e) {
    showEscapedException(QString::fromLocal8Bit(e.what()));
  } catch (...) {
    showEscapedException(QString());
  }
  // The program ends with exit code 0 whatever happened.
  return 0;
}

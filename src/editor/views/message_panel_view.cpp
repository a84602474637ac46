// The message panel view: the photograph panel and its message.
#include "editor/views/message_panel_view.h"

#include <QCoreApplication>
#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QPainter>

#include "editor/controllers/file_controller.h"
#include "editor/pictures/pictures.h"

namespace kpx {

namespace {

// The panel that covers the client area while there is no project: it keeps the keyboard focus,
// so neither clicks nor Tab reach the controls underneath.
class MessagePanel final : public QFrame {
 public:
  explicit MessagePanel(QWidget* parent) : QFrame(parent) { setFocusPolicy(Qt::StrongFocus); }

 protected:
  bool focusNextPrevChild(bool) override { return true; }
  void showEvent(QShowEvent* event) override {
    QFrame::showEvent(event);
    setFocus(Qt::OtherFocusReason);
  }
};

// The panel's message: drawn on a light plate so that it stays readable over the photograph.
class PanelMessageLabel final : public QLabel {
 public:
  using QLabel::QLabel;

 protected:
  void paintEvent(QPaintEvent* event) override {
    if (!text().isEmpty()) {
      QPainter p(this);
      p.setRenderHint(QPainter::Antialiasing);
      p.setPen(QColor(0x8e, 0x94, 0x9b));
      p.setBrush(QColor(255, 255, 255, 225));
      p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 5, 5);
    }
    QLabel::paintEvent(event);
  }
};

}  // namespace

MessagePanelView::MessagePanelView(const FileController& files, QObject* parent) : QObject(parent) {
  // The panel's words are the main window's, where the translation keeps them.
  connect(&files, &FileController::opened, this, [this](bool advancedFile) {
    showMessage(advancedFile ? QCoreApplication::translate("MainWindow", "進階檔已開啟")
                             : QCoreApplication::translate("MainWindow", "檔案已開啟"),
                advancedFile);
  });
  connect(&files, &FileController::cleared, this, &MessagePanelView::hide);
  connect(&files, &FileController::restored, this, &MessagePanelView::hide);
}

void MessagePanelView::build(QWidget* frame, QGridLayout* grid) {
  panel_ = new MessagePanel(frame);
  panel_->setObjectName(QStringLiteral("Panel1"));
  panel_->setAutoFillBackground(true);
  grid->addWidget(panel_, 0, 0);
  panel_->raise();

  photo_ = new QLabel(panel_);
  photo_->setObjectName(QStringLiteral("Image4"));
  photo_->setAlignment(Qt::AlignCenter);
  photo_->setPixmap(pictures::devicePhoto());
  auto* panelGrid = new QGridLayout(panel_);
  panelGrid->setContentsMargins(0, 0, 0, 0);
  panelGrid->addWidget(photo_, 0, 0);

  message_ = new PanelMessageLabel(panel_);
  message_->setObjectName(QStringLiteral("Label64"));
  message_->setAlignment(Qt::AlignCenter);
  message_->setMargin(10);
  QFont font = message_->font();
  font.setPixelSize(18);
  font.setBold(true);
  message_->setFont(font);
  message_->raise();
}

void MessagePanelView::showStart() {
  panel_->show();
  message_->clear();
  message_->adjustSize();
}

void MessagePanelView::showMessage(const QString& text, bool panelShown) {
  message_->setText(text);
  panel_->setVisible(panelShown);
  message_->adjustSize();
  message_->move((panel_->width() - message_->width()) / 2, (panel_->height() - message_->height()) / 2);
}

void MessagePanelView::hide() { panel_->hide(); }

}  // namespace kpx

// MainWindow: the "發" button's press and release, handed to the test send controller.
#include <QComboBox>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>

#include "editor/main_window.h"

void MainWindow::installTestSendHandlers() {
  cellGrid_->sendButton()->installEventFilter(this);
  connect(testSend_, &kpx::TestSendController::resultCleared, this, [this] {
    cellGrid_->testResultField()->clear();
    cellGrid_->testResultField()->setToolTip(QString());
  });
  connect(testSend_, &kpx::TestSendController::resultShown, this, [this](const QString& text, const QString& toolTip) {
    cellGrid_->testResultField()->setText(text);
    cellGrid_->testResultField()->setToolTip(toolTip);
  });
}

bool MainWindow::testSendEvent(QObject* watched, QEvent* event) {
  if (watched != cellGrid_->sendButton()) return false;
  // The second press of a double click comes as a double-click event: it is a press all the same,
  // or its release would reopen the port after a press that sent nothing.
  if (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonDblClick) startTestSend();
  else if (event->type() == QEvent::MouseButtonRelease) finishTestSend();
  return false;  // the button still shows itself pressed and released
}

void MainWindow::startTestSend() {
  const TransferListIndexes lists = transferListIndexes();
  testSend_->press({cellGrid_->testBaudList()->currentIndex(), lists.dataBits, lists.parity, lists.stopBits});
}

void MainWindow::finishTestSend() { testSend_->release(); }

void MainWindow::finishTestSendNow() { testSend_->finishHeldSendNow(); }

// The "發" button's press and release, handed to the test send controller.
#include "editor/controllers/test_send_button.h"

#include <QComboBox>
#include <QEvent>
#include <QLineEdit>
#include <QPushButton>

#include "editor/controllers/test_send_controller.h"
#include "editor/views/cell_grid_view.h"
#include "editor/views/transfer_settings_view.h"

namespace kpx {

TestSendButton::TestSendButton(TestSendController& testSend, const CellGridView& cells,
                               const TransferSettingsView& lists, QObject* parent)
    : QObject(parent), testSend_(testSend), cells_(cells), lists_(lists) {
  cells_.sendButton()->installEventFilter(this);
  QLineEdit* result = cells_.testResultField();
  connect(&testSend_, &TestSendController::resultCleared, result, [result] {
    result->clear();
    result->setToolTip(QString());
  });
  connect(&testSend_, &TestSendController::resultShown, result, [result](const QString& text, const QString& toolTip) {
    result->setText(text);
    result->setToolTip(toolTip);
  });
}

bool TestSendButton::eventFilter(QObject* watched, QEvent* event) {
  if (watched != cells_.sendButton()) return QObject::eventFilter(watched, event);
  // The second press of a double click comes as a double-click event: it is a press all the same,
  // or its release would reopen the port after a press that sent nothing.
  if (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonDblClick) {
    const auto& lists = lists_.transferLists();  // baud, parity, data bits, stop bits
    testSend_.press({cells_.testBaudList()->currentIndex(), lists[2]->currentIndex(), lists[1]->currentIndex(),
                     lists[3]->currentIndex()});
  } else if (event->type() == QEvent::MouseButtonRelease) {
    testSend_.release();
  }
  return false;  // the button still shows itself pressed and released
}

}  // namespace kpx

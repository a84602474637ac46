// The "發" button: its press and release to the test send controller, with the test settings the
// lists hold, and the controller's result in the "結果" field.
#pragma once

#include <QObject>

namespace kpx {

class CellGridView;
class TestSendController;
class TransferSettingsView;

class TestSendButton final : public QObject {
  Q_OBJECT

 public:
  TestSendButton(TestSendController& testSend, const CellGridView& cells, const TransferSettingsView& lists,
                 QObject* parent);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  TestSendController& testSend_;
  const CellGridView& cells_;
  const TransferSettingsView& lists_;
};

}  // namespace kpx

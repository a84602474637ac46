// The message panel view: the device photograph that covers the client area while no project is
// open, with the panel's message ("檔案已開啟", "進階檔已開啟").
#pragma once

#include <QObject>
#include <QString>

class QFrame;
class QGridLayout;
class QLabel;

namespace kpx {

class FileController;

class MessagePanelView final : public QObject {
  Q_OBJECT

 public:
  // Follows what the file controller did: a file opened shows its message (the panel stays over
  // the window for an advanced file), a new or recovered project takes the panel away.
  MessagePanelView(const FileController& files, QObject* parent);

  // Builds Panel1 over the whole cell of `grid` that the client area takes.
  void build(QWidget* frame, QGridLayout* grid);

  QFrame* panel() const { return panel_; }
  QLabel* message() const { return message_; }

  // At start: the photograph without a message.
  void showStart();
  // A message centred on the panel; the panel shows or hides as asked.
  void showMessage(const QString& text, bool panelShown);
  void hide();

 private:
  QFrame* panel_ = nullptr;      // Panel1
  QLabel* photo_ = nullptr;      // Image4
  QLabel* message_ = nullptr;    // Label64
};

}  // namespace kpx

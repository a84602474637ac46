// The line-monitor window: watches one or two ports (a tap cable's two directions), shows every
// block in a table, saves the log as the command line writes it and as CSV, and offers a selected
// block as the TX, RX1 or RX2 of the editor's selected entry. It only listens.
#pragma once

#include <QStringList>
#include <QWidget>

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "document/block_store.h"
#include "document/key_table.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;
class QSpinBox;
class QTableView;
class QTemporaryFile;
class QTimer;

namespace kpx::serial {
class SerialChannel;
}
namespace kpx::protocol {
class LineMonitor;
struct MonitorBlock;
}

namespace kpx::monitor {

class MonitorTableModel;

class MonitorWindow final : public QWidget {
  Q_OBJECT

 public:
  static constexpr int kPortCount = 2;
  static constexpr int kPollMs = 10;

  explicit MonitorWindow(QWidget* parent = nullptr);
  ~MonitorWindow() override;

  // The key table the blocks are matched with, copied; used from the next block on.
  void setKeyTable(const KeyTable& table);
  // The editor's selected entry as a record index 0..62; -1 (or the device settings) for none.
  void setSelectedEntry(int record);
  int selectedEntry() const { return selectedEntry_; }

  bool running() const { return running_; }
  MonitorTableModel* model() const { return model_; }
  QTableView* view() const { return view_; }

  // Starts watching with the settings in the controls; false (the reason in the status line) when
  // a setting is wrong or a port does not open.
  bool start();
  // Ends the run: what came up to now becomes the last blocks, the ports are closed.
  void stop();
  // Empties the table and the log.
  void clear();
  // The whole log since the last clear, as the command line writes it, or as CSV.
  bool saveLog(const QString& path, QString& error);
  bool saveCsv(const QString& path, QString& error);
  // The selected rows as log lines on the clipboard.
  void copySelection();
  // Logs blocks and appends them to the table, `labels` naming their ports by index: what a run
  // does with each batch the engine releases.
  void showBlocks(std::vector<protocol::MonitorBlock> blocks, const std::vector<std::string>& labels);
  // The status line's text.
  QString statusText() const;
  // The text of the button that offers the selected block as `target`.
  QString useButtonText(editing::BlockTarget target) const;

 public slots:
  void refreshPorts();

 signals:
  // Before a start opens them: the devices the monitor is about to open.
  void portsWanted(const QStringList& devices);
  // After a stop closed them.
  void portsReleased();
  // The selected block offered as `target` of record `record`.
  void useBlockAs(int record, const std::vector<std::uint8_t>& bytes, kpx::editing::BlockTarget target);

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  struct PortControls {
    QCheckBox* enabled = nullptr;  // the second port only
    QComboBox* port = nullptr;
    QComboBox* rate = nullptr;
    QComboBox* dataBits = nullptr;
    QComboBox* parity = nullptr;
    QComboBox* stopBits = nullptr;
  };
  void poll();
  void takeBlocks();
  void updateButtons();
  void useSelected(editing::BlockTarget target);
  void setRunningControls();
  bool saveSpool(QTemporaryFile* spool, const QString& path, QString& error, const QByteArray& head);
  void showContextMenu(const QPoint& at);

  std::array<PortControls, kPortCount> controls_;
  QSpinBox* gap_ = nullptr;
  QPushButton* startButton_ = nullptr;
  QPushButton* stopButton_ = nullptr;
  QPushButton* clearButton_ = nullptr;
  QPushButton* saveLogButton_ = nullptr;
  QPushButton* saveCsvButton_ = nullptr;
  QPushButton* copyButton_ = nullptr;
  QCheckBox* follow_ = nullptr;
  std::array<QPushButton*, 3> useButtons_{};
  QLabel* status_ = nullptr;
  QTableView* view_ = nullptr;
  MonitorTableModel* model_ = nullptr;
  QTimer* timer_ = nullptr;

  KeyTable table_;
  bool haveTable_ = false;
  int selectedEntry_ = -1;
  bool running_ = false;
  std::unique_ptr<protocol::LineMonitor> engine_;
  std::vector<std::unique_ptr<serial::SerialChannel>> channels_;
  std::vector<QString> shownNames_;
  std::vector<std::string> labels_;
  std::vector<std::uint8_t> bytes_;
  std::vector<std::uint64_t> stamps_;
  std::unique_ptr<QTemporaryFile> textSpool_;
  std::unique_ptr<QTemporaryFile> csvSpool_;
  std::uint64_t logged_ = 0;
};

}  // namespace kpx::monitor

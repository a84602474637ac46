// The line-monitor window.
#include "monitor/monitor_window.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QCloseEvent>
#include <QComboBox>
#include <QDateTime>
#include <QFileDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QIntValidator>
#include <QItemSelectionModel>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QSpinBox>
#include <QTableView>
#include <QTemporaryFile>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

#include "document/entry_fields.h"
#include "document/output_file.h"
#include "monitor/monitor_table_model.h"
#include "protocol/line_monitor.h"
#include "protocol/monitor_log_format.h"
#include "serial/byte_channel.h"
#include "serial/port_discovery.h"
#include "serial/port_messages.h"
#include "serial/serial_channel.h"

namespace kpx::monitor {
namespace {

// Reads one or two serial ports on a timer, has a protocol engine cut the bytes into blocks, and
// shows, logs and exports those blocks. start checks the controls, announces the devices with
// portsWanted, opens the channels and starts the timer. poll feeds the engine and passes its
// blocks to showBlocks, which writes two temporary files and fills the table. stop drains the
// channels, closes them and emits portsReleased. running_ guards these three, and channels_,
// labels_, shownNames_ and the engine's ports share one index order.
constexpr int kMaxRate = 4000000;
// Paired by index with useButtons_, so this order is also the order of the buttons and of the
// context menu's entries.
constexpr editing::BlockTarget kTargets[] = {editing::BlockTarget::Tx, editing::BlockTarget::Rx1, editing::BlockTarget::Rx2};

}  // namespace

MonitorWindow::MonitorWindow(QWidget* parent) : QWidget(parent, Qt::Window) {
  setObjectName(QStringLiteral("monitorWindow"));
  setWindowTitle(tr("線路監看"));
  // Closing hides the window and keeps the object, so it can be shown again with its blocks still
  // in the table.
  setAttribute(Qt::WA_DeleteOnClose, false);
  resize(980, 560);

  auto* grid = new QGridLayout;
  grid->addWidget(new QLabel(tr("連接埠")), 0, 1);
  grid->addWidget(new QLabel(tr("鮑率")), 0, 2);
  grid->addWidget(new QLabel(tr("資料位元")), 0, 3);
  grid->addWidget(new QLabel(tr("同位元")), 0, 4);
  grid->addWidget(new QLabel(tr("停止位元")), 0, 5);
  for (int p = 0; p < kPortCount; ++p) {
    PortControls& c = controls_[static_cast<std::size_t>(p)];
    const QString n = QString::number(p + 1);
    if (p == 0) {
      grid->addWidget(new QLabel(tr("連接埠 1")), p + 1, 0);
    } else {
      // Port 1 has no check box and its enabled pointer stays null, which is why other methods
      // test the index or the pointer before using it.
      c.enabled = new QCheckBox(tr("連接埠 2"));
      c.enabled->setObjectName(QStringLiteral("port2Enabled"));
      grid->addWidget(c.enabled, p + 1, 0);
    }
    c.port = new QComboBox;
    c.port->setEditable(true);
    c.port->setObjectName(QStringLiteral("port") + n);
    c.port->setMinimumContentsLength(18);
    c.rate = new QComboBox;
    c.rate->setEditable(true);
    c.rate->setObjectName(QStringLiteral("rate") + n);
    for (const fields::Item& item : fields::kBaudList.items) c.rate->addItem(QString::number(item.number));
    // The validator lets unfinished input such as an empty text stand, so start parses and checks
    // the rate again.
    c.rate->setValidator(new QIntValidator(1, kMaxRate, c.rate));
    c.rate->setCurrentText(QStringLiteral("9600"));
    c.dataBits = new QComboBox;
    c.dataBits->setObjectName(QStringLiteral("dataBits") + n);
    for (int bits = 5; bits <= 8; ++bits) c.dataBits->addItem(QString::number(bits), bits);
    // The items run 5, 6, 7, 8, so index 3 selects 8 data bits.
    c.dataBits->setCurrentIndex(3);
    c.parity = new QComboBox;
    c.parity->setObjectName(QStringLiteral("parity") + n);
    // The item data carries the value start puts into the line settings; the translated caption
    // plays no part in it.
    c.parity->addItem(tr("無"), serial::kParityNone);
    c.parity->addItem(tr("奇數"), serial::kParityOdd);
    c.parity->addItem(tr("偶數"), serial::kParityEven);
    c.stopBits = new QComboBox;
    c.stopBits->setObjectName(QStringLiteral("stopBits") + n);
    c.stopBits->addItem(QStringLiteral("1"), serial::kStopOne);
    c.stopBits->addItem(QStringLiteral("2"), serial::kStopTwo);
    grid->addWidget(c.port, p + 1, 1);
    grid->addWidget(c.rate, p + 1, 2);
    grid->addWidget(c.dataBits, p + 1, 3);
    grid->addWidget(c.parity, p + 1, 4);
    grid->addWidget(c.stopBits, p + 1, 5);
  }
  auto* refresh = new QPushButton(tr("重新列出連接埠"));
  refresh->setObjectName(QStringLiteral("refreshPorts"));
  grid->addWidget(refresh, 1, 6);
  connect(refresh, &QPushButton::clicked, this, &MonitorWindow::refreshPorts);
  grid->setColumnStretch(1, 1);

  auto* runRow = new QHBoxLayout;
  runRow->addWidget(new QLabel(tr("間隔 (ms)")));
  gap_ = new QSpinBox;
  gap_->setObjectName(QStringLiteral("gap"));
  gap_->setRange(protocol::kMonitorMinGapMs, protocol::kMonitorMaxGapMs);
  gap_->setValue(protocol::kMonitorDefaultGapMs);
  runRow->addWidget(gap_);
  startButton_ = new QPushButton(tr("開始"));
  startButton_->setObjectName(QStringLiteral("start"));
  stopButton_ = new QPushButton(tr("停止"));
  stopButton_->setObjectName(QStringLiteral("stop"));
  clearButton_ = new QPushButton(tr("清除"));
  clearButton_->setObjectName(QStringLiteral("clear"));
  follow_ = new QCheckBox(tr("跟隨最新"));
  follow_->setObjectName(QStringLiteral("follow"));
  follow_->setChecked(true);
  saveLogButton_ = new QPushButton(tr("儲存記錄..."));
  saveLogButton_->setObjectName(QStringLiteral("saveLog"));
  saveCsvButton_ = new QPushButton(tr("儲存 CSV..."));
  saveCsvButton_->setObjectName(QStringLiteral("saveCsv"));
  copyButton_ = new QPushButton(tr("複製"));
  copyButton_->setObjectName(QStringLiteral("copy"));
  for (QWidget* w : std::initializer_list<QWidget*>{startButton_, stopButton_, clearButton_, follow_, saveLogButton_,
                                                    saveCsvButton_, copyButton_})
    runRow->addWidget(w);
  runRow->addStretch(1);

  model_ = new MonitorTableModel(this);
  view_ = new QTableView;
  view_->setObjectName(QStringLiteral("blocks"));
  view_->setModel(model_);
  view_->setSelectionBehavior(QAbstractItemView::SelectRows);
  view_->setSelectionMode(QAbstractItemView::ExtendedSelection);
  view_->setWordWrap(false);
  view_->setContextMenuPolicy(Qt::CustomContextMenu);
  // Fixed row heights and column widths: a table of 100 000 rows is never measured row by row.
  view_->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  view_->verticalHeader()->setDefaultSectionSize(view_->fontMetrics().height() + 6);
  view_->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
  view_->horizontalHeader()->setStretchLastSection(true);
  const int digit = view_->fontMetrics().horizontalAdvance(QLatin1Char('0'));
  const int widths[] = {14, 9, 12, 8, 40, 20};
  // MatchColumn is left out because the last section stretches. With digits 7 pixels wide, the
  // time column gets 14 * 7 + 12 = 110 pixels. A new column before MatchColumn needs its own entry
  // in widths.
  for (int c = 0; c < MonitorTableModel::MatchColumn; ++c) view_->setColumnWidth(c, widths[c] * digit + 12);

  auto* useRow = new QHBoxLayout;
  for (std::size_t i = 0; i < useButtons_.size(); ++i) {
    useButtons_[i] = new QPushButton;
    useButtons_[i]->setObjectName(QStringLiteral("useAs") + QString::fromLatin1(editing::blockTargetName(kTargets[i])));
    useRow->addWidget(useButtons_[i]);
    connect(useButtons_[i], &QPushButton::clicked, this, [this, i] { useSelected(kTargets[i]); });
  }
  useRow->addStretch(1);
  status_ = new QLabel;
  status_->setObjectName(QStringLiteral("status"));
  status_->setTextInteractionFlags(Qt::TextSelectableByMouse);

  auto* layout = new QVBoxLayout(this);
  layout->addLayout(grid);
  layout->addLayout(runRow);
  layout->addWidget(view_, 1);
  layout->addLayout(useRow);
  layout->addWidget(status_);

  timer_ = new QTimer(this);
  timer_->setInterval(kPollMs);
  connect(timer_, &QTimer::timeout, this, &MonitorWindow::poll);
  connect(startButton_, &QPushButton::clicked, this, [this] { start(); });
  connect(stopButton_, &QPushButton::clicked, this, &MonitorWindow::stop);
  connect(clearButton_, &QPushButton::clicked, this, &MonitorWindow::clear);
  connect(copyButton_, &QPushButton::clicked, this, &MonitorWindow::copySelection);
  connect(saveLogButton_, &QPushButton::clicked, this, [this] {
    const QString path = QFileDialog::getSaveFileName(this, tr("儲存監看記錄"), QString(), tr("監看記錄 (*.log *.txt)"));
    QString error;
    // An empty path means the dialog was cancelled, which leaves the status line as it is.
    if (!path.isEmpty() && !saveLog(path, error)) status_->setText(tr("無法寫入 %1：%2").arg(path, error));
  });
  connect(saveCsvButton_, &QPushButton::clicked, this, [this] {
    const QString path = QFileDialog::getSaveFileName(this, tr("儲存 CSV"), QString(), tr("CSV 檔 (*.csv)"));
    QString error;
    if (!path.isEmpty() && !saveCsv(path, error)) status_->setText(tr("無法寫入 %1：%2").arg(path, error));
  });
  // Ticking the box goes through the same method as start and stop, so the second row's state is
  // worked out in one place.
  connect(controls_[1].enabled, &QCheckBox::toggled, this, &MonitorWindow::setRunningControls);
  connect(view_->selectionModel(), &QItemSelectionModel::selectionChanged, this, &MonitorWindow::updateButtons);
  connect(view_, &QTableView::customContextMenuRequested, this, &MonitorWindow::showContextMenu);
  // append inserts a batch as one step, so following the newest block costs one scroll for each
  // batch.
  connect(model_, &QAbstractItemModel::rowsInserted, this, [this] {
    if (follow_->isChecked()) view_->scrollToBottom();
  });

  // These calls come last because they touch the controls, the view's selection model and the
  // buttons created above.
  refreshPorts();
  setRunningControls();
  updateButtons();
}

// The child widgets still exist here, since QWidget's destructor deletes them later, so stop can
// still fill the table and set the status text.
MonitorWindow::~MonitorWindow() {
  if (running_) stop();
}

// The table is copied into a member whose address start hands to the engine. Until this has been
// called once, start passes nullptr instead.
void MonitorWindow::setKeyTable(const KeyTable& table) {
  table_ = table;
  haveTable_ = true;
}

// An index outside 0 to kEntryCount - 1 becomes -1, the one value that means no entry here. The
// buttons are refreshed because both their captions and their enabled state depend on it.
void MonitorWindow::setSelectedEntry(int record) {
  selectedEntry_ = record >= 0 && record < static_cast<int>(kEntryCount) ? record : -1;
  updateButtons();
}

QString MonitorWindow::useButtonText(editing::BlockTarget target) const {
  const QString field = QString::fromLatin1(editing::blockTargetName(target));
  if (selectedEntry_ < 0) return tr("作為按鍵的 %1").arg(field);
  // Entries count from 0 in the code and from 1 on screen: record 4 is shown as 5.
  return tr("作為按鍵 %1 的 %2").arg(selectedEntry_ + 1).arg(field);
}

QString MonitorWindow::statusText() const { return status_->text(); }

void MonitorWindow::refreshPorts() {
  const std::vector<serial::PortInfo> ports = serial::discoverPorts();
  for (PortControls& c : controls_) {
    const QString typed = c.port->currentText();
    c.port->clear();
    for (const serial::PortInfo& info : ports)
      c.port->addItem(QString::fromStdString(serial::portLabel(info)), QString::fromStdString(info.devicePath));
    // Filling an emptied combo box selects its first item, so the earlier text is put back. On the
    // first call that text is empty, and the field stays blank until the user picks a port.
    c.port->setCurrentText(typed);
  }
}

void MonitorWindow::setRunningControls() {
  for (std::size_t p = 0; p < controls_.size(); ++p) {
    const PortControls& c = controls_[p];
    // The line settings are locked during a run, because start reads them once and later edits
    // would not reach the open channels. When idle, the second row also needs its box ticked.
    const bool on = !running_ && (p == 0 || c.enabled->isChecked());
    for (QWidget* w : std::initializer_list<QWidget*>{c.port, c.rate, c.dataBits, c.parity, c.stopBits}) w->setEnabled(on);
    if (c.enabled) c.enabled->setEnabled(!running_);
  }
  gap_->setEnabled(!running_);
  startButton_->setEnabled(!running_);
  stopButton_->setEnabled(running_);
}

void MonitorWindow::updateButtons() {
  // A block can be handed to an entry from exactly one selected row, while copying takes any
  // number of them.
  const bool one = view_->selectionModel() && view_->selectionModel()->selectedRows().size() == 1;
  for (std::size_t i = 0; i < useButtons_.size(); ++i) {
    useButtons_[i]->setText(useButtonText(kTargets[i]));
    useButtons_[i]->setEnabled(one && selectedEntry_ >= 0);
  }
  copyButton_->setEnabled(view_->selectionModel() && view_->selectionModel()->hasSelection());
}

// Checks the input of the ports in use before announcing them, so a refused value returns false
// without the editor having to lend its port. A call during a run changes nothing and returns
// true.
bool MonitorWindow::start() {
  if (running_) return true;
  // The device each port control names: the listed port's path, or the text as typed.
  struct Wanted {
    std::string device;
    QString shown;
    serial::LineSettings settings;
  };
  std::vector<Wanted> wanted;
  for (std::size_t p = 0; p < controls_.size(); ++p) {
    const PortControls& c = controls_[p];
    if (p > 0 && !c.enabled->isChecked()) continue;
    QString device = c.port->currentText().trimmed();
    // Text equal to a listed label stands for that item's device path; other text is taken as the
    // device name itself.
    const int listed = c.port->findText(device);
    if (listed >= 0) device = c.port->itemData(listed).toString();
    if (device.isEmpty()) {
      status_->setText(tr("請選擇連接埠 %1").arg(p + 1));
      return false;
    }
    // Resolving comes before the comparison of the two ports below, which looks at the resulting
    // strings. When there is no result, the name stays as it was.
    if (const auto resolved = serial::resolvePortName(device.toStdString())) device = QString::fromStdString(*resolved);
    bool ok = false;
    const long rate = c.rate->currentText().trimmed().toLong(&ok);
    // toLong reports failure through ok for an empty or non-numeric text, so this one test covers
    // both bad text and numbers out of range.
    if (!ok || rate < 1 || rate > kMaxRate) {
      status_->setText(tr("連接埠 %1 的鮑率「%2」不是 1 到 %3 的數字").arg(p + 1).arg(c.rate->currentText()).arg(kMaxRate));
      return false;
    }
    serial::LineSettings settings;
    settings.baud = static_cast<std::uint32_t>(rate);
    settings.byteSize = static_cast<std::uint8_t>(c.dataBits->currentData().toInt());
    settings.parity = static_cast<std::uint8_t>(c.parity->currentData().toInt());
    settings.stopBits = static_cast<std::uint8_t>(c.stopBits->currentData().toInt());
    wanted.push_back({device.toStdString(), device, settings});
  }
  if (wanted.size() == 2 && wanted[0].device == wanted[1].device) {
    status_->setText(tr("兩個連接埠是同一個裝置 (%1)").arg(wanted[0].shown));
    return false;
  }
  QStringList devices;
  for (const Wanted& w : wanted) devices << w.shown;
  // Has to come before the channels are opened: the controller answers by lending the editor's own
  // port if it is among these devices. From here on, a failure must emit portsReleased, or the
  // port would stay lent.
  emit portsWanted(devices);

  engine_ = std::make_unique<protocol::LineMonitor>(haveTable_ ? &table_ : nullptr);
  engine_->setGapMs(gap_->value());
  channels_.clear();
  shownNames_.clear();
  labels_.clear();
  for (const Wanted& w : wanted) labels_.push_back(protocol::monitorPortLabel(w.device));
  // Two names for one label are told apart by their full paths.
  if (labels_.size() == 2 && labels_[0] == labels_[1])
    for (std::size_t i = 0; i < labels_.size(); ++i) labels_[i] = wanted[i].device;
  for (std::size_t i = 0; i < wanted.size(); ++i) {
    auto channel = std::make_unique<serial::SerialChannel>();
    channel->setRestoreSettingsOnClose(true);
    const serial::PortResult opened = channel->open(wanted[i].device, wanted[i].device, wanted[i].settings);
    if (!opened) {
      status_->setText(tr("無法開啟 %1：%2").arg(wanted[i].shown, QString::fromStdString(serial::failureReason(opened.error, wanted[i].device))));
      // If port 2 fails, port 1 is already open. stop would return at once because running_ is
      // still false, so the channels and the engine are cleaned up here by hand.
      for (auto& c : channels_) c->close();
      channels_.clear();
      engine_.reset();
      emit portsReleased();
      return false;
    }
    engine_->addPort(labels_[i], wanted[i].settings);
    channels_.push_back(std::move(channel));
    shownNames_.push_back(wanted[i].shown);
  }
  // The first time is on the clock poll later passes to advance; the second is the wall clock at
  // the same moment.
  engine_->start(serial::monotonicMs(), QDateTime::currentMSecsSinceEpoch());
  running_ = true;
  timer_->start();
  setRunningControls();
  status_->setText(tr("監看中：%1").arg(devices.join(QStringLiteral("、"))));
  return true;
}

// Moves what each channel has received into the engine, lets time advance and shows the finished
// blocks. A lost port is only noted inside the loop, so the other channel is still read before the
// run ends.
void MonitorWindow::poll() {
  if (!running_) return;
  QString lost;
  for (std::size_t i = 0; i < channels_.size(); ++i) {
    serial::SerialChannel& channel = *channels_[i];
    const std::int32_t length = channel.receivedLength();
    if (length > 0) {
      bytes_.resize(static_cast<std::size_t>(length));
      const std::size_t count = channel.copyReceived(bytes_);
      // The buffer is cut to the number of bytes really copied, and the same count is dropped from
      // the channel, so bytes arriving in between are left for the next round.
      bytes_.resize(count);
      stamps_.resize(count);
      std::uint64_t previous = 0;
      // A byte without an arrival time takes that of the byte before it: 500, none, 503 becomes
      // 500, 500, 503. This must precede dropReceived, since k counts from the start of the
      // channel's buffer.
      for (std::size_t k = 0; k < count; ++k) stamps_[k] = previous = channel.arrivalTime(k).value_or(previous);
      channel.dropReceived(count);
      engine_->receive(i, bytes_, stamps_);
    }
    if (lost.isEmpty() && !channel.receiving()) lost = shownNames_[i];
  }
  // The engine is told the time even when nothing arrived, since silence brings no bytes that
  // could tell it.
  engine_->advance(serial::monotonicMs());
  takeBlocks();
  if (!lost.isEmpty()) {
    stop();
    // Set after stop, which writes its own closing message to the same label.
    status_->setText(tr("%1 已中斷；停止，已收到的區塊都已記下").arg(lost));
  }
}

void MonitorWindow::takeBlocks() { showBlocks(engine_->takeBlocks(), labels_); }

// Sends a batch to the two temporary files and then to the table. The files keep growing until
// clear, so a saved log can hold blocks the table has already dropped. They are created with the
// first block; before that, saving writes just the header, if there is one.
void MonitorWindow::showBlocks(std::vector<protocol::MonitorBlock> blocks, const std::vector<std::string>& labels) {
  if (blocks.empty()) return;
  model_->setPortLabels(labels);
  if (!textSpool_) {
    textSpool_ = std::make_unique<QTemporaryFile>();
    csvSpool_ = std::make_unique<QTemporaryFile>();
    if (!textSpool_->open() || !csvSpool_->open()) status_->setText(tr("無法建立暫存的監看記錄"));
  }
  std::string text, csv;
  for (const protocol::MonitorBlock& b : blocks) {
    static const std::string unknown = "?";
    const std::string& label = b.port < labels.size() ? labels[b.port] : unknown;
    text += protocol::monitorBlockLine(b, label);
    csv += protocol::monitorBlockCsv(b, label);
  }
  if (textSpool_->isOpen()) textSpool_->write(text.data(), static_cast<qint64>(text.size()));
  if (csvSpool_->isOpen()) csvSpool_->write(csv.data(), static_cast<qint64>(csv.size()));
  // Counted before the next line moves the blocks away.
  logged_ += blocks.size();
  model_->append(std::move(blocks));
}

// Ends a run in a fixed order: no more polling, the remaining bytes read, the engine finished, its
// blocks shown, the ports closed and then released. It does nothing when idle, so closing the
// window and clicking the button can both call it.
void MonitorWindow::stop() {
  if (!running_) return;
  timer_->stop();
  for (std::size_t i = 0; i < channels_.size(); ++i) {
    serial::SerialChannel& channel = *channels_[i];
    const std::int32_t length = channel.receivedLength();
    if (length > 0) {
      bytes_.resize(static_cast<std::size_t>(length));
      const std::size_t count = channel.copyReceived(bytes_);
      bytes_.resize(count);
      stamps_.assign(count, 0);
      std::uint64_t previous = 0;
      for (std::size_t k = 0; k < count; ++k) stamps_[k] = previous = channel.arrivalTime(k).value_or(previous);
      channel.dropReceived(count);
      engine_->receive(i, bytes_, stamps_);
    }
  }
  // Must follow the last receive and precede takeBlocks, so that what the engine still holds from
  // the bytes just read is shown and logged.
  engine_->finish();
  takeBlocks();
  std::uint64_t dropped = 0;
  for (auto& channel : channels_) {
    // The loss count is collected before the channels are destroyed. In the status text a loss
    // takes precedence over the number of blocks.
    dropped += channel->droppedBytes();
    channel->close();
  }
  channels_.clear();
  running_ = false;
  setRunningControls();
  status_->setText(dropped > 0 ? tr("已停止；接收緩衝區已滿，遺失 %1 個位元組").arg(dropped)
                               : tr("已停止；%1 個區塊").arg(logged_));
  // Emitted after the channels are closed, because the controller takes the editor's port back in
  // response.
  emit portsReleased();
}

// May also be used during a run: the engine and channels are untouched, and the next block creates
// new temporary files. Destroying a QTemporaryFile removes its file from disk.
void MonitorWindow::clear() {
  model_->clear();
  textSpool_.reset();
  csvSpool_.reset();
  logged_ = 0;
  // Resetting the model clears the selection without a selectionChanged signal, so the buttons
  // need this call.
  updateButtons();
}

// Writes head followed by the temporary file's contents to path. A null spool is not an error and
// gives a file with the head alone. On failure it returns false with the reason in error and
// leaves the status text to the caller.
bool MonitorWindow::saveSpool(QTemporaryFile* spool, const QString& path, QString& error, const QByteArray& head) {
  QByteArray contents = head;
  if (spool && spool->isOpen()) {
    // Buffered writes have to reach the disk first, because the contents are read through a second
    // file object. That leaves the spool's own position at its end, ready for further blocks.
    spool->flush();
    QFile in(spool->fileName());
    if (!in.open(QIODevice::ReadOnly)) {
      error = in.errorString();
      return false;
    }
    contents += in.readAll();
  }
  std::string why;
  const auto* data = reinterpret_cast<const std::uint8_t*>(contents.constData());
  if (!output::writeWholeFile(path.toStdString(), std::span<const std::uint8_t>(data, static_cast<std::size_t>(contents.size())), why)) {
    error = QString::fromStdString(why);
    return false;
  }
  status_->setText(tr("已儲存 %1").arg(path));
  return true;
}

bool MonitorWindow::saveLog(const QString& path, QString& error) { return saveSpool(textSpool_.get(), path, error, {}); }

bool MonitorWindow::saveCsv(const QString& path, QString& error) {
  // The header is added at saving time and is not in the temporary file, so it appears once
  // however many runs were logged.
  return saveSpool(csvSpool_.get(), path, error, QByteArray::fromStdString(protocol::monitorCsvHeader()));
}

void MonitorWindow::copySelection() {
  QModelIndexList rows = view_->selectionModel()->selectedRows();
  // Selected rows can come in the order they were picked; sorting puts the copied lines in table
  // order.
  std::sort(rows.begin(), rows.end(), [](const QModelIndex& a, const QModelIndex& b) { return a.row() < b.row(); });
  std::string text;
  for (const QModelIndex& row : rows) text += protocol::monitorBlockLine(model_->block(row.row()), model_->portLabel(row.row()));
  // With nothing selected the clipboard keeps what it had.
  if (!text.empty()) QApplication::clipboard()->setText(QString::fromStdString(text));
}

void MonitorWindow::useSelected(editing::BlockTarget target) {
  const QModelIndexList rows = view_->selectionModel()->selectedRows();
  // Checked again here because the context menu's entries are enabled when it opens, and polling
  // can change the rows while it is up.
  if (rows.size() != 1 || selectedEntry_ < 0) return;
  emit useBlockAs(selectedEntry_, model_->block(rows.front().row()).bytes, target);
}

void MonitorWindow::showContextMenu(const QPoint& at) {
  QMenu menu(this);
  QAction* copy = menu.addAction(tr("複製"), this, &MonitorWindow::copySelection);
  copy->setEnabled(view_->selectionModel()->hasSelection());
  menu.addSeparator();
  const bool one = view_->selectionModel()->selectedRows().size() == 1 && selectedEntry_ >= 0;
  for (const editing::BlockTarget target : kTargets)
    menu.addAction(useButtonText(target), this, [this, target] { useSelected(target); })->setEnabled(one);
  // exec runs its own event loop until the menu closes, so the timer goes on firing. The position
  // is relative to the viewport, not to the window, and is mapped from there.
  menu.exec(view_->viewport()->mapToGlobal(at));
}

void MonitorWindow::closeEvent(QCloseEvent* event) {
  // A hidden window would otherwise go on reading and keep the editor's port lent.
  stop();
  QWidget::closeEvent(event);
}

}  // namespace kpx::monitor

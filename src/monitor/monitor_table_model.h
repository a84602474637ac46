// The monitor window's table of blocks: one row per block, appended as the engine releases them,
// the oldest dropped in batches once the view holds more than it keeps.
#pragma once

#include <QAbstractTableModel>
#include <QString>
#include <QStringList>

#include <cstddef>
#include <cstdint>
#include <deque>
#include <string>
#include <vector>

#include "protocol/line_monitor.h"

namespace kpx::monitor {

// The view keeps at least the last 100 000 blocks; it drops the oldest 1000 at a time.
inline constexpr std::size_t kViewBlocks = 100000;
inline constexpr std::size_t kDropBatch = 1000;

class MonitorTableModel final : public QAbstractTableModel {
  Q_OBJECT

 public:
  enum Column { TimeColumn, SpacingColumn, PortColumn, LengthColumn, HexColumn, TextColumn, MatchColumn, ColumnCount };

  explicit MonitorTableModel(QObject* parent = nullptr, std::size_t keep = kViewBlocks, std::size_t dropBatch = kDropBatch);

  int rowCount(const QModelIndex& parent = QModelIndex()) const override;
  int columnCount(const QModelIndex& parent = QModelIndex()) const override;
  QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

  // The labels of the ports of the run that follows, by the engine's port index.
  void setPortLabels(const std::vector<std::string>& labels);
  // Appends the blocks as one insertion; drops the oldest rows first when the view would hold
  // `keep` + `dropBatch` rows or more.
  void append(std::vector<protocol::MonitorBlock> blocks);
  void clear();

  const protocol::MonitorBlock& block(int row) const { return rows_[static_cast<std::size_t>(row)].block; }
  const std::string& portLabel(int row) const { return labels_[rows_[static_cast<std::size_t>(row)].label]; }
  // The blocks dropped from the view since the last clear.
  std::uint64_t droppedCount() const { return dropped_; }

  // The cell's text as the view shows it.
  QString cellText(int row, int column) const;

 private:
  struct Row {
    protocol::MonitorBlock block;
    std::uint16_t label = 0;
  };
  std::size_t keep_;
  std::size_t dropBatch_;
  std::deque<Row> rows_;
  std::vector<std::string> labels_;        // every label seen, deduplicated
  std::vector<std::uint16_t> portLabel_;   // the current run's port index -> label
  std::uint64_t dropped_ = 0;
};

}  // namespace kpx::monitor

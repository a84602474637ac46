// The table of monitored blocks.
#include "monitor/monitor_table_model.h"

#include <algorithm>

#include "document/cell_rules.h"
#include "protocol/monitor_log_format.h"

namespace kpx::monitor {

// Keeps the monitored blocks in a queue and turns them into cell text when the view asks.
// setPortLabels has to run before append, which translates a block's port index into an index in
// labels_ and stores that with the row. Old rows are removed in batches, and dropped_ remembers
// how many went so that row numbers keep counting. Both limits are raised to at least 1, so an
// append of a non-empty batch leaves something to insert.
MonitorTableModel::MonitorTableModel(QObject* parent, std::size_t keep, std::size_t dropBatch)
    : QAbstractTableModel(parent), keep_(std::max<std::size_t>(keep, 1)), dropBatch_(std::max<std::size_t>(dropBatch, 1)) {}

int MonitorTableModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : static_cast<int>(rows_.size());
}

int MonitorTableModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : ColumnCount; }

QString MonitorTableModel::cellText(int row, int column) const {
  if (row < 0 || static_cast<std::size_t>(row) >= rows_.size()) return {};
  const Row& r = rows_[static_cast<std::size_t>(row)];
  const protocol::MonitorBlock& b = r.block;
  switch (column) {
    case TimeColumn: return QString::fromStdString(protocol::monitorClockText(b.wallMs));
    case SpacingColumn: return QString::fromStdString(protocol::monitorSpacingText(b.spacingMs));
    case PortColumn: return QString::fromStdString(labels_[r.label]);
    case LengthColumn: {
      const QString length = QString::number(b.bytes.size());
      return b.continued ? tr("%1（續）").arg(length) : length;
    }
    case HexColumn: return QString::fromStdString(cells::hexBytes(b.bytes));
    case TextColumn: return QString::fromStdString(protocol::monitorAsciiText(b.bytes));
    case MatchColumn:
      if (!b.match) return {};
      return tr("按鍵 %1 %2").arg(b.match->record + 1).arg(QString::fromLatin1(protocol::blockFieldName(b.match->field)));
    default: return {};
  }
}

QVariant MonitorTableModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || index.row() >= rowCount()) return {};
  if (role == Qt::DisplayRole) return cellText(index.row(), index.column());
  if (role == Qt::TextAlignmentRole && (index.column() == LengthColumn || index.column() == SpacingColumn))
    return QVariant::fromValue(Qt::AlignRight | Qt::AlignVCenter);
  return {};
}

QVariant MonitorTableModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (role != Qt::DisplayRole) return {};
  // Numbering goes on across dropped rows: after 1000 drops the top row, section 0, reads 1001.
  if (orientation == Qt::Vertical) return QString::number(dropped_ + static_cast<std::uint64_t>(section) + 1);
  switch (section) {
    case TimeColumn: return tr("時間");
    case SpacingColumn: return tr("間隔");
    case PortColumn: return tr("連接埠");
    case LengthColumn: return tr("長度");
    case HexColumn: return tr("十六進位");
    case TextColumn: return tr("文字");
    case MatchColumn: return tr("符合");
    default: return {};
  }
}

// labels_ grows but does not shrink here, because rows of earlier runs still hold indexes into it.
// After a run with ports A and B, a run with B alone gives portLabel_ the single value 1.
void MonitorTableModel::setPortLabels(const std::vector<std::string>& labels) {
  portLabel_.clear();
  for (const std::string& label : labels) {
    auto found = std::find(labels_.begin(), labels_.end(), label);
    if (found == labels_.end()) found = labels_.insert(labels_.end(), label);
    portLabel_.push_back(static_cast<std::uint16_t>(found - labels_.begin()));
  }
}

void MonitorTableModel::append(std::vector<protocol::MonitorBlock> blocks) {
  if (blocks.empty()) return;
  // Once the view would hold `keep` + `dropBatch` rows, the oldest go down to `keep`: first the
  // rows it holds, then, for a batch larger than the view, the oldest of the batch.
  if (rows_.size() + blocks.size() >= keep_ + dropBatch_) {
    // With 100000 to keep and batches of 1000, 100990 rows plus 20 blocks reach the limit: 1010
    // old rows go and 100000 remain after the insertion.
    std::size_t drop = rows_.size() + blocks.size() - keep_;
    const std::size_t fromRows = std::min(rows_.size(), drop);
    if (fromRows > 0) {
      beginRemoveRows({}, 0, static_cast<int>(fromRows) - 1);
      rows_.erase(rows_.begin(), rows_.begin() + static_cast<std::ptrdiff_t>(fromRows));
      endRemoveRows();
    }
    // Counts the blocks of the batch that are cut before being shown too, so the numbers stay true
    // to what was received.
    dropped_ += drop;
    drop -= fromRows;
    blocks.erase(blocks.begin(), blocks.begin() + static_cast<std::ptrdiff_t>(drop));
  }
  const int first = static_cast<int>(rows_.size());
  beginInsertRows({}, first, first + static_cast<int>(blocks.size()) - 1);
  for (protocol::MonitorBlock& b : blocks) {
    const std::uint16_t label = b.port < portLabel_.size() ? portLabel_[b.port] : 0;
    // Label 0 must exist before a row refers to it, or portLabel would index an empty vector.
    if (labels_.empty()) labels_.push_back("?");
    rows_.push_back(Row{std::move(b), label});
  }
  endInsertRows();
}

// Numbering starts at 1 again. The labels stay, so a run in progress can go on appending.
void MonitorTableModel::clear() {
  beginResetModel();
  rows_.clear();
  dropped_ = 0;
  endResetModel();
}

}  // namespace kpx::monitor

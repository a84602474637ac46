// The advanced settings dialog "進階設定": device ID, key lock, LED function and display, four LED units.
#pragma once

#include <QDialog>
#include <array>
#include <cstdint>

#include "document/advanced_settings.h"
#include "document/key_table.h"

class QComboBox;
class QPushButton;

class AdvancedSettingsDialog final : public QDialog {
  Q_OBJECT

 public:
  static constexpr std::size_t kUnits = kpx::dev::kLedUnitCount;

  explicit AdvancedSettingsDialog(QWidget* parent = nullptr);

  // Copies record 63 into the private buffer and sets every list from it.
  void loadDeviceSettings(kpx::ConstRecordSpan deviceSettings);
  // The private copy of record 63 that "儲存" writes back as a whole.
  const std::array<std::uint8_t, kpx::kRecordSize>& buffer() const { return buffer_; }

  // The model list of LED unit `unit` (0..3) changed: rebuilds that unit's loop list.
  void ledModelChanged(std::size_t unit);
  // "儲存": the lists into the buffer, the buffer given out as the new record 63, closed.
  void saveSettings();
  // "取消": closes; record 63 is not touched.
  void discardChanges();
  // "預設值": every list back to its first entry; nothing is written until "儲存".
  void restoreDefaults();

 signals:
  // "儲存": the device-settings record as the dialog leaves it; the caller makes it a change.
  void settingsAccepted(const std::array<std::uint8_t, kpx::kRecordSize>& deviceSettings);

 private:
  void buildControls();
  // Clears the loop list, adds "迴路" and the loops of the model at `modelItem` in the model list
  // (the item's position, not its caption), selects "迴路".
  static void applyLoopRule(QComboBox* loopList, int modelItem);
  kpx::advanced::AdvancedItems itemsOfLists() const;

  std::array<std::uint8_t, kpx::kRecordSize> buffer_{};
  // The list positions right after Load: "儲存" writes only the lists that moved from them.
  kpx::advanced::AdvancedItems shownItems_{};
  QComboBox* idSetting_ = nullptr;
  QComboBox* lockSetting_ = nullptr;
  QComboBox* ledFunc_ = nullptr;
  QComboBox* ledDisplay_ = nullptr;
  std::array<QComboBox*, kUnits> ledModels_{};
  std::array<QComboBox*, kUnits> ledIds_{};
  std::array<QComboBox*, kUnits> ledLoops_{};
};
